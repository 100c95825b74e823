#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The two light transforms of shipped resources and the conversions that produce them.
// Text tables (".xml", ".json") are stored as ".mpp" with every byte complemented; pictures
// (".png", ".jpg") as ".lwm" with the build's 14-character picture key added byte by byte.
// The game only undoes the transforms (see ScrambledFileResolver); the conversions are run
// by the scramble tool when the shipped files are prepared.
class ResourceScrambler {
public:
    // What one conversion did, as full paths.
    struct Result {
        std::vector<std::string> written;
        std::vector<std::string> deleted;
        // Files that were refused or could not be read or written.
        std::vector<std::string> failed;
        bool ok() const { return failed.empty(); }
    };

    // Which old files deleteOldFiles removes.
    enum DeleteMode {
        kDeletePlainPictures = 0,
        kDeletePlainTables = 1,
        kDeleteScrambledPictures = 2,
    };

    // The picture key, a build setting, and its length (14).
    static const char* getPictureKey();
    static int getPictureKeyLength();

    // Every byte b becomes 255 - b; the same call undoes it.
    static void complementBytes(std::vector<uint8_t>& bytes);
    // The complement of exactly these bytes as text of the same length (it may hold zero
    // bytes when the source was damaged; the text carries its length).
    static std::string complementToText(const std::vector<uint8_t>& bytes);
    // Byte i gains (or loses) key byte i mod key length, modulo 256.
    static void addPictureKey(std::vector<uint8_t>& bytes);
    static void subtractPictureKey(std::vector<uint8_t>& bytes);

    // The stored name of a picture: name minus its last four characters, plus ".lwm".
    static std::string scrambledPictureName(const std::string& name);
    // The stored name of a text table: a trailing ".xml", or else the first ".json",
    // replaced by ".mpp". Empty for any other name.
    static std::string scrambledTableName(const std::string& name);
    // Whether the conversions handle the file (by its name, without the folder).
    static bool isScrambledPicture(const std::string& fileName);
    static bool isScrambledTable(const std::string& fileName);

    // Regular files below dir (not "." or ".."; into sub-folders on request), as sorted full
    // paths. Empty when dir is no folder.
    static std::vector<std::string> listFiles(const std::string& dir, bool recursive);
    // Writes the ".lwm" form of every picture of dir (except "Share.png" pictures, which
    // must stay readable by other apps); deletes each plain picture once written, on
    // request. Two pictures that would share a ".lwm" name are both refused.
    static Result scramblePictures(const std::string& dir, bool recursive, bool deletePlain);
    // Writes the ".mpp" form of every ".xml" and ".json" table of dir, except "basetext.xml"
    // (read plain); deletes each plain table once written, on request. Two tables that
    // would share a ".mpp" name are both refused.
    static Result scrambleTextTables(const std::string& dir, bool recursive, bool deletePlain);
    // Writes the ".mpp" form of one text table to outPath.
    static bool scrambleTextFile(const std::string& inPath, const std::string& outPath);
    // Deletes the files of mode: plain pictures whose ".lwm" exists (mode 0), plain text
    // tables whose ".mpp" exists (mode 1), ".lwm" pictures (mode 2). Files the conversions
    // leave alone (layouts, sounds, "Share.png" pictures, "basetext.xml") are always kept.
    static Result deleteOldFiles(const std::string& dir, int mode, bool recursive);
};
