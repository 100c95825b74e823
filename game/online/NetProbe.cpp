/*
 * Runs a small script against the game-server client and logs what happens through NetLog. runText
 * first splits and checks the whole text, and only when every command is well formed does it play
 * them, line by line. The commands of one line are started together, then settle runs frames until
 * their requests are answered or the time is up. Later commands can thus build on what earlier
 * lines left in the player store.
 */
#include "game/online/NetProbe.h"

#include "engine/core/Director.h"
#include "engine/net/HttpClient.h"
#include "game/host/C_To_Java.h"
#include "game/host/HostRegistry.h"
#include "game/online/NetLog.h"
#include "game/online/RequestServer.h"
#include "game/online/VersionConfig.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

struct Command {
    std::vector<std::string> words;
};

// Splits at whitespace of any kind, so repeated blanks and a trailing carriage return vanish, and
// blank text gives an empty list.
std::vector<std::string> split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// Accepts the text only if all of it is a number within lo..hi: "12x", "+5", an empty text and a
// value too large for int all fail. On failure out keeps its old value.
bool toInt(const std::string& text, int lo, int hi, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) {
        return false;
    }
    out = value;
    return true;
}

// Empty when the command is well formed, else the reason.
std::string check(const std::vector<std::string>& w) {
    // Needs at least one word; runText drops empty commands before calling this.
    const std::string& c = w[0];
    size_t n = w.size();
    // Only receives the parsed number for the range tests. play converts the words again, and its
    // std::stoi calls cannot throw because the text has passed here.
    int value = 0;
    if (c == "download" || c == "upload" || c == "endlessRank" || c == "arenaList" ||
        c == "arenaAll" || c == "resend") {
        return n == 1 ? "" : c + " takes no arguments";
    }
    if (c == "stage") {
        if (n < 3 || n > 4 || (n == 4 && w[3] != "mineral"))
            return "usage: stage N SCORE [mineral]";
        if (!toInt(w[1], 1, 200, value)) return "stage number must be 1..200";
        if (!toInt(w[2], 0, INT32_MAX, value)) return "score must be a number >= 0";
        return "";
    }
    if (c == "stageRank") {
        if (n < 2 || n > 3 || (n == 3 && w[2] != "mineral")) return "usage: stageRank N [mineral]";
        return toInt(w[1], 1, 200, value) ? "" : "stage number must be 1..200";
    }
    if (c == "endless") {
        if (n != 2) return "usage: endless SCORE";
        return toInt(w[1], 0, INT32_MAX, value) ? "" : "score must be a number >= 0";
    }
    if (c == "arenaWin") return n == 2 ? "" : "usage: arenaWin ENEMY_ID";
    if (c == "set") return n == 3 ? "" : "usage: set KEY VALUE";
    if (c == "device") return n == 2 ? "" : "usage: device ID";
    if (c == "config") {
        // The conditional binds more weakly than &&, so the whole test, count and word together,
        // selects the result.
        return n == 2 && (w[1] == "fetched" || w[1] == "none") ? "" : "usage: config fetched|none";
    }
    if (c == "switch") {
        if (n != 3 || (w[2] != "on" && w[2] != "off")) return "usage: switch K on|off";
        // The limit comes from kSwitchCount but the message spells out 0..3, so the two must be
        // kept in step.
        return toInt(w[1], 0, VersionConfig::kSwitchCount - 1, value) ? "" : "switch must be 0..3";
    }
    return "unknown command '" + c + "'";
}

// Expects words that check has accepted, since it reads the arguments without testing how many
// there are.
void play(const std::vector<std::string>& w) {
    const std::string& c = w[0];
    if (c == "download") {
        RequestServer::getUserData();
    } else if (c == "upload") {
        RequestServer::commitUserData(false);
    } else if (c == "stage") {
        int stage = std::stoi(w[1]);
        int score = std::stoi(w[2]);
        bool mineral = w.size() == 4;
        // "stage 12 500 mineral" compares and stores the score under 212, while the star and the
        // request below use stage 12 with the mineral flag.
        int scoreId = mineral ? stage + 200 : stage;
        // As a won battle: the best score under the stage id (+200 mineral), at least a star.
        if (score > UserDataManager::getUserCopyScore(scoreId)) {
            UserDataManager::setUserCopyScore(scoreId, score);
        }
        if (mineral) {
            UserDataManager::setUserMinerCopyStar(
                stage, std::max(1, UserDataManager::getUserMinerCopyStar(stage)));
        } else {
            UserDataManager::setUserCopyStar(stage,
                                             std::max(1, UserDataManager::getUserCopyStar(stage)));
        }
        // Sends the score of this command even when the stored best is higher. The store was
        // updated first, so whatever reads it from here on sees the new result.
        RequestServer::commitCopyData(stage, score, mineral, false);
    } else if (c == "stageRank") {
        RequestServer::getCopyData(std::stoi(w[1]), w.size() == 3);
    } else if (c == "endless") {
        int score = std::stoi(w[1]);
        if (score > UserDataManager::getUserInfiniteScore()) {
            UserDataManager::setUserInfiniteScore(score);
        }
        RequestServer::commitInfiniteScore(score, false);
    } else if (c == "endlessRank") {
        RequestServer::getInfiniteScoreRank();
    } else if (c == "arenaList") {
        RequestServer::getArenaData(UserDataManager::getUserId());
    } else if (c == "arenaWin") {
        RequestServer::commitArenaData(UserDataManager::getUserId(), w[1], false);
    } else if (c == "arenaAll") {
        RequestServer::getArenaAllRank();
    } else if (c == "resend") {
        RequestServer::commitPveScore();
    } else if (c == "set") {
        // The value is a single word, as the line was split at whitespace; it cannot contain a
        // blank.
        UserXmlEncryption::setUserDataStringForKey(w[1], w[2]);
    } else if (c == "device") {
        std::string id = w[1];
        // The function is called later, when w may be gone, so it holds its own copy of the id.
        HostRegistry::getInstance()->registerMethod(C_To_Java::kMainActivity, "getId",
                                                    "()Ljava/lang/String;",
                                                    [id](int) { return HostRegistry::Result{id}; });
    } else if (c == "config") {
        VersionConfig::getInstance()->setFetched(w[1] == "fetched");
    } else if (c == "switch") {
        VersionConfig::getInstance()->setDataSwitch(std::stoi(w[1]), w[2] == "on");
    }
}

// Runs frames until every request has been answered (the client's time-outs bound the wait).
void settle() {
    using Clock = std::chrono::steady_clock;
    // Twice the client's time-out plus five seconds, on a clock that does not jump when the system
    // time is set. A time-out of 10, for example, would give 25 seconds.
    auto deadline = Clock::now() + std::chrono::seconds(RequestServer::kTimeoutSec * 2 + 5);
    eng::Director* director = eng::Director::getInstance();
    // One frame runs even when nothing is pending, so a line that only changes settings still gets
    // a frame.
    director->mainLoop(1.0f / 60.0f);
    // At the deadline the loop ends even with requests outstanding, and the script goes on with
    // its next line.
    while (RequestServer::getInstance()->getPendingCount() > 0 && Clock::now() < deadline) {
        eng::HttpClient::getInstance()->waitForFinishedReply(0.05);
        director->mainLoop(1.0f / 60.0f);
    }
}

}  // namespace

int NetProbe::runText(const std::string& text, const std::string& name, std::ostream& out,
                      std::ostream& err, std::ostream* copy) {
    // Script lines, each a list of commands, each a list of words.
    std::vector<std::vector<std::vector<std::string>>> lines;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Cuts the comment off; without a '#' the whole line is kept. The sign also counts inside
        // a word, so "set k a#b" stores "a".
        line = line.substr(0, line.find('#'));
        std::vector<std::vector<std::string>> commands;
        size_t start = 0;
        while (start <= line.size()) {
            // The separator needs a blank on both sides, so a value may contain ';'. In "download
            // ; arenaList" it is found at 8 and the next command starts at 11.
            size_t end = line.find(" ; ", start);
            std::vector<std::string> words = split(line.substr(start, end - start));
            if (!words.empty()) commands.push_back(std::move(words));
            if (end == std::string::npos) break;
            start = end + 3;
        }
        for (const auto& words : commands) {
            std::string reason = check(words);
            if (!reason.empty()) {
                err << name << ":" << number << ": " << reason << "\n";
                // Checking happens before anything is played, so an error on the last line means
                // that no command has run. The reported number counts blank and comment lines too.
                return 2;
            }
        }
        if (!commands.empty()) lines.push_back(std::move(commands));
    }
    NetLog log;
    log.addStream(&out);
    if (copy != nullptr) log.addStream(copy);
    RequestServer::setListener(&log);
    for (const auto& commands : lines) {
        // Commands on one line are all started before the wait, so their requests can be
        // outstanding together; put them on separate lines to run them one after the other.
        for (const auto& words : commands) play(words);
        settle();
    }
    // The log is a local object, so it has to be detached before this function returns, or the
    // client would keep a pointer to a destroyed listener.
    RequestServer::setListener(nullptr);
    out.flush();
    return 0;
}

int NetProbe::run(const std::string& file, std::ostream& out, std::ostream& err,
                  std::ostream* copy) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err << file << ": cannot be read\n";
        return 2;
    }
    std::ostringstream text;
    // An empty file yields an empty text, which runText plays as a script without commands and
    // answers with 0.
    text << in.rdbuf();
    return runText(text.str(), file, out, err, copy);
}
