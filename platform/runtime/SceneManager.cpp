/*
 * Resolves a scene name to a text or a file, parses it into a detached scene and swaps that into
 * the runtime. Every load goes through locate, read and activate; loadSceneAsync runs read on a
 * worker thread and leaves activation to endOfFrame. Requests from loadScene wait in requested_
 * and background loads in background_, and endOfFrame serves both on its caller's thread. A failed
 * load is logged and leaves the active scene and its name alone.
 */
#include "SceneManager.h"

#include <fstream>
#include <sstream>

#include "ComponentRegistry.h"
#include "Log.h"
#include "Runtime.h"
#include "SceneFile.h"

namespace platform {

AsyncSceneLoad::~AsyncSceneLoad() {
    // Joining comes first because the worker writes through a raw pointer to this load, and
    // destroying a joinable std::thread ends the program.
    if (worker_.joinable()) worker_.join();
}

SceneManager::SceneManager(Runtime& runtime) : runtime_(runtime) {}

SceneManager::~SceneManager() {
    shutdown();
}

void SceneManager::shutdown() {
    // Callers may share ownership of a load, so clearing the list need not run its destructor;
    // each worker is joined here instead.
    for (auto& load : background_)
        if (load->worker_.joinable()) load->worker_.join();
    background_.clear();
}

void SceneManager::addSceneText(std::string name, std::string json) {
    texts_[std::move(name)] = std::move(json);
}

bool SceneManager::isValidName(std::string_view name) {
    // Scene names come from scene files and scripts and become file names: plain names only.
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != ' ')
            return false;
    return true;
}

SceneManager::Source SceneManager::locate(const std::string& name) const {
    Source s;
    // With the default directory "data/scenes" this gives "data".
    s.dataRoot = directory_.parent_path();
    s.generatorInputs = ComponentRegistry::instance().generatorInputs();
    // Texts win over files and skip the name check. An invalid name leaves both text and file
    // empty, which read reports as an issue.
    if (auto it = texts_.find(name); it != texts_.end())
        s.text = it->second;
    else if (isValidName(name))
        s.file = directory_ / (name + ".json");
    return s;
}

std::unique_ptr<SceneLoadResult> SceneManager::read(const std::string& name, const Source& source,
                                                    const std::function<void(float)>& progress) {
    auto result = std::make_unique<SceneLoadResult>();
    std::string fileName = name + ".json";
    std::string text;
    if (source.text) {
        text = *source.text;
    } else if (source.file.empty()) {
        result->issues.push_back({name, "", "", "is not a valid scene name"});
        return result;
    } else {
        std::ifstream in(source.file, std::ios::binary);
        if (!in) {
            result->issues.push_back(
                {fileName, "", "", "no such scene in " + source.file.parent_path().string()});
            return result;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    progress(0.3f);
    *result = SceneFile::parse(fileName, text, source.dataRoot, source.generatorInputs);
    progress(0.9f);
    return result;
}

bool SceneManager::activate(const std::string& name, SceneLoadResult& result) {
    if (!result.ok()) {
        Log::error("Scene \"" + name + "\" was not loaded:");
        for (const auto& issue : result.issues) Log::error("  " + issue.text());
        return false;
    }
    // The paths are resolved only after the swap, because find must search the new scene. Paths
    // that match nothing are skipped.
    std::vector<std::string> survivors = result.survivors;
    runtime_.replaceActiveScene(std::move(result.scene));
    activeName_ = name;
    for (const auto& path : survivors)
        if (SceneObject* o = runtime_.activeScene().find(path)) runtime_.dontDestroyOnLoad(*o);
    return true;
}

void SceneManager::loadScene(std::string name) {
    requested_ = std::move(name);
}

bool SceneManager::loadNow(std::string_view name) {
    std::string n(name);
    auto result = read(n, locate(n), [](float) {});
    return activate(n, *result);
}

std::shared_ptr<AsyncSceneLoad> SceneManager::loadSceneAsync(std::string name) {
    auto load = std::make_shared<AsyncSceneLoad>();
    load->name_ = name;
    AsyncSceneLoad* raw = load.get();
    // The worker only reads and builds detached objects; no hook runs until activation. It
    // gets where to read from now, so it shares nothing with the main thread but the load.
    load->worker_ = std::thread([raw, name, source = locate(name)] {
        auto result = read(name, source, [raw](float p) { raw->progress_ = p; });
        raw->result_ = std::move(result);
        raw->progress_ = 0.9f;
        // Set last: this atomic store publishes result_, so endOfFrame may read the result once it
        // sees built_ true.
        raw->built_ = true;
    });
    background_.push_back(load);
    return load;
}

void SceneManager::endOfFrame() {
    for (size_t i = 0; i < background_.size();) {
        // This shared_ptr keeps the load alive after it is erased from the list below. After an
        // erase i stays put, since the next load has moved into its slot.
        auto load = background_[i];
        if (waitForBackground_ && load->worker_.joinable()) load->worker_.join();
        if (!load->built_) {
            ++i;
            continue;
        }
        if (load->worker_.joinable()) load->worker_.join();
        if (!load->result_->ok()) {
            activate(load->name_, *load->result_);  // reports the issues
            load->failed_ = true;
            background_.erase(background_.begin() + static_cast<long>(i));
            continue;
        }
        if (!load->allowSceneActivation) {
            ++i;
            continue;
        }
        background_.erase(background_.begin() + static_cast<long>(i));
        load->done_ = activate(load->name_, *load->result_);
        load->failed_ = !load->done_;
    }
    // Runs after the background loads, so a scene requested by loadScene replaces one activated
    // above in the same frame.
    if (requested_) {
        std::string name = std::move(*requested_);
        // Cleared before loading, so a loadScene call made during activation stays pending for the
        // next endOfFrame.
        requested_.reset();
        auto result = read(name, locate(name), [](float) {});
        activate(name, *result);
    }
}

}  // namespace platform
