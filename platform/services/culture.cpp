/*
 * Formats and parses floats and formats dates for two cultures without using the C locale, so
 * results depend only on the culture passed in or on the process-wide current one. The overloads
 * without a culture forward to the full versions with that current value, which is a plain global
 * without a lock. Formatting rounds the exact decimal expansion to seven significant digits and
 * then picks fixed or exponent notation. Parsing reduces the text to bare digits plus a power of
 * ten, so culture-specific characters never reach std::from_chars.
 */
#include "platform/services/culture.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <system_error>

namespace cadence::culture {

namespace {

Culture g_current = Culture::Invariant;

char DecimalSeparator(Culture culture) {
    return culture == Culture::Russian ? ',' : '.';
}

bool IsBlank(char c) {
    // The range covers tab, line feed, vertical tab, form feed and carriage return. A no-break
    // space is not blank here.
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the group separator at the start of `rest`, or 0.
size_t GroupSeparatorAt(std::string_view rest, Culture culture) {
    if (culture == Culture::Invariant) return rest.starts_with(',') ? 1 : 0;
    // The no-break space takes two bytes in UTF-8, so the caller must skip both.
    if (rest.starts_with("\xC2\xA0")) return 2;  // no-break space, the Russian group separator
    return rest.starts_with(' ') ? 1 : 0;        // and the plain space people type for it
}

std::string TwoDigits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

}  // namespace

void SetCurrentCulture(Culture culture) {
    g_current = culture;
}

bool SetCurrentCulture(std::string_view name) {
    if (name == "ru-RU") {
        g_current = Culture::Russian;
    } else if (name.empty()) {
        g_current = Culture::Invariant;
    } else {
        // An unknown name leaves the current culture as it was.
        return false;
    }
    return true;
}

Culture CurrentCulture() {
    return g_current;
}

std::string_view Name(Culture culture) {
    return culture == Culture::Russian ? "ru-RU" : "";
}

std::string FormatFloat(float value, Culture culture) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Also catches negative zero, which therefore prints without a sign.
    if (value == 0) return "0";

    // A float's exact decimal expansion has at most 112 significant digits, so this is exact and
    // the 7-digit rounding below sees the true value.
    char buffer[256];
    // Works on the magnitude; the sign is put back when the output is built. Widening to double is
    // exact, and precision 120 yields 121 digits, so digits[7] below exists for every value.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(static_cast<double>(value)),
                                std::chars_format::scientific, 120);
    std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    size_t e = text.find('e');
    std::string digits;
    digits.push_back(text[0]);
    // Index 1 is the decimal point, so the fraction starts at 2 and runs up to the 'e'.
    digits.append(text.substr(2, e - 2));
    int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());

    std::string kept = digits.substr(0, 7);
    // Rounds halves away from zero: 16777216 keeps 1677721, sees the digit 6 and becomes 1677722,
    // printed as 1.677722E+07.
    if (digits[7] >= '5') {
        int i = 6;
        while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
        // All seven digits were 9 and are now 0. The float nearest 1e11 is 99999997952, which
        // becomes 1000000 with the exponent raised from 10 to 11, giving 1E+11.
        if (i < 0) {
            kept.insert(kept.begin(), '1');
            kept.pop_back();
            ++exponent;
        } else {
            ++kept[static_cast<size_t>(i)];
        }
    }
    while (kept.size() > 1 && kept.back() == '0') kept.pop_back();

    const char separator = DecimalSeparator(culture);
    std::string out = value < 0 ? "-" : "";
    // Fixed notation covers exponents -4 to 6. The test must follow the rounding: the float
    // nearest 0.0001 lies just below it with exponent -5, and only the carry lifts it to -4, so it
    // prints as 0.0001 and not 1E-04.
    if (exponent >= -5 + 1 && exponent < 7) {
        if (exponent >= 0) {
            auto whole = static_cast<size_t>(exponent) + 1;
            if (kept.size() <= whole) {
                // Restores zeros trimmed above: 1500 has kept "15" and whole 4, so two zeros are
                // added.
                out += kept + std::string(whole - kept.size(), '0');
            } else {
                out += kept.substr(0, whole);
                out += separator;
                out += kept.substr(whole);
            }
        } else {
            out += '0';
            out += separator;
            // For 0.0025 the exponent is -3, so two zeros go between the separator and "25".
            out += std::string(static_cast<size_t>(-exponent - 1), '0');
            out += kept;
        }
    } else {
        out += kept[0];
        if (kept.size() > 1) {
            out += separator;
            out += kept.substr(1);
        }
        out += exponent < 0 ? "E-" : "E+";
        out += TwoDigits(std::abs(exponent));
    }
    return out;
}

std::string FormatFloat(float value) {
    return FormatFloat(value, g_current);
}

std::string FormatInt(long long value) {
    return std::to_string(value);
}

// Accepts blanks, a sign, digits with an optional separator, an exponent and blanks again;
// anything left over gives no value. In the invariant culture with thousands, "1,234.5" collects
// the digits 12345 with one fraction digit and is converted as "12345e-1".
std::optional<float> ParseFloat(std::string_view text, Culture culture, NumberStyles styles) {
    const bool thousands = styles == NumberStyles::FloatWithThousands;
    const char separator = DecimalSeparator(culture);
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && IsBlank(text[i])) ++i;

    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    std::string mantissa;
    std::int64_t fractionDigits = 0;
    bool anyDigit = false;
    bool afterSeparator = false;
    while (i < n) {
        char c = text[i];
        if (IsDigit(c)) {
            anyDigit = true;
            mantissa.push_back(c);
            if (afterSeparator) ++fractionDigits;
            ++i;
        } else if (c == separator && !afterSeparator) {
            afterSeparator = true;
            ++i;
        } else if (size_t group = thousands && anyDigit && !afterSeparator
                                      ? GroupSeparatorAt(text.substr(i), culture)
                                      : 0;
                   group > 0) {
            // Group sizes are not checked, so "1,2,3" reads as 123 in the invariant culture with
            // thousands.
            i += group;
        } else {
            break;
        }
    }
    // A lone sign or separator is no number, while ".5" and "5." are accepted in the invariant
    // culture.
    if (!anyDigit) return std::nullopt;

    std::int64_t exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
        // The 'e' is consumed only when a digit follows; otherwise i stays on it and the end check
        // rejects text such as "1e".
        if (j < n && IsDigit(text[j])) {
            while (j < n && IsDigit(text[j])) {
                // Past a billion the result is zero or out of range anyway.
                if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            if (negativeExponent) exponent = -exponent;
            i = j;
        }
    }
    while (i < n && IsBlank(text[i])) ++i;
    if (i != n) return std::nullopt;

    size_t firstNonZero = mantissa.find_first_not_of('0');
    // Returns before the exponent is used, so a zero with a huge exponent is still zero, and its
    // sign is kept.
    if (firstNonZero == std::string::npos) return negative ? -0.0f : 0.0f;
    std::string normal = mantissa.substr(firstNonZero) + "e" + std::to_string(exponent - fractionDigits);

    float value = 0;
    auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Decide between underflow (a zero) and overflow (no number) by the magnitude.
        auto digitsBeforePoint =
            static_cast<std::int64_t>(mantissa.size() - firstNonZero) + exponent - fractionDigits;
        // "1e39" gives 1 + 39 = 40, an overflow without a result; "1e-50" gives 1 - 50 = -49, an
        // underflow that becomes zero with the sign of the text.
        if (digitsBeforePoint > 0) return std::nullopt;
        value = 0;
    } else if (error != std::errc() || end != normal.data() + normal.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<float> ParseFloat(std::string_view text, Culture culture) {
    return ParseFloat(text, culture,
                      culture == Culture::Russian ? NumberStyles::Float : NumberStyles::FloatWithThousands);
}

std::optional<float> ParseFloat(std::string_view text) {
    return ParseFloat(text, g_current);
}

DateTime LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0.
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::string FormatShortDate(const DateTime& time, Culture culture) {
    char buffer[64];
    if (culture == Culture::Russian) {
        std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", time.day, time.month, time.year);
    } else {
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", time.month, time.day, time.year);
    }
    return buffer;
}

std::string FormatShortDate(const DateTime& time) {
    return FormatShortDate(time, g_current);
}

std::string FormatDateTime(const DateTime& time, Culture culture) {
    char buffer[64];
    if (culture == Culture::Russian) {
        // The Russian hour is not padded: " 9:05:07" here against " 09:05:07" in the invariant
        // form. The leading space separates it from the date.
        std::snprintf(buffer, sizeof buffer, " %d:%02d:%02d", time.hour, time.minute, time.second);
    } else {
        std::snprintf(buffer, sizeof buffer, " %02d:%02d:%02d", time.hour, time.minute, time.second);
    }
    return FormatShortDate(time, culture) + buffer;
}

std::string FormatDateTime(const DateTime& time) {
    return FormatDateTime(time, g_current);
}

void Reset() {
    g_current = Culture::Invariant;
}

}  // namespace cadence::culture
