#pragma once

#include "NoticeLine.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/PersistentStore.h"

namespace app {

// Tells the player that progress cannot be saved right now (a full disk, a read-only data
// folder), so no one trusts saves that are not happening: a notice line for a few seconds,
// once each time saving stops working (the store logs why). Its text is
// "SaveNotice/Panel/Text".
class SaveNotice final : public platform::System {
public:
    static constexpr const char* kText = "Progress can't be saved right now";
    static constexpr double kSeconds = NoticeLine::kSeconds;

    SaveNotice(platform::Runtime& runtime, const platform::store::PersistentStore& store);
    ~SaveNotice() override;
    SaveNotice(const SaveNotice&) = delete;
    SaveNotice& operator=(const SaveNotice&) = delete;

    void onUpdate() override;

private:
    platform::Runtime& runtime_;
    const platform::store::PersistentStore& store_;
    bool blocked_ = false;
    NoticeLine line_;
};

}  // namespace app
