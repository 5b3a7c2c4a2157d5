/*
 * Pins down how numbers and dates are written and read in the Russian and invariant cultures.
 * Calls without a culture argument use the current one, which is shared state, so the fixture
 * resets it after each test. Most tests are tables of inputs and exact results, where even one
 * differing character or float bit pattern matters.
 */
#include "platform/services/culture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace cadence::culture {
namespace {

class CultureTest : public ::testing::Test {
  protected:
    void TearDown() override { Reset(); }
};

struct FormatCase {
    float value;
    const char* russian;
    const char* invariant;
};

TEST_F(CultureTest, FloatsInGeneralForm) {
    // Values keep at most seven significant digits without trailing zeros: 12345678 becomes
    // 1.234568E+07. The exponent form starts at 1e7 and below 0.0001, with at least two exponent
    // digits. Negative zero loses its sign.
    const FormatCase cases[] = {
        {1.5f, "1,5", "1.5"},
        {-2.25f, "-2,25", "-2.25"},
        {0.1f, "0,1", "0.1"},
        {0.0f, "0", "0"},
        {-0.0f, "0", "0"},
        {128.0f, "128", "128"},
        {1.0f / 3.0f, "0,3333333", "0.3333333"},
        {2.0f / 3.0f, "0,6666667", "0.6666667"},
        {1.0000001f, "1", "1"},
        {1234567.0f, "1234567", "1234567"},
        {9999999.0f, "9999999", "9999999"},
        {12345678.0f, "1,234568E+07", "1.234568E+07"},
        {1e7f, "1E+07", "1E+07"},
        {0.0001f, "0,0001", "0.0001"},
        {0.00012345f, "0,00012345", "0.00012345"},
        {0.00001f, "1E-05", "1E-05"},
        {-1.5e-10f, "-1,5E-10", "-1.5E-10"},
        {3.4028235e38f, "3,402823E+38", "3.402823E+38"},
        {1.401298e-45f, "1,401298E-45", "1.401298E-45"},
        {16777205.0f, "1,677721E+07", "1.677721E+07"},  // an exact tie rounds away from zero
        {99999.99f, "99999,99", "99999.99"},
        {999999.94f, "999999,9", "999999.9"},
        {0.01f, "0,01", "0.01"},  // 0.00999999977... carries into the exponent
        {3.9999998f, "4", "4"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN", "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity", "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity", "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFloat(c.value, Culture::Russian), c.russian) << c.invariant;
        EXPECT_EQ(FormatFloat(c.value, Culture::Invariant), c.invariant) << c.invariant;
    }
}

TEST_F(CultureTest, CurrentCultureDecidesTheDefaultForm) {
    EXPECT_EQ(CurrentCulture(), Culture::Invariant);
    EXPECT_EQ(FormatFloat(1.5f), "1.5");
    EXPECT_TRUE(SetCurrentCulture("ru-RU"));
    EXPECT_EQ(CurrentCulture(), Culture::Russian);
    EXPECT_EQ(FormatFloat(1.5f), "1,5");
    EXPECT_EQ(ParseFloat("1,5"), 1.5f);
    // An unsupported name returns false and leaves the current culture as it was.
    EXPECT_FALSE(SetCurrentCulture("de-DE"));
    EXPECT_EQ(CurrentCulture(), Culture::Russian);
    Reset();
    EXPECT_EQ(FormatFloat(1.5f), "1.5");
    // Back in the invariant culture the comma is a thousands separator and is skipped, so the same
    // kind of text that meant 12.5 now means 125.
    EXPECT_EQ(ParseFloat("12,5"), 125.0f);
}

struct ParseCase {
    const char* text;
    // Empty when the text must be refused.
    std::optional<float> value;
};

TEST_F(CultureTest, RussianNumbers) {
    // Outer white space is allowed, inner is not, and at least one digit is needed. Too small a
    // number becomes zero, as with 1e-50, but 1e39 exceeds the float range and is refused.
    const ParseCase cases[] = {
        {"1,5", 1.5f},
        {"-2,25", -2.25f},
        {"  +3,5e2 ", 350.0f},
        {"\t7\n", 7.0f},
        {"12,5", 12.5f},
        {",5", 0.5f},
        {"5,", 5.0f},
        {"1,5E-1", 0.15f},
        {"0", 0.0f},
        {"-0", -0.0f},
        {"007", 7.0f},
        {"1e-50", 0.0f},
        {"1.5", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {",", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"--1", std::nullopt},
        {"- 1", std::nullopt},
        {"1 000", std::nullopt},
        {"1,5,0", std::nullopt},
        {"1e39", std::nullopt},
        {"NaN", std::nullopt},
        {"abc", std::nullopt},
        {"1x", std::nullopt},
        {"1,5-", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseFloat(c.text, Culture::Russian), c.value) << '"' << c.text << '"';
}

TEST_F(CultureTest, InvariantNumbersSkipThousandsSeparators) {
    // Group sizes are not checked, so 1,5,0 reads as 150. A comma still needs a digit before it
    // and may not follow the decimal point.
    const ParseCase cases[] = {
        {"12,5", 125.0f},           {"1,234.5", 1234.5f},    {"1.5", 1.5f},           {"1,5,0", 150.0f},
        {"-1,000e-3", -1.0f},       {" 90 ", 90.0f},         {".25", 0.25f},          {"1,5", 15.0f},
        {",5", std::nullopt},       {"1.5,0", std::nullopt}, {"1.5.0", std::nullopt}, {"", std::nullopt},
        {"Infinity", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseFloat(c.text, Culture::Invariant), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ParseFloat("12,5", Culture::Invariant, NumberStyles::Float), std::nullopt);
    // The Russian thousands separator here is the no-break space, bytes C2 A0. The literal is
    // split because the zeros would otherwise be read as more digits of the hex escape.
    EXPECT_EQ(ParseFloat("1\xC2\xA0"
                         "000,5",
                         Culture::Russian, NumberStyles::FloatWithThousands),
              1000.5f);
}

// The expected values are the compiler's own conversions, compared without tolerance. Long runs of
// zeros and digits far beyond float precision must not disturb the result.
TEST_F(CultureTest, ParsingIsCorrectlyRounded) {
    EXPECT_EQ(ParseFloat("7,038531e-26", Culture::Russian), 7.038531e-26f);
    EXPECT_EQ(ParseFloat("3,4028235e38", Culture::Russian), 3.4028235e38f);
    EXPECT_EQ(ParseFloat("0,000000000000000000000000000000000000000000001401298", Culture::Russian),
              1.401298e-45f);
    EXPECT_EQ(ParseFloat("0,1000000000000000000000000000000000000000001", Culture::Russian), 0.1f);
}

TEST_F(CultureTest, FormattedFloatsReadBackInTheirCulture) {
    // Reading back works for values that seven digits identify. It would not for 1.0000001f, which
    // is written as 1.
    for (float value : {0.1f, 1.5f, -2.25f, 0.3f, 12.75f, 1e-5f, 123456.7f, 5e20f}) {
        for (Culture culture : {Culture::Russian, Culture::Invariant}) {
            std::string text = FormatFloat(value, culture);
            EXPECT_EQ(ParseFloat(text, culture), value) << text;
        }
    }
}

TEST_F(CultureTest, IntegersAreBareDecimal) {
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(128), "128");
    EXPECT_EQ(FormatInt(-5), "-5");
    EXPECT_EQ(FormatInt(1234567), "1234567");
    // The magnitude of this value does not fit in an int, so negating it first would overflow.
    EXPECT_EQ(FormatInt(std::numeric_limits<int>::min()), "-2147483648");
}

TEST_F(CultureTest, Dates) {
    DateTime morning{2024, 3, 5, 7, 8, 9};
    DateTime evening{1999, 12, 31, 23, 59, 0};
    EXPECT_EQ(FormatShortDate(morning, Culture::Russian), "05.03.2024");
    // Russian leaves the hour unpadded, 7:08:09, while the invariant form pads it to 07 and puts
    // the month before the day.
    EXPECT_EQ(FormatDateTime(morning, Culture::Russian), "05.03.2024 7:08:09");
    EXPECT_EQ(FormatDateTime(evening, Culture::Russian), "31.12.1999 23:59:00");
    EXPECT_EQ(FormatShortDate(morning, Culture::Invariant), "03/05/2024");
    EXPECT_EQ(FormatDateTime(morning, Culture::Invariant), "03/05/2024 07:08:09");
    SetCurrentCulture(Culture::Russian);
    EXPECT_EQ(FormatShortDate(morning), "05.03.2024");
    EXPECT_EQ(FormatDateTime(morning), "05.03.2024 7:08:09");
}

TEST_F(CultureTest, LocalNowIsAPlausibleDate) {
    // The real clock cannot be fixed, so only ranges are checked.
    DateTime now = LocalNow();
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
    EXPECT_LE(now.hour, 23);
}

}  // namespace
}  // namespace cadence::culture
