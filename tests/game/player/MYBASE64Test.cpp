/*
 * Tests the player store's Base64 code in both directions, with known pairs, round trips and
 * malformed text. The tables run as parameterized tests, one per named row. Together they fix the
 * rule that the decoder never reports an error: it returns the bytes it had before the first
 * character it cannot use.
 */
#include "game/player/MYBASE64.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include "tests/support/CaseName.h"

namespace {

// Passes the length along with the pointer, so zero bytes inside the text are encoded and do not
// end it.
std::string encode(const std::string& bytes) {
    return MYBASE64::base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                   static_cast<unsigned int>(bytes.size()));
}

struct Base64Case {
    const char* name;
    std::string plain;
    std::string encoded;
};

// Shows the row's name in GoogleTest's output, which matters for rows holding zero or high bytes.
void PrintTo(const Base64Case& c, std::ostream* out) {
    *out << c.name;
}

class Base64Vectors : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Vectors, EncodesAndDecodesStandardForm) {
    const Base64Case& c = GetParam();
    EXPECT_EQ(encode(c.plain), c.encoded) << c.name;
    EXPECT_EQ(MYBASE64::base64_decode(c.encoded), c.plain) << c.name;
}

// "f" is 01100110: the first six bits give 25 = Z, the other two, filled with zeros, give 32 = g,
// and "==" completes the group of four. The bytes fb ff bf split into 62, 63, 62, 63, hence
// "+/+/". The rows with zero or high bytes give their length, because a string made from a plain
// literal ends at its first zero.
INSTANTIATE_TEST_SUITE_P(
    MYBASE64, Base64Vectors,
    ::testing::Values(
        Base64Case{"empty", "", ""}, Base64Case{"one byte", "f", "Zg=="},
        Base64Case{"two bytes", "fo", "Zm8="}, Base64Case{"three bytes", "foo", "Zm9v"},
        Base64Case{"four bytes", "foob", "Zm9vYg=="}, Base64Case{"five bytes", "fooba", "Zm9vYmE="},
        Base64Case{"six bytes", "foobar", "Zm9vYmFy"}, Base64Case{"a stored int", "123", "MTIz"},
        Base64Case{"true as stored", "bool", "Ym9vbA=="},
        Base64Case{"last letters of the alphabet", std::string("\xfb\xff\xbf", 3), "+/+/"},
        Base64Case{"zero bytes", std::string("\0\0\0\0", 4), "AAAAAA=="}),
    eng::testsupport::CaseName());

TEST(MYBASE64, EveryByteValueSurvivesARoundTrip) {
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    // The lengths are 0, 37, 74 and so on up to 222. Divided by 3 they leave 0, 1 and 2 in turn,
    // so each padding form is met.
    for (size_t length = 0; length <= all.size(); length += 37) {
        std::string part = all.substr(0, length);
        EXPECT_EQ(MYBASE64::base64_decode(encode(part)), part) << length;
    }
}

struct BadInputCase {
    const char* name;
    std::string text;
    std::string decoded;
};

void PrintTo(const BadInputCase& c, std::ostream* out) {
    *out << c.name;
}

class Base64BadInput : public ::testing::TestWithParam<BadInputCase> {};

// Text after the stop is dropped even when it is valid: "Zm9v!Zm9v" gives only "foo".
TEST_P(Base64BadInput, StopsAtPaddingOrAForeignCharacter) {
    const BadInputCase& c = GetParam();
    EXPECT_EQ(MYBASE64::base64_decode(c.text), c.decoded) << c.name;
}

// Padding is not required: "Zm8" holds 18 bits and still gives two bytes. The lone Y in "Zm9vY"
// has only six bits, too few for a byte, so it adds nothing.
INSTANTIATE_TEST_SUITE_P(MYBASE64, Base64BadInput,
                         ::testing::Values(BadInputCase{"text after padding", "Zm8=Zm9v", "fo"},
                                           BadInputCase{"foreign character", "Zm9v!Zm9v", "foo"},
                                           BadInputCase{"space", "Zm9v Zm9v", "foo"},
                                           BadInputCase{"leading foreign character", "*Zm9v", ""},
                                           BadInputCase{"single trailing character", "Zm9vY",
                                                        "foo"},
                                           BadInputCase{"missing padding", "Zm8", "fo"},
                                           BadInputCase{"high byte", "Zm9v\xc3\xa9", "foo"}),
                         eng::testsupport::CaseName());

// A null pointer gives an empty result even with a length of 5, so the length alone must not lead
// to a read.
TEST(MYBASE64, NullBytesEncodeToNothing) {
    EXPECT_EQ(MYBASE64::base64_encode(nullptr, 5), "");
}

}  // namespace
