/*
 * Converts between calendar fields and a plain count of seconds since 1970-01-01 00:00, with no
 * time zone involved in either direction. Date arithmetic goes through the count: turn a date into
 * seconds, add to it, and turn the sum back into fields. The day of the year is derived from the
 * date on each path that builds a value here, so it stays in step with the other fields.
 */
#include "DateTime.h"

#include <chrono>
#include <cstdio>

namespace platform::os {

namespace chr = std::chrono;

std::optional<DateTime> DateTime::make(int year, int month, int day, int hour, int minute,
                                       int second) {
    const chr::year_month_day ymd{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                  chr::day{static_cast<unsigned>(day)}};
    // ok() knows month lengths and leap years, so 29 February passes for 2024 and fails for 2025.
    if (month < 1 || month > 12 || day < 1 || !ymd.ok() || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    return DateTime{year, month, day, hour, minute, second, dayOfYearOf(year, month, day)};
}

bool DateTime::isLeapYear(int year) {
    return chr::year{year}.is_leap();
}

int DateTime::dayOfYearOf(int year, int month, int day) {
    // Subtracting day counts takes care of leap years: 1 March 2024 is 60 days after 1 January,
    // which gives 61.
    const chr::sys_days date{chr::year{year} / chr::month{static_cast<unsigned>(month)} /
                             chr::day{static_cast<unsigned>(day)}};
    const chr::sys_days first{chr::year{year} / chr::January / 1};
    return static_cast<int>((date - first).count()) + 1;
}

DateTime DateTime::fromLocalSeconds(int64_t seconds) {
    const chr::sys_seconds t{chr::seconds{seconds}};
    // floor rounds towards the past, so the time of day stays non-negative before 1970: -1 becomes
    // 1969-12-31 23:59:59.
    const auto days = chr::floor<chr::days>(t);
    const chr::year_month_day ymd{days};
    const chr::hh_mm_ss hms{t - days};
    const int y = static_cast<int>(ymd.year());
    const int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
    const int d = static_cast<int>(static_cast<unsigned>(ymd.day()));
    return DateTime{y,
                    m,
                    d,
                    static_cast<int>(hms.hours().count()),
                    static_cast<int>(hms.minutes().count()),
                    static_cast<int>(hms.seconds().count()),
                    dayOfYearOf(y, m, d)};
}

int64_t DateTime::localSeconds() const {
    const chr::sys_days date{chr::year{year} / chr::month{static_cast<unsigned>(month)} /
                             chr::day{static_cast<unsigned>(day)}};
    // 1970-01-02 01:00:00 gives 86400 + 3600 = 90000.
    return chr::sys_seconds{date}.time_since_epoch().count() + hour * 3600 + minute * 60 + second;
}

std::string DateTime::toString() const {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                  second);
    return buf;
}

}  // namespace platform::os
