#pragma once

#include <string_view>
#include <vector>

namespace soak {

// How the soak treats a scene. Every scene is explored the same way (what a player can press,
// the back key, minimising); a scene joins with one line in kScenes below, and one that is not
// listed is explored with these defaults.
struct SceneRules {
    std::string_view name;
    // A level: steering and throttle keys, and the autopilot, mean something here.
    bool drives = false;
    // On foot: walking, jumping and sprinting keys move the player here.
    bool walks = false;
    // Simulated seconds the scene may offer nothing to press before the player counts as stuck.
    float stillFor = 30;
    // Fragments of warning or error lines the scene may write whatever the player does.
    std::vector<std::string_view> expectedLines = {};
};

inline const SceneRules kScenes[] = {
    {.name = "SplashScene"},          {.name = "MainMenu"}, {.name = "InappPurchase"},
    {.name = "LevelSelector"},        {.name = "Loading"},  {.name = "MainScene", .drives = true},
    {.name = "Intro", .walks = true},
};

inline const SceneRules& rulesFor(std::string_view scene) {
    for (const auto& r : kScenes)
        if (r.name == scene) return r;
    static const SceneRules defaults;
    return defaults;
}

}  // namespace soak
