/*
 * Checks that text becomes a number only when the whole text is one and its value fits the type
 * asked for, and that scene files keep the same rule. Each table row takes two paths, the parser
 * called directly and the codec reading the same text as a quoted JSON string, and both must
 * accept or refuse as the row says. The tables differ where the rules do: "1e3" is refused as an
 * int but reads as 1000 as a float.
 */
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/ParseNumber.h"
#include "platform/runtime/Schema.h"

namespace {

using platform::parseFloat;
using platform::parseInt;

// One row for either table. A double holds every 32-bit int exactly, so the limits 2147483647 and
// -2147483648 can be compared without rounding.
struct Case {
    const char* name;
    const char* text;
    std::optional<double> value;  // empty: refused
};

// Records what a scene file's reader says, so its verdict can be set beside the parser's.
class Verdict : public platform::FieldContext {
public:
    void fail(std::string message) override { failed = !message.empty(); }
    void deferReference(std::string, std::function<std::string(platform::SceneObject*)>) override {}
    const platform::TypeInfo* findType(std::string_view) const override { return nullptr; }
    bool failed = false;
};

class WholeNumber : public ::testing::TestWithParam<Case> {};

TEST_P(WholeNumber, IsTheWholeTextOrNothingAsInAScene) {
    const Case& c = GetParam();
    const auto parsed = parseInt<int>(c.text);
    // Stops the test on a mismatch, so the next line never dereferences an empty expected value.
    ASSERT_EQ(parsed.has_value(), c.value.has_value());
    if (parsed) EXPECT_EQ(*parsed, *c.value);
    // A quoted number in a scene file goes the same way.
    Verdict v;
    int read = 0;
    EXPECT_EQ(platform::codec::readInt(platform::Json(c.text), read, v), c.value.has_value());
    // The number is compared only for accepted text; what a refused read leaves in it is not
    // pinned down.
    if (c.value) EXPECT_EQ(read, *c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WholeNumber,
    ::testing::Values(
        Case{"Plain", "42", 42}, Case{"Negative", "-7", -7}, Case{"Zero", "0", 0},
        Case{"Largest", "2147483647", 2147483647.0}, Case{"Smallest", "-2147483648", -2147483648.0},
        Case{"TooLarge", "2147483648", std::nullopt}, Case{"Empty", "", std::nullopt},
        Case{"LeadingSpace", " 5", std::nullopt}, Case{"TrailingSpace", "5 ", std::nullopt},
        Case{"PlusSign", "+5", std::nullopt}, Case{"Fraction", "1.5", std::nullopt},
        Case{"WholeFraction", "3.0", std::nullopt}, Case{"Hex", "0x10", std::nullopt},
        Case{"TrailingText", "12abc", std::nullopt}, Case{"Exponent", "1e3", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

class FloatNumber : public ::testing::TestWithParam<Case> {};

TEST_P(FloatNumber, IsTheWholeTextFiniteAndInRangeAsInAScene) {
    const Case& c = GetParam();
    const auto parsed = parseFloat<float>(c.text);
    ASSERT_EQ(parsed.has_value(), c.value.has_value());
    // The expected value is narrowed to float first, so both sides are rounded alike. The
    // comparison takes -0 and 0 as equal, so the "-0" row does not check the sign.
    if (parsed) EXPECT_FLOAT_EQ(*parsed, static_cast<float>(*c.value));
    Verdict v;
    float read = 0;
    EXPECT_EQ(platform::codec::readFloat(platform::Json(c.text), read, v), c.value.has_value());
    if (c.value) EXPECT_FLOAT_EQ(read, static_cast<float>(*c.value));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FloatNumber,
    ::testing::Values(
        Case{"Plain", "0.5", 0.5}, Case{"Negative", "-2.25", -2.25}, Case{"Whole", "3", 3},
        Case{"NoLeadingDigit", ".5", 0.5}, Case{"Exponent", "1e3", 1000},
        Case{"NegativeZero", "-0", 0}, Case{"NaN", "nan", std::nullopt},
        Case{"Infinity", "inf", std::nullopt}, Case{"NegativeInfinity", "-infinity", std::nullopt},
        Case{"LeadingSpace", " 0.5", std::nullopt}, Case{"TrailingSpace", "0.5 ", std::nullopt},
        Case{"PlusSign", "+0.5", std::nullopt}, Case{"TrailingText", "3.5abc", std::nullopt},
        Case{"HalfAnExponent", "1e", std::nullopt}, Case{"Hex", "0x1p3", std::nullopt},
        Case{"Empty", "", std::nullopt}, Case{"BeyondAFloat", "1e39", std::nullopt},
        Case{"BelowAFloat", "1e-50", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The wider types take what an int or a float cannot hold, and no more.
TEST(ParseNumber, WiderTypesHaveTheirOwnRange) {
    // Above 4294967295, the most 32 bits can hold.
    EXPECT_EQ(parseInt<uint64_t>("12345678901"), 12345678901u);
    EXPECT_EQ(parseInt<uint64_t>("-1"), std::nullopt);
    // This is 2^63, one more than the largest 64-bit signed value.
    EXPECT_EQ(parseInt<long long>("9223372036854775808"), std::nullopt);
    EXPECT_EQ(parseFloat<double>("1e39"), 1e39);
    // The largest double is about 1.8e308, so this overflows even the wider type.
    EXPECT_EQ(parseFloat<double>("1e309"), std::nullopt);
    EXPECT_EQ(parseInt<unsigned>("ff", 16), 255u);
    EXPECT_EQ(parseInt<unsigned>("-f", 16), std::nullopt);
}

}  // namespace
