/*
 * Turns content text into a JSON tree, checks the shape of its objects, and writes trees back out
 * as text. The tree carries no line numbers, so locating a value takes two steps: PathTo searches
 * the tree for the node's address and returns its keys and indexes, then LineOf replays those
 * steps over the raw text with Scanner. That works only with the same tree the node lives in and
 * the same text it was parsed from. Parse must succeed first, because Scanner does no syntax
 * checking of its own.
 */
#include "platform/content/content_json.h"
#include "platform/content/registry.h"

#include <algorithm>

namespace cadence::content_json {

int ReadFormat(const ContentJson& root, std::string_view file, int supported) {
    if (!root.is_object()) FailAt(root, std::string(file) + " holds an object, not " + JsonKindName(root));
    auto format = root.find("format");
    if (format == root.end()) FailAt(root, "no \"format\" version");
    int version = detail::ReadInt(*format);
    // Any other version fails, older ones as well as newer.
    if (version != supported)
        FailAt(*format, "format " + std::to_string(version) + " is not one this game reads (" +
                            std::to_string(supported) + ")");
    return version;
}

// Members are taken in file order, so the first bad one is the one reported. The slots receive
// pointers into `object`, which must outlive their use and must not be modified meanwhile.
void ReadKeys(const ContentJson& object, std::string_view what, std::initializer_list<KeySlot> slots,
              std::initializer_list<RefusedKey> refused) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        const KeySlot* slot = nullptr;
        for (const KeySlot& s : slots) {
            if (s.key == key) slot = &s;
        }
        if (slot) {
            // A null slot value means the key is accepted and ignored.
            if (slot->value) *slot->value = &it.value();
            continue;
        }
        // Reached only by keys without a slot, so a key listed in both places is accepted.
        for (const RefusedKey& r : refused) {
            if (r.key == key) FailAt(it.value(), std::string(r.refusal) + " '" + key + "'");
        }
        FailAt(it.value(), "unknown key '" + key + "' of " + std::string(what));
    }
}

namespace {

// Iterative, so that a hostile file cannot exhaust the stack before it is refused.
size_t Depth(const ContentJson& root) {
    // The root counts as level 1 and scalars count as a level too: {"a": [1]} has depth 3.
    struct Item {
        const ContentJson* value;
        size_t depth;
    };
    std::vector<Item> stack{{&root, 1}};
    size_t deepest = 0;
    while (!stack.empty()) {
        Item it = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, it.depth);
        // Stops at the first value past the limit, so the result is then only known to exceed
        // kMaxDepth, not to be the full depth.
        if (deepest > kMaxDepth) return deepest;
        if (it.value->is_structured()) {
            for (auto& child : *it.value) stack.push_back({&child, it.depth + 1});
        }
    }
    return deepest;
}

// Depth-first search with backtracking: a step is pushed before descending and popped when that
// branch fails, so on success `path` holds exactly the steps to the node, such as "objects", 2,
// "name". Comparison is by address, so a copy of the value is not found.
bool FindPath(const ContentJson& at, const ContentJson* node, std::vector<PathStep>& path) {
    if (&at == node) return true;
    if (at.is_object()) {
        for (auto it = at.begin(); it != at.end(); ++it) {
            path.emplace_back(it.key());
            if (FindPath(it.value(), node, path)) return true;
            path.pop_back();
        }
    } else if (at.is_array()) {
        for (size_t i = 0; i < at.size(); ++i) {
            path.emplace_back(i);
            if (FindPath(at[i], node, path)) return true;
            path.pop_back();
        }
    }
    return false;
}

// A small scanner over text already known to be valid JSON.
struct Scanner {
    std::string_view s;
    size_t pos = 0;

    void Ws() {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\n' || s[pos] == '\r')) ++pos;
    }
    // Expects `pos` on the opening quote and leaves it just past the closing one. A backslash
    // skips two characters, so the escaped quote in "a\"b" does not end the string.
    void String() {
        ++pos;  // opening quote
        while (pos < s.size() && s[pos] != '"') pos += s[pos] == '\\' ? 2 : 1;
        ++pos;
    }
    void Value() {
        Ws();
        if (pos >= s.size()) return;
        char c = s[pos];
        if (c == '"') {
            String();
        } else if (c == '{' || c == '[') {
            // One counter serves both bracket kinds because valid JSON pairs them. Strings are
            // skipped whole so brackets inside them don't count: {"a": [1, "}"]} goes 1, 2, 1, 0
            // and stops after the last brace.
            int depth = 0;
            while (pos < s.size()) {
                char d = s[pos];
                if (d == '"') {
                    String();
                    continue;
                }
                if (d == '{' || d == '[') ++depth;
                if (d == '}' || d == ']') {
                    if (--depth == 0) {
                        ++pos;
                        return;
                    }
                }
                ++pos;
            }
        } else {
            // A number, true, false or null has no closing mark, so it runs until a comma, a
            // closing bracket or whitespace.
            while (pos < s.size() && s[pos] != ',' && s[pos] != '}' && s[pos] != ']' && s[pos] != ' ' &&
                   s[pos] != '\n' && s[pos] != '\r' && s[pos] != '\t')
                ++pos;
        }
    }
    std::string Key() {
        size_t start = pos;
        String();
        try {
            return ContentJson::parse(s.substr(start, pos - start)).get<std::string>();
        } catch (const std::exception&) {
            return {};
        }
    }
    // Moves to the start of the member `key` (the last one of that name, as the parser keeps).
    bool Member(const std::string& key) {
        Ws();
        if (pos >= s.size() || s[pos] != '{') return false;
        ++pos;
        size_t found = std::string_view::npos;
        while (true) {
            Ws();
            if (pos >= s.size() || s[pos] == '}') break;
            std::string k = Key();
            Ws();
            ++pos;  // ':'
            Ws();
            // Noted without stopping, since a later duplicate must replace it.
            if (k == key) found = pos;
            Value();
            Ws();
            if (pos < s.size() && s[pos] == ',') ++pos;
        }
        if (found == std::string_view::npos) return false;
        pos = found;
        return true;
    }
    // Moves to the start of element `index`, skipping the ones before it; false when the array
    // ends first or the value is no array.
    bool Element(size_t index) {
        Ws();
        if (pos >= s.size() || s[pos] != '[') return false;
        ++pos;
        for (size_t i = 0;; ++i) {
            Ws();
            if (pos >= s.size() || s[pos] == ']') return false;
            if (i == index) return true;
            Value();
            Ws();
            if (pos < s.size() && s[pos] == ',') ++pos;
        }
    }
};

// Appends the one-line form; stops early (false) once `out` is longer than `limit`.
bool Compact(const ContentJson& v, std::string& out, size_t limit) {
    // On false, `out` keeps a partial text that the caller must throw away.
    if (out.size() > limit) return false;
    if (v.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            // Dumping the key as a JSON string adds its quotes and escapes.
            out += ContentJson(it.key()).dump();
            out += ": ";
            if (!Compact(it.value(), out, limit)) return false;
        }
        out += '}';
    } else if (v.is_array()) {
        out += '[';
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out += ", ";
            if (!Compact(v[i], out, limit)) return false;
        }
        out += ']';
    } else {
        out += v.dump();
    }
    return out.size() <= limit;
}

// Tries each non-empty container on one line first and breaks it up only if that fails, then
// repeats the choice for each child.
void Pretty(const ContentJson& v, std::string& out, int indent) {
    constexpr size_t kLine = 72;
    if (v.is_structured() && !v.empty()) {
        std::string flat;
        // The limit covers the container's own text, not its indentation or the key before it: 72
        // characters stay on one line, 73 are split.
        if (Compact(v, flat, kLine)) {
            out += flat;
            return;
        }
        std::string pad(static_cast<size_t>(indent + 2), ' ');
        bool object = v.is_object();
        out += object ? "{\n" : "[\n";
        size_t i = 0;
        for (auto it = v.begin(); it != v.end(); ++it, ++i) {
            out += pad;
            if (object) {
                out += ContentJson(it.key()).dump();
                out += ": ";
            }
            Pretty(*it, out, indent + 2);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<size_t>(indent), ' ');
        out += object ? '}' : ']';
        return;
    }
    // Only scalars and empty containers get here; with npos as the limit they are never cut short.
    Compact(v, out, std::string::npos);
}

}  // namespace

int LineAtOffset(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

ContentJson Parse(std::string_view text, const std::string& label) {
    ContentJson root;
    try {
        root = ContentJson::parse(text);
    } catch (const ContentJson::parse_error& e) {
        // The parser's message repeats the position; keep only its reason.
        std::string why = e.what();
        if (auto p = why.find("column "); p != std::string::npos) {
            if (auto q = why.find(": ", p); q != std::string::npos) why = why.substr(q + 2);
        } else if (auto r = why.find("] "); r != std::string::npos) {
            why = why.substr(r + 2);
        }
        // The parser counts bytes from 1, so byte 1 becomes offset 0; a zero stays at the start of
        // the text.
        size_t at = e.byte > 0 ? e.byte - 1 : 0;
        throw ContentError(label + ":" + std::to_string(LineAtOffset(text, at)) + ": malformed JSON: " + why);
    } catch (const ContentJson::exception& e) {
        // Errors of other kinds, such as a number too large to represent, carry no byte position,
        // so this message has no line. The parse_error handler must stay first because it derives
        // from this type.
        std::string why = e.what();
        if (auto r = why.find("] "); r != std::string::npos) why = why.substr(r + 2);
        throw ContentError(label + ": malformed JSON: " + why);
    }
    // Checked before the tree is returned, which also bounds the recursion of FindPath, Compact
    // and Pretty on parsed trees.
    if (Depth(root) > kMaxDepth) {
        throw ContentError(label + ": malformed JSON: nested deeper than " + std::to_string(kMaxDepth) +
                           " levels");
    }
    return root;
}

std::vector<PathStep> PathTo(const ContentJson& root, const ContentJson* node) {
    std::vector<PathStep> path;
    if (!FindPath(root, node, path)) path.clear();
    return path;
}

int LineOf(std::string_view text, const std::vector<PathStep>& path) {
    // The scanner keeps its position between steps, so each step searches only inside the value
    // the previous one reached.
    Scanner sc{text};
    for (auto& step : path) {
        bool ok = std::holds_alternative<std::string>(step) ? sc.Member(std::get<std::string>(step))
                                                            : sc.Element(std::get<size_t>(step));
        if (!ok) return 0;
    }
    // Needed for an empty path, where no step has skipped the whitespace before the root.
    sc.Ws();
    return LineAtOffset(text, sc.pos);
}

std::string Format(const ContentJson& value) {
    try {
        std::string out;
        Pretty(value, out, 0);
        out += '\n';
        return out;
    } catch (const ContentJson::exception& e) {
        // Dumping a string that is not valid UTF-8 throws, and it is rethrown here as the error
        // type callers of this code expect.
        throw ContentError(std::string("cannot save: ") + e.what());
    }
}

}  // namespace cadence::content_json
