#pragma once

#include <istream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ScriptGrammar.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Schema.h"

namespace app {

// What a script can do to the game beyond the runtime itself; the game app provides it.
class ScriptDriver {
public:
    virtual ~ScriptDriver() = default;
    virtual platform::Runtime& runtime() = 0;
    // One frame at the fixed step, with everything the game runs each frame.
    virtual void step() = 0;
    // Empty on success, else what went wrong ("blocked by Canvas/Popup").
    virtual std::string click(platform::SceneObject& object) = 0;
    // Drags from the centre of one object's rect to the centre of another's and lets go.
    virtual std::string drag(platform::SceneObject& from, platform::SceneObject& to) = 0;
    virtual std::string pressKey(const std::string& key) = 0;
    // Holds a key down from the next frame until it is let go.
    virtual std::string holdKey(const std::string& key, bool down) = 0;
    using StoreValue = std::variant<int, float, std::string>;
    virtual void storeSet(const std::string& key, const StoreValue& value) = 0;
    virtual std::optional<std::string> storeGet(const std::string& key) = 0;
    // Lines of a file in the data folder (analytics.jsonl, say); empty when there is none.
    virtual std::optional<size_t> dataFileLines(const std::string& name) = 0;
    virtual std::string screenshot(const std::string& file) = 0;
    virtual void quit() = 0;
    // The app going to the background or coming back (window focus in the real game).
    virtual std::string appState(const std::string& state) = 0;
    // Lets the autopilot drive the running level's vehicle, or stops it.
    virtual std::string autopilot(bool on) = 0;
    // Stores level `level` of `mode` as the one to play, loads the gameplay scene and runs it to
    // the end of the countdown.
    virtual std::string openLevel(int mode, int level) = 0;
    // A signal asked the program to end: the script stops at the next frame.
    virtual bool stopping() const { return false; }
};

// The automation script: one command a line, run against the live game. Every command and
// query is a row of one table (AutomationScript.cpp) that parses its line, checks its arguments
// and writes `help`. A failed command or expectation stops the script with the file, the line
// and what was seen.
class AutomationScript {
public:
    // `log` holds every line since the game started: `expect errors` counts its warnings and
    // errors, `expect log "TEXT"` the lines that contain TEXT.
    AutomationScript(ScriptDriver& driver, const platform::LogCapture& log);

    // Runs a whole script; false when a line failed (the message is in error()).
    bool run(std::istream& in, const std::string& name);
    // Runs one line; false when it failed. What the line prints goes to `out`.
    bool runLine(const std::string& line, std::string& out);

    const std::string& error() const { return error_; }
    bool quitRequested() const { return quit_; }
    static std::string help();
    static const ScriptGrammar& grammar();

    // What the script's own requests log, for `expect log` to find.
    static constexpr const char* kVideoWatched = "Script video: watched";
    static constexpr const char* kVideoNotWatched = "Script video: not watched";
    static constexpr const char* kAdPanelComplete = "Script ad panel: complete";

    // What a row of the command table works with (defined beside the table).
    struct Context;

private:
    ScriptDriver& driver_;
    const platform::LogCapture& log_;
    std::string error_;
    bool quit_ = false;
};

// The live scene tree, survivors of scene loads included, as JSON.
platform::Json dumpScene(platform::Runtime& rt);

}  // namespace app
