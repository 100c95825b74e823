#include "desktop/CommandLine.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::string error;
    auto line = CommandLine::parse(argc, argv, error);
    if (!line) {
        std::fprintf(stderr, "gemwall: %s\n%s", error.c_str(), CommandLine::usage());
        return 2;
    }
    if (line->help) {
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    }
    return 0;
}
