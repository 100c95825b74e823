/*
 * Pins down WireBase64: known pairs must match in both directions, malformed text must decode to
 * an empty optional, and all 256 byte values must survive the round trip.
 */
#include "wire/WireBase64.h"

#include <gtest/gtest.h>

namespace {

using wire::WireBase64;

struct RoundTrip {
    const char* bytes;
    const char* text;
};

TEST(WireBase64, EncodesAndDecodesTheStandardAlphabetWithPadding) {
    const RoundTrip cases[] = {
        {"", ""},       {"f", "Zg=="},        {"fo", "Zm8="},          {"foo", "Zm9v"},
        {"{}", "e30="}, {"\xfb\xff", "+/8="}, {"\xfb\xef\xbe", "++++"}};
    for (const RoundTrip& c : cases) {
        EXPECT_EQ(WireBase64::encode(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(WireBase64::decode(c.text), std::string(c.bytes)) << c.text;
    }
}

TEST(WireBase64, RefusesWhatIsNotCleanBase64) {
    // Some entries fail only by leftover bits: in "Zh==" the h is 33, binary 100001, and its low
    // four bits belong to no byte, so they must be zero.
    const char* bad[] = {"Zg",   "Zg=",  "Z===", "====",     "Zm 8=",  "Zm8%3D",
                         "Zm-_", "Zh==", "Zm9=", "e30=e30=", "Zg==\n", "*abc"};
    for (const char* text : bad) EXPECT_FALSE(WireBase64::decode(text).has_value()) << text;
}

TEST(WireBase64, KeepsEveryByteValue) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += char(b);
    EXPECT_EQ(WireBase64::decode(WireBase64::encode(all)), all);
}

}  // namespace
