#include "AutomationScript.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <fstream>

#include "platform/physics/Rigidbody.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/SceneFile.h"

namespace app {

using platform::Json;
using platform::SceneObject;

std::vector<std::string> tokenize(const std::string& line, std::string& error) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        std::string tok;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    tok += e == 'n' ? '\n' : e;
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    tok += c;
                }
            }
            if (!closed) {
                error = "unterminated quoted text";
                return {};
            }
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) tok += line[i++];
        }
        out.push_back(std::move(tok));
    }
    return out;
}

namespace {

bool parseNumber(const std::string& s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

bool sameValue(const std::string& seen, const std::string& expected) {
    double a, b;
    if (parseNumber(seen, a) && parseNumber(expected, b) && std::isfinite(a) && std::isfinite(b))
        return std::fabs(a - b) <= 1e-5 * std::max(1.0, std::fabs(b));
    return seen == expected;
}

std::string plain(const Json& j) { return j.is_string() ? j.get<std::string>() : j.dump(); }

// The value of a field: the first component of the given type on the object.
std::optional<std::string> fieldValue(SceneObject& o, const std::string& typeAndField, std::string& why) {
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

// A widget's text: the "text" field of the first component on the object, or below it, that has one.
std::optional<std::string> widgetText(SceneObject& o) {
    std::optional<std::string> found;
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

AutomationScript::AutomationScript(ScriptDriver& driver, const platform::LogCapture& log)
    : driver_(driver), log_(log) {}

std::string AutomationScript::help() {
    return R"(Commands (one a line; # starts a comment; quote text with spaces):
  load SCENE                        load a scene now
  frames N | seconds S              advance N frames, or S seconds, at the fixed step
  click PATH                        press and release at the centre of an object's rect
  call PATH Type.Op [ARG]           call an operation (ARG: number, true/false, "text", @PATH)
  key NAME                          press a key for one frame
  press NAME | release NAME         hold a key down from the next frame, or let it go
  store set KEY int|float|string V  write a store key
  print QUERY                       show a value
  expect QUERY == VALUE             fail unless the value matches (numbers within 1e-5)
  wait QUERY == VALUE within S      advance frames until the value matches; fail after S seconds
  level MODE INDEX                  open a level (mode 0 desert, 1 snow) and run its countdown
  autopilot on|off                  let the autopilot drive the running level's vehicle
  place PATH X Y Z [RX RY RZ]       move an object (a body stops) to a world position, and
                                    turn it (degrees, as in a scene file)
  dump [FILE]                       the scene tree as JSON
  screenshot FILE                   save the frame as PNG
  app-state foreground|background   the app leaving the screen or coming back
  quit
Queries: text PATH | active PATH | exists PATH | field PATH Type.field | store KEY | scene | errors
         lines FILE (of the data folder)
)";
}

namespace {

// A NUL or another control byte in a script would cut or garble the message that quotes it.
std::string printable(const std::string& text) {
    std::string out;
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

}  // namespace

bool AutomationScript::fail(std::string message) {
    error_ = printable(message);
    return false;
}

std::optional<std::string> AutomationScript::query(const std::vector<std::string>& a, size_t& used,
                                                   std::string& why) {
    auto& rt = driver_.runtime();
    auto need = [&](size_t n) {
        if (a.size() < n) why = "\"" + a[0] + "\" needs " + std::to_string(n - 1) + " argument(s)";
        return a.size() >= n;
    };
    auto object = [&](const std::string& path) -> SceneObject* {
        SceneObject* o = rt.find(path);
        if (!o) why = "no object at " + path;
        return o;
    };
    const std::string& q = a[0];
    if (q == "scene") {
        used = 1;
        return rt.scenes().activeSceneName();
    }
    if (q == "errors") {
        used = 1;
        return std::to_string(log_.count(platform::LogLevel::Error) + log_.count(platform::LogLevel::Warning));
    }
    if (q == "exists") {
        if (!need(2)) return std::nullopt;
        used = 2;
        return rt.find(a[1]) ? "true" : "false";
    }
    if (q == "text" || q == "active") {
        if (!need(2)) return std::nullopt;
        used = 2;
        SceneObject* o = object(a[1]);
        if (!o) return std::nullopt;
        if (q == "active") return o->activeInHierarchy() ? "true" : "false";
        auto t = widgetText(*o);
        if (!t) why = a[1] + " shows no text";
        return t;
    }
    if (q == "field") {
        if (!need(3)) return std::nullopt;
        used = 3;
        SceneObject* o = object(a[1]);
        return o ? fieldValue(*o, a[2], why) : std::nullopt;
    }
    if (q == "lines") {
        if (!need(2)) return std::nullopt;
        used = 2;
        if (a[1].find('/') != std::string::npos || a[1].find("..") != std::string::npos) {
            why = "lines takes a file name in the data folder, not a path";
            return std::nullopt;
        }
        auto n = driver_.dataFileLines(a[1]);
        return n ? std::to_string(*n) : std::string("<absent>");
    }
    if (q == "store") {
        if (!need(2)) return std::nullopt;
        used = 2;
        auto v = driver_.storeGet(a[1]);
        return v ? *v : std::string("<absent>");
    }
    why = "unknown query \"" + q + "\" (text, active, exists, field, store, scene, errors, lines)";
    return std::nullopt;
}

bool AutomationScript::runLine(const std::string& line, std::string& out) {
    std::string err;
    auto a = tokenize(line, err);
    if (!err.empty()) return fail(err);
    if (a.empty()) return true;
    auto& rt = driver_.runtime();
    const std::string& cmd = a[0];
    // A count the loop can honour exactly: finite, not negative, and for frames whole.
    auto count = [&](double& v, bool whole) {
        if (a.size() != 2 || !parseNumber(a[1], v) || !std::isfinite(v) || v < 0 || v > 1e7 ||
            (whole && v != std::floor(v)))
            return fail(cmd + " needs one " + (whole ? "whole number" : "number") + " from 0 to 10000000");
        return true;
    };
    if (cmd == "help") {
        out = help();
        return true;
    }
    if (cmd == "load") {
        if (a.size() != 2) return fail("load needs a scene name");
        if (!rt.scenes().loadNow(a[1])) return fail("scene " + a[1] + " did not load (see the log)");
        return true;
    }
    if (cmd == "frames") {
        double n;
        if (!count(n, true)) return false;
        for (int i = 0; i < static_cast<int>(n) && !driver_.stopping(); ++i) driver_.step();
        return true;
    }
    if (cmd == "seconds") {
        double s;
        if (!count(s, false)) return false;
        int n = static_cast<int>(std::lround(s / platform::Time::kHeadlessStep));
        if (s > 0 && n == 0) return fail("seconds " + a[1] + " is shorter than one frame");
        for (int i = 0; i < n && !driver_.stopping(); ++i) driver_.step();
        return true;
    }
    if (cmd == "click") {
        if (a.size() != 2) return fail("click needs a path");
        SceneObject* o = rt.find(a[1]);
        if (!o) return fail("no object at " + a[1]);
        std::string why = driver_.click(*o);
        return why.empty() ? true : fail("click " + a[1] + ": " + why);
    }
    if (cmd == "place") {
        if (a.size() != 5 && a.size() != 8) return fail("place PATH X Y Z [RX RY RZ]");
        SceneObject* o = rt.find(a[1]);
        if (!o) return fail("no object at " + a[1]);
        double p[6];
        for (size_t i = 0; i + 2 < a.size(); ++i)
            if (!parseNumber(a[2 + i], p[i]) || !std::isfinite(p[i]) || std::abs(p[i]) > 1e6)
                return fail("\"" + a[2 + i] + "\" is not a " + (i < 3 ? "position" : "rotation"));
        o->transform().setPosition(glm::vec3(p[0], p[1], p[2]));
        // Degrees about x, y and z, as a scene file writes a rotation.
        if (a.size() == 8)
            o->transform().setRotation(glm::quat(glm::radians(glm::vec3(p[3], p[4], p[5]))));
        if (auto* body = o->getComponent<platform::physics::Rigidbody>()) {
            body->setVelocity(glm::vec3(0.0f));
            body->setAngularVelocity(glm::vec3(0.0f));
        }
        return true;
    }
    if (cmd == "call") {
        if (a.size() < 3 || a.size() > 4) return fail("call needs PATH Type.Op [ARG]");
        SceneObject* o = rt.find(a[1]);
        if (!o) return fail("no object at " + a[1]);
        size_t dot = a[2].find('.');
        const auto* type = dot == std::string::npos ? nullptr
                                                    : platform::ComponentRegistry::instance().find(a[2].substr(0, dot));
        if (!type) return fail("unknown component type in " + a[2]);
        const auto* op = type->op(a[2].substr(dot + 1));
        if (!op) return fail(type->name + " has no operation " + a[2].substr(dot + 1));
        platform::Component* c = o->getComponent(*type);
        if (!c) return fail(a[1] + " has no " + type->name);
        platform::OpArg arg;
        if (a.size() == 4) {
            const std::string& v = a[3];
            double d;
            if (op->arg == platform::ArgKind::Object) {
                SceneObject* target = rt.find(v.size() > 1 && v[0] == '@' ? v.substr(1) : v);
                if (!target) return fail("no object at " + v);
                arg = platform::Ref<SceneObject>(target);
            } else if (op->arg == platform::ArgKind::String) {
                arg = v;
            } else if (v == "true" || v == "false") {
                arg = v == "true";
            } else if (parseNumber(v, d)) {
                if (op->arg == platform::ArgKind::Int) {
                    if (d != std::floor(d) || d < INT32_MIN || d > INT32_MAX)
                        return fail(a[2] + " takes a whole number that fits an int, got " + v);
                    arg = static_cast<int>(d);
                } else {
                    arg = static_cast<float>(d);
                }
            } else {
                return fail(a[2] + " takes " + std::string(platform::toString(op->arg)) + ", got " + v);
            }
        } else if (op->arg != platform::ArgKind::None) {
            return fail(a[2] + " takes " + std::string(platform::toString(op->arg)));
        }
        op->call(*c, arg);
        return true;
    }
    if (cmd == "press" || cmd == "release") {
        if (a.size() != 2) return fail(cmd + " needs a key name");
        std::string why = driver_.holdKey(a[1], cmd == "press");
        return why.empty() ? true : fail(why);
    }
    if (cmd == "key") {
        if (a.size() != 2) return fail("key needs a key name");
        std::string why = driver_.pressKey(a[1]);
        return why.empty() ? true : fail(why);
    }
    if (cmd == "store") {
        if (a.size() == 5 && a[1] == "set") {
            std::string why = driver_.storeSet(a[2], a[3], a[4]);
            return why.empty() ? true : fail(why);
        }
        if (a.size() == 3 && a[1] == "get") {
            auto v = driver_.storeGet(a[2]);
            out = a[2] + " = " + (v ? *v : "<absent>");
            return true;
        }
        return fail("store set KEY int|float|string VALUE, or store get KEY");
    }
    if (cmd == "print" || cmd == "expect") {
        if (a.size() < 2) return fail(cmd + " needs a query");
        std::vector<std::string> q(a.begin() + 1, a.end());
        size_t used = 0;
        std::string why;
        auto v = query(q, used, why);
        if (!v) return fail(why);
        if (cmd == "print") {
            std::string shown;
            for (const auto& t : q) shown += (shown.empty() ? "" : " ") + t;
            out = shown + " = " + *v;
            return used == q.size() ? true : fail("unexpected text after the query");
        }
        if (q.size() != used + 2 || q[used] != "==") return fail("expect QUERY == VALUE");
        if (!sameValue(*v, q[used + 1])) return fail("expected " + q[used + 1] + ", saw " + *v);
        return true;
    }
    if (cmd == "wait") {
        // wait QUERY... == VALUE within SECONDS
        if (a.size() < 6 || a[a.size() - 2] != "within") return fail("wait QUERY == VALUE within SECONDS");
        double limit = 0;
        if (!parseNumber(a.back(), limit) || !std::isfinite(limit) || limit < 0 || limit > 1e6)
            return fail("\"" + a.back() + "\" is not a number of seconds from 0 to 1000000");
        std::vector<std::string> q(a.begin() + 1, a.end() - 2);
        size_t used = 0;
        std::string why, last;
        const int frames = static_cast<int>(limit * 60 + 0.5);
        for (int f = 0;; ++f) {
            // What is not there yet (an object a scene load will bring) is waited for too.
            auto v = query(q, used, why);
            if (!v && why.rfind("unknown query", 0) == 0) return fail(why);
            if (v && (q.size() != used + 2 || q[used] != "==")) return fail("wait QUERY == VALUE within SECONDS");
            if (v && sameValue(*v, q[used + 1])) {
                out = "after " + std::to_string(f) + " frames";
                return true;
            }
            if (f >= frames)
                return fail("waited " + a.back() + " s for " + q.back() + ", saw " + (v ? *v : why));
            if (driver_.stopping()) return true;
            driver_.step();
        }
    }
    if (cmd == "level") {
        double mode = 0, level = 0;
        if (a.size() != 3 || !parseNumber(a[1], mode) || !parseNumber(a[2], level) ||
            mode != std::floor(mode) || level != std::floor(level) || std::abs(mode) > 1e6 ||
            std::abs(level) > 1e6)
            return fail("level MODE INDEX (whole numbers)");
        std::string why = driver_.openLevel(static_cast<int>(mode), static_cast<int>(level));
        return why.empty() ? true : fail(why);
    }
    if (cmd == "autopilot") {
        if (a.size() != 2 || (a[1] != "on" && a[1] != "off")) return fail("autopilot on|off");
        std::string why = driver_.autopilot(a[1] == "on");
        return why.empty() ? true : fail(why);
    }
    if (cmd == "dump") {
        Json doc = dumpScene(rt);
        if (a.size() == 2) {
            std::ofstream f(a[1]);
            if (!(f << doc.dump(2) << "\n")) return fail("cannot write " + a[1]);
        } else {
            out = doc.dump(2);
        }
        return true;
    }
    if (cmd == "screenshot") {
        if (a.size() != 2) return fail("screenshot needs a file name");
        std::string why = driver_.screenshot(a[1]);
        return why.empty() ? true : fail(why);
    }
    if (cmd == "app-state") {
        if (a.size() != 2) return fail("app-state takes foreground or background");
        std::string why = driver_.appState(a[1]);
        return why.empty() ? true : fail(why);
    }
    if (cmd == "quit") {
        quit_ = true;
        driver_.quit();
        return true;
    }
    return fail("unknown command \"" + cmd + "\" (try help)");
}

bool AutomationScript::run(std::istream& in, const std::string& name) {
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::string out;
        bool ok = runLine(line, out);
        // At once: a program watching the run (the kill suite) must see every line printed
        // before the game was stopped.
        if (!out.empty()) {
            std::printf("%s\n", out.c_str());
            std::fflush(stdout);
        }
        if (!ok) {
            error_ = name + ":" + std::to_string(n) + ": " + error_ + "\n    " + printable(line);
            return false;
        }
        if (quit_ || driver_.stopping()) break;
    }
    return true;
}

}  // namespace app
