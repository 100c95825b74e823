/*
 * Checks how the server's command line becomes a ServerOptions and how the sign token is read from
 * a file. Parsing gives either filled options or an empty result with an error text, and readSign
 * follows the same pattern once signFile is set.
 */
#include "server/ServerOptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

using gwserver::ServerOptions;

// Puts a program name in front, as in a real argv, so the cases list only the options.
std::optional<ServerOptions> parse(std::vector<const char*> args, std::string& error) {
    args.insert(args.begin(), "gemwall-server");
    return ServerOptions::parse(int(args.size()), args.data(), error);
}

TEST(ServerOptions, ReadsEveryOption) {
    std::string error;
    auto options = parse({"--port", "5000", "--db", "x.db", "--bind", "::1", "--arena-house", "3",
                          "--threads", "2", "--sign-file", "f"},
                         error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->port, 5000);
    EXPECT_EQ(options->db, "x.db");
    EXPECT_EQ(options->bind, "::1");
    EXPECT_EQ(options->arenaHouse, 3);
    EXPECT_EQ(options->threads, 2);
    EXPECT_EQ(options->signFile, "f");
    // Only --db has to be given; the values below are the defaults for the rest.
    auto defaults = parse({"--db", "y.db"}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->port, 4568);
    EXPECT_EQ(defaults->bind, "127.0.0.1");
    EXPECT_EQ(defaults->arenaHouse, 20);
}

TEST(ServerOptions, RefusesBadOptions) {
    const std::vector<std::vector<const char*>> bad = {
        {},                                // no --db
        {"--db"},                          // no value
        {"--db", "x", "--port", "65536"},  // out of range
        {"--db", "x", "--port", "12a"},    // not a number
        {"--db", "x", "--arena-house", "0"},
        {"--db", "x", "--frobnicate"},
    };
    for (const auto& args : bad) {
        // Declared inside the loop so that each row must set its own message.
        std::string error;
        EXPECT_FALSE(parse(args, error)) << (args.empty() ? "" : args.back());
        EXPECT_FALSE(error.empty());
    }
}

TEST(ServerOptions, TheSignFileHoldsATokenOfTwentyFourBase64Characters) {
    std::string path = testing::TempDir() + "sign.txt";
    ServerOptions options;
    options.signFile = path;
    std::string error;
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // readSign opens the file. The trailing newline is not part of the token.
    std::ofstream(path) << "abcdefghijklmnopqrstuv+/\n";
    EXPECT_EQ(options.readSign(error), std::string("abcdefghijklmnopqrstuv+/"));
    std::ofstream(path) << "too short\n";
    EXPECT_FALSE(options.readSign(error));
    options.signFile = path + ".missing";
    EXPECT_FALSE(options.readSign(error));
    // Without a file name there is still a sign, so the option may be left out.
    options.signFile.clear();
    EXPECT_TRUE(options.readSign(error));
}

}  // namespace
