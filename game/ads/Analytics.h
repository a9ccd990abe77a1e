#pragma once

#include <atomic>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// Prepares the analytics service when its scene starts. Events do not wait for this: the
// level controller logs them through the service directly.
class Analytics : public platform::Component {
public:
    // Set from the dependency check's worker thread, hence atomic. Nothing reads it yet.
    static inline std::atomic<bool> isSigilReady{false};

    static void describe(platform::Schema<Analytics>&) {}

    void onStart() override;
};

}  // namespace game
