#pragma once
// Standard Base64 (A-Z a-z 0-9 + /, '=' padding, no line breaks) of UTF-8 text.
#include <stdexcept>
#include <string>
#include <string_view>

namespace cadence {

/// Text that is not Base64 (a stray character, a bad length or misplaced padding).
class Base64Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Base64 {
  public:
    /// The Base64 text of the bytes of plainText (UTF-8), padded to a multiple of four.
    static std::string Encode(std::string_view plainText);
    /// The bytes the text encodes, as UTF-8 text. White space (spaces, tabs, line breaks) is
    /// skipped wherever it stands; anything else outside the alphabet throws Base64Error.
    static std::string Decode(std::string_view base64EncodedData);
};

}  // namespace cadence
