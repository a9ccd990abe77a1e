#pragma once

// A runtime with the loading components registered and, when asked for, a live ad service
// kept across scenes as at start-up.

#include <gtest/gtest.h>

#include "game/ads/AdLoad.h"
#include "game/ads/AdManagement.h"
#include "game/ads/TimersManager.h"
#include "game/presentation/CheckActiveLoading.h"
#include "game/presentation/Loading.h"
#include "game/presentation/LoadingCanvas.h"
#include "game/presentation/LoadingScript.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/registerUiComponents.h"

namespace presentationtest {

using platform::Json;

class LoadingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ui::registerUiComponents();
        auto& r = platform::ComponentRegistry::instance();
        r.add<game::AdLoad>("AdLoad");
        r.add<game::TimersManager>("TimersManager");
        r.add<game::Loading>("Loading");
        r.add<game::LoadingScript>("LoadingScript");
        r.add<game::CheckActiveLoading>("CheckActiveLoading");
        r.add<game::LoadingCanvas>("LoadingCanvas");
        rt.scenes().addSceneText("Next", R"({"objects": [{"name": "NextRoot"}]})");
    }
    void TearDown() override { game::AdManagement::instance = nullptr; }

    // The call-through is the ad service's own business; here it only has to be there. What
    // it logs while starting is its own business too.
    void startAdService() {
        platform::SceneObject& o = rt.createObject("AdManager");
        game::AdManagement::instance = &o.addComponent<game::AdManagement>();
        rt.dontDestroyOnLoad(o);
        rt.frame();
        log.clear();
    }
    void loadScene(const std::string& name, const Json& scene) {
        rt.scenes().addSceneText(name, scene.dump());
        ASSERT_TRUE(rt.scenes().loadNow(name));
    }
    static Json object(std::string name, Json components, Json children = Json::array()) {
        return {{"name", std::move(name)},
                {"components", std::move(components)},
                {"children", std::move(children)}};
    }
    static Json component(std::string type, Json fields = Json::object()) {
        return {{"type", std::move(type)}, {"fields", std::move(fields)}};
    }
    // A loader's text ("#text") and bar ("#fill") on an object that survives scene loads, so
    // that what the last frame showed can be read once the next scene has taken over.
    static Json hud(const std::string& text, double fill) {
        Json percent = object("Percent", Json::array({component("Text", {{"text", text}})}));
        percent["id"] = "text";
        Json bar = object("Bar", Json::array({component("Image", {{"fillAmount", fill}})}));
        bar["id"] = "fill";
        Json h = object("Hud", Json::array(), Json::array({percent, bar}));
        h["survivesLoad"] = true;
        return h;
    }
    platform::ui::Text& hudText() {
        return *rt.find("Hud/Percent")->getComponent<platform::ui::Text>();
    }
    platform::ui::Image& hudFill() {
        return *rt.find("Hud/Bar")->getComponent<platform::ui::Image>();
    }

    platform::LogCapture log;
    platform::Runtime rt;
};

}  // namespace presentationtest
