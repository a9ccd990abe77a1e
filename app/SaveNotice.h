#pragma once

#include "platform/runtime/Ref.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PersistentStore.h"

namespace app {

// Tells the player that progress cannot be saved right now (a full disk, a read-only data
// folder), so no one trusts saves that are not happening: a line at the bottom of the screen for
// a few seconds, above every scene and ad, once each time saving stops working (the store logs
// why). The object is "SaveNotice", its text "SaveNotice/Panel/Text".
class SaveNotice final : public platform::System {
public:
    static constexpr const char* kText = "Progress can't be saved right now";
    static constexpr double kSeconds = 5.0;

    SaveNotice(platform::Runtime& runtime, const platform::store::PersistentStore& store);
    ~SaveNotice() override;
    SaveNotice(const SaveNotice&) = delete;
    SaveNotice& operator=(const SaveNotice&) = delete;

    void onUpdate() override;

private:
    void show();

    platform::Runtime& runtime_;
    const platform::store::PersistentStore& store_;
    bool blocked_ = false;
    double hideAt_ = 0;  // unscaled time: a paused game or a full-screen ad does not hold it
    platform::Ref<platform::SceneObject> notice_;
};

}  // namespace app
