// gemwall_scramble: prepares the shipped resources in the stored forms the game reads
// (".mpp" text tables, ".lwm" pictures) and removes the plain files they replace.

#include "game/content/ResourceScrambler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kUsage =
    "usage: gemwall_scramble COMMAND ...\n"
    "  list DIR [--recursive]              print the files of DIR\n"
    "  pictures DIR [--recursive] [--delete]\n"
    "                                      store each .png/.jpg as .lwm (not *Share.png)\n"
    "  tables DIR [--recursive] [--delete] store each .xml/.json table as .mpp\n"
    "                                      (not basetext.xml)\n"
    "  clean DIR MODE [--recursive]        delete old files: MODE 0 plain pictures that\n"
    "                                      have a .lwm, 1 plain tables that have a .mpp,\n"
    "                                      2 .lwm pictures\n"
    "  table IN OUT                        store one text table IN as OUT\n";

// What follows the command word. Operands keep their order, which matters for commands that take
// two.
struct Options {
    std::vector<std::string> operands;
    bool recursive = false;
    bool deletePlain = false;
    bool valid = true;
};

// Starts at 2 to skip the program name and the command. Flags may stand before, between or after
// operands. An unknown flag does not end the loop, so all of them are reported in one run.
Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--recursive") == 0 || std::strcmp(argv[i], "-r") == 0) {
            options.recursive = true;
        } else if (std::strcmp(argv[i], "--delete") == 0) {
            options.deletePlain = true;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            std::fprintf(stderr, "gemwall_scramble: unknown option %s\n", argv[i]);
            options.valid = false;
        } else {
            // A lone "-" ends up here too, because the test above asks for a second character.
            options.operands.push_back(argv[i]);
        }
    }
    return options;
}

// Changed paths go to standard output and failed ones to standard error, so the two can be
// redirected separately. The exit status comes from the result itself.
int report(const ResourceScrambler::Result& result) {
    for (const std::string& path : result.written) std::printf("wrote %s\n", path.c_str());
    for (const std::string& path : result.deleted) std::printf("deleted %s\n", path.c_str());
    for (const std::string& path : result.failed) std::fprintf(stderr, "failed %s\n", path.c_str());
    return result.ok() ? EXIT_SUCCESS : EXIT_FAILURE;
}

// The delete mode: a single digit 0, 1 or 2.
bool parseMode(const std::string& text, int& mode) {
    // Checking the length first turns away "" and "10"; mode is left unchanged on failure.
    if (text.size() != 1 || text[0] < '0' || text[0] > '2') return false;
    mode = text[0] - '0';
    return true;
}

// Status 2 marks a wrong command line, apart from EXIT_FAILURE for work that failed.
int usageError() {
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usageError();
    const std::string command = argv[1];
    // Requested help is a success and goes to standard output, unlike the same text after a
    // mistake.
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return EXIT_SUCCESS;
    }
    Options options = parseOptions(argc, argv);
    if (!options.valid) return usageError();
    const std::vector<std::string>& operands = options.operands;

    // Each command checks its operand count together with its name, so a wrong count falls through
    // every branch to the usage error at the end.
    if (command == "list" && operands.size() == 1) {
        for (const std::string& path :
             ResourceScrambler::listFiles(operands[0], options.recursive)) {
            std::printf("%s\n", path.c_str());
        }
        return EXIT_SUCCESS;
    }
    if (command == "pictures" && operands.size() == 1) {
        return report(ResourceScrambler::scramblePictures(operands[0], options.recursive,
                                                          options.deletePlain));
    }
    if (command == "tables" && operands.size() == 1) {
        return report(ResourceScrambler::scrambleTextTables(operands[0], options.recursive,
                                                            options.deletePlain));
    }
    int mode = 0;
    // parseMode runs last, once two operands are known to exist; a bad mode skips the deletion and
    // ends in the usage error.
    if (command == "clean" && operands.size() == 2 && parseMode(operands[1], mode)) {
        return report(ResourceScrambler::deleteOldFiles(operands[0], mode, options.recursive));
    }
    // This command handles one named file, so the directory flags are refused rather than ignored.
    if (command == "table" && operands.size() == 2 && !options.recursive && !options.deletePlain) {
        return ResourceScrambler::scrambleTextFile(operands[0], operands[1]) ? EXIT_SUCCESS
                                                                             : EXIT_FAILURE;
    }
    // Reached by unknown commands as well as by known ones whose operands or flags did not fit.
    return usageError();
}
