#pragma once

#include "NoticeLine.h"
#include "platform/os/RealOs.h"
#include "platform/runtime/Runtime.h"

namespace app {

// Shows what the system tells the player (a share copied to the clipboard, a link nothing
// here can open) as a notice line above the save notice. Its text is "OsNotice/Panel/Text".
class OsNotice final : public platform::System {
public:
    OsNotice(platform::Runtime& runtime, platform::os::RealOs& os);
    ~OsNotice() override;
    OsNotice(const OsNotice&) = delete;
    OsNotice& operator=(const OsNotice&) = delete;

    void onUpdate() override;

private:
    platform::Runtime& runtime_;
    platform::os::RealOs& os_;
    uint64_t seen_ = 0;
    NoticeLine line_;
};

}  // namespace app
