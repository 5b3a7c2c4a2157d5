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
    JsonSyntaxError(const std::string& what, int l, int c) : std::runtime_error(what), line(l), column(c) {}
};

struct LinedJson {
    nlohmann::ordered_json value;
    std::map<std::string, int> lines;  // JSON pointer ("/pieces/3/beat") -> 1-based line
    int LineOf(const std::string& pointer) const {
        auto it = lines.find(pointer);
        return it == lines.end() ? 0 : it->second;
    }
};

/// Parses text; throws JsonSyntaxError with line and column on malformed input.
LinedJson ParseWithLines(const std::string& text);

}  // namespace cadence::level
