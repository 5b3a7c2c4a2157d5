#pragma once
// Content JSON text: parsing with line numbers in errors, finding where a value stands in its
// text, and the layout files are saved in.
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/content/declare.h"

namespace cadence::content_json {

/// Deepest nesting a content file may have; deeper files are refused before anything walks them.
constexpr size_t kMaxDepth = 128;

/// Parses `text`; throws ContentError "<label>:<line>: malformed JSON: <reason>", also for
/// nesting deeper than kMaxDepth.
ContentJson Parse(std::string_view text, const std::string& label);

/// A step from a value to one of its members: an object key or an array index.
using PathStep = std::variant<std::string, size_t>;

/// The steps from `root` to `node` (found by address); empty when node is root or not inside it.
std::vector<PathStep> PathTo(const ContentJson& root, const ContentJson* node);

/// 1-based line in `text` where the value at `path` starts; 0 when it cannot be found.
int LineOf(std::string_view text, const std::vector<PathStep>& path);

/// 1-based line of byte `offset` in `text`.
int LineAtOffset(std::string_view text, size_t offset);

/// One member a content object may have, and where its value goes (nullptr: allowed, not read).
struct KeySlot {
    std::string_view key;
    const ContentJson** value;
};
/// One member that fails with its own message: "<refusal> '<key>'".
struct RefusedKey {
    std::string_view key;
    std::string_view refusal;
};

/// Hands each member of `object` to its slot (slots stay null for absent members). A member with no
/// slot fails at its value with "unknown key '<key>' of <what>", `what` naming the object and listing
/// its keys, e.g. "a scene (format, objects)". Throws ValueError.
void ReadKeys(const ContentJson& object, std::string_view what, std::initializer_list<KeySlot> slots,
              std::initializer_list<RefusedKey> refused = {});

/// The "format" version of a content file's top object, where `file` says what the file is ("a
/// content file", "an asset file"); fails unless the object has one and it is `supported`.
/// Upgrade steps from older versions go here when a format changes; newer files are refused.
int ReadFormat(const ContentJson& root, std::string_view file, int supported);

/// The saved layout: two-space indents, short containers on one line. Throws ContentError for
/// strings that are not UTF-8.
std::string Format(const ContentJson& value);

}  // namespace cadence::content_json
