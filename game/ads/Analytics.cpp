#include "Analytics.h"

#include <string>

#include "platform/analytics/Analytics.h"
#include "platform/runtime/Log.h"

namespace game {

using platform::analytics::DependencyStatus;

void Analytics::onStart() {
    // The answer comes on a worker thread: touch only the service (which joins the worker
    // before it goes) and the static flag, never this component.
    auto* service = &platform::analytics::Analytics::current();
    service->checkAndFixDependencies([service](DependencyStatus status) {
        if (status != DependencyStatus::Available) {
            platform::Log::error("Could not resolve all Sigil dependencies: " +
                                 std::string(platform::analytics::toString(status)));
            return;
        }
        service->defaultApp();
        isSigilReady = true;
    });
}

}  // namespace game
