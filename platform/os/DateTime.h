#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::os {

// A local calendar date and wall-clock time, as the player's device shows it.
struct DateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;
    int dayOfYear = 1;  // 1..366

    // Checks the fields and fills in the day of the year; empty for a date that does not exist.
    static std::optional<DateTime> make(int year, int month, int day, int hour = 0, int minute = 0,
                                        int second = 0);
    // Seconds since 1970-01-01 00:00 on the local calendar, for arithmetic on dates.
    static DateTime fromLocalSeconds(int64_t seconds);
    int64_t localSeconds() const;

    static bool isLeapYear(int year);
    static int dayOfYearOf(int year, int month, int day);

    // "2025-06-15 12:00:00"
    std::string toString() const;

    bool operator==(const DateTime&) const = default;
};

}  // namespace platform::os
