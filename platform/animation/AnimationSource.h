#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/runtime/Schema.h"

namespace platform {

// A JSON number that stays finite as a float (1e300 does not).
bool isFiniteNumber(const Json& j);

// Reads data/animations/<name>.json (".json" may be written or not). Names are asset names:
// plain segments, so a scene cannot reach outside the folder. False with `error` set otherwise.
bool readAnimationFile(const std::filesystem::path& dataRoot, std::string_view name, Json& out,
                       std::string& error);

// A clip or a controller named by its file under data/animations/ or written inline. Inline
// ones are read with the scene (so the validator reports their faults); files are read when
// first needed, once per run, and shared.
template <class T>
struct AnimationSource {
    std::string file;
    Json written;  // the inline text, kept for dumps
    std::shared_ptr<const T> parsed;

    bool empty() const { return file.empty() && !parsed; }

    std::shared_ptr<const T> resolve(const std::filesystem::path& dataRoot,
                                     std::string& error) const {
        if (parsed || file.empty()) return parsed;
        static std::mutex mutex;
        static std::map<std::string, std::shared_ptr<const T>, std::less<>> cache;
        std::string key = (dataRoot / file).lexically_normal().string();
        std::lock_guard lock(mutex);
        if (auto it = cache.find(key); it != cache.end()) return it->second;
        Json j;
        if (!readAnimationFile(dataRoot, file, j, error)) return nullptr;
        std::string stem = std::filesystem::path(file).stem().string();
        auto made = T::parse(j, stem, error);
        if (!made) {
            error = "animations/" + file + ": " + error;
            return nullptr;
        }
        cache.emplace(key, made);
        return made;
    }

    // A string names a file; an object is the thing itself (named `inlineName` unless it names
    // itself); null is nothing.
    bool read(const Json& j, std::string& error, std::string_view inlineName = {}) {
        file.clear();
        written = nullptr;
        parsed.reset();
        if (j.is_null()) return true;
        if (j.is_string()) {
            file = j.get<std::string>();
            if (!codec::isValidAssetName(file)) {
                error = "\"" + file + "\" is not a file name under animations/";
                file.clear();
                return false;
            }
            return true;
        }
        if (j.is_object()) {
            parsed = T::parse(j, inlineName, error);
            written = j;
            return parsed != nullptr;
        }
        error =
            "expected a file name under animations/ or an inline object, got " + codec::describe(j);
        return false;
    }
    Json write() const { return file.empty() ? written : Json(file); }
};

namespace codec {
template <class T>
struct Codec<AnimationSource<T>> {
    static std::string kind() { return "animation file or inline object"; }
    static bool read(AnimationSource<T>& v, const Json& j, FieldContext& c) {
        std::string error;
        if (v.read(j, error)) return true;
        c.fail(error);
        return false;
    }
    static Json write(const AnimationSource<T>& v) { return v.write(); }
};
}  // namespace codec

}  // namespace platform
