// The real binary as a child process: what a person at a terminal, or a service manager
// sending signals, gets from it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class Child {
public:
    // Starts the game with `args`; its standard input is a pipe we write to.
    explicit Child(std::vector<std::string> args) {
        int in[2], out[2];
        EXPECT_EQ(pipe(in), 0);
        EXPECT_EQ(pipe(out), 0);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            close(in[1]);
            close(out[0]);
            std::vector<char*> argv;
            std::string game = DUNECREST_GAME;
            argv.push_back(game.data());
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(game.c_str(), argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
        fcntl(stdout_, F_SETFL, O_NONBLOCK);
    }
    ~Child() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(stdin_);
        close(stdout_);
    }
    void type(const std::string& text) {
        EXPECT_EQ(write(stdin_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void signal(int s) { kill(pid_, s); }
    // The exit code (128 + n for signal n), or -1 when it did not end within `limit`.
    int wait(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            drain();
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                drain();
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }
    // CPU seconds the child has used so far, from /proc.
    double cpuSeconds() const {
        FILE* f = std::fopen(("/proc/" + std::to_string(pid_) + "/stat").c_str(), "r");
        if (!f) return -1;
        char buf[2048] = {};
        const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        std::string s(buf, n);
        size_t at = s.rfind(')');
        std::vector<std::string> fields;
        for (size_t i = at + 2; i < s.size();) {
            size_t j = s.find(' ', i);
            fields.push_back(s.substr(i, j - i));
            if (j == std::string::npos) break;
            i = j + 1;
        }
        // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
        return (std::stod(fields.at(11)) + std::stod(fields.at(12))) / sysconf(_SC_CLK_TCK);
    }
    std::string output() {
        drain();
        return out_;
    }
    bool waitForOutput(const std::string& text, std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (output().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

private:
    void drain() {
        char buf[4096];
        for (ssize_t n; (n = read(stdout_, buf, sizeof buf)) > 0;)
            out_.append(buf, static_cast<size_t>(n));
    }
    pid_t pid_ = -1;
    int stdin_ = -1, stdout_ = -1;
    bool exited_ = false;
    std::string out_;
};

class Process : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder, even for a parameterised test, whose name holds a '/': remove_all in
        // TearDown would otherwise leave the empty parent behind after every run.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        data = fs::temp_directory_path() /
               ("dunecrest-process-" + std::to_string(getpid()) + "-" + name);
        fs::create_directories(data);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override { fs::remove_all(data); }
    fs::path script(const std::string& text) {
        const fs::path p = data / "script.txt";
        std::ofstream(p, std::ios::binary)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
        return p;
    }
    fs::path data;
};

// Headless from a terminal (here a pipe): typed commands are taken, and waiting for them costs
// next to no CPU because frames are paced.
TEST_F(Process, HeadlessWithoutAScriptTakesTypedCommandsAndIdles) {
    Child game({"--headless", "--scene", "Demo", "--data-dir", data.string()});
    game.type("print scene\n");
    std::this_thread::sleep_for(1500ms);
    const double before = game.cpuSeconds();
    std::this_thread::sleep_for(2s);
    const double used = game.cpuSeconds() - before;
    game.type("quit\n");
    EXPECT_EQ(game.wait(5s), 0);
    EXPECT_NE(game.output().find("scene = Demo"), std::string::npos) << game.output();
    EXPECT_LT(used, 0.6) << "two seconds of waiting for commands spun the CPU";
}

struct SignalCase {
    const char* name;
    int signal;
    const char* afterLine;  // sent once the game has printed this
    std::chrono::milliseconds after;
};
class Signals : public Process, public ::testing::WithParamInterface<SignalCase> {};

// A signal during a long script or during the level's load ends the game at the next frame or
// within the load, with the store closed and what was saved before still there.
TEST_P(Signals, EndTheGameCleanlyWithTheSignalsExitCode) {
    const auto p = script(
        "store set Marker int 7\nprint store Marker\nload MainScene\nprint scene\nseconds "
        "100000\n");
    Child game({"--headless", "--data-dir", data.string(), "--script", p.string()});
    ASSERT_TRUE(game.waitForOutput(GetParam().afterLine, 20s)) << game.output();
    std::this_thread::sleep_for(GetParam().after);
    game.signal(GetParam().signal);
    EXPECT_EQ(game.wait(3s), 128 + GetParam().signal) << game.output();
    Child check({"--headless", "--data-dir", data.string(), "--script",
                 script("expect store Marker == 7\n").string()});
    EXPECT_EQ(check.wait(20s), 0) << check.output();
}
INSTANTIATE_TEST_SUITE_P(
    Moments, Signals,
    ::testing::Values(SignalCase{"TermDuringTheLoad", SIGTERM, "store Marker = 7", 20ms},
                      SignalCase{"TermDuringTheScript", SIGTERM, "scene = MainScene", 300ms},
                      SignalCase{"InterruptDuringTheScript", SIGINT, "scene = MainScene", 300ms}),
    [](const auto& info) { return std::string(info.param.name); });

// Bad command lines and inputs get a message that says what is wrong, and a failing exit code.
TEST_F(Process, BadInputsAreRefusedWithAMessageThatSaysWhy) {
    const fs::path noSettings = data / "assets";
    fs::create_directories(noSettings / "scenes");
    std::ofstream(noSettings / "scenes" / "Demo.json") << R"({"name": "Demo"})";
    struct Row {
        std::vector<std::string> args;
        const char* message;
        bool fails;
    };
    const Row rows[] = {
        {{"--frames", "-1"}, "must be a count from 0 to 2147483647, got -1", true},
        {{"--frames", "abc"}, "\"abc\" is not a number", true},
        {{"--data-dir", ""}, "--data-dir: must name a folder", true},
        {{"--ads", "countdown.appOpen=3e9"}, "is not a number of seconds from 0 to 600", true},
        {{"--ads", "fill.everything=always"}, "unknown ad setting", true},
        {{"--assets", noSettings.string(), "--scene", "Demo", "--frames", "1"},
         "game.json: cannot be read",
         false},
        {{"--script", script(std::string("frames 1\nfoo\0bar\n", 17)).string()},
         "unknown command \"foo\\x00bar\"",
         true},
        {{"--render-scale", "0.4"}, "\"0.4\" is neither auto nor a scale from 0.5 to 1", true},
        {{"--render-scale", "full"}, "\"full\" is neither auto nor a scale from 0.5 to 1", true},
        {{"--benchmark", "1"}, "--benchmark: takes MODE LEVEL, or neither", true},
        {{"--benchmark", "0", "-1"}, "\"-1\" is not a mode or level number", true},
        {{"--benchmark", "2", "0"}, "the modes are 0 (desert) and 1 (snow)", true},
        {{"--benchmark", "0", "99"}, "the mode has levels 0 to 19", true},
    };
    for (const Row& r : rows) {
        std::vector<std::string> args = {"--headless"};
        if (std::find(r.args.begin(), r.args.end(), "--data-dir") == r.args.end()) {
            args.push_back("--data-dir");
            args.push_back(data.string());
        }
        args.insert(args.end(), r.args.begin(), r.args.end());
        auto has = [&](const char* option) {
            return std::find(r.args.begin(), r.args.end(), option) != r.args.end();
        };
        if (!has("--script") && !has("--frames") && !has("--benchmark")) {
            args.push_back("--frames");
            args.push_back("1");
        }
        Child game(args);
        const int code = game.wait(20s);
        SCOPED_TRACE(r.args.front() + " " + r.args.back());
        EXPECT_NE(game.output().find(r.message), std::string::npos) << game.output();
        if (r.fails)
            EXPECT_NE(code, 0);
        else
            EXPECT_EQ(code, 0);
    }
}

// Headless, the benchmark has the autopilot win the first desert level and writes figures a
// tool can read, each in a range that makes sense for that drive.
TEST_F(Process, BenchmarkDrivesALevelAndWritesItsFiguresAsJson) {
    const fs::path report = data / "figures.json";
    Child game({"--headless", "--data-dir", data.string(), "--benchmark", "0", "0",
                "--benchmark-json", report.string()});
    ASSERT_EQ(game.wait(120s), 0) << game.output();
    EXPECT_NE(game.output().find("The figures as JSON: " + report.string()), std::string::npos)
        << game.output();
    std::ifstream in(report);
    const auto j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(j.is_object()) << "not JSON: " << report;
    EXPECT_EQ(j.value("mode", -1), 0);
    EXPECT_EQ(j.value("level", -1), 0);
    EXPECT_EQ(j.value("renderer", ""), "none (headless)");
    EXPECT_GE(j.value("cores", 0), 1);
    ASSERT_TRUE(j.contains("runs") && j["runs"].is_array() && j["runs"].size() == 1) << j;
    const auto& run = j["runs"][0];
    EXPECT_EQ(run.value("name", ""), "headless");
    EXPECT_EQ(run.value("outcome", ""), "won");
    ASSERT_TRUE(run.contains("driving")) << run;
    for (const auto* times : {&run, &run["driving"]}) {
        SCOPED_TRACE(times->dump());
        const double frames = times->value("frames", 0.0), seconds = times->value("seconds", 0.0);
        const double p50 = times->value("p50Ms", -1.0), p95 = times->value("p95Ms", -1.0),
                     p99 = times->value("p99Ms", -1.0), max = times->value("maxMs", -1.0);
        EXPECT_GT(seconds, 0);
        EXPECT_NEAR(times->value("fps", 0.0), frames / seconds, 1e-6 * frames / seconds);
        EXPECT_GT(p50, 0);
        EXPECT_LE(p50, p95);
        EXPECT_LE(p95, p99);
        EXPECT_LE(p99, max);
        EXPECT_LE(max * 1e-3, seconds);
    }
    EXPECT_GT(run.value("firstFrameMs", 0.0), 0);
    ASSERT_TRUE(run.contains("slowestFrames") && run["slowestFrames"].size() == 5) << run;
    EXPECT_EQ(run["slowestFrames"][0].value("ms", 0.0), run.value("maxMs", -1.0));
    // At 1/60 s a frame: a countdown of 3.5 s, then a drive within the level's 55 s.
    const int frames = run.value("frames", 0), driving = run["driving"].value("frames", 0);
    EXPECT_NEAR(frames - driving, 3.5 * 60, 15);
    EXPECT_GT(driving, 5 * 60);
    EXPECT_LT(driving, 55 * 60);
    EXPECT_GT(run.value("cpuMsPerFrame", 0.0), 0);
    EXPECT_LT(run.value("cpuMsPerFrame", 0.0), 50);
    EXPECT_GT(run.value("peakMemoryMb", 0.0), 10);
    EXPECT_LT(run.value("peakMemoryMb", 0.0), 2000);
}

// --replay plays a shipped run to its recorded end, and refuses one recorded by another version
// with a line that says so; neither touches the data folder's progress.
TEST_F(Process, ReplayPlaysARecordedRunAndRefusesOneOfAnotherVersion) {
    const fs::path shipped = fs::path(DUNECREST_REPLAYS_DIR) / "mode0-level2.replay";
    {
        Child game({"--headless", "--replay", shipped.string()});
        ASSERT_EQ(game.wait(60s), 0) << game.output();
        EXPECT_NE(game.output().find("frames of mode 0 level 2 ended as recorded"),
                  std::string::npos)
            << game.output();
    }
    // The version sits after the magic and the format: its last digit made another.
    std::ifstream in(shipped, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const size_t version = bytes.find("0.", 8);
    ASSERT_NE(version, std::string::npos);
    bytes[version] = '9';
    // Sealed again, so only the version is wrong.
    bytes.resize(bytes.size() - 8);
    uint64_t h = 1469598103934665603ull;
    for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>(h >> (8 * i)));
    const fs::path other = data / "other.replay";
    std::ofstream(other, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Child game({"--headless", "--replay", other.string()});
    EXPECT_EQ(game.wait(60s), 1) << game.output();
    EXPECT_NE(game.output().find("the replay was recorded by version 9."), std::string::npos)
        << game.output();
}

}  // namespace
