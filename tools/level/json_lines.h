#pragma once
// JSON reader that remembers the line of every value, so authors get "file:line: field" errors.
#include <map>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace cadence::level {

struct JsonSyntaxError : std::runtime_error {
    int line;
    int column;
    std::string field;  ///< the value's place ("pieces[3].x"), or "(syntax)"
    JsonSyntaxError(const std::string& what, int l, int c, std::string f = "(syntax)")
        : std::runtime_error(what), line(l), column(c), field(std::move(f)) {}
};

/// Sources nest a handful of levels; deeper documents are refused before they exhaust the stack.
inline constexpr int kMaxJsonDepth = 128;
/// No number in a level source comes near this; bigger ones are refused where they stand.
inline constexpr double kMaxJsonMagnitude = 1e9;

struct LinedJson {
    nlohmann::ordered_json value;
    std::map<std::string, int> lines;  // JSON pointer ("/pieces/3/beat") -> 1-based line
    int LineOf(const std::string& pointer) const {
        auto it = lines.find(pointer);
        return it == lines.end() ? 0 : it->second;
    }
};

/// Parses text; throws JsonSyntaxError with line and column on malformed input, on nesting deeper
/// than kMaxJsonDepth and on a number beyond kMaxJsonMagnitude (then naming the field).
LinedJson ParseWithLines(const std::string& text);

}  // namespace cadence::level
