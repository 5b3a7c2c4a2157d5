/*
 * Parses JSON text in one recursive pass and notes the line on which each value starts, keyed by
 * its JSON pointer, so that later checks can point into the source. Containers, literals and
 * whitespace are handled here, while string and number tokens are cut out and handed to nlohmann
 * for strict parsing. The methods share one read position and line counter, and each value parser
 * leaves the position just after what it consumed. The first error throws JsonSyntaxError, so no
 * partial result is returned.
 */
#include "tools/level/json_lines.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace cadence::level {

namespace {

// Good for one document: position, line and depth are never reset, and both the text and the
// output are held by reference.
class Reader {
public:
    Reader(const std::string& t, LinedJson& out) : text_(t), out_(out) {}

    nlohmann::ordered_json Document() {
        auto v = Value("");
        Skip();
        // Only whitespace may follow the root value, so two values in a row are refused.
        if (pos_ < text_.size()) Fail("unexpected text after the end of the document");
        return v;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        // The column counts from 1 and in bytes, so a character of several UTF-8 bytes advances it
        // by more than one.
        throw JsonSyntaxError(what, line_, static_cast<int>(pos_ - lineStart_) + 1);
    }
    // The only place that counts lines. That is enough because String() accepts no token with a
    // line break in it.
    void Skip() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                lineStart_ = pos_ + 1;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                break;
            }
            ++pos_;
        }
    }
    // Skips whitespace but does not consume the character it returns; callers step over it
    // themselves.
    char Peek() {
        Skip();
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    void Expect(char c) {
        if (Peek() != c) Fail(std::string("expected '") + c + "'");
        ++pos_;
    }
    // Escapes as JSON Pointer requires, so a key such as "a/b" becomes "a~1b" and stays one
    // segment.
    static std::string Escape(const std::string& key) {
        std::string r;
        for (char c : key) {
            if (c == '~') r += "~0";
            else if (c == '/') r += "~1";
            else r += c;
        }
        return r;
    }

    // "/pieces/3/x" -> "pieces[3].x", as the checks name fields.
    static std::string FieldName(const std::string& pointer) {
        std::string out;
        size_t i = 1;
        while (i <= pointer.size() && !pointer.empty()) {
            size_t next = pointer.find('/', i);
            std::string part = pointer.substr(i, next == std::string::npos ? std::string::npos : next - i);
            // A segment made up only of digits is shown as an index, even if it was an object key.
            bool index = !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
            out += index ? "[" + part + "]" : (out.empty() ? "" : ".") + part;
            if (next == std::string::npos) break;
            i = next + 1;
        }
        return out.empty() ? "(document)" : out;
    }

    nlohmann::ordered_json Value(const std::string& pointer) {
        char c = Peek();
        // Recorded after Peek() has skipped line breaks, so a value that starts on the line below
        // its key gets its own line.
        out_.lines[pointer] = line_;
        if (c == '{' || c == '[') {
            // Each level is a recursive call, so the limit also bounds the use of the stack.
            if (++depth_ > kMaxJsonDepth)
                Fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
            auto v = c == '{' ? Object(pointer) : Array(pointer);
            --depth_;
            return v;
        }
        if (c == '"') return String();
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            const int line = line_;
            auto v = Number();
            const double d = v.get<double>();
            // A range error names the field instead of a column, which is passed as 0.
            if (!std::isfinite(d) || std::fabs(d) > kMaxJsonMagnitude)
                throw JsonSyntaxError("must be between -1e9 and 1e9", line, 0, FieldName(pointer));
            return v;
        }
        // At the end of the text these comparisons simply fail to match, so the end is reported
        // further down.
        if (text_.compare(pos_, 4, "true") == 0) return pos_ += 4, nlohmann::ordered_json(true);
        if (text_.compare(pos_, 5, "false") == 0) return pos_ += 5, nlohmann::ordered_json(false);
        if (text_.compare(pos_, 4, "null") == 0) return pos_ += 4, nlohmann::ordered_json(nullptr);
        if (c == '\0') Fail("unexpected end of the document");
        Fail(std::string("unexpected character '") + c + "'");
    }

    nlohmann::ordered_json Object(const std::string& pointer) {
        Expect('{');
        auto obj = nlohmann::ordered_json::object();
        if (Peek() == '}') return ++pos_, obj;
        for (;;) {
            if (Peek() != '"') Fail("expected a field name in quotes");
            std::string key = String().get<std::string>();
            // Checked before the value is stored, since the assignment below would silently
            // replace the earlier one.
            if (obj.contains(key)) Fail("field \"" + key + "\" appears twice");
            Expect(':');
            obj[key] = Value(pointer + "/" + Escape(key));
            char c = Peek();
            if (c == ',') {
                ++pos_;
                // The loop then demands another quoted name, so a trailing comma is an error.
                continue;
            }
            if (c == '}') return ++pos_, obj;
            Fail("expected ',' or '}'");
        }
    }

    nlohmann::ordered_json Array(const std::string& pointer) {
        Expect('[');
        auto arr = nlohmann::ordered_json::array();
        if (Peek() == ']') return ++pos_, arr;
        for (;;) {
            // The size is read before the element is added, so the first element gets index 0.
            arr.push_back(Value(pointer + "/" + std::to_string(arr.size())));
            char c = Peek();
            if (c == ',') {
                ++pos_;
                continue;
            }
            if (c == ']') return ++pos_, arr;
            Fail("expected ',' or ']'");
        }
    }

    nlohmann::ordered_json String() {
        // Delegate escapes and UTF-8 checks to nlohmann on the exact token.
        size_t start = pos_++;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            if (text_[pos_] == '\n') Fail("line break inside a string");
            // Steps over the escaped character too, so that \" does not end the string. This can
            // carry the position past the end, hence the >= below.
            if (text_[pos_] == '\\') ++pos_;
            ++pos_;
        }
        if (pos_ >= text_.size()) Fail("string is not closed");
        ++pos_;
        try {
            return nlohmann::ordered_json::parse(text_.substr(start, pos_ - start));
        } catch (const nlohmann::json::exception&) {
            Fail("malformed string");
        }
    }

    // Scans loosely and leaves the grammar to nlohmann: "1." and "01" are taken as whole tokens
    // and then refused as malformed.
    nlohmann::ordered_json Number() {
        size_t start = pos_;
        if (text_[pos_] == '-') ++pos_;
        auto digits = [&] {
            while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        };
        digits();
        if (pos_ < text_.size() && text_[pos_] == '.') ++pos_, digits();
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            digits();
        }
        try {
            return nlohmann::ordered_json::parse(text_.substr(start, pos_ - start));
        } catch (const nlohmann::json::exception&) {
            Fail("malformed number");
        }
    }

    const std::string& text_;
    LinedJson& out_;
    size_t pos_ = 0;
    size_t lineStart_ = 0;
    int line_ = 1;
    int depth_ = 0;
};

}  // namespace

LinedJson ParseWithLines(const std::string& text) {
    LinedJson out;
    // The reader fills in the lines through its reference while Document() returns the value.
    Reader r(text, out);
    out.value = r.Document();
    return out;
}

}  // namespace cadence::level
