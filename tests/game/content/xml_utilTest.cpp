/*
 * Checks the helpers that read numbers and texts from tinyxml2 elements. Three ways of reading are
 * covered: one attribute by name, the text of an element or its child, and a single walk that
 * fills a record through a table of fields. The same rule runs through all of them: what is absent
 * gives the default or leaves the target untouched, while a number attribute that is present but
 * unreadable gives 0. Documents are parsed with entity processing on and white space preserved,
 * which the expected texts depend on.
 */
#include "game/content/xml_util.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>

namespace {

// One attribute text and what each of the three number readers makes of it.
struct AttributeCase {
    const char* name;
    const char* xml;
    int expectedInt;
    float expectedFloat;
    int64_t expectedInt64;
};

void PrintTo(const AttributeCase& c, std::ostream* out) {
    *out << c.name;
}

class AttributeValues : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(AttributeValues, ReadWithDefaultsAndZeroForText) {
    const AttributeCase& c = GetParam();
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    document.Parse(c.xml);
    ASSERT_FALSE(document.Error()) << c.name;
    const tinyxml2::XMLElement* item = document.RootElement();
    // The defaults 7, 7.5 and 9 differ from each other and from 0, so a result shows whether the
    // default was used or the text was read as 0.
    EXPECT_EQ(xml_util::getCurAttributeInt(item, "v", 7), c.expectedInt) << c.name;
    EXPECT_FLOAT_EQ(xml_util::getCurAttributeFloat(item, "v", 7.5f), c.expectedFloat) << c.name;
    EXPECT_EQ(xml_util::getCurAttributeInt64(item, "v", 9), c.expectedInt64) << c.name;
}

// The integer readers stop at the first character that is no decimal digit, so "2e2" gives 2 and
// "0x10" gives 0, while the float reader takes the exponent and the hexadecimal form and gives 200
// and 16. Values outside int are clamped to its nearest end, though int64_t still holds them. The
// lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
INSTANTIATE_TEST_SUITE_P(
    XmlUtil, AttributeValues,
    ::testing::Values(AttributeCase{"absent", "<item/>", 7, 7.5f, 9},
                      AttributeCase{"decimal", "<item v=\"42\"/>", 42, 42.0f, 42},
                      AttributeCase{"negative", "<item v=\"-3\"/>", -3, -3.0f, -3},
                      AttributeCase{"fraction", "<item v=\"0.75\"/>", 0, 0.75f, 0},
                      AttributeCase{"not a number", "<item v=\"abc\"/>", 0, 0.0f, 0},
                      AttributeCase{"empty", "<item v=\"\"/>", 0, 0.0f, 0},
                      AttributeCase{"leading digits", "<item v=\"12px\"/>", 12, 12.0f, 12},
                      AttributeCase{"leading spaces", "<item v=\"  5\"/>", 5, 5.0f, 5},
                      AttributeCase{"plus sign", "<item v=\"+8\"/>", 8, 8.0f, 8},
                      AttributeCase{"exponent", "<item v=\"2e2\"/>", 2, 200.0f, 2},
                      AttributeCase{"hexadecimal", "<item v=\"0x10\"/>", 0, 16.0f, 0},
                      AttributeCase{"entity digits", "<item v=\"&#52;2\"/>", 42, 42.0f, 42},
                      AttributeCase{"below int", "<item v=\"-99999999999\"/>", -2147483647 - 1,
                                    -99999999999.0f, -99999999999LL},
                      AttributeCase{"beyond int", "<item v=\"99999999999\"/>", 2147483647,
                                    99999999999.0f, 99999999999LL}),
    eng::testsupport::CaseName());

TEST(XmlUtil, TextAndElementReaders) {
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    document.Parse("<root name=\"gem\"><count>12</count><ratio>0.5</ratio><word>hi</word></root>");
    const tinyxml2::XMLElement* root = document.RootElement();
    // The getCur functions read the element they are given; the getElement functions first look up
    // a child by name, which is why "count" is reached from root in one and through
    // FirstChildElement in the other.
    EXPECT_EQ(xml_util::getCurAttributeText(root, "name"), "gem");
    EXPECT_EQ(xml_util::getCurAttributeText(root, "missing"), "");
    EXPECT_EQ(xml_util::getElementInt(root, "count", -1), 12);
    EXPECT_EQ(xml_util::getElementInt64(root, "count", -1), 12);
    EXPECT_FLOAT_EQ(xml_util::getElementFloat(root, "ratio", -1.0f), 0.5f);
    EXPECT_EQ(xml_util::getElementText(root, "word"), "hi");
    EXPECT_EQ(xml_util::getElementInt(root, "missing", -1), -1);
    EXPECT_EQ(xml_util::getElementText(root, "missing"), "");
    EXPECT_EQ(xml_util::getCurElementInt(root->FirstChildElement("count"), -1), 12);
    EXPECT_EQ(xml_util::getCurElementText(root->FirstChildElement("word")), "hi");
    // An element without text reads as its default.
    EXPECT_EQ(xml_util::getCurElementInt(root, -1), -1);
}

TEST(XmlUtil, NullElementGivesDefaults) {
    EXPECT_EQ(xml_util::getCurAttributeInt(nullptr, "v", 5), 5);
    EXPECT_EQ(xml_util::getCurAttributeText(nullptr, "v"), "");
    EXPECT_EQ(xml_util::getElementInt(nullptr, "v", 5), 5);
    EXPECT_EQ(xml_util::getCurElementFloat(nullptr, 2.5f), 2.5f);
    int value = 3;
    // The bool result is the only sign that nothing was read, since the target keeps its former
    // value of 3.
    EXPECT_FALSE(xml_util::getAttributeNumber(nullptr, "v", value));
    EXPECT_EQ(value, 3);
}

TEST(XmlUtil, NumberKinds) {
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    document.Parse("<item big=\"18446744073709551615\" neg=\"-1\"/>");
    const tinyxml2::XMLElement* item = document.RootElement();
    // The type of the target decides the range. 18446744073709551615 is the largest 64-bit
    // unsigned value and is kept whole here, but the 32-bit target below gets its own maximum,
    // 4294967295, rather than the low bits.
    unsigned long long big = 0;
    ASSERT_TRUE(xml_util::getAttributeNumber(item, "big", big));
    EXPECT_EQ(big, 18446744073709551615ULL);
    unsigned clamped = 0;
    ASSERT_TRUE(xml_util::getAttributeNumber(item, "big", clamped));
    EXPECT_EQ(clamped, 4294967295U);
    long long negative = 0;
    ASSERT_TRUE(xml_util::getAttributeNumber(item, "neg", negative));
    EXPECT_EQ(negative, -1);
}

// Attribute texts as they stand in the document, entities decoded and spaces kept.
struct TextCase {
    const char* name;
    const char* xml;
    const char* expected;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class AttributeTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(AttributeTexts, ReadAsTheyStand) {
    const TextCase& c = GetParam();
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    document.Parse(c.xml);
    ASSERT_FALSE(document.Error()) << c.name;
    EXPECT_EQ(xml_util::getCurAttributeText(document.RootElement(), "v"), c.expected) << c.name;
}

// Character references become UTF-8: &#65; is A, &#x42; is B and &#xe9; turns into the two bytes
// C3 A9. An entity that XML does not define stays as written and is no parse error.
INSTANTIATE_TEST_SUITE_P(
    XmlUtil, AttributeTexts,
    ::testing::Values(
        TextCase{"plain", "<item v=\"Stage 1\"/>", "Stage 1"},
        TextCase{"spaces kept", "<item v=\"  two   spaces \"/>", "  two   spaces "},
        TextCase{"named entities", "<item v=\"&lt;a&gt; &amp; &quot;b&quot; &apos;\"/>",
                 "<a> & \"b\" '"},
        TextCase{"character references", "<item v=\"&#65;&#x42;&#xe9;\"/>", "AB\xC3\xA9"},
        TextCase{"unknown entity kept", "<item v=\"a &bogus; b\"/>", "a &bogus; b"},
        TextCase{"single quotes", "<item v='say \"hi\"'/>", "say \"hi\""},
        TextCase{"empty", "<item v=\"\"/>", ""}),
    eng::testsupport::CaseName());

// A record read by one walk over its element's attributes.
struct Sample {
    // The starting values differ from the 0, 0.0 and empty text that unreadable or empty
    // attributes give, so a test can tell an untouched field from one that was written.
    int count = -1;
    float ratio = -1.0f;
    std::string word = "unset";
};

// Pairs an attribute name with a function that stores into one member. The member pointer is a
// template argument, so each entry is a plain function of its own and the table needs no objects
// with state.
const xml_util::AttributeField<Sample> kSampleFields[] = {
    {"count", xml_util::readNumberInto<&Sample::count>},
    {"ratio", xml_util::readNumberInto<&Sample::ratio>},
    {"word", xml_util::readTextInto<&Sample::word>},
};

struct WalkCase {
    const char* name;
    const char* xml;
    int count;
    float ratio;
    const char* word;
};

void PrintTo(const WalkCase& c, std::ostream* out) {
    *out << c.name;
}

class AttributeWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(AttributeWalk, FillsEachFieldFromItsAttribute) {
    const WalkCase& c = GetParam();
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    document.Parse(c.xml);
    ASSERT_FALSE(document.Error()) << c.name;
    Sample sample;
    // Starts from a fresh Sample, because the walk visits the attributes that are present and
    // leaves the fields of absent ones alone.
    xml_util::readAttributes(document.RootElement(), kSampleFields, sample);
    EXPECT_EQ(sample.count, c.count) << c.name;
    EXPECT_FLOAT_EQ(sample.ratio, c.ratio) << c.name;
    EXPECT_EQ(sample.word, c.word) << c.name;
}

// "reversed" shows that the order of attributes need not follow the table. "counter" and "coun"
// are one longer and one shorter than a known name, so a comparison by prefix in either direction
// would wrongly fill count.
INSTANTIATE_TEST_SUITE_P(
    XmlUtil, AttributeWalk,
    ::testing::Values(
        WalkCase{"in table order", "<i count=\"3\" ratio=\"0.5\" word=\"gem\"/>", 3, 0.5f, "gem"},
        WalkCase{"reversed", "<i word=\"gem\" ratio=\"0.5\" count=\"3\"/>", 3, 0.5f, "gem"},
        WalkCase{"absent keep defaults", "<i ratio=\"2\"/>", -1, 2.0f, "unset"},
        WalkCase{"unknown passed over", "<i x=\"9\" count=\"4\" y=\"8\"/>", 4, -1.0f, "unset"},
        WalkCase{"not a number gives 0", "<i count=\"many\" ratio=\"\" word=\"\"/>", 0, 0.0f, ""},
        WalkCase{"name is matched whole", "<i counter=\"5\" coun=\"6\"/>", -1, -1.0f, "unset"},
        WalkCase{"no attributes", "<i/>", -1, -1.0f, "unset"}),
    eng::testsupport::CaseName());

}  // namespace
