#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace platform::render {

// The light and air a scene is drawn in. New kinds go last: scenes store the names.
enum class WeatherKind {
    Haze,  // a warm sun and a dusty horizon: what a scene without weather gets
    Snow,  // a cold light, close fog and snow falling round the camera
};

// Scene names of the weather kinds, in the enum's order.
const std::vector<std::string>& weatherKindNames();

// Sets the whole scene's weather while its object is active; snow wins over haze.
class Weather : public Component {
public:
    WeatherKind kind = WeatherKind::Haze;

    static void describe(Schema<Weather>& s);
};

}  // namespace platform::render
