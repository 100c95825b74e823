/*
 * Turns text header lines and commands into skill settings and actions for a battle under test,
 * and reports what happens as lines of JSON. Header lines are parsed into members first, then
 * applyStore writes them to the player's store before the battle reads it. Commands are parsed
 * into a list and played later by index, after attach has hooked this object to the skill bar and
 * the board. The callbacks print their events, and three of them also advance counters that play
 * compares to learn that a press was refused, announced or used up. Fairy headers must be parsed
 * before the skill commands that name them.
 */
#include "game/battle/BattleProbeSkills.h"

#include "engine/core/Director.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Button.h"
#include "game/battle/GameScene.h"
#include "game/online/RequestServer.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"

#include <charconv>  // from_chars reads the numbers of a line
#include <cstdio>    // snprintf for the seconds of an interval
#include <ostream>
#include <utility>

namespace {

// Limit for one wait in play, counted in stepped time: each step call adds kStepSec, so 30 seconds
// is about 1800 frames. A press can spend this limit twice, once waiting for the button and once
// for the outcome.
constexpr float kPressLimitSec = 30.0f;
constexpr float kStepSec = 1.0f / 60.0f;
// The rank of the probe's arena opponent in the arena list.
constexpr int kArenaRank = 1;
// Indexed by colour number 1 to 4, with '?' at 0 for anything else. This is a plain array without
// a terminator, so it must not be used as a C string. Its order must match colourOf.
constexpr char kColourLetters[5] = {'?', 'B', 'G', 'Y', 'R'};

// Returns 0 for an unknown word, which parseCommand treats as malformed. Matching is exact, so a
// lower-case "b" is refused.
int colourOf(const std::string& word) {
    if (word == "B") return 1;
    if (word == "G") return 2;
    if (word == "Y") return 3;
    if (word == "R") return 4;
    return 0;
}

// Fairy numbers run through the four colours in turn, so the remainder gives the colour, with 4
// standing in for 0. Fairy 7 gives 3 and fairy 8 gives 4. The result also serves as the slot
// number.
int colourOfFairy(int number) {
    return number % 4 == 0 ? 4 : number % 4;
}

// Succeeds only if the whole word is consumed: "12" and "-3" pass, while "12x", "+3", an empty
// word and a number too large for long fail. Range checks are left to the caller.
bool wholeNumber(const std::string& word, long& value) {
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    return error == std::errc() && stop == end && !word.empty();
}

// The range check sends any colour outside 1 to 4 to '?', so an unexpected number from a callback
// cannot index past the table.
std::string letter(int colour) {
    return std::string(1, kColourLetters[colour >= 1 && colour <= 4 ? colour : 0]);
}

// A JSON string of plain text (labels and names hold no control characters).
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

BattleProbeSkills::BattleProbeSkills(std::function<std::ostream&()> line)
    : m_line(std::move(line)) {}

// The line must hold at least one word, because the first is read unchecked. reason must arrive
// empty, since the arena branch tests it to decide whether to go on. A malformed line still
// returns true: the verb was recognised, and reason carries the failure.
bool BattleProbeSkills::parseHeader(const std::vector<std::string>& words, std::string& reason) {
    const std::string& verb = words.front();
    long value[3] = {0, 0, 0};
    if (verb == "fairy") {
        if (words.size() != 3 || !wholeNumber(words[1], value[0]) ||
            !wholeNumber(words[2], value[1])) {
            reason = "'fairy' takes a fairy number and a level";
        } else if (value[0] < 1 || value[0] > 16) {
            reason = "unknown fairy " + words[1] + " (fairies are 1 to 16)";
        } else if (value[1] < 0 || value[1] > 1000) {
            reason = "level " + words[2] + " is not a fairy level";
        } else {
            // The slot comes from the fairy's colour, not from the order of the lines. "fairy 7 3"
            // fills slot 3, index 2, with level 3, and a later "fairy 11 5" replaces it because 11
            // has the same colour.
            const int slot = colourOfFairy(static_cast<int>(value[0]));
            m_fairy[slot - 1] = static_cast<int>(value[0]);
            m_fairyLevel[slot - 1] = static_cast<int>(value[1]);
        }
        return true;
    }
    if (verb == "autorelease" || verb == "reveal") {
        if (words.size() != 2 || (words[1] != "on" && words[1] != "off")) {
            reason = "'" + verb + "' takes on or off";
        } else {
            (verb == "reveal" ? m_reveal : m_autoRelease) = words[1] == "on";
        }
        return true;
    }
    if (verb == "props") {
        // ok stops the loop at the first bad word, and it starts false on a wrong word count, so
        // words[i + 1] is never read past the end.
        bool ok = words.size() == 4;
        for (size_t i = 0; ok && i < 3; ++i) {
            ok = wholeNumber(words[i + 1], value[i]) && value[i] >= 0 && value[i] <= 100000;
        }
        if (!ok) {
            reason = "'props' takes three counts (energy, refresh, mushroom)";
        } else {
            // Members change only after all three counts have passed, so a malformed line leaves
            // earlier values alone. The index order energy, refresh, mushroom is the type number
            // applyStore passes on.
            m_hasProps = true;
            for (int i = 0; i < 3; ++i) m_props[i] = static_cast<int>(value[i]);
        }
        return true;
    }
    if (verb == "diamonds") {
        if (words.size() != 2 || !wholeNumber(words[1], value[0]) || value[0] < 0 ||
            value[0] > 100000000) {
            reason = "'diamonds' takes one count";
        } else {
            // Zero is a real request here and differs from the initial -1, which makes applyStore
            // leave the stored diamonds alone.
            m_diamonds = static_cast<int>(value[0]);
        }
        return true;
    }
    if (verb == "arena") {
        long number[5] = {0, 0, 0, 0, 0};
        bool ok = words.size() == 6;
        for (size_t i = 0; ok && i < 5; ++i) ok = wholeNumber(words[i + 1], number[i]);
        if (!ok) {
            reason = "'arena' takes a level and four fairy numbers (0 for none)";
        } else if (number[0] < 1 || number[0] > 50) {
            // A level of at least 1 lets m_arenaLevel double as the mark that an arena was given,
            // which the duplicate check below relies on.
            reason = "arena level " + words[1] + " is outside 1 to 50";
        } else if (m_arenaLevel != 0) {
            reason = "the arena is given twice";
        } else {
            // Each fairy must stand in the slot of its own colour. "arena 10 5 0 7 0" passes,
            // since 5 belongs to slot 1 and 7 to slot 3, while a 5 in the second place is refused.
            // The loop ends at the first error.
            for (int slot = 1; slot <= 4 && reason.empty(); ++slot) {
                const long fairy = number[slot];
                if (fairy < 0 || fairy > 16) {
                    reason = "unknown fairy " + words[slot + 1] + " (fairies are 1 to 16, 0 none)";
                } else if (fairy != 0 && colourOfFairy(static_cast<int>(fairy)) != slot) {
                    reason = "fairy " + words[slot + 1] + " is not of slot " +
                             std::to_string(slot) + "'s colour";
                }
                m_arenaFairy[slot - 1] = static_cast<int>(fairy);
            }
            // The level is stored last and only when all four slots passed. Slots already copied
            // from a bad line have no effect, because applyStore looks at them only when the level
            // is above 0.
            if (reason.empty()) m_arenaLevel = static_cast<int>(number[0]);
        }
        return true;
    }
    return false;
}

// Returns false for an unknown verb. A malformed command returns true with reason set, leaves id
// untouched and is not added to the list, so id may be used only when reason stayed empty.
bool BattleProbeSkills::parseCommand(const std::vector<std::string>& words, int& id,
                                     std::string& reason) {
    const std::string& verb = words.front();
    Command command;
    // Rebuilds the line with single spaces between words; printState echoes this text so that a
    // state line can be matched to its command.
    for (size_t i = 0; i < words.size(); ++i) command.text += (i ? " " : "") + words[i];
    long value = 0;
    if (verb == "power") {
        command.kind = Command::Kind::kPower;
        command.colour = words.size() == 3 ? colourOf(words[1]) : 0;
        // The colour test comes first: it is 0 unless there are exactly three words, which keeps
        // words[2] from being read on a shorter line. Negative amounts down to -1000 are accepted.
        if (command.colour == 0 || !wholeNumber(words[2], value) || value < -1000 || value > 1000) {
            reason = "'power' takes a colour (B G Y R) and an amount";
            return true;
        }
        command.amount = static_cast<int>(value);
    } else if (verb == "press" || verb == "seal") {
        command.kind = verb == "press" ? Command::Kind::kPress : Command::Kind::kSeal;
        command.colour = words.size() == 2 ? colourOf(words[1]) : 0;
        if (command.colour == 0) {
            reason = "'" + verb + "' takes a colour (B G Y R)";
            return true;
        }
    } else if (verb == "skill") {
        command.kind = Command::Kind::kSkill;
        if (words.size() != 2 || !wholeNumber(words[1], value) || value < 1 || value > 16) {
            reason = "'skill' takes a fairy number 1 to 16";
            return true;
        }
        command.colour = colourOfFairy(static_cast<int>(value));
        // Compares the exact fairy and not only its colour. With "fairy 7 3" given, "skill 7"
        // passes but "skill 11" is refused, although both belong to slot 3.
        if (m_fairy[command.colour - 1] != value) {
            reason =
                "skill " + words[1] + " is not in the line-up (add 'fairy " + words[1] + " L')";
            return true;
        }
    } else if (verb == "prop") {
        command.kind = Command::Kind::kProp;
        if (words.size() != 2 || (words[1] != "energy" && words[1] != "refresh" &&
                                  words[1] != "mushroom" && words[1] != "quick")) {
            reason = "'prop' takes energy, refresh, mushroom or quick";
            return true;
        }
        command.prop = words[1];
    } else {
        return false;
    }
    // The id is the index the command is about to get, so it must be taken before push_back.
    // Commands are never removed, which keeps earlier ids valid.
    id = static_cast<int>(m_commands.size());
    m_commands.push_back(command);
    return true;
}

// Slots without a fairy line, props and diamonds keep their stored values unless the header set
// them. The two switches are written on every call, with their defaults if no line named them.
void BattleProbeSkills::applyStore() const {
    for (int slot = 1; slot <= 4; ++slot) {
        const int number = m_fairy[slot - 1];
        if (number == 0) continue;
        // The store identifies fairies by 100000 plus the number, so fairy 7 becomes 100007. The
        // arena opponent below uses the same form.
        const int fairyId = 100000 + number;
        UserDataManager::setUserFairyId(slot, fairyId);
        // Level 0 places the fairy in its slot but marks it as not owned, and no level is written
        // for it.
        UserDataManager::setUserHadFairy(fairyId, m_fairyLevel[slot - 1] > 0);
        if (m_fairyLevel[slot - 1] > 0) {
            UserDataManager::setUserFairyLevel(fairyId, m_fairyLevel[slot - 1]);
        }
    }
    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->setBoolForKey("IsAutoReleaseSkill", m_autoRelease);
    // "reveal on", which is also the default, is stored as true under this key.
    store->setBoolForKey("IsSkillClose", m_reveal);
    if (m_hasProps) {
        for (int type = 0; type < 3; ++type) {
            // The value passed is the wanted count minus the stored one, not the count itself:
            // wanting 5 with 2 in store passes 3. The diamonds below are handled the same way.
            UserDataManager::setUserProNumber(
                type, m_props[type] - UserDataManager::getUserProNumber(type));
        }
    }
    if (m_diamonds >= 0) {
        UserDataManager::setUserDiamond(m_diamonds - UserDataManager::getUserDiamond(), false);
    }
    if (m_arenaLevel > 0) {
        // The opponent as the arena list delivers it, at the rank the player challenges.
        arenaRankData opponent;
        opponent.name = "probe";
        opponent.uId = "probe-opponent";
        opponent.level = m_arenaLevel;
        for (int slot = 1; slot <= 4; ++slot) {
            const int fairy = m_arenaFairy[slot - 1];
            // An empty slot keeps id 0 and level 0 instead of becoming 100000. The fairies that
            // are present all take the opponent's own level.
            opponent.fairyIds[slot - 1] = fairy == 0 ? 0 : 100000 + fairy;
            opponent.fairyLevels[slot - 1] = fairy == 0 ? 0 : m_arenaLevel;
        }
        // The opponent and the challenged rank must use the same rank, so that the rank stored as
        // challenged is the one this opponent was put at.
        RequestServer::getInstance()->setArenaRankData(kArenaRank, opponent);
        UserXmlEncryption::setUserDataIntegerForKey("challengeRank", kArenaRank);
    }
}

// Either layer may be null and is then skipped. The pointers are kept for detach, which calls
// through them, so detach has to run while both layers still exist.
void BattleProbeSkills::attach(GameScene* scene) {
    m_skills = scene->getSkillLayer();
    m_board = scene->getPlayerBoard();
    if (m_skills != nullptr) m_skills->setWatcher(this);
    if (m_board != nullptr) m_board->setSkillWatcher(this);
}

void BattleProbeSkills::detach() {
    if (m_skills != nullptr) m_skills->setWatcher(nullptr);
    if (m_board != nullptr) m_board->setSkillWatcher(nullptr);
    m_skills = nullptr;
    m_board = nullptr;
}

// id must come from a successful parseCommand, as it indexes the list unchecked. The wait for an
// outcome depends on callbacks, so attach must have been called, and onSkill must reach this
// object from the scene's observer. If either layer is missing, nothing is played and no state
// line is printed.
void BattleProbeSkills::play(int id, GameScene* scene, const std::function<void()>& step) {
    const Command& command = m_commands[static_cast<size_t>(id)];
    SkillLayer* skills = scene->getSkillLayer();
    BoardLayer* board = scene->getPlayerBoard();
    if (skills == nullptr || board == nullptr) return;
    auto touch = [&](eng::ui::Widget* button) {
        if (button == nullptr) return;
        // A press during the bar's short touch lock would be lost: wait for the button first.
        for (float t = 0.0f; t < kPressLimitSec && !button->isEnabled(); t += kStepSec) step();
        const eng::Size size = button->getContentSize();
        // The centre is computed in the button's own space and converted to world space, which is
        // what the touch queue is given. Began and ended go out in separate frames, so the button
        // sees a press and then a release.
        const eng::Vec2 point = button->convertToWorldSpace({size.width / 2, size.height / 2});
        eng::Director::getInstance()->queueTouchBegan(0, point);
        step();
        eng::Director::getInstance()->queueTouchEnded(0, point);
        step();
    };
    // Copied before anything is pressed, because the callbacks can already fire during the frames
    // that touch steps through. Taken afterwards, the copies would hide such an event and the wait
    // would run to its limit.
    const int refused = m_refused;
    const int announced = m_announced;
    const int propsUsed = m_propsUsed;
    // Power and seal act directly on the skill bar and clear this, so their state is printed
    // without stepping a frame.
    bool waits = true;
    switch (command.kind) {
        case Command::Kind::kPower:
            skills->addEnergy(command.amount, {}, static_cast<ELE_TYPE>(command.colour));
            waits = false;
            break;
        case Command::Kind::kSeal:
            skills->sealFairySlot(command.colour);
            waits = false;
            break;
        case Command::Kind::kSkill:
            // Adds 100 energy before the press, whereas "press" uses whatever power the slot
            // already has.
            skills->addEnergy(100, {}, static_cast<ELE_TYPE>(command.colour));
            touch(skills->getSkillButton(command.colour));
            break;
        case Command::Kind::kPress:
            touch(skills->getSkillButton(command.colour));
            break;
        case Command::Kind::kProp:
            touch(skills->getNamedButton(command.prop));
            break;
    }
    if (waits) {
        const bool isProp = command.kind == Command::Kind::kProp;
        // A refusal ends the wait at once. Otherwise the skill must be announced, or the prop
        // used, and the board must have settled with the scene unpaused, so that the printed state
        // is the one after the effects. If none of this happens, the time limit ends the wait and
        // the state is printed anyway.
        for (float t = 0.0f; t < kPressLimitSec; t += kStepSec) {
            if (m_refused != refused) break;
            const bool done = isProp ? m_propsUsed != propsUsed : m_announced != announced;
            if (done && board->isSettled() && !scene->isGameScenePaused()) break;
            step();
        }
    }
    printState(command, scene);
}

// Relies on play having checked that the skill layer exists. m_line is called once because each
// call starts a new JSON line; the rest is appended to the stream it returned.
void BattleProbeSkills::printState(const Command& command, GameScene* scene) {
    SkillLayer* skills = scene->getSkillLayer();
    std::ostream& out = m_line();
    out << "\"command\":" << quoted(command.text) << ",\"power\":[";
    for (int colour = 1; colour <= 4; ++colour) {
        out << (colour > 1 ? "," : "") << skills->getPower(static_cast<ELE_TYPE>(colour));
    }
    out << "],\"locked\":[";
    for (int slot = 1; slot <= 4; ++slot) {
        out << (slot > 1 ? "," : "") << (skills->isSlotLocked(slot) ? "true" : "false");
    }
    out << "],\"hud\":{";
    // Pairs of the key printed and the label name asked for; only hp differs, being read from the
    // label "bloodPer".
    const std::pair<const char*, const char*> labels[6] = {{"gold", "gold"}, {"diamond", "diamond"},
                                                           {"wave", "wave"}, {"score", "score"},
                                                           {"time", "time"}, {"hp", "bloodPer"}};
    bool first = true;
    for (const auto& [key, name] : labels) {
        out << (first ? "" : ",") << "\"" << key << "\":" << quoted(skills->getLabelText(name));
        first = false;
    }
    // The first brace closes hud and the second closes the object that m_line opened.
    out << "}}\n";
}

void BattleProbeSkills::watch(const GameScene& scene) {
    const float interval = scene.getOpponentMoveInterval();
    // Exact comparison works because the value is compared with its own earlier copy. The member
    // starts at 0, so an interval of 0 before the fight prints nothing.
    if (interval == m_opponentInterval) return;
    m_opponentInterval = interval;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(interval));
    m_line() << "\"event\":\"opponentInterval\",\"seconds\":" << seconds << "}\n";
}

void BattleProbeSkills::onSkill(int skill) {
    // Lets play see that a pressed skill was announced. Any skill counts, not only the one the
    // command asked for.
    ++m_announced;
    m_line() << "\"event\":\"skill\",\"skill\":" << skill << "}\n";
}

void BattleProbeSkills::onFlag(const char* name, int value) {
    const std::string text(name);
    // These two flags carry a number and are printed as one; every other flag is printed as true
    // or false, so a value of 2 comes out as true. The name is written without escaping and must
    // hold no quotes or backslashes.
    const bool isCount = text == "bulletCapA" || text == "bulletCapB";
    m_line() << "\"event\":\"flag\",\"name\":\"" << name << "\",\"value\":"
             << (isCount ? std::to_string(value)
                 : value ? "true"
                         : "false")
             << "}\n";
}

void BattleProbeSkills::onWallHeal(int amount, int hp) {
    m_line() << "\"event\":\"wallHeal\",\"amount\":" << amount << ",\"hp\":" << hp << "}\n";
}

void BattleProbeSkills::onShield(bool on) {
    m_line() << "\"event\":\"shield\",\"on\":" << (on ? "true" : "false") << "}\n";
}

void BattleProbeSkills::onMonsterEffect(int monster, int skill, const char* effect) {
    m_line() << "\"event\":\"monsterEffect\",\"monster\":" << monster << ",\"skill\":" << skill
             << ",\"effect\":\"" << effect << "\"}\n";
}

void BattleProbeSkills::onSkillPower(int colour, int power) {
    m_line() << "\"event\":\"power\",\"colour\":\"" << letter(colour) << "\",\"power\":" << power
             << "}\n";
}

void BattleProbeSkills::onSkillFull(int colour) {
    m_line() << "\"event\":\"full\",\"colour\":\"" << letter(colour) << "\"}\n";
}

void BattleProbeSkills::onSkillRefused(const std::string& button) {
    // Ends the wait in play for skills and props alike.
    ++m_refused;
    m_line() << "\"event\":\"refused\",\"button\":" << quoted(button) << "}\n";
}

void BattleProbeSkills::onSkillRelease(int skill, const char* result) {
    m_line() << "\"event\":\"release\",\"skill\":" << skill << ",\"result\":\"" << result
             << "\"}\n";
}

void BattleProbeSkills::onSkillProp(const char* prop, int left) {
    // Counted apart from announced skills, since a prop command waits for this counter and ignores
    // m_announced.
    ++m_propsUsed;
    m_line() << "\"event\":\"prop\",\"prop\":\"" << prop << "\",\"left\":" << left << "}\n";
}

void BattleProbeSkills::onOpponentHp(int hp, int total) {
    m_line() << "\"event\":\"opponentHp\",\"hp\":" << hp << ",\"total\":" << total << "}\n";
}

void BattleProbeSkills::onOpponentCharge(int colour, int charge) {
    m_line() << "\"event\":\"opponentCharge\",\"colour\":\"" << letter(colour)
             << "\",\"charge\":" << charge << "}\n";
}

void BattleProbeSkills::onRevealPause(bool paused) {
    m_line() << "\"event\":\"" << (paused ? "pause" : "resume") << "\"}\n";
}

// Each gem is written as row, column, type, so two gems might give [[2,3,1],[2,4,1]]. An empty
// list gives [], which is still valid JSON.
void BattleProbeSkills::onSkillGems(int skill, bool converted, const std::vector<TakenGem>& gems) {
    std::ostream& out = m_line();
    out << "\"event\":\"" << (converted ? "convert" : "detonate") << "\",\"skill\":" << skill
        << ",\"gems\":[";
    for (size_t i = 0; i < gems.size(); ++i) {
        out << (i ? "," : "") << "[" << gems[i].row << "," << gems[i].col << "," << gems[i].type
            << "]";
    }
    out << "]}\n";
}

void BattleProbeSkills::onSkillPending(int skill, int count) {
    m_line() << "\"event\":\"pending\",\"skill\":" << skill << ",\"count\":" << count << "}\n";
}

void BattleProbeSkills::onRedMarks(int count) {
    // Repeated counts are dropped. The member starts at -1, so a first count of 0 is still
    // printed.
    if (count == m_redMarks) return;
    m_redMarks = count;
    m_line() << "\"event\":\"redMarks\",\"count\":" << count << "}\n";
}
