/*
 * Checks how configuration texts are filled in and looked up. The first half runs fillValue on
 * literal strings, one parameter case per rule. The second half loads small Language documents
 * through the DataPool singleton and reads the texts back from its m_configText, so it has to
 * reset the world and the engine after each test.
 */
#include "engine/testing/EngineHarness.h"
#include "game/app/GameWorld.h"
#include "game/content/ConfigText.h"
#include "game/content/DataPool.h"

#include <gtest/gtest.h>
#include "tests/support/CaseName.h"

namespace {

struct FillCase {
    const char* name;
    const char* text;
    int value;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on failure instead
// of the raw bytes of the struct, so it must stay in the namespace of FillCase.
void PrintTo(const FillCase& c, std::ostream* out) {
    *out << c.name;
}

class FillValue : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillValue, ReplacesOnlyTheFirstPlaceholder) {
    const FillCase& c = GetParam();
    EXPECT_EQ(ConfigText::fillValue(c.text, c.value), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    ConfigText, FillValue,
    ::testing::Values(FillCase{"plain placeholder", "Best score: %d", 120, "Best score: 120"},
                      FillCase{"no placeholder", "No network", 5, "No network"},
                      FillCase{"negative", "%d gold", -7, "-7 gold"},
                      FillCase{"second placeholder kept", "%d of %d", 3, "3 of %d"},
                      FillCase{"other conversions kept", "%s %n %x %d", 1, "%s %n %x 1"},
                      FillCase{"percent signs kept", "50%% off, %d left", 2, "50%% off, 2 left"},
                      FillCase{"lone percent at end", "100%", 9, "100%"},
                      FillCase{"empty", "", 4, ""}),
    eng::testsupport::CaseName());

class ConfigTextTable : public ::testing::Test {
protected:
    void TearDown() override {
        GameWorld::reset();
        eng::EngineHarness::resetEngine();
    }
};

TEST_F(ConfigTextTable, LoadsLanguageItems) {
    DataPool* pool = DataPool::getInstance();
    ASSERT_TRUE(pool->loadFromTextData(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Language><Item id=\"10006\" dsp=\"Reach level %d\"/><Item id=\"10035\" dsp=\"Offline\"/>"
        "<Item id=\"10035\" dsp=\"No network\"/><Item dsp=\"no id\"/><Item id=\"7\"/></Language>"));
    // Id 10035 occurs twice and the later text wins. The item without an id is stored under 0, and
    // the one without dsp reads as empty, just like the unknown id 424242.
    EXPECT_EQ(pool->m_configText.getText(10035), "No network");
    EXPECT_EQ(pool->m_configText.getText(10006, 5), "Reach level 5");
    EXPECT_EQ(pool->m_configText.getText(0), "no id");
    EXPECT_EQ(pool->m_configText.getText(7), "");
    EXPECT_EQ(pool->m_configText.getText(424242), "");
}

TEST_F(ConfigTextTable, MalformedOrRootlessTextLoadsNothing) {
    DataPool* pool = DataPool::getInstance();
    // In turn: an Item left unclosed, a well-formed document under another root, and no text at
    // all. Text 1 appears in the first two and must not have been stored by either.
    EXPECT_FALSE(pool->loadFromTextData("<Language><Item id=\"1\" dsp=\"a\"></Language>"));
    EXPECT_FALSE(pool->loadFromTextData("<Texts><Item id=\"1\" dsp=\"a\"/></Texts>"));
    EXPECT_FALSE(pool->loadFromTextData(""));
    EXPECT_EQ(pool->m_configText.getText(1), "");
}

}  // namespace
