/*
 * Turns each board callback into an in-memory record, filled with or without a stream, and a JSON
 * line when m_json is set. The text in calls is what count() searches, so changing an entry's
 * wording changes what count() finds. gameWin() and gameLose() also move the end state: m_gameOver
 * and m_gameWon answer the getters, while m_endHandled makes the first finished result final.
 */
#include "game/board/BoardRecorder.h"

#include "engine/base/Log.h"
#include "game/board/BoardLayer.h"

#include <ostream>

// The stream is attached after init() succeeds. The result is autoreleased, so a caller that keeps
// it must retain it or hand it to an owner.
BoardRecorder* BoardRecorder::create(std::ostream* json) {
    auto* recorder = new BoardRecorder();
    if (!recorder->init()) {
        delete recorder;
        return nullptr;
    }
    recorder->m_json = json;
    recorder->autorelease();
    return recorder;
}

// The previous board is detached before the pointer is replaced; setting the same board again
// skips that step. Null detaches the current board and leaves none. A board that already has a
// parent stays under it.
void BoardRecorder::setPlayerBoard(BoardLayer* board) {
    if (m_playerBoard != nullptr && m_playerBoard != board) m_playerBoard->removeFromParent();
    m_playerBoard = board;
    if (board != nullptr && board->getParent() == nullptr) addChild(board);
}

void BoardRecorder::startBattleClock() {
    m_battleClockRunning = true;
    schedule([this](float) { ++m_gameTime; }, 1.0f, "battleClock");
}

// Compares whole entries: "onCombo 2" does not count "onCombo 2 cascade".
int BoardRecorder::count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call ? 1 : 0;
    return n;
}

// name goes out without JSON escaping, so pass plain words without quotes or backslashes.
void BoardRecorder::writeCall(const char* name) {
    if (m_json != nullptr) *m_json << "{\"call\":\"" << name << "\"}\n";
}

void BoardRecorder::onCombo(int count, bool cascade) {
    calls.push_back("onCombo " + std::to_string(count) + (cascade ? " cascade" : ""));
    if (m_json != nullptr) {
        *m_json << "{\"call\":\"onCombo\",\"count\":" << count
                << ",\"cascade\":" << (cascade ? "true" : "false") << "}\n";
    }
}

void BoardRecorder::onGemExplode(const GemRemoveReport& report, int multiplier, BoardLayer*,
                                 int explosiveCount, int rowColumnCount, int hypercubeCount) {
    calls.push_back("onGemExplode");
    Explosion wave;
    wave.multiplier = multiplier;
    wave.explosive = explosiveCount;
    wave.rowColumn = rowColumnCount;
    wave.hypercube = hypercubeCount;
    // Gems are copied as plain numbers {row, col, type}, so the record keeps this wave's values
    // even if the gem objects change later. Each gem must be non-null.
    for (const auto& [key, gems] : report) {
        auto& list = wave.report[key];
        for (const auto& gem : gems) list.push_back({gem->row, gem->col, gem->type});
    }
    explosions.push_back(wave);
    // The wave is already stored here, so explosions is filled without a stream too.
    if (m_json == nullptr) return;
    std::ostream& out = *m_json;
    out << "{\"call\":\"onGemExplode\",\"report\":[";
    bool firstList = true;
    for (const auto& [key, gems] : wave.report) {
        out << (firstList ? "" : ",") << "{\"key\":" << static_cast<int>(key) << ",\"gems\":[";
        firstList = false;
        bool firstGem = true;
        for (const auto& gem : gems) {
            out << (firstGem ? "" : ",") << "[" << gem[0] << "," << gem[1] << "," << gem[2] << "]";
            firstGem = false;
        }
        out << "]}";
    }
    out << "],\"multiplier\":" << multiplier << ",\"explosive\":" << explosiveCount
        << ",\"rowColumn\":" << rowColumnCount << ",\"hypercube\":" << hypercubeCount << "}\n";
}

void BoardRecorder::onExplosiveCombo() {
    calls.push_back("onExplosiveCombo");
    writeCall("onExplosiveCombo");
}

void BoardRecorder::onRowColumnRemoveCombo() {
    calls.push_back("onRowColumnRemoveCombo");
    writeCall("onRowColumnRemoveCombo");
}

void BoardRecorder::onHypercubeCombo() {
    calls.push_back("onHypercubeCombo");
    writeCall("onHypercubeCombo");
}

// Leaves no entry in calls, so count() returns 0 for this name; read clearTimeCalls instead.
void BoardRecorder::onClearUserUserRemoveGemTime() {
    ++clearTimeCalls;
    writeCall("onClearUserUserRemoveGemTime");
}

// The text entry is the same for every attacker. In JSON, a null monster with flag false becomes
// "wallBeAttacked", and any other pair becomes "onMonsterAttackWall".
void BoardRecorder::onMonsterAttackWall(MonsterNode* monster, int damage, bool flag) {
    calls.push_back("onMonsterAttackWall " + std::to_string(damage));
    wallDamages.push_back(damage);
    if (m_json == nullptr) return;
    if (monster == nullptr && !flag) {
        // The board's virus strike, which the battle turns into a hit on the wall's lane 1.
        *m_json << "{\"call\":\"wallBeAttacked\",\"damage\":" << damage << ",\"lane\":1}\n";
        return;
    }
    *m_json << "{\"call\":\"onMonsterAttackWall\",\"damage\":" << damage
            << ",\"skill\":" << (flag ? "true" : "false") << "}\n";
}

void BoardRecorder::onHazardEvent(const BoardHazardEvent& event) {
    hazardEvents.push_back(event.toJson());
    if (m_json != nullptr && m_writesHazardEvents) *m_json << hazardEvents.back() << "\n";
}

// With a busy player board, gameWin(false) sets the game-over and won flags but leaves the end
// open; the later gameWin(true) gets past the busy check and closes it. Both calls are recorded.
void BoardRecorder::gameWin(bool forced) {
    calls.push_back(forced ? "gameWin forced" : "gameWin");
    if (m_json != nullptr) {
        *m_json << "{\"call\":\"gameWin\",\"forced\":" << (forced ? "true" : "false") << "}\n";
    }
    // After a handled loss a win is still recorded but changes no flag, so isGameWon() does not
    // turn true.
    if (m_endHandled) return;
    m_gameOver = true;
    m_gameWon = true;
    // A busy board finishes its chain first and then calls gameWin(true).
    if (m_playerBoard != nullptr && m_playerBoard->isBusy() && !forced) return;
    m_endHandled = true;
    eng::log("BoardRecorder: stage %d won", m_copyId);
}

// Sets m_gameOver even when the end was already handled, and leaves m_gameWon as it was.
void BoardRecorder::gameLose() {
    calls.push_back("gameLose");
    writeCall("gameLose");
    m_gameOver = true;
    if (m_endHandled) return;
    m_endHandled = true;
    eng::log("BoardRecorder: stage %d lost", m_copyId);
}

// The delay is ignored: the guide step advances at once, from 1 to 2 on the first call.
void BoardRecorder::addNoviceGuide(float) {
    calls.push_back("addNoviceGuide");
    writeCall("addNoviceGuide");
    ++m_guideStep;
}
