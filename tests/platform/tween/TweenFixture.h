#pragma once

#include <gtest/gtest.h>

#include "platform/runtime/Runtime.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenEngine.h"

namespace tweentest {

// A runtime with its tween engine installed, stepped by 1/16 s (exact in binary, so times
// add up without rounding).
class TweenTest : public ::testing::Test {
protected:
    TweenTest() { rt.addSystem(engine); }

    static constexpr float kStep = 0.0625f;
    void step(int frames = 1) { rt.runFrames(frames, kStep); }

    platform::Runtime rt;
    platform::tween::TweenEngine engine{rt};
    platform::SceneObject& box = rt.createObject("Box");
};

}  // namespace tweentest
