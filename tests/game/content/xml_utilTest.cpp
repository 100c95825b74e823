#include "game/content/xml_util.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include "tests/support/CaseName.h"

namespace {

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
    TiXmlDocument document;
    document.Parse(c.xml);
    ASSERT_FALSE(document.Error()) << c.name;
    const TiXmlElement* item = document.RootElement();
    EXPECT_EQ(xml_util::getCurAttributeInt(item, "v", 7), c.expectedInt) << c.name;
    EXPECT_FLOAT_EQ(xml_util::getCurAttributeFloat(item, "v", 7.5f), c.expectedFloat) << c.name;
    EXPECT_EQ(xml_util::getCurAttributeInt64(item, "v", 9), c.expectedInt64) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    XmlUtil, AttributeValues,
    ::testing::Values(AttributeCase{"absent", "<item/>", 7, 7.5f, 9},
                      AttributeCase{"decimal", "<item v=\"42\"/>", 42, 42.0f, 42},
                      AttributeCase{"negative", "<item v=\"-3\"/>", -3, -3.0f, -3},
                      AttributeCase{"fraction", "<item v=\"0.75\"/>", 0, 0.75f, 0},
                      AttributeCase{"not a number", "<item v=\"abc\"/>", 0, 0.0f, 0},
                      AttributeCase{"empty", "<item v=\"\"/>", 0, 0.0f, 0},
                      AttributeCase{"leading digits", "<item v=\"12px\"/>", 12, 12.0f, 12},
                      AttributeCase{"beyond int", "<item v=\"99999999999\"/>", 2147483647,
                                    99999999999.0f, 99999999999LL}),
    eng::testsupport::CaseName());

TEST(XmlUtil, TextAndElementReaders) {
    TiXmlDocument document;
    document.Parse("<root name=\"gem\"><count>12</count><ratio>0.5</ratio><word>hi</word></root>");
    const TiXmlElement* root = document.RootElement();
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
    EXPECT_FALSE(xml_util::getAttributeNumber(nullptr, "v", value));
    EXPECT_EQ(value, 3);
}

TEST(XmlUtil, NumberKinds) {
    TiXmlDocument document;
    document.Parse("<item big=\"18446744073709551615\" neg=\"-1\"/>");
    const TiXmlElement* item = document.RootElement();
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

}  // namespace
