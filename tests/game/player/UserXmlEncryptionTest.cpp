/*
 * Checks how typed values become Base64 text in the key-value store and how such text is read
 * back. Writers are checked by decoding the raw entry and readers by planting entries directly, so
 * that matching mistakes in both cannot hide each other. An absent or empty entry gives the
 * caller's default, while other text is parsed as far as it goes and yields 0 when it holds no
 * number. Bools differ: text they do not recognize gives the default.
 */
#include "game/player/UserXmlEncryption.h"

#include "PlayerStoreFixture.h"
#include "engine/storage/UserDefault.h"
#include "game/player/MYBASE64.h"

#include <climits>

#include <ostream>
#include "tests/support/CaseName.h"

namespace {

class UserXmlEncryptionTest : public PlayerStoreFixture {
protected:
    // The raw entry of the key-value store.
    static std::string rawEntry(const char* key) {
        // The angle brackets are not in the Base64 alphabet, so this fallback cannot be mistaken
        // for an encoded entry.
        return eng::UserDefault::getInstance()->getStringForKey(key, "<absent>");
    }
    // Stores text as another program would: Base64 of the text under key.
    static void storeEncoded(const char* key, const std::string& text) {
        eng::UserDefault::getInstance()->setStringForKey(
            key, MYBASE64::base64_encode(reinterpret_cast<const unsigned char*>(text.data()),
                                         static_cast<unsigned int>(text.size())));
    }
};

TEST_F(UserXmlEncryptionTest, WritesTheBase64OfEachKindsText) {
    UserXmlEncryption::setUserDataIntegerForKey("i", -42);
    UserXmlEncryption::setUserDataLongForKey("l", 1773144000);
    UserXmlEncryption::setUserDataDoubleForKey("d", 0.5);
    UserXmlEncryption::setUserDataBoolForKey("t", true);
    UserXmlEncryption::setUserDataBoolForKey("f", false);
    UserXmlEncryption::setUserDataStringForKey("s", "Swift Fox");

    EXPECT_EQ(MYBASE64::base64_decode(rawEntry("i")), "-42");
    EXPECT_EQ(MYBASE64::base64_decode(rawEntry("l")), "1773144000");
    // Doubles are written with six decimals, so 0.5 becomes "0.500000".
    EXPECT_EQ(MYBASE64::base64_decode(rawEntry("d")), "0.500000");
    // True is compared as the raw entry because it is not stored as the word "true"; a later test
    // shows that this word is not recognized. False does decode to its own word.
    EXPECT_EQ(rawEntry("t"), "Ym9vbA==");
    EXPECT_EQ(MYBASE64::base64_decode(rawEntry("f")), "false");
    EXPECT_EQ(MYBASE64::base64_decode(rawEntry("s")), "Swift Fox");
}

// Each read passes a default that differs from the value written, so a reader that merely returned
// its default would fail.
TEST_F(UserXmlEncryptionTest, EachKindReadsBackWhatWasWritten) {
    UserXmlEncryption::setUserDataIntegerForKey("i", INT_MIN);
    UserXmlEncryption::setUserDataLongForKey("l", int64_t{4102444800});  // 2100-01-01
    // 0.25 has an exact binary form and fits into six decimals, so the trip through text loses
    // nothing.
    UserXmlEncryption::setUserDataDoubleForKey("d", 0.25);
    UserXmlEncryption::setUserDataBoolForKey("t", true);
    UserXmlEncryption::setUserDataBoolForKey("f", false);
    // The two escaped bytes are one UTF-8 character and must come back unchanged. The z ends the
    // second escape, as it is not a hexadecimal digit.
    UserXmlEncryption::setUserDataStringForKey("s", std::string("a\xc3\xa9z"));

    EXPECT_EQ(UserXmlEncryption::getUserDataIntegerForKey("i", 7), INT_MIN);
    EXPECT_EQ(UserXmlEncryption::getUserDataLongForKey("l", 7), int64_t{4102444800});
    EXPECT_DOUBLE_EQ(UserXmlEncryption::getUserDataDoubleForKey("d", 7.0), 0.25);
    EXPECT_TRUE(UserXmlEncryption::getUserDataBoolForKey("t", false));
    EXPECT_FALSE(UserXmlEncryption::getUserDataBoolForKey("f", true));
    EXPECT_EQ(UserXmlEncryption::getUserDataStringForKey("s", "x"), "a\xc3\xa9z");
}

TEST_F(UserXmlEncryptionTest, AbsentOrEmptyEntriesGiveTheDefault) {
    EXPECT_EQ(UserXmlEncryption::getUserDataIntegerForKey("none", 13), 13);
    EXPECT_EQ(UserXmlEncryption::getUserDataLongForKey("none", -5), -5);
    EXPECT_DOUBLE_EQ(UserXmlEncryption::getUserDataDoubleForKey("none", 0.5), 0.5);
    EXPECT_TRUE(UserXmlEncryption::getUserDataBoolForKey("none", true));
    EXPECT_EQ(UserXmlEncryption::getUserDataStringForKey("none", "1000001"), "1000001");

    // An entry that exists but is empty counts as absent, for numbers and for text alike.
    eng::UserDefault::getInstance()->setStringForKey("empty", "");
    EXPECT_EQ(UserXmlEncryption::getUserDataIntegerForKey("empty", 13), 13);
    EXPECT_EQ(UserXmlEncryption::getUserDataStringForKey("empty", "dflt"), "dflt");
}

// One stored text with the three numbers it must give, since each reader has its own range and its
// own idea of where the number ends.
struct StoredTextCase {
    const char* name;
    std::string stored;  // the decoded text in the store
    int asInt;
    int64_t asLong;
    double asDouble;
};

void PrintTo(const StoredTextCase& c, std::ostream* out) {
    *out << c.name;
}

class StoredTextParsing : public UserXmlEncryptionTest,
                          public ::testing::WithParamInterface<StoredTextCase> {};

TEST_P(StoredTextParsing, NumbersParseTheDecimalPrefixAndClampToTheRange) {
    const StoredTextCase& c = GetParam();
    // The default 99 appears in no row, so a reader that took unreadable text for an absent entry
    // would be noticed: "abc" must give 0, not 99.
    storeEncoded("key", c.stored);
    EXPECT_EQ(UserXmlEncryption::getUserDataIntegerForKey("key", 99), c.asInt) << c.name;
    EXPECT_EQ(UserXmlEncryption::getUserDataLongForKey("key", 99), c.asLong) << c.name;
    EXPECT_DOUBLE_EQ(UserXmlEncryption::getUserDataDoubleForKey("key", 99.0), c.asDouble) << c.name;
}

// Integers stop at the first character that does not belong, so "2.75" reads as 2 and "12ab" as
// 12. 3000000000 is above INT_MAX and clamps there, but fits the 64-bit reader. The C library's
// strtod accepts "nan" and "inf", so those two rows make sure that neither gets through as a
// double.
INSTANTIATE_TEST_SUITE_P(
    UserXmlEncryption, StoredTextParsing,
    ::testing::Values(StoredTextCase{"not a number", "abc", 0, 0, 0.0},
                      StoredTextCase{"digits then letters", "12ab", 12, 12, 12.0},
                      StoredTextCase{"leading blanks and sign", "  -7", -7, -7, -7.0},
                      StoredTextCase{"fraction", "2.75", 2, 2, 2.75},
                      StoredTextCase{"beyond int", "3000000000", INT_MAX, 3000000000LL, 3e9},
                      StoredTextCase{"below int", "-3000000000", INT_MIN, -3000000000LL, -3e9},
                      StoredTextCase{"not finite", "nan", 0, 0, 0.0},
                      StoredTextCase{"infinite", "inf", 0, 0, 0.0}),
    eng::testsupport::CaseName());

TEST_F(UserXmlEncryptionTest, BoolsReadOnlyTheirOwnTwoWords) {
    // Unrecognized text gives the default, which takes both calls to show: the same entry reads as
    // true with one default and false with the other.
    storeEncoded("other", "true");
    EXPECT_TRUE(UserXmlEncryption::getUserDataBoolForKey("other", true));
    EXPECT_FALSE(UserXmlEncryption::getUserDataBoolForKey("other", false));
    storeEncoded("number", "1");
    EXPECT_FALSE(UserXmlEncryption::getUserDataBoolForKey("number", false));
}

TEST_F(UserXmlEncryptionTest, AnEntryThatIsNotBase64ReadsAsItsDecodedPrefix) {
    // The entry is not empty, so the default 5 does not apply. None of its characters is Base64,
    // so the decoded prefix is empty, which reads as 0 for an integer and as empty text for a
    // string.
    eng::UserDefault::getInstance()->setStringForKey("plain", "!!!");
    EXPECT_EQ(UserXmlEncryption::getUserDataIntegerForKey("plain", 5), 0);
    EXPECT_EQ(UserXmlEncryption::getUserDataStringForKey("plain", "x"), "");
    EXPECT_FALSE(UserXmlEncryption::getUserDataBoolForKey("plain", false));
}

TEST_F(UserXmlEncryptionTest, ValuesSurviveReopeningTheStore) {
    UserXmlEncryption::setUserDataIntegerForKey("goldNumber", 250);
    // Destroying the instance makes the next read open the store anew, so the 250 has to come from
    // what was saved and not from memory.
    eng::UserDefault::destroyInstance();
    EXPECT_EQ(UserXmlEncryption::getUserDataIntegerForKey("goldNumber", 0), 250);
}

}  // namespace
