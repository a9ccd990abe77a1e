/*
 * Keeps a count in memory and mirrors it to the persistent store: start loads it, and each click
 * or reset writes it back and redraws the label.
 */
#include "ClickCounter.h"

#include "platform/store/PersistentStore.h"

namespace game {

using platform::store::PersistentStore;

void ClickCounter::describe(platform::Schema<ClickCounter>& s) {
    s.field("label", &ClickCounter::label)
        .field("storeKey", &ClickCounter::storeKey)
        .op("Click", &ClickCounter::Click)
        .op("ResetCount", &ClickCounter::ResetCount);
}

void ClickCounter::onStart() {
    count_ = PersistentStore::current().getInt(storeKey);
    show();
}

void ClickCounter::Click() {
    ++count_;
    PersistentStore::current().setInt(storeKey, count_);
    show();
}

void ClickCounter::ResetCount() {
    count_ = 0;
    PersistentStore::current().setInt(storeKey, 0);
    show();
}

void ClickCounter::show() {
    if (!label) return;
    // Zero and one have their own wording: 0 gives "Not clicked yet", 1 "Clicked 1 time", 2
    // "Clicked 2 times".
    if (count_ == 0)
        label->setText("Not clicked yet");
    else
        label->setText("Clicked " + std::to_string(count_) + (count_ == 1 ? " time" : " times"));
}

}  // namespace game
