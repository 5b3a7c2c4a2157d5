#pragma once
// Number and date text by culture, for the two cultures the game uses: invariant and "ru-RU".
//
// The current culture is one process-wide setting read and written on the main thread only
// (the game sets "ru-RU" at start-up and never sets it back); it starts as invariant.

#include <optional>
#include <string>
#include <string_view>

namespace cadence::culture {

enum class Culture { Invariant, Russian };

void SetCurrentCulture(Culture culture);
/// Accepts "ru-RU" and "" (invariant); returns false, changing nothing, for any other name.
bool SetCurrentCulture(std::string_view name);
Culture CurrentCulture();
/// "ru-RU" or "" (the invariant culture's name).
std::string_view Name(Culture culture);

/// General ("G") float text: rounded to at most 7 significant digits (ties away from zero),
/// trailing zeros dropped, scientific form ("1,234568E+07", "1E-05") when the decimal exponent is
/// below -4 or above 6. Decimal comma under Russian. Zero is "0"; NaN "NaN"; infinities
/// "Infinity" and "-Infinity".
std::string FormatFloat(float value, Culture culture);
std::string FormatFloat(float value);

/// Decimal digits with a leading "-" when negative; no group separators in either culture.
std::string FormatInt(long long value);

/// What ParseFloat accepts: Float = blanks around, a leading sign, a decimal separator and an
/// exponent; AllowThousands adds group separators in the integer part (',' invariant, no-break
/// space or space under Russian), which are skipped.
enum class NumberStyles { Float, FloatWithThousands };

/// The float a text stands for, or none when it is not a number in that culture's form or is
/// outside the float range (results are always finite; tiny values become zero).
std::optional<float> ParseFloat(std::string_view text, Culture culture, NumberStyles styles);
/// Russian: NumberStyles::Float ("1,5", " -2,25 ", "1,5e3"). Invariant:
/// NumberStyles::FloatWithThousands ("1.5"; "12,5" reads as 125).
std::optional<float> ParseFloat(std::string_view text, Culture culture);
std::optional<float> ParseFloat(std::string_view text);

/// A local calendar date and wall-clock time.
struct DateTime {
    int year = 1;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
};

/// The system's local date and time now (for reports only, never game logic).
DateTime LocalNow();

/// Short date: "dd.MM.yyyy" under Russian, "MM/dd/yyyy" invariant.
std::string FormatShortDate(const DateTime& time, Culture culture);
std::string FormatShortDate(const DateTime& time);
/// General date and time: "dd.MM.yyyy H:mm:ss" under Russian, "MM/dd/yyyy HH:mm:ss" invariant.
std::string FormatDateTime(const DateTime& time, Culture culture);
std::string FormatDateTime(const DateTime& time);

/// Back to the invariant culture, as at process start.
void Reset();

}  // namespace cadence::culture
