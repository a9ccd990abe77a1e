/*
 * Pulls typed values out of parsed JSON while carrying the path to each, so that a problem can be
 * reported by where it lies. Callers run object() first to check a value's shape and key names,
 * then fetch single keys with num, integer, boolean, text and list. The scalar readers return true
 * when reading may go on, which includes an optional key that is absent. Problems from all of them
 * land in one error slot, so a caller stops at the first false or asks failed().
 */
#pragma once

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/runtime/Schema.h"

namespace game {

// Reads a data file's JSON one value at a time, each at a path ("levels[2].track[0].turn"); the
// first problem found is kept, prefixed with the file's name, and reading stops.
class JsonReader {
public:
    static std::string join(const std::string& where, const std::string& key);
    static std::string number(double v);
    // A data file's whole text; nothing, with "<path>: cannot be read" in `error`, when it is
    // missing or unreadable.
    static std::optional<std::string> readFile(const std::filesystem::path& path,
                                               std::string& error);

    explicit JsonReader(std::string file) : file_(std::move(file)) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Later messages are dropped, so a caller may fail again on the way out without hiding the
    // first cause. An empty `where` leaves out the path and its colon.
    void fail(const std::string& where, const std::string& message) {
        if (error_.empty()) error_ = file_ + ": " + (where.empty() ? "" : where + ": ") + message;
    }

    // Catches misspelt keys: one outside `keys` fails under its own path. Absent keys pass here;
    // the reader of each key decides whether it was required.
    bool object(const platform::Json& j, const std::string& where,
                std::initializer_list<const char*> keys) {
        if (!j.is_object()) {
            fail(where, "expected an object");
            return false;
        }
        for (const auto& item : j.items()) {
            bool known = false;
            for (const char* k : keys) known = known || item.key() == k;
            if (!known) {
                fail(join(where, item.key()), "unknown key");
                return false;
            }
        }
        return true;
    }

    // A number within [lo, hi]; missing keys keep `out` unless required.
    bool num(const platform::Json& j, const char* key, const std::string& where, float& out,
             double lo, double hi, bool required = false) {
        auto it = j.find(key);
        const std::string at = join(where, key);
        if (it == j.end()) {
            if (required) fail(at, "missing");
            return !required;
        }
        if (!it->is_number()) {
            fail(at, "expected a number");
            return false;
        }
        const double v = it->get<double>();
        // Both bounds are allowed values. The finite test is needed because NaN compares false
        // with either bound and would slip through.
        if (!std::isfinite(v) || v < lo || v > hi) {
            fail(at, "must be between " + number(lo) + " and " + number(hi) + ", got " + number(v));
            return false;
        }
        out = static_cast<float>(v);
        return true;
    }

    // As num, but a number written with a fraction is refused rather than rounded.
    bool integer(const platform::Json& j, const char* key, const std::string& where, int& out,
                 int lo, int hi, bool required = false) {
        auto it = j.find(key);
        const std::string at = join(where, key);
        if (it == j.end()) {
            if (required) fail(at, "missing");
            return !required;
        }
        if (!it->is_number_integer()) {
            fail(at, "expected a whole number");
            return false;
        }
        // Compared as long long, before narrowing, so that a value too large for int is refused
        // instead of wrapping into range.
        const auto v = it->get<long long>();
        if (v < lo || v > hi) {
            fail(at, "must be between " + std::to_string(lo) + " and " + std::to_string(hi) +
                         ", got " + std::to_string(v));
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }

    bool boolean(const platform::Json& j, const char* key, const std::string& where, bool& out,
                 bool required = false) {
        auto it = j.find(key);
        if (it == j.end()) {
            if (required) fail(join(where, key), "missing");
            return !required;
        }
        if (!it->is_boolean()) {
            fail(join(where, key), "expected true or false");
            return false;
        }
        out = it->get<bool>();
        return true;
    }

    // An empty string is refused like a wrong type, so after a successful read of a present key
    // `out` is never empty.
    bool text(const platform::Json& j, const char* key, const std::string& where, std::string& out,
              bool required = false) {
        auto it = j.find(key);
        if (it == j.end()) {
            if (required) fail(join(where, key), "missing");
            return !required;
        }
        if (!it->is_string() || it->get<std::string>().empty()) {
            fail(join(where, key), "expected a name");
            return false;
        }
        out = it->get<std::string>();
        return true;
    }

    // Null means either an absent optional key or an error already recorded; failed() tells the
    // two apart. The pointer refers into `j` and lasts no longer than it.
    const platform::Json* list(const platform::Json& j, const char* key, const std::string& where,
                               bool required) {
        auto it = j.find(key);
        if (it == j.end()) {
            if (required) fail(join(where, key), "missing");
            return nullptr;
        }
        if (!it->is_array()) {
            fail(join(where, key), "expected a list");
            return nullptr;
        }
        return &*it;
    }

private:
    std::string file_;
    std::string error_;
};

}  // namespace game
