/*
 * Checks DateTime's calendar arithmetic: make works out the day of the year or gives an empty
 * result for a date or time that does not exist, and converting to local seconds and back loses
 * nothing.
 */
#include <gtest/gtest.h>

#include "platform/os/DateTime.h"

using platform::os::DateTime;

// A century is a leap year only if 400 divides it, so March 1 is day 31 + 28 + 1 = 60 in 1900 but
// day 61 in 2000.
TEST(DateTimeDays, DayOfYearAcrossLeapYearBoundaries) {
    const struct {
        int y, m, d, dayOfYear;
    } cases[] = {
        {2023, 12, 31, 365}, {2024, 1, 1, 1},     {2024, 2, 28, 59},   {2024, 2, 29, 60},
        {2024, 3, 1, 61},    {2024, 12, 31, 366}, {2025, 1, 1, 1},     {2025, 3, 1, 60},
        {1900, 3, 1, 60},    {2000, 3, 1, 61},    {2100, 12, 31, 365},
    };
    for (const auto& c : cases) {
        auto t = DateTime::make(c.y, c.m, c.d, 23, 59, 59);
        ASSERT_TRUE(t) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(t->dayOfYear, c.dayOfYear) << t->toString();
        EXPECT_EQ(DateTime::fromLocalSeconds(t->localSeconds()), *t) << t->toString();
    }
}

TEST(DateTimeDays, DatesThatDoNotExistAreRefused) {
    const int cases[][6] = {
        {2023, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0},
        {2024, 0, 1, 0, 0, 0},  {2024, 4, 31, 0, 0, 0}, {2024, 1, 0, 0, 0, 0},
        {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(DateTime::make(c[0], c[1], c[2], c[3], c[4], c[5]))
            << c[0] << "-" << c[1] << "-" << c[2] << " " << c[3] << ":" << c[4] << ":" << c[5];
    EXPECT_TRUE(DateTime::make(2000, 2, 29));
}
