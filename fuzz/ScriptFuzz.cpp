// The automation script against a live game: each input is a script, run line by line on a new
// player's headless game started on Demo. A failed line does not end the run, so later lines
// still reach the game.
//
// Kept fast: a script gets kFrameBudget frames in all (a longer frames, seconds or wait is left
// out), and the gameplay scene is left out: `load MainScene`, `load Loading` (which goes on to
// it) and `level` each cost seconds under the sanitizers. `screenshot` and `dump FILE` are left
// out as well: they write files wherever the input says.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Harness.h"
#include "app/AutomationScript.h"
#include "platform/runtime/ParseNumber.h"

namespace {

constexpr double kFrameBudget = 300;  // five seconds of game time

// The frames a line may run, or a negative number for a line the harness leaves out.
double framesOf(const std::vector<std::string>& a) {
    if (a.empty()) return 0;
    const std::string& cmd = a[0];
    if (cmd == "screenshot" || cmd == "level" || (cmd == "dump" && a.size() > 1)) return -1;
    if (cmd == "load" && a.size() == 2 && (a[1] == "MainScene" || a[1] == "Loading")) return -1;
    const auto number = [](const std::string& text) {
        return std::fabs(platform::parseFloat<double>(text).value_or(0.0));
    };
    if (cmd == "frames" && a.size() == 2) return number(a[1]);
    if (cmd == "seconds" && a.size() == 2) return number(a[1]) * 60;
    if (cmd == "wait" && a.size() > 1) return number(a.back()) * 60;
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto game = fuzz::newGame("fuzz-script");
    // The script's own log: what `errors` counts, and it keeps the lines off stderr.
    platform::LogCapture log;
    if (!(*game)->runtime().scenes().loadNow("Demo")) std::abort();
    app::AutomationScript script(**game, log);
    double budget = kFrameBudget;
    for (const std::string& line : fuzz::lines(data, size)) {
        if (script.quitRequested()) break;
        std::string error;
        const double frames = framesOf(app::tokenize(line, error));
        if (frames < 0 || frames > budget) continue;
        budget -= frames;
        std::string out;
        script.runLine(line, out);
    }
    return 0;
}
