/*
 * Polls the system on each update and shows its notice when the count has changed. Notices counted
 * before construction are not shown.
 */
#include "OsNotice.h"

namespace app {

OsNotice::OsNotice(platform::Runtime& runtime, platform::os::RealOs& os)
    : runtime_(runtime), os_(os), seen_(os.noticeCount()), line_(runtime, "OsNotice", 160) {
    runtime_.addSystem(*this);
}

OsNotice::~OsNotice() {
    runtime_.removeSystem(*this);
}

void OsNotice::onUpdate() {
    os_.poll();
    if (os_.noticeCount() != seen_) {
        seen_ = os_.noticeCount();
        line_.show(os_.notice());
    }
    line_.update();
}

}  // namespace app
