/*
 * These tests hold the portable number conversions to the behaviour of std::to_chars and
 * std::from_chars. Writing is compared as text over a range of doubles, and reading is compared by
 * error code, stopping point and value. The last test covers the failures: numbers too large for
 * their type and a buffer too short for the text.
 */
#include "engine/platform/NumberChars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace engine {
namespace {

// The conversion marks the end of its text with a pointer and not a terminating zero, so the
// string is built from the range between buffer and end.
std::string portableText(double value) {
    char buffer[64];
    auto [end, ec] = portable::numberToChars(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(ec, std::errc());
    return std::string(buffer, end);
}

// The portable conversions give what the standard library gives, so saved values and
// script numbers read the same in every build.
TEST(NumberCharsTest, PortableTextMatchesTheStandardShortestForm) {
    // The values sit where the shortest form is easy to get wrong: the sign of negative zero, the
    // switch between plain and exponent notation (100 stays "100" but 0.0001 becomes "1e-04"), the
    // smallest subnormal 5e-324, the largest finite double, and 0.30000000000000004, which needs
    // all 17 digits.
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             100.0,
                             1e20,
                             1e21,
                             123456789.0,
                             0.1,
                             0.0001,
                             1e-5,
                             -2.5,
                             1.0 / 3,
                             2e-308,
                             5e-324,
                             1.7976931348623157e308,
                             0.30000000000000004,
                             1234.5,
                             1e15,
                             1e16,
                             65536.0,
                             3.0e-7};
    for (double v : values) {
        char buffer[64];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
        ASSERT_EQ(ec, std::errc());
        EXPECT_EQ(portableText(v), std::string(buffer, end)) << "value " << v;
    }
    EXPECT_EQ(portableText(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(portableText(std::nan("")), "nan");
}

TEST(NumberCharsTest, PortableParseReadsWhatTheStandardReads) {
    struct Case {
        std::string text;
        size_t read;  // characters consumed
        bool ok;      // parsed without error
        double value; // when ok
    };
    // Parsing takes the longest valid prefix. In "1e+" the exponent has no digits, so only the "1"
    // is read, and "0x10" gives 0 and stops at the x. A leading plus or space is refused outright,
    // as the standard function does.
    const Case cases[] = {
        {"2.5", 3, true, 2.5},      {"-0.125x", 6, true, -0.125},
        {".5", 2, true, 0.5},       {"5.", 2, true, 5.0},
        {"1e3", 3, true, 1000.0},   {"1e", 1, true, 1.0},
        {"1e+", 1, true, 1.0},      {"2E-2", 4, true, 0.02},
        {"inf", 3, true, HUGE_VAL}, {"-Infinity", 9, true, -HUGE_VAL},
        {"0x10", 1, true, 0.0},     {"+1", 0, false, 0},
        {" 1", 0, false, 0},        {"", 0, false, 0},
        {".", 0, false, 0},         {"-", 0, false, 0},
        {"abc", 0, false, 0},
    };
    for (const Case& c : cases) {
        double portableValue = 0, standardValue = 0;
        const char* first = c.text.data();
        const char* last = first + c.text.size();
        auto mine = portable::numberFromChars(first, last, portableValue);
        auto theirs = std::from_chars(first, last, standardValue);
        EXPECT_EQ(mine.ec, theirs.ec) << c.text;
        // The stopping point is compared for failures too, where the standard function returns the
        // start of the text.
        EXPECT_EQ(mine.ptr, theirs.ptr) << c.text;
        EXPECT_EQ(mine.ec == std::errc(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(static_cast<size_t>(mine.ptr - first), c.read) << c.text;
            EXPECT_EQ(portableValue, c.value) << c.text;
            EXPECT_EQ(portableValue, standardValue) << c.text;
        }
    }
}

TEST(NumberCharsTest, OutOfRangeAndShortBuffersAreErrors) {
    // Starts at 7 so that the check below can tell an untouched value from one overwritten with
    // zero or infinity.
    double value = 7;
    const std::string huge = "1e400";
    auto result = portable::numberFromChars(huge.data(), huge.data() + huge.size(), value);
    EXPECT_EQ(result.ec, std::errc::result_out_of_range);
    EXPECT_EQ(value, 7);
    // 1e39 fits a double but is beyond the largest float, about 3.4e38, so the float version has
    // to apply its own range.
    float narrow = 0;
    const std::string wide = "1e39";
    EXPECT_EQ(numberFromChars(wide.data(), wide.data() + wide.size(), narrow).ec,
              std::errc::result_out_of_range);
    // "0.125" needs five characters and only three are available.
    char small[3];
    EXPECT_EQ(portable::numberToChars(small, small + sizeof small, 0.125).ec, std::errc::value_too_large);
}

} // namespace
} // namespace engine
