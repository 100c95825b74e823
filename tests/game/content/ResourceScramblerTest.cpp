/*
 * Checks the conversion of game resources to their stored form and back. Pictures get a repeating
 * key added to their bytes and the ending .lwm, while XML and JSON tables have their bytes
 * complemented and get the ending .mpp. The first tests cover these transformations and the naming
 * in memory; the later ones run the folder operations in a temporary folder and compare the
 * written, deleted and failed lists with what is on disk.
 */
#include "game/content/ResourceScrambler.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>
#include "tests/support/CaseName.h"

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The scrambler changes its argument in place. Taking the bytes by value leaves the caller's copy
// plain, so it can still be compared afterwards.
std::vector<uint8_t> scrambledPicture(std::vector<uint8_t> bytes) {
    ResourceScrambler::addPictureKey(bytes);
    return bytes;
}

std::vector<uint8_t> complemented(std::vector<uint8_t> bytes) {
    ResourceScrambler::complementBytes(bytes);
    return bytes;
}

// Paths relative to folder, so expectations read as file names.
std::vector<std::string> relative(const TempFolder& folder, std::vector<std::string> paths) {
    // The extra 1 drops the separator after the folder, so this expects a folder path without a
    // trailing slash.
    for (std::string& path : paths) path = path.substr(folder.path().size() + 1);
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(ResourceScrambler, PictureKeyIsFourteenCharacters) {
    EXPECT_EQ(ResourceScrambler::getPictureKeyLength(), 14);
    EXPECT_EQ(std::string(ResourceScrambler::getPictureKey()).size(), 14u);
}

// The key is added byte by byte modulo 256 and starts over every 14 bytes. In 31 bytes, 28 to 30
// fall in the third pass and use key characters 0 to 2.
TEST(ResourceScrambler, PictureKeyRestartsEveryKeyLength) {
    const std::string key = ResourceScrambler::getPictureKey();
    // 31 bytes: two full passes of the key and a partial third one.
    std::vector<uint8_t> plain(31);
    // Starting at 250 makes the plain bytes wrap as well: byte 5 is 255 and byte 6 is 0.
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(250 + i);
    std::vector<uint8_t> stored = scrambledPicture(plain);
    for (size_t i = 0; i < plain.size(); ++i) {
        // The sum is an int and may lie outside 0 to 255, so it is cut back to a byte before the
        // comparison.
        EXPECT_EQ(stored[i], static_cast<uint8_t>(plain[i] + key[i % 14])) << "byte " << i;
    }
    EXPECT_EQ(stored[28], static_cast<uint8_t>(plain[28] + key[0]));
    EXPECT_EQ(stored[30], static_cast<uint8_t>(plain[30] + key[2]));
    ResourceScrambler::subtractPictureKey(stored);
    EXPECT_EQ(stored, plain);
}

TEST(ResourceScrambler, ComplementKeepsLengthAndEveryByte) {
    std::vector<uint8_t> plain = {0x00, 0x3c, 0x7f, 0xfe, 0xff};
    std::vector<uint8_t> stored = complemented(plain);
    // Each byte becomes 255 minus itself, for example 0x3c becomes 0xc3. Doing it twice gives the
    // start value back, so one function serves both directions.
    EXPECT_EQ(stored, (std::vector<uint8_t>{0xff, 0xc3, 0x80, 0x01, 0x00}));
    EXPECT_EQ(complemented(stored), plain);
    std::string text = ResourceScrambler::complementToText(stored);
    // The first plain byte is zero, so a text built up to a terminator would be empty. The size
    // shows that the length is carried along.
    ASSERT_EQ(text.size(), plain.size());
    EXPECT_EQ(text[0], '\0');
    EXPECT_EQ(static_cast<uint8_t>(text[4]), 0xff);
    EXPECT_EQ(ResourceScrambler::complementToText({}), "");
}

struct NameCase {
    const char* name;
    const char* picture;
    // Empty where the file is not a table and so has no stored table name.
    const char* table;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

class StoredNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(StoredNames, FollowTheReaderRules) {
    const NameCase& c = GetParam();
    EXPECT_EQ(ResourceScrambler::scrambledPictureName(c.name), c.picture) << c.name;
    EXPECT_EQ(ResourceScrambler::scrambledTableName(c.name), c.table) << c.name;
}

// The picture names fit a rule that swaps the last four characters for .lwm. That suits .png, but
// from fairy.json it takes only "json" and leaves the dot, which gives "fairy..lwm". The table
// name drops the whole ending instead.
INSTANTIATE_TEST_SUITE_P(ResourceScrambler, StoredNames,
                         ::testing::Values(NameCase{"Shop.png", "Shop.lwm", ""},
                                           NameCase{"copy_scene_bg1.jpg", "copy_scene_bg1.lwm", ""},
                                           NameCase{"fairy.json", "fairy..lwm", "fairy.mpp"},
                                           NameCase{"basedata.xml", "basedata.lwm", "basedata.mpp"},
                                           NameCase{"Loading.csb", "Loading.lwm", ""}),
                         eng::testsupport::CaseName());

class ResourceScramblerFolder : public ::testing::Test {
protected:
    TempFolder folder;
    // Only the bytes matter, not a valid picture. These run past two passes of the key, while the
    // JPEG bytes below end before the first pass is complete.
    const std::vector<uint8_t> pngBytes = bytesOf("\x89PNG fake picture bytes, 33 long");
    const std::vector<uint8_t> jpgBytes = bytesOf("\xff\xd8 fake jpeg");
};

TEST_F(ResourceScramblerFolder, ListsRegularFilesSortedAndRecursiveOnRequest) {
    folder.write("b.txt", "b");
    folder.write("a.txt", "a");
    folder.write("sub/c.txt", "c");
    folder.write("sub/deeper/d.txt", "d");
    EXPECT_EQ(relative(folder, ResourceScrambler::listFiles(folder.path(), false)),
              (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(relative(folder, ResourceScrambler::listFiles(folder.path(), true)),
              (std::vector<std::string>{"a.txt", "b.txt", "sub/c.txt", "sub/deeper/d.txt"}));
    // A folder that does not exist and a path that names a file both give an empty list and not an
    // error.
    EXPECT_TRUE(ResourceScrambler::listFiles(folder.file("missing"), true).empty());
    EXPECT_TRUE(ResourceScrambler::listFiles(folder.file("a.txt"), true).empty());
}

TEST_F(ResourceScramblerFolder, ScramblesPicturesButNotSharePictures) {
    folder.write("Shop.png", pngBytes);
    folder.write("bg.jpg", jpgBytes);
    folder.write("weixinShare.png", pngBytes);
    folder.write("Shop.plist", "<plist/>");
    folder.write("ui/Top.png", pngBytes);

    // The first flag asks for subfolders and the second for deleting the originals. With both off,
    // ui/Top.png is not touched and Shop.png stays beside its stored form.
    ResourceScrambler::Result result =
        ResourceScrambler::scramblePictures(folder.path(), false, false);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(relative(folder, result.written), (std::vector<std::string>{"Shop.lwm", "bg.lwm"}));
    EXPECT_EQ(folder.read("Shop.lwm"), scrambledPicture(pngBytes));
    EXPECT_EQ(folder.read("bg.lwm"), scrambledPicture(jpgBytes));
    EXPECT_TRUE(folder.exists("Shop.png"));
    EXPECT_FALSE(folder.exists("weixinShare.lwm"));
    EXPECT_FALSE(folder.exists("ui/Top.lwm"));

    // The stored files of the first run already exist, and that is no clash: the pictures are
    // handled again and this time their originals are deleted.
    result = ResourceScrambler::scramblePictures(folder.path(), true, true);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(folder.read("ui/Top.lwm"), scrambledPicture(pngBytes));
    EXPECT_EQ(relative(folder, result.deleted),
              (std::vector<std::string>{"Shop.png", "bg.jpg", "ui/Top.png"}));
    // The share picture is passed over even with both flags on, so it is neither converted nor
    // deleted.
    EXPECT_TRUE(folder.exists("weixinShare.png"));
    EXPECT_TRUE(folder.exists("Shop.plist"));
}

// Both icon.png and icon.jpg would become icon.lwm, and the second would overwrite the first. So
// neither is written, both are listed as failed, and the rest of the folder goes on.
TEST_F(ResourceScramblerFolder, RefusesPicturesThatWouldShareAStoredName) {
    folder.write("icon.png", pngBytes);
    folder.write("icon.jpg", jpgBytes);
    folder.write("other.png", pngBytes);
    ResourceScrambler::Result result =
        ResourceScrambler::scramblePictures(folder.path(), false, true);
    // One refused file is enough to make the whole result not ok, even though other.png was
    // converted.
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(relative(folder, result.failed), (std::vector<std::string>{"icon.jpg", "icon.png"}));
    EXPECT_FALSE(folder.exists("icon.lwm"));
    // Refused pictures are never deleted; the others are still converted.
    EXPECT_TRUE(folder.exists("icon.png"));
    EXPECT_TRUE(folder.exists("icon.jpg"));
    EXPECT_TRUE(folder.exists("other.lwm"));
}

TEST_F(ResourceScramblerFolder, ScramblesXmlAndJsonTablesButNotTheTextTable) {
    folder.write("basedata.xml", "<basedata/>");
    folder.write("fairy.json", "{\"fairy\":[]}");
    folder.write("basetext.xml", "<Language/>");
    folder.write("Loading.csb", "layout");

    ResourceScrambler::Result result =
        ResourceScrambler::scrambleTextTables(folder.path(), false, true);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(relative(folder, result.written),
              (std::vector<std::string>{"basedata.mpp", "fairy.mpp"}));
    EXPECT_EQ(folder.read("basedata.mpp"), complemented(bytesOf("<basedata/>")));
    EXPECT_EQ(folder.read("fairy.mpp"), complemented(bytesOf("{\"fairy\":[]}")));
    EXPECT_EQ(relative(folder, result.deleted),
              (std::vector<std::string>{"basedata.xml", "fairy.json"}));
    // The text table keeps its plain form although its ending matches, and deletion, which is
    // switched on here, passes it over too.
    EXPECT_TRUE(folder.exists("basetext.xml"));
    EXPECT_FALSE(folder.exists("basetext.mpp"));
    EXPECT_TRUE(folder.exists("Loading.csb"));
}

TEST_F(ResourceScramblerFolder, RefusesTablesThatWouldShareAStoredName) {
    folder.write("reward.xml", "<a/>");
    folder.write("reward.json", "{}");
    ResourceScrambler::Result result =
        ResourceScrambler::scrambleTextTables(folder.path(), false, false);
    // Two endings, one stored name: both files map to reward.mpp, so they are refused together, as
    // with pictures.
    EXPECT_EQ(relative(folder, result.failed),
              (std::vector<std::string>{"reward.json", "reward.xml"}));
    EXPECT_FALSE(folder.exists("reward.mpp"));
}

TEST_F(ResourceScramblerFolder, ScramblesOneTextFile) {
    folder.write("src/basedata.xml", "<basedata/>");
    EXPECT_TRUE(ResourceScrambler::scrambleTextFile(folder.file("src/basedata.xml"),
                                                    folder.file("basedata.mpp")));
    EXPECT_EQ(folder.read("basedata.mpp"), complemented(bytesOf("<basedata/>")));
    // An unreadable source and a target whose folder does not exist are both reported by the
    // return value; the function does not create the folders.
    EXPECT_FALSE(
        ResourceScrambler::scrambleTextFile(folder.file("missing.xml"), folder.file("m.mpp")));
    EXPECT_FALSE(ResourceScrambler::scrambleTextFile(folder.file("src/basedata.xml"),
                                                     folder.file("no/such/dir/x.mpp")));
}

struct DeleteCase {
    const char* name;
    int mode;
    // Relative paths in sorted order, since they are compared with the output of relative.
    std::vector<std::string> deleted;
};

void PrintTo(const DeleteCase& c, std::ostream* out) {
    *out << c.name;
}

class DeleteOldFiles : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteOldFiles, RemovesOnlyReplacedFiles) {
    const DeleteCase& c = GetParam();
    // A folder for each case, so one mode's deletions do not affect the next.
    TempFolder folder;
    // The names a and t have both a plain and a stored file, while b.jpg and u.json have no stored
    // partner. The pair in sub is there to show that the search stays out of subfolders when the
    // last argument is false.
    for (const char* name :
         {"a.png", "a.lwm", "b.jpg", "weixinShare.png", "t.xml", "t.mpp", "u.json", "basetext.xml",
          "Loading.csb", "main.mp3", "sub/s.png", "sub/s.lwm"}) {
        folder.write(name, std::string("x"));
    }
    ResourceScrambler::Result result =
        ResourceScrambler::deleteOldFiles(folder.path(), c.mode, false);
    EXPECT_EQ(relative(folder, result.deleted), c.deleted) << c.name;
    for (const std::string& name : c.deleted) EXPECT_FALSE(folder.exists(name)) << c.name;
    EXPECT_TRUE(folder.exists("weixinShare.png")) << c.name;
    EXPECT_TRUE(folder.exists("basetext.xml")) << c.name;
    EXPECT_TRUE(folder.exists("Loading.csb")) << c.name;
    EXPECT_TRUE(folder.exists("main.mp3")) << c.name;
    EXPECT_TRUE(folder.exists("sub/s.png")) << c.name;
}

// Mode 0 removes a.png because a.lwm exists and keeps b.jpg, which would otherwise be lost. Mode 1
// does the same for tables, so t.xml goes and u.json stays. Mode 2 removes the stored picture
// a.lwm but not the stored table t.mpp, and an unknown mode removes nothing.
INSTANTIATE_TEST_SUITE_P(
    ResourceScrambler, DeleteOldFiles,
    ::testing::Values(DeleteCase{"plain pictures with a stored form", 0, {"a.png"}},
                      DeleteCase{"plain tables with a stored form", 1, {"t.xml"}},
                      DeleteCase{"stored pictures", 2, {"a.lwm"}},
                      DeleteCase{"unknown mode", 3, {}}),
    eng::testsupport::CaseName());

}  // namespace
