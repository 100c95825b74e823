#include "game/battle/GameScene.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "game/app/SoundManger.h"
#include "game/battle/SkillLayer.h"
#include "game/board/BoardLayer.h"

GameScene* GameScene::create(int copyId, bool isMineral, bool isArena, bool isBoss) {
    auto* scene = new GameScene();
    if (!scene->initWithStage(copyId, isMineral, isArena, isBoss)) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool GameScene::initWithStage(int copyId, bool isMineral, bool isArena, bool isBoss) {
    if (!eng::Scene::init()) return false;
    m_copyId = copyId;
    m_isMineral = isMineral;
    m_isArena = isArena;
    m_isBoss = isBoss;
    return true;
}

void GameScene::setPlayerBoard(BoardLayer* board) {
    if (m_playerBoard != nullptr && m_playerBoard != board) m_playerBoard->removeFromParent();
    m_playerBoard = board;
    if (board != nullptr && board->getParent() == nullptr) addChild(board);
}

void GameScene::setSkillLayer(SkillLayer* skills) {
    if (m_skillLayer != nullptr && m_skillLayer != skills) m_skillLayer->removeFromParent();
    m_skillLayer = skills;
    if (skills != nullptr && skills->getParent() == nullptr) addChild(skills, 3);
}

void GameScene::onCombo(int count, bool) {
    m_sceneComboCount = count;
    const int sound = count <= 1 ? count : (count < 10 ? count : 10);
    SoundManger::getInstance()->playEffect("combo" + std::to_string(sound) + ".mp3");
}

eng::Action* GameScene::getShakeAction() {
    const eng::Vec2 steps[8] = {{-6, -10}, {12, 20},  {-12, -20}, {6, 10},
                                {6, -10},  {-12, 20}, {12, -20},  {-6, 10}};
    const float durations[8] = {0.015f, 0.03f, 0.03f, 0.015f, 0.015f, 0.03f, 0.03f, 0.015f};
    std::vector<eng::FiniteTimeAction*> moves;
    for (int i = 0; i < 8; ++i) moves.push_back(eng::MoveBy::create(durations[i], steps[i]));
    return eng::Repeat::create(eng::Sequence::create(moves), 3);
}

void GameScene::onGemExplode(const GemRemoveReport& report, int, BoardLayer*, int, int, int) {
    if (m_gameOver) return;
    // Score per list: a base by kind, raised by the chain length of the wave.
    static constexpr float kBaseScore[8] = {50, 80, 120, 160, 50, 80, 120, 160};
    static constexpr float kFactor[6] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    const float factor =
        m_sceneComboCount >= 0 && m_sceneComboCount <= 5 ? kFactor[m_sceneComboCount] : 1.0f;
    for (const auto& [key, gems] : report) {
        if (gems.empty() || key < REMOVE_MATCH || key > REMOVE_MERGE_HYPERCUBE) continue;
        m_score += kBaseScore[key] * (1.0f + factor);
    }
    m_sceneComboCount = 0;
}

void GameScene::onExplosiveCombo() {
    runAction(getShakeAction());
    SoundManger::getInstance()->playEffect("bomb.mp3");
}

void GameScene::onRowColumnRemoveCombo() {
    runAction(getShakeAction());
    SoundManger::getInstance()->playEffect("tenline.mp3");
}

void GameScene::onHypercubeCombo() {
    runAction(getShakeAction());
    SoundManger::getInstance()->playEffect("lightball.mp3");
}

void GameScene::onClearUserUserRemoveGemTime() {
    // Resets the scene's two removal timers; nothing in the battle reads them.
}

void GameScene::onMonsterAttackWall(MonsterNode*, int damage, bool) {
    eng::log("GameScene: the wall takes %d damage, but this battle has no wall", damage);
}

void GameScene::gameWin(bool forced) {
    if (m_endHandled) return;
    m_gameOver = true;
    m_gameWon = true;
    // A busy board finishes its chain first and then calls gameWin(true).
    if (m_playerBoard != nullptr && m_playerBoard->isBusy() && !forced) return;
    m_endHandled = true;
    eng::log("GameScene: stage %d won", m_copyId);
}

void GameScene::gameLose() {
    m_gameOver = true;
    if (m_endHandled) return;
    m_endHandled = true;
    eng::log("GameScene: stage %d lost", m_copyId);
}

void GameScene::addNoviceGuide(float) {
    ++m_guideStep;
    eng::log("GameScene: tutorial step %d has no battle guide to show", m_guideStep);
}
