/*
 * Watches the store on each update and shows the notice when saving turns from working to blocked,
 * not again while it stays blocked.
 */
#include "SaveNotice.h"

namespace app {

SaveNotice::SaveNotice(platform::Runtime& runtime, const platform::store::PersistentStore& store)
    : runtime_(runtime), store_(store), line_(runtime, "SaveNotice", 40) {
    runtime_.addSystem(*this);
}

SaveNotice::~SaveNotice() {
    runtime_.removeSystem(*this);
}

void SaveNotice::onUpdate() {
    const bool blocked = store_.savingBlocked();
    if (blocked && !blocked_) line_.show(kText);
    blocked_ = blocked;
    line_.update();
}

}  // namespace app
