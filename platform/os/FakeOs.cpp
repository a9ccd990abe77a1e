/*
 * Keeps the test clock as local seconds and checks dates before they reach it. Links are judged by
 * the real policy but merely recorded, so nothing is opened.
 */
#include "FakeOs.h"

namespace platform::os {

FakeOs::FakeOs() : clock_(DateTime::make(2025, 6, 15, 12)->localSeconds()) {}

bool FakeOs::setNow(int year, int month, int day, int hour, int minute, int second) {
    auto t = DateTime::make(year, month, day, hour, minute, second);
    if (!t) {
        Log::warning("FakeOs.setNow: no such date " + std::to_string(year) + "-" +
                     std::to_string(month) + "-" + std::to_string(day) + " " +
                     std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                     std::to_string(second));
        return false;
    }
    setNow(*t);
    return true;
}

bool FakeOs::openUrl(std::string_view url) {
    const bool ok = links_.admit(url);
    // Refused links are recorded too, with opened false, so a test can see the attempt.
    linkCalls_.push_back({std::string(url), ok});
    return ok;
}

}  // namespace platform::os
