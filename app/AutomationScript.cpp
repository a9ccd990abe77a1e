/*
 * Runs a text script against the live game, one command a line. run() reads lines and hands them
 * to runLine(), which tokenizes, parses against the grammar and calls the run function of the
 * matching table row with a Context. Rows reach the game through the ScriptDriver and its Runtime,
 * and report through a bool, with the message in error_ and printed text in out. Commands that
 * take a query fetch its value as text through Context::read(), so expect, wait and print share
 * one set of queries. The grammar is built from the same two tables, and the parser's result
 * points back into them by index.
 */
#include "AutomationScript.h"

#include <fnmatch.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "game/ads/AdLoad.h"
#include "game/ads/WatchVideo.h"
#include "platform/os/Os.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/ParseNumber.h"
#include "platform/runtime/SceneFile.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"

namespace app {

using platform::Json;
using platform::SceneObject;

namespace {

// Compares as numbers when both sides parse, else as exact text. The tolerance is 1e-5 absolute up
// to a size of 1 and relative above it: an expected 0.5 allows 0.00001 either way, an expected
// 200000 allows 2. So "1.0" matches "1", while "true" matches only "true".
bool sameValue(const std::string& seen, const std::string& expected) {
    auto a = platform::parseFloat<double>(seen);
    auto b = platform::parseFloat<double>(expected);
    if (a && b) return std::fabs(*a - *b) <= 1e-5 * std::max(1.0, std::fabs(*b));
    return seen == expected;
}

// A JSON string loses its quotes, so a script compares against the bare text. Other values keep
// their JSON form, which makes a bool field read true or false, the same words yesNo() gives.
std::string plain(const Json& j) {
    return j.is_string() ? j.get<std::string>() : j.dump();
}

// The value of a field: the first component of the given type on the object.
std::optional<std::string> fieldValue(SceneObject& o, const std::string& typeAndField,
                                      std::string& why) {
    // Splits at the first dot, so anything after it, further dots included, is the field name. The
    // checks run from the syntax to the type, the object's component and the field, so `why` names
    // the first part that does not hold.
    size_t dot = typeAndField.find('.');
    if (dot == std::string::npos) {
        why = "expected Type.field, got " + typeAndField;
        return std::nullopt;
    }
    const auto* type = platform::ComponentRegistry::instance().find(typeAndField.substr(0, dot));
    if (!type) {
        why = "unknown component type " + typeAndField.substr(0, dot);
        return std::nullopt;
    }
    platform::Component* c = o.getComponent(*type);
    if (!c) {
        why = o.path() + " has no " + type->name;
        return std::nullopt;
    }
    const auto* f = type->field(typeAndField.substr(dot + 1));
    if (!f) {
        why = type->name + " has no field " + typeAndField.substr(dot + 1);
        return std::nullopt;
    }
    return plain(f->write(*c));
}

// A widget's text: the "text" field of the first component on the object, or below it, that has
// one.
std::optional<std::string> widgetText(SceneObject& o) {
    std::optional<std::string> found;
    // Returning false only keeps the visit out of that node's children, and siblings may still
    // come. The test of `found` at the top makes those later nodes do nothing, so the first match
    // stands. A destroyed node hides its whole subtree.
    o.visit([&](SceneObject& node) {
        if (found || node.isDestroyed()) return false;
        for (size_t i = 0; i < node.componentCount() && !found; ++i) {
            const platform::Component& c = node.component(i);
            if (!c.type() || c.isDestroyed()) continue;
            if (const auto* f = c.type()->field("text")) found = plain(f->write(c));
        }
        return !found;
    });
    return found;
}

}  // namespace

Json dumpScene(platform::Runtime& rt) {
    Json roots = Json::array();
    rt.visitLive([&](SceneObject& o) {
        roots.push_back(platform::SceneFile::dump(o));
        return false;  // roots only: each dump holds its children
    });
    return Json{{"scene", rt.scenes().activeSceneName()}, {"objects", roots}};
}

namespace {

// A NUL or another control byte in a script would cut or garble the message that quotes it.
std::string printable(const std::string& text) {
    std::string out;
    // The unsigned type matters: as signed chars, the bytes of UTF-8 text would be negative, fall
    // below 0x20 and be escaped. Here they pass through unchanged, while a tab becomes \x09.
    for (unsigned char c : text) {
        if (c >= 0x20 && c != 0x7f) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

// Empty parts are kept: "Coins/Coin1" gives two names, "a//b" gives three with an empty middle
// one, and an empty path gives one empty name. The result therefore has at least one element.
std::vector<std::string> segments(const std::string& path) {
    std::vector<std::string> out;
    for (size_t at = 0;;) {
        const size_t slash = path.find('/', at);
        out.push_back(path.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
        if (slash == std::string::npos) return out;
        at = slash + 1;
    }
}

// How many objects match `pattern` and are active in the hierarchy. Each name of the path may
// hold * and ? (Coins/Coin* is every coin), and every same-named sibling counts, where a plain
// path names only the first.
size_t activeCount(platform::Runtime& rt, const std::string& pattern) {
    const std::vector<std::string> wanted = segments(pattern);
    size_t n = 0;
    // An object's depth picks the name it must match. For Coins/Coin*, a root has depth 0 and must
    // match Coins, which lets the visit into its children; those have depth 1, match Coin* and are
    // counted. An object that does not match cuts off its subtree, so a visited object's ancestors
    // have matched already.
    rt.visitLive([&](SceneObject& o) {
        size_t depth = 0;
        for (const SceneObject* p = o.parent(); p; p = p->parent()) ++depth;
        // The depth test comes first because it guards the index into `wanted`. With no flags,
        // fnmatch also gives [ ] and backslash their pattern meaning, so an object name holding
        // them needs escaping in the script.
        if (depth >= wanted.size() || fnmatch(wanted[depth].c_str(), o.name().c_str(), 0) != 0)
            return false;
        if (depth + 1 < wanted.size()) return true;
        // An inactive match is still a match, it just adds nothing. The visit stops here either
        // way, since the last name of the pattern has been used.
        if (o.activeInHierarchy()) ++n;
        return false;
    });
    return n;
}

}  // namespace

// What a command's row works with: the parsed line, the game and the script's state.
struct AutomationScript::Context {
    // These are references into runLine()'s arguments and locals, so a Context lives for one line
    // only. A callback that may run later must not capture it.
    AutomationScript& script;
    const ParsedCommand& line;
    std::string& out;

    ScriptDriver& driver() { return script.driver_; }
    platform::Runtime& rt() { return script.driver_.runtime(); }
    // Neither this nor number() checks the index. A row with optional arguments has to ask given()
    // before it reads one.
    const std::string& text(size_t i) const { return line.args[i].text; }
    double number(size_t i) const { return line.args[i].number; }
    size_t given() const { return line.args.size(); }
    // Returns false so that a row can end with `return c.fail(...)`. The message may quote script
    // text, hence the pass through printable().
    bool fail(std::string message) {
        script.error_ = printable(message);
        return false;
    }
    // A driver's answer: empty is success.
    bool done(const std::string& why) { return why.empty() ? true : fail(why); }
    // A missing object only fills `why`; the script's error stays untouched. That lets wait keep
    // polling for an object that does not exist yet, while other rows turn the same text into a
    // failure.
    SceneObject* object(const std::string& path, std::string& why) {
        SceneObject* o = rt().find(path);
        if (!o) why = "no object at " + path;
        return o;
    }
    // The value of the line's query, or empty with `why`.
    std::optional<std::string> read(std::string& why);
    const platform::LogCapture& log() const { return script.log_; }
    // Sets the flag that run() checks after the line, and tells the driver as well, so the game
    // ends along with the script.
    void quit() {
        script.quit_ = true;
        driver().quit();
    }
    // Asks stopping() before each step, so a long advance ends early when the program is told to
    // stop. The calling row still succeeds, and run() then leaves its loop.
    void advance(int frames) {
        for (int i = 0; i < frames && !driver().stopping(); ++i) driver().step();
    }
};

namespace {

using Ctx = AutomationScript::Context;
using QueryRead = std::optional<std::string> (*)(Ctx&, const std::vector<Arg>&, std::string& why);
using CommandRun = bool (*)(Ctx&);

struct Query {
    Syntax syntax;
    QueryRead read;
};

struct Command {
    Syntax syntax;
    CommandRun run;
};

std::string yesNo(bool v) {
    return v ? "true" : "false";
}

// A row's position is its identity: grammar() copies the syntaxes in this order and
// Context::read() uses the parsed index to find the reader. Rows can be added or moved freely as
// long as both keep using this one table.
const std::vector<Query>& queries() {
    static const std::vector<Query> table = {
        {{"text", {word("PATH")}, "the text of the first widget at or under PATH"},
         [](Ctx& c, const std::vector<Arg>& a, std::string& why) -> std::optional<std::string> {
             SceneObject* o = c.object(a[0].text, why);
             if (!o) return std::nullopt;
             auto t = widgetText(*o);
             if (!t) why = a[0].text + " shows no text";
             return t;
         }},
        {{"active", {word("PATH")}, "true when the object at PATH is active in the hierarchy"},
         [](Ctx& c, const std::vector<Arg>& a, std::string& why) -> std::optional<std::string> {
             SceneObject* o = c.object(a[0].text, why);
             return o ? std::optional(yesNo(o->activeInHierarchy())) : std::nullopt;
         }},
        {{"exists", {word("PATH")}, "true when there is an object at PATH"},
         [](Ctx& c, const std::vector<Arg>& a, std::string&) -> std::optional<std::string> {
             // A missing object is an answer here, not a failure, so a script can expect false.
             // The active query, by contrast, fails when nothing is at the path.
             return yesNo(c.rt().find(a[0].text) != nullptr);
         }},
        {{"count",
          {word("PATH")},
          "how many objects at PATH are active in the hierarchy;\n"
          "a name may hold * and ? (Coins/Coin*), and every\n"
          "same-named sibling counts"},
         [](Ctx& c, const std::vector<Arg>& a, std::string&) -> std::optional<std::string> {
             return std::to_string(activeCount(c.rt(), a[0].text));
         }},
        {{"field",
          {word("PATH"), word("Type.field")},
          "a field of the object's first component of that type"},
         [](Ctx& c, const std::vector<Arg>& a, std::string& why) -> std::optional<std::string> {
             SceneObject* o = c.object(a[0].text, why);
             return o ? fieldValue(*o, a[1].text, why) : std::nullopt;
         }},
        {{"store", {word("KEY")}, "a stored value, <absent> when the key is not set"},
         [](Ctx& c, const std::vector<Arg>& a, std::string&) -> std::optional<std::string> {
             // An unset key yields a value too, which lets a script expect or wait for <absent>.
             return c.driver().storeGet(a[0].text).value_or("<absent>");
         }},
        {{"scene", {}, "the active scene's name"},
         [](Ctx& c, const std::vector<Arg>&, std::string&) -> std::optional<std::string> {
             return c.rt().scenes().activeSceneName();
         }},
        {{"errors", {}, "how many warning and error lines the log has so far"},
         [](Ctx& c, const std::vector<Arg>&, std::string&) -> std::optional<std::string> {
             const auto& log = c.log();
             return std::to_string(log.count(platform::LogLevel::Error) +
                                   log.count(platform::LogLevel::Warning));
         }},
        {{"log", {word("TEXT")}, "how many log lines so far contain TEXT"},
         [](Ctx& c, const std::vector<Arg>& a, std::string&) -> std::optional<std::string> {
             return std::to_string(c.log().countContaining(a[0].text));
         }},
        {{"lines",
          {word("FILE")},
          "lines of a file of the data folder (analytics.jsonl),\n"
          "<absent> without one"},
         [](Ctx& c, const std::vector<Arg>& a, std::string& why) -> std::optional<std::string> {
             const std::string& file = a[0].text;
             // Refuses a slash or two dots in a row before the name reaches the driver. The test
             // is on plain text, so a name such as a..b is refused as well.
             if (file.find('/') != std::string::npos || file.find("..") != std::string::npos) {
                 why = "lines takes a file name in the data folder, not a path";
                 return std::nullopt;
             }
             auto n = c.driver().dataFileLines(file);
             return n ? std::to_string(*n) : std::string("<absent>");
         }},
        {{"focus", {}, "the path of the widget with the keyboard focus, none while no focus shows"},
         [](Ctx&, const std::vector<Arg>&, std::string&) -> std::optional<std::string> {
             // Without a current event system the answer is the same "none" as without a focused
             // widget, so the query does not fail between scenes.
             auto* ui = platform::ui::EventSystem::current();
             const platform::ui::Selectable* widget = ui ? ui->focus().focused() : nullptr;
             return widget ? widget->object().path() : std::string("none");
         }},
        {{"clock", {}, "the device's local date and time (2025-06-15 12:00:00)"},
         [](Ctx&, const std::vector<Arg>&, std::string&) -> std::optional<std::string> {
             return platform::os::Os::current().now().toString();
         }},
    };
    return table;
}

// The frames of `seconds` at the fixed step.
int framesIn(double seconds) {
    // Rounds to the nearest frame. With the 1/60 s step that help states, 0.5 s is 30 frames, 0.01
    // s (0.6 of a frame) is 1 and 0.005 s (0.3) is 0, a case the seconds command checks for.
    return static_cast<int>(std::lround(seconds / platform::Time::kHeadlessStep));
}

// Resolves the object, the component type, the operation and the component, then converts the
// optional argument to what the operation declares. Each of these can fail the line, and the
// operation is called only after all have passed, so a failed line has not touched the component.
bool runCall(Ctx& c) {
    std::string why;
    SceneObject* o = c.object(c.text(0), why);
    if (!o) return c.fail(why);
    const std::string& name = c.text(1);
    const size_t dot = name.find('.');
    const auto* type = dot == std::string::npos
                           ? nullptr
                           : platform::ComponentRegistry::instance().find(name.substr(0, dot));
    if (!type) return c.fail("unknown component type in " + name);
    const auto* op = type->op(name.substr(dot + 1));
    if (!op) return c.fail(type->name + " has no operation " + name.substr(dot + 1));
    platform::Component* component = o->getComponent(*type);
    if (!component) return c.fail(c.text(0) + " has no " + type->name);
    using platform::ArgKind;
    platform::OpArg arg;
    if (c.given() < 3) {
        if (op->arg != ArgKind::None)
            return c.fail(name + " takes " + std::string(platform::toString(op->arg)));
    } else {
        const std::string& v = c.text(2);
        const std::string wrong =
            name + " takes " + std::string(platform::toString(op->arg)) + ", got " + v;
        if (op->arg == ArgKind::None) return c.fail(wrong);
        if (op->arg == ArgKind::Object) {
            // The leading @ is optional, since the operation already says that it wants an object.
            // A lone @ is kept and looked up as a path.
            SceneObject* target = c.object(v.size() > 1 && v[0] == '@' ? v.substr(1) : v, why);
            if (!target) return c.fail(why);
            arg = platform::Ref<SceneObject>(target);
        } else if (op->arg == ArgKind::String) {
            // Text is settled before true and false are looked at, so an operation that takes a
            // string receives the word "true" and not a bool.
            arg = v;
        } else if (v == "true" || v == "false") {
            arg = v == "true";
        } else if (op->arg == ArgKind::Int) {
            auto n = platform::parseInt<int>(v);
            if (!n) return c.fail(name + " takes a whole number that fits an int, got " + v);
            arg = *n;
        } else if (auto f = platform::parseFloat<float>(v)) {
            arg = *f;
        } else {
            return c.fail(wrong);
        }
    }
    op->call(*component, arg);
    return true;
}

bool runPlace(Ctx& c) {
    std::string why;
    SceneObject* o = c.object(c.text(0), why);
    if (!o) return c.fail(why);
    o->transform().setPosition(glm::vec3(c.number(1), c.number(2), c.number(3)));
    // Degrees about x, y and z, as a scene file writes a rotation.
    if (c.given() == 7)
        o->transform().setRotation(
            glm::quat(glm::radians(glm::vec3(c.number(4), c.number(5), c.number(6)))));
    // Without this a moving body would carry its old speed and spin on from the new place. An
    // object with no Rigidbody is just moved.
    if (auto* body = o->getComponent<platform::physics::Rigidbody>()) {
        body->setVelocity(glm::vec3(0.0f));
        body->setAngularVelocity(glm::vec3(0.0f));
    }
    return true;
}

bool runStoreSet(Ctx& c) {
    const std::string& kind = c.text(1);
    const std::string& value = c.text(2);
    // Starts as the string case, and int or float replaces it below. The kind decides the stored
    // type, not the look of the value: 5 can be stored as an int, a float or the text "5".
    ScriptDriver::StoreValue v = value;
    if (kind == "int") {
        auto n = platform::parseInt<int>(value);
        if (!n) return c.fail("\"" + value + "\" is not a whole number that fits an int");
        v = *n;
    } else if (kind == "float") {
        auto f = platform::parseFloat<float>(value);
        if (!f) return c.fail("\"" + value + "\" is not a number");
        v = *f;
    }
    c.driver().storeSet(c.text(0), v);
    return true;
}

bool runExpect(Ctx& c) {
    std::string why;
    auto v = c.read(why);
    if (!v) return c.fail(why);
    // A query fills one argument slot and so does the literal ==, which puts the value at index 2.
    // In wait, "within" is then index 3 and the seconds index 4.
    const std::string& expected = c.text(2);
    return sameValue(*v, expected) ? true : c.fail("expected " + expected + ", saw " + *v);
}

bool runWait(Ctx& c) {
    const std::string& expected = c.text(2);
    // Adding 0.5 before the cast rounds to the nearest frame: 0.5 s gives 30. The grammar's limit
    // of 1e6 seconds makes 60 million frames, which fits an int.
    const int frames = static_cast<int>(c.number(4) * 60 + 0.5);
    // The value is read before the first step and again after each one. A value that already
    // matches reports "after 0 frames", and a limit of 0 seconds still gets one look. With a limit
    // of 30 frames there are 31 reads and 30 steps.
    for (int f = 0;; ++f) {
        // What is not there yet (an object a scene load will bring) is waited for too.
        std::string why;
        auto v = c.read(why);
        if (v && sameValue(*v, expected)) {
            c.out = "after " + std::to_string(f) + " frames";
            return true;
        }
        if (f >= frames)
            return c.fail("waited " + c.text(4) + " s for " + c.line.query->shown +
                          " == " + expected + ", saw " + (v ? *v : why));
        // A stop request is not a failed expectation: the line succeeds without output and run()
        // ends the script.
        if (c.driver().stopping()) return true;
        c.driver().step();
    }
}

bool runDump(Ctx& c) {
    Json doc = dumpScene(c.rt());
    if (c.given() == 0) {
        c.out = doc.dump(2);
        return true;
    }
    std::ofstream f(c.text(0));
    // A file that did not open leaves the stream failed, and the writes keep it so, which lets one
    // test after them cover opening too.
    return f << doc.dump(2) << "\n" ? true : c.fail("cannot write " + c.text(0));
}

bool runVideo(Ctx&) {
    // Plain functions, not a requester's: a reward after a scene change still finds them.
    game::WatchVideo::WatchRewardedVideo(
        [] { platform::Log::info(AutomationScript::kVideoWatched); },
        [] { platform::Log::info(AutomationScript::kVideoNotWatched); });
    // Success means only that the request was made. The outcome shows in the log, where a script
    // can wait for it. The two texts do not contain each other, so counting lines with "Script
    // video: watched" leaves out the "not watched" ones.
    return true;
}

bool runAdPanel(Ctx& c) {
    game::AdLoad* panel = game::AdLoad::Instance();
    if (!panel) return c.fail("no ad loading panel is alive (SplashScene brings it)");
    panel->ShowPanel([] { platform::Log::info(AutomationScript::kAdPanelComplete); },
                     c.text(0) == "true");
    return true;
}

// Also the limit of the seconds command: 1e7 seconds at 60 frames a second is 600 million frames,
// still within an int, so the casts to int in both commands hold.
constexpr double kMostFrames = 1e7;

// As with the queries, the position of a row is the index that the parser returns, and runLine()
// uses it to find the function to run.
const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {{"load", {word("SCENE")}, "load a scene now"},
         [](Ctx& c) {
             return c.rt().scenes().loadNow(c.text(0))
                        ? true
                        : c.fail("scene " + c.text(0) + " did not load (see the log)");
         }},
        {{"frames",
          {number("N", 0, kMostFrames, true)},
          "advance N frames at the fixed step (1/60 s)"},
         [](Ctx& c) {
             c.advance(static_cast<int>(c.number(0)));
             return true;
         }},
        {{"seconds", {number("S", 0, kMostFrames)}, "advance S seconds at the fixed step"},
         [](Ctx& c) {
             const int n = framesIn(c.number(0));
             // Zero seconds is accepted and does nothing. A positive time that rounds to no frame
             // fails instead, because a script that asked for time to pass would otherwise go on
             // with none gone by.
             if (c.number(0) > 0 && n == 0)
                 return c.fail("seconds " + c.text(0) + " is shorter than one frame");
             c.advance(n);
             return true;
         }},
        {{"click", {word("PATH")}, "press and release at the centre of an object's rect"},
         [](Ctx& c) {
             std::string why;
             SceneObject* o = c.object(c.text(0), why);
             if (!o) return c.fail(why);
             // `why` is reused for the driver's answer, where empty means success. The prefix
             // tells which object the click was meant for, since the driver's text may name only
             // what blocked it.
             why = c.driver().click(*o);
             return why.empty() ? true : c.fail("click " + c.text(0) + ": " + why);
         }},
        {{"drag", {word("PATH"), word("TO")}, "drag an object's rect onto another's and let go"},
         [](Ctx& c) {
             std::string why;
             SceneObject* from = c.object(c.text(0), why);
             if (!from) return c.fail(why);
             SceneObject* to = c.object(c.text(1), why);
             if (!to) return c.fail(why);
             why = c.driver().drag(*from, *to);
             return why.empty() ? true : c.fail("drag " + c.text(0) + ": " + why);
         }},
        {{"call",
          {word("PATH"), word("Type.Op"), optional(word("ARG"))},
          "call an operation (ARG: number, true/false, \"text\", @PATH)"},
         runCall},
        {{"key", {word("NAME")}, "press a key for one frame (a controller's: pad_a, pad_up, ...)"},
         [](Ctx& c) { return c.done(c.driver().pressKey(c.text(0))); }},
        {{"press", {word("NAME")}, "hold a key down from the next frame on"},
         [](Ctx& c) { return c.done(c.driver().holdKey(c.text(0), true)); }},
        {{"release", {word("NAME")}, "let a held key go"},
         [](Ctx& c) { return c.done(c.driver().holdKey(c.text(0), false)); }},
        {{"store set",
          {word("KEY"), choice({"int", "float", "string"}), word("VALUE")},
          "write a store key"},
         runStoreSet},
        {{"store get", {word("KEY")}, "print a store key"},
         [](Ctx& c) {
             // Printing an unset key succeeds and shows <absent>; a script that depends on the key
             // uses expect with the store query.
             c.out = c.text(0) + " = " + c.driver().storeGet(c.text(0)).value_or("<absent>");
             return true;
         }},
        {{"print", {query()}, "print a query's value: QUERY = VALUE"},
         [](Ctx& c) {
             std::string why;
             auto v = c.read(why);
             if (!v) return c.fail(why);
             c.out = c.line.query->shown + " = " + *v;
             return true;
         }},
        {{"expect",
          {query(), literal("=="), word("VALUE")},
          "fail unless the value matches (numbers within 1e-5)"},
         runExpect},
        {{"wait",
          {query(), literal("=="), word("VALUE"), literal("within"), number("SECONDS", 0, 1e6)},
          "advance frames until the value matches, then print\n"
          "\"after N frames\"; fail after SECONDS"},
         runWait},
        {{"level",
          {number("MODE", -1e6, 1e6, true), number("INDEX", -1e6, 1e6, true)},
          "open a level (mode 0 desert, 1 snow) and run its countdown"},
         [](Ctx& c) {
             return c.done(c.driver().openLevel(static_cast<int>(c.number(0)),
                                                static_cast<int>(c.number(1))));
         }},
        {{"autopilot",
          {choice({"on", "off"})},
          "the autopilot drives the running level's vehicle, or stops"},
         [](Ctx& c) { return c.done(c.driver().autopilot(c.text(0) == "on")); }},
        {{"place",
          {word("PATH"), number("X", -1e6, 1e6), number("Y", -1e6, 1e6), number("Z", -1e6, 1e6),
           optional(number("RX", -1e6, 1e6)), optional(number("RY", -1e6, 1e6)),
           optional(number("RZ", -1e6, 1e6))},
          "move an object to a world position (a body stops)\n"
          "and turn it (degrees, as in a scene file)"},
         runPlace},
        {{"clock advance",
          {number("SECONDS", 0, 1e9, true)},
          "move the device's local date and time forward\n"
          "(a day is 86400)"},
         [](Ctx& c) {
             platform::os::Os::current().advanceSeconds(static_cast<int64_t>(c.number(0)));
             return true;
         }},
        {{"video",
          {},
          "ask for a rewarded video as the game's buttons do;\n"
          "the log says \"Script video: watched\" or\n"
          "\"Script video: not watched\" (nothing when the video\n"
          "is closed before its reward)"},
         runVideo},
        {{"ad-panel",
          {choice({"true", "false"})},
          "run the ad loading panel (true: a scene shift, it\n"
          "stays up for the next scene to close); at its end the\n"
          "log says \"Script ad panel: complete\""},
         runAdPanel},
        {{"dump", {optional(word("FILE"))}, "print the scene tree as JSON, or write it to FILE"},
         runDump},
        {{"screenshot", {word("FILE")}, "save the frame as PNG"},
         [](Ctx& c) { return c.done(c.driver().screenshot(c.text(0))); }},
        {{"app-state",
          {choice({"foreground", "background"})},
          "the app leaving the screen or coming back"},
         [](Ctx& c) { return c.done(c.driver().appState(c.text(0))); }},
        {{"help", {}, "list the commands and queries"},
         [](Ctx& c) {
             c.out = AutomationScript::help();
             return true;
         }},
        {{"quit", {}, "end the script and the game"},
         [](Ctx& c) {
             c.quit();
             return true;
         }},
    };
    return table;
}

}  // namespace

// Only for rows whose syntax has a query() argument, since line.query is dereferenced unchecked.
// The query's own arguments come from the parsed query, so its a[0] is not the command's first
// argument.
std::optional<std::string> AutomationScript::Context::read(std::string& why) {
    const ParsedQuery& q = *line.query;
    return queries()[q.query].read(*this, q.args, why);
}

// Built on the first call and shared by all scripts after that. The syntaxes are copied in table
// order, which is what makes a parsed index valid for commands() and queries().
const ScriptGrammar& AutomationScript::grammar() {
    static const ScriptGrammar g = [] {
        std::vector<Syntax> c, q;
        for (const Command& row : commands()) c.push_back(row.syntax);
        for (const Query& row : queries()) q.push_back(row.syntax);
        return ScriptGrammar(std::move(c), std::move(q));
    }();
    return g;
}

std::string AutomationScript::help() {
    return grammar().help();
}

// Keeps references to both, so the driver and the log must outlive the script.
AutomationScript::AutomationScript(ScriptDriver& driver, const platform::LogCapture& log)
    : driver_(driver), log_(log) {}

// error_ is written on failure and not cleared on success, so it describes this line only when the
// result is false.
bool AutomationScript::runLine(const std::string& line, std::string& out) {
    std::string why;
    auto words = tokenize(line, why);
    // Success is judged by `why`, not by the words: an empty list is also what a line with nothing
    // to run gives, and that counts as success below.
    if (!why.empty()) {
        error_ = printable(why);
        return false;
    }
    if (words.empty()) return true;
    auto parsed = grammar().parse(words, why);
    if (!parsed) {
        error_ = printable(why);
        return false;
    }
    Context c{*this, *parsed, out};
    return commands()[parsed->command].run(c);
}

bool AutomationScript::run(std::istream& in, const std::string& name) {
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::string out;
        // Each line gets a fresh `out`, so text from an earlier line is not printed twice.
        // Whatever a line put there is printed before its failure is handled.
        bool ok = runLine(line, out);
        // At once: a program watching the run (the kill suite) must see every line printed
        // before the game was stopped.
        if (!out.empty()) {
            std::printf("%s\n", out.c_str());
            std::fflush(stdout);
        }
        if (!ok) {
            // Adds the place in front and the script line below, as in "smoke.txt:3: expected 5,
            // saw 4" with the command indented under it. The message was made printable when it
            // was set; the raw line still has to be.
            error_ = name + ":" + std::to_string(n) + ": " + error_ + "\n    " + printable(line);
            return false;
        }
        // Checked after the line has run, so quit or a stop request leaves the remaining lines
        // unread and the script still counts as passed.
        if (quit_ || driver_.stopping()) break;
    }
    return true;
}

}  // namespace app
