/*
 * Holds the one shared settings object, created on first use.
 */
#include "KitSettings.h"

namespace platform::vehicle {

KitSettings& KitSettings::get() {
    static KitSettings settings;
    return settings;
}

}  // namespace platform::vehicle
