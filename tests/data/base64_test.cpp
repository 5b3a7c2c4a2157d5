#include "data/base64.h"

#include <gtest/gtest.h>

namespace cadence {
namespace {

TEST(Base64, EncodesTheStandardVectors) {
    struct Case {
        const char* plain;
        const char* encoded;
    };
    const Case cases[] = {{"", ""},
                          {"f", "Zg=="},
                          {"fo", "Zm8="},
                          {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="},
                          {"foobar", "Zm9vYmFy"},
                          // bytes that use '+' and '/'
                          {"\xfb\xff\xbf", "+/+/"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Base64::Encode(c.plain), c.encoded) << c.plain;
        EXPECT_EQ(Base64::Decode(c.encoded), c.plain) << c.encoded;
    }
}

TEST(Base64, RoundTripsUtf8TextWithoutLineBreaks) {
    std::string text = "{\"rusName\":\"Название\",\"deName\":\"Größe\"}";
    for (int i = 0; i < 6; ++i) text += text;  // long enough that a line-wrapping encoder would wrap
    std::string encoded = Base64::Encode(text);
    EXPECT_EQ(encoded.find_first_of("\r\n "), std::string::npos);
    EXPECT_EQ(encoded.size() % 4, 0u);
    EXPECT_EQ(Base64::Decode(encoded), text);
}

TEST(Base64, SkipsWhiteSpaceAnywhere) {
    EXPECT_EQ(Base64::Decode("Zm9v\r\nYmFy\n"), "foobar");
    EXPECT_EQ(Base64::Decode(" Z m 9 v\tY g = =  "), "foob");
    EXPECT_EQ(Base64::Decode("\n\n"), "");
}

TEST(Base64, RefusesWhatIsNotBase64) {
    const char* bad[] = {
        "Zm9v!",     // character outside the alphabet
        "Zm9",       // length not a multiple of four
        "Z===",      // padding after one character
        "Zg==Zm9v",  // data after the padding
        "=Zm9",      // padding first
        "Zm-v",      // URL-safe alphabet is not ours
    };
    for (const char* text : bad) EXPECT_THROW(Base64::Decode(text), Base64Error) << text;
}

}  // namespace
}  // namespace cadence
