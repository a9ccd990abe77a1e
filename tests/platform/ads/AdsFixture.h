#pragma once

// A runtime with the ad stand-ins, a fake OS and an event system, driven one frame at a time.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ads/AdSdk.h"
#include "platform/ads/VideoNetwork.h"
#include "platform/os/FakeOs.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace adstest {

using namespace platform;
using namespace platform::ads;

class AdsFixture : public ::testing::Test {
protected:
    static AdNetworkSettings quick() {
        AdNetworkSettings s;  // no latency beyond the next frame, a person at the controls
        s.creatives = creatives();
        return s;
    }
    // Two creatives told apart by their words and their art ("fixture/banner_A", ...).
    static AdCreatives creatives() {
        AdCreatives list;
        list.button = {"fixture/button"};
        for (std::string n : {"A", "B"}) {
            AdCreative c;
            c.advertiser = "Maker " + n;
            c.headline = "Headline " + n;
            c.callToAction = "Go " + n;
            c.banner = {"fixture/banner_" + n};
            c.mediumRectangle = {"fixture/rectangle_" + n};
            c.fullScreen = {"fixture/full_" + n};
            list.creatives.push_back(c);
        }
        return list;
    }

    void frames(int n = 1) { runtime.runFrames(n); }
    // Unscaled seconds at the headless step.
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    SceneObject* find(const std::string& path) { return runtime.find(path); }
    bool active(const std::string& path) {
        SceneObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    std::string text(const std::string& path) {
        SceneObject* o = find(path);
        auto* t = o ? o->getComponent<ui::Text>() : nullptr;
        return t ? t->text : "<missing " + path + ">";
    }
    // The sprite an object's image draws.
    std::string sprite(const std::string& path) {
        SceneObject* o = find(path);
        auto* i = o ? o->getComponent<ui::Image>() : nullptr;
        return i ? i->sprite.name : "<no image at " + path + ">";
    }
    // Clicks through the hit test, as a person or a script would.
    ui::ClickReport click(const std::string& path) {
        SceneObject* o = find(path);
        if (!o) {
            ui::ClickReport r;
            r.outcome = ui::ClickReport::Outcome::Inactive;
            r.problem = "no object at " + path;
            return r;
        }
        return events.clickObject(*o);
    }

    Runtime runtime;
    os::FakeOs fakeOs;
    ui::EventSystem events{runtime};
    AdSdk sdk{runtime, quick()};
};

}  // namespace adstest
