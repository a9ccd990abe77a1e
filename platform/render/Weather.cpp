/*
 * Ties the weather component's kind to scene names, matched by their place in one list.
 */
#include "Weather.h"

namespace platform::render {

const std::vector<std::string>& weatherKindNames() {
    static const std::vector<std::string> names = {"haze", "snow"};
    return names;
}

void Weather::describe(Schema<Weather>& s) {
    s.field("kind", &Weather::kind, weatherKindNames());
}

}  // namespace platform::render
