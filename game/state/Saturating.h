#pragma once

#include <algorithm>
#include <limits>

namespace game::state {

// A balance near the int limits must not wrap (signed overflow) into a negative one.
inline int saturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

}  // namespace game::state
