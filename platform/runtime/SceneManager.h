#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Schema.h"

namespace platform {

class Runtime;
struct SceneLoadResult;

// A scene loading in the background. Progress runs from 0 to 0.9 while the scene is read and
// built, and stays at 0.9 while activation is held; done turns true only once the scene has
// replaced the old one.
class AsyncSceneLoad {
public:
    ~AsyncSceneLoad();
    float progress() const { return done_ ? 1.0f : progress_.load(); }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& sceneName() const { return name_; }

    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    std::string name_;
    std::atomic<float> progress_{0};
    std::atomic<bool> built_{false};
    std::unique_ptr<SceneLoadResult> result_;
    std::thread worker_;
    bool done_ = false;
    bool failed_ = false;
};

// Loads scenes by name from the scene folder (or from texts given in code, for tests).
class SceneManager {
public:
    explicit SceneManager(Runtime& runtime);
    ~SceneManager();

    void setSceneDirectory(std::filesystem::path directory) { directory_ = std::move(directory); }
    const std::filesystem::path& sceneDirectory() const { return directory_; }
    void addSceneText(std::string name, std::string json);
    static bool isValidName(std::string_view name);

    // Loads at the end of this frame. Requests within one frame collapse: the last one loads.
    void loadScene(std::string name);
    std::shared_ptr<AsyncSceneLoad> loadSceneAsync(std::string name);
    // Loads at once, outside the frame loop (the first scene of a run). False when the scene
    // could not be loaded; the old scene then stays.
    bool loadNow(std::string_view name);

    const std::string& activeSceneName() const { return activeName_; }
    std::optional<std::string> pendingLoad() const { return requested_; }

    // Headless runs wait for background loads at the end of each frame, so runs repeat.
    void setWaitForBackgroundLoads(bool wait) { waitForBackground_ = wait; }

    void endOfFrame();
    void shutdown();

private:
    struct Source {
        std::optional<std::string> text;  // a scene given in code
        std::filesystem::path file;       // else its file; empty for an invalid name
        std::filesystem::path dataRoot;   // what object generators read from
        Json generatorInputs;             // taken when the load starts, on the main thread
    };
    Source locate(const std::string& name) const;
    static std::unique_ptr<SceneLoadResult> read(const std::string& name, const Source& source,
                                                 const std::function<void(float)>& progress);
    bool activate(const std::string& name, SceneLoadResult& result);

    Runtime& runtime_;
    std::filesystem::path directory_ = "data/scenes";
    std::map<std::string, std::string, std::less<>> texts_;
    std::optional<std::string> requested_;
    std::vector<std::shared_ptr<AsyncSceneLoad>> background_;
    std::string activeName_;
    bool waitForBackground_ = false;
};

}  // namespace platform
