/*
 * Turns Json values into compact text and back, so that floats survive the trip through the
 * doubles Json stores. Dump walks the tree itself through DumpInto, because the library would
 * print a stored float with its double's digits; strings and plain scalars are left to the
 * library. FormatFloat chooses a float's text, and FloatFromJsonNumber tries that same text in
 * reverse to recover the float.
 */
#include "platform/io/json_record.h"

#include <charconv>
#include <cstdlib>

namespace cadence::json {

namespace {

std::string FormatDouble(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void DumpString(const std::string& text, std::string& out) {
    try {
        // Wrapping the text in a Json borrows the library's escaping. The strict handler throws on
        // bytes that are not UTF-8 rather than replacing them, and non-ASCII characters are
        // written as they are.
        out += Json(text).dump(-1, ' ', false, Json::error_handler_t::strict);
    } catch (const Json::exception& error) {
        throw JsonError(std::string("cannot write string: ") + error.what());
    }
}

void DumpInto(const Json& value, std::string& out) {
    switch (value.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, member] : value.items()) {
                if (!first) out += ',';
                first = false;
                DumpString(key, out);
                out += ':';
                DumpInto(member, out);
            }
            out += '}';
            return;
        }
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& item : value) {
                if (!first) out += ',';
                first = false;
                DumpInto(item, out);
            }
            out += ']';
            return;
        }
        case Json::value_t::string:
            DumpString(value.get_ref<const std::string&>(), out);
            return;
        case Json::value_t::number_float: {
            double number = value.get<double>();
            // JSON has no text for NaN or infinity, and the library's own dump would write null.
            if (!std::isfinite(number)) throw JsonError("cannot write a number that is not finite");
            // 0.1f is stored as 0.10000000149011612, which survives the cast, so it is written
            // 0.1. The double 0.1 differs from its nearest float and goes through FormatDouble.
            auto asFloat = static_cast<float>(number);
            // Values that came from float fields get the float's own shortest text.
            out += (std::isfinite(asFloat) && static_cast<double>(asFloat) == number) ? FormatFloat(asFloat)
                                                                                      : FormatDouble(number);
            return;
        }
        default:
            out += value.dump();
            return;
    }
}

}  // namespace

std::string FormatFloat(float value) {
    if (!std::isfinite(value)) throw JsonError("cannot write a number that is not finite");
    // "-0" would read back as the integer 0 and lose the sign.
    if (value == 0 && std::signbit(value)) return "-0.0";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

float FloatFromJsonNumber(double value) {
    auto nearest = static_cast<float>(value);
    // An exact value such as 0.5 needs no search. One beyond float range becomes infinite and is
    // left for the caller to reject, as the float branch of Read does.
    if (!std::isfinite(nearest) || static_cast<double>(nearest) == value) return nearest;
    // The text may have been a float's shortest form that double rounding moved off by one step:
    // the right float is the neighbour whose shortest form reads as exactly this double.
    const float candidates[] = {nearest, std::nextafter(nearest, -std::numeric_limits<float>::infinity()),
                                std::nextafter(nearest, std::numeric_limits<float>::infinity())};
    // The nearest float comes first, so ordinary input ends at once: 0.1 gives 0.1f, whose text
    // "0.1" reads back as 0.1.
    for (float candidate : candidates) {
        if (!std::isfinite(candidate)) continue;
        std::string text = FormatFloat(candidate);
        if (std::strtod(text.c_str(), nullptr) == value) return candidate;
    }
    // No candidate's shortest text matches, for example when the number has more digits than a
    // float needs.
    return nearest;
}

std::string Dump(const Json& value) {
    std::string out;
    DumpInto(value, out);
    return out;
}

Json Parse(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& error) {
        throw JsonError(std::string("invalid JSON: ") + error.what());
    }
}

namespace detail {

std::string KindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "object";
        case Json::value_t::array:
            return "array";
        case Json::value_t::string:
            return "string";
        case Json::value_t::boolean:
            return "boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "integer " + value.dump();
        case Json::value_t::number_float:
            return "number " + value.dump();
        default:
            return "other value";
    }
}

// An integer's value is part of the message: 300 for an 8-bit field gives "size: expected integer
// in range, found integer 300". An empty path means the top-level value.
void Mismatch(const std::string& path, const char* expected, const Json& value) {
    throw JsonError((path.empty() ? std::string("record") : path) + ": expected " + expected + ", found " +
                    KindName(value));
}

}  // namespace detail

}  // namespace cadence::json
