/*
 * Converts bytes to Base64 text and back. Encode packs three bytes into 24 bits and writes them as
 * four six-bit characters; Decode reverses this, looking up each character in a table built at
 * compile time from the same alphabet. The table marks padding, white space and foreign characters
 * too, so one lookup classifies a character.
 */
#include "data/base64.h"

#include <array>
#include <cstdint>

namespace cadence {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The marks are negative so that they cannot clash with the digit values 0 to 63.
constexpr int kSkip = -2;
constexpr int kPad = -3;
constexpr int kBad = -1;

// Everything starts as bad and the known characters then overwrite their entries. With 256
// entries, no byte can index outside it.
constexpr std::array<int, 256> MakeTable() {
    std::array<int, 256> table{};
    for (int& v : table) v = kBad;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    for (unsigned char c : {' ', '\t', '\r', '\n', '\v', '\f'}) table[c] = kSkip;
    table['='] = kPad;
    return table;
}
constexpr std::array<int, 256> kTable = MakeTable();

}  // namespace

std::string Base64::Encode(std::string_view plainText) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((plainText.size() + 2) / 3 * 4);
    size_t i = 0;
    // The step through unsigned char keeps a byte such as 0xFF from being sign-extended into the
    // bits of its neighbours.
    auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(plainText[k])); };
    for (; i + 3 <= plainText.size(); i += 3) {
        uint32_t v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    // One byte left fills two characters ("M" gives "TQ=="), two bytes fill three ("Ma" gives
    // "TWE=").
    size_t rest = plainText.size() - i;
    if (rest == 1) {
        uint32_t v = byte(i) << 16;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t v = byte(i) << 16 | byte(i + 1) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += '=';
    }
    return out;
}

std::string Base64::Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int inGroup = 0;  // characters of the current group of four, padding included
    int padding = 0;
    for (size_t pos = 0; pos < text.size(); ++pos) {
        int v = kTable[static_cast<unsigned char>(text[pos])];
        if (v == kSkip) continue;
        if (v == kBad) throw Base64Error("not Base64: unexpected character at offset " + std::to_string(pos));
        if (v == kPad) {
            // Padding may only close the last group, after at least two data characters.
            if (inGroup < 2) throw Base64Error("not Base64: misplaced '=' at offset " + std::to_string(pos));
            ++padding;
            ++inGroup;
        } else {
            if (padding > 0) throw Base64Error("not Base64: data after '=' at offset " + std::to_string(pos));
            group = group << 6 | static_cast<uint32_t>(v);
            ++inGroup;
        }
        if (inGroup == 4) {
            // Moves the data bits to where a full group has them: "TQ==" holds 12 bits, and the
            // shift by 12 puts 'M' in the top byte.
            group <<= 6 * padding;
            out += static_cast<char>(group >> 16 & 0xFF);
            if (padding < 2) out += static_cast<char>(group >> 8 & 0xFF);
            if (padding < 1) out += static_cast<char>(group & 0xFF);
            group = 0;
            inGroup = 0;
            // Any later data character now fails the padding test, and a later '=' fails as the
            // first of its group.
            if (padding > 0) padding = 3;  // nothing but white space may follow
        }
    }
    if (inGroup != 0) throw Base64Error("not Base64: length is not a multiple of four");
    return out;
}

}  // namespace cadence
