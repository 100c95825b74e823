/*
 * Brings monsters into the battle, takes them out again and picks the one to aim at. Waves,
 * challenge bosses and summoned soldiers all go through spawnMonster, which settles the id, adds
 * the node to the living list and counts it in its wave. The caller then gives it a lane and an
 * end position and starts it after a delay. On death, onMonsterDead undoes the count and moves the
 * node from the living list into a pool, where it stays a hidden child of the layer until the pool
 * is trimmed.
 */
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/battle/GameScene.h"
#include "game/battle/MonsterLayer.h"
#include "game/battle/MonsterNode.h"
#include "game/battle/SkillLayer.h"
#include "game/content/DataPool.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"

#include <array>
#include <cstdlib>  // lrand48
#include <utility>

namespace {

constexpr int kSummonedSoldier = 17;
constexpr size_t kPoolLimit = 100;
// When the pool reaches 101 nodes, the 51 oldest are freed together and 50 stay. Must not exceed
// kPoolLimit + 1, or trimming would run past the end of the pool.
constexpr size_t kPoolFreeCount = 51;
// File-wide rather than per layer, so the count outlives a MonsterLayer until resetBossWaveCounter
// is called.
int s_bossWaveCounter = 1;

float laneY(int lane, float lift) {
    return static_cast<float>(lane) * MonsterLayer::kLaneHeight + lift;
}

}  // namespace

int MonsterLayer::getBossWaveCounter() {
    return s_bossWaveCounter;
}

void MonsterLayer::resetBossWaveCounter() {
    s_bossWaveCounter = 1;
}

int MonsterLayer::nextRunTimeId(const MonsterData& data) {
    // The first node made from a record keeps the record's id; every further node (a cyclic
    // stage's repeat, a tutorial copy) gets a fresh one, so ids never name two monsters.
    if (data.getId() <= 0 || !m_usedIds.insert(data.getId()).second) return ++m_nextId;
    return data.getId();
}

MonsterNode* MonsterLayer::spawnMonster(const MonsterData& data, const std::string& frame, int z) {
    MonsterData copy = data;
    copy.setId(nextRunTimeId(data));
    // The address of a local is fine here, because the node makes its own copy of the data in
    // init. Later changes must therefore go through the node's getMonsterData, not through the
    // record.
    MonsterNode* node = MonsterNode::create(&copy, frame);
    if (node == nullptr) return nullptr;
    node->setFlippedX(true);
    addMonster(node, z);
    // Pairs with onMonsterGone in onMonsterDead. Monsters whose wave number is 0 or less, or not
    // in m_waves, are not counted on either side.
    if (MonsterDataManager* wave = findWave(copy.getWave())) wave->onMonsterCreated();
    return node;
}

MonsterDataManager* MonsterLayer::findWave(int waveNumber) const {
    if (waveNumber <= 0) return nullptr;
    auto found = m_waves.find(waveNumber);
    return found == m_waves.end() ? nullptr : found->second.get();
}

void MonsterLayer::placeInLane(MonsterNode* node, int lane) {
    const float y = laneY(lane, 20.0f);
    // Starts fully off screen to the left: a frame 100 wide stands at x -75, while a monster
    // counts as on screen from above -50. Start and end share the same y, so the walk runs
    // straight along the lane.
    node->setPosition(-0.75f * node->getContentSize().width, y);
    node->setEndPos({getLaunchLineX() * node->getMonsterData()->getLaunchPosPercent(), y});
    node->getMonsterData()->setRow(lane);
}

// Returns one lane per monster, in the order of the input. The first four get different lanes from
// a shuffle, apart from the fourth-boss case below; from the fifth on, lanes are drawn freely and
// may repeat.
std::vector<int> MonsterLayer::assignLanes(const std::vector<bool>& bosses) {
    std::array<int, 4> lanes = {0, 1, 2, 3};
    for (int i = 3; i >= 1; --i) std::swap(lanes[i], lanes[lrand48() % i]);
    std::vector<int> laneOf(bosses.size(), 0);
    for (size_t i = 0; i < bosses.size(); ++i) {
        if (i >= 4) {
            laneOf[i] = lanes[lrand48() % 4];
            continue;
        }
        laneOf[i] = lanes[i];
        if (!bosses[i] || laneOf[i] != 3) continue;
        // A boss never takes lane 3 among the first four: it trades with the latest earlier
        // monster that is not a boss, else with the next one; a fourth boss after three
        // others takes one of their lanes.
        int trade = -1;
        for (int j = static_cast<int>(i) - 1; j >= 0; --j) {
            if (!bosses[j]) {
                trade = j;
                break;
            }
        }
        if (trade >= 0) {
            // Example: lanes 2, 3, 0, 1 with a boss second. The boss would get 3, so it trades
            // with the first monster: the boss takes 2 and the first one's lane, already handed
            // out, is corrected to 3.
            std::swap(lanes[i], lanes[trade]);
            laneOf[trade] = 3;
            laneOf[i] = lanes[i];
        } else if (i < 3) {
            // All earlier monsters are bosses, so lane 3 is pushed on to the next place. If that
            // one is a boss too, its own turn passes the lane on again.
            std::swap(lanes[i], lanes[i + 1]);
            laneOf[i] = lanes[i];
        } else {
            laneOf[i] = static_cast<int>(lrand48() % 3);
        }
    }
    return laneOf;
}

// Creates all nodes first, then assigns lanes, since assignLanes must know which of them are
// bosses. Each monster finally sets off after its own random delay of 0 to 1.999 seconds, so the
// wave does not march in step.
void MonsterLayer::createNewWaveMonster(MonsterDataManager* manager) {
    if (manager == nullptr) return;
    if (manager->isPause()) m_cleanUp = true;
    const GameScene* scene = getGameScene();
    const bool cyclic = m_copyData.cycle == 1;
    // The comparison is with "greater than", so m_currentWave must already point past the wave
    // being created when this runs.
    const bool lastWave = m_currentWave > getWaveCount();
    std::vector<MonsterData>& records = manager->getMonsterDataList();

    std::vector<MonsterNode*> nodes;
    std::vector<bool> bosses;
    for (MonsterData& record : records) {
        if (record.isBoss()) {
            if (GameScene* game = getGameScene()) game->addBattleText(2);
        }
        // A cyclic stage uses the same records again on the next round, so their health is
        // refilled before the nodes copy them.
        if (cyclic) record.restoreHp();
        const std::vector<std::string> frames = record.getMoveAnimateFrames("", 1);
        MonsterNode* node =
            spawnMonster(record, frames.empty() ? "" : frames.front(), record.isBoss() ? 0 : -1);
        // A node that could not be made is left out of both lists, which keeps nodes and bosses
        // matched by index for the lane assignment.
        if (node == nullptr) continue;
        nodes.push_back(node);
        bosses.push_back(record.isBoss());
    }
    const std::vector<int> lanes = assignLanes(bosses);
    for (size_t i = 0; i < nodes.size(); ++i) placeInLane(nodes[i], lanes[i]);

    const bool tutorial = m_copyId == 2 && lastWave && records.size() >= 2 &&
                          !(scene != nullptr && scene->isMineral()) &&
                          !UserDataManager::getGameResetCopyData();
    if (tutorial) {
        // The tutorial's last wave fills the field: five more of its second monster.
        const std::vector<std::string> frames = records[1].getMoveAnimateFrames("", 1);
        for (int c = 6; c >= 2; --c) {
            MonsterNode* extra = spawnMonster(records[1], frames.empty() ? "" : frames.front(), -1);
            if (extra == nullptr) continue;
            // For c from 6 down to 2 this gives lanes 3, 2, 1, 0 and 1, so every lane gets one
            // extra monster and lane 1 gets two.
            placeInLane(extra, std::abs(3 - c));
            nodes.push_back(extra);
        }
    }
    for (MonsterNode* node : nodes) {
        const float delaySec = static_cast<float>(lrand48() % 2000) / 1000.0f;
        node->runAction(eng::Sequence::create(
            eng::DelayTime::create(delaySec),
            eng::CallFunc::create([node] { node->runMonsterAction(); }), nullptr));
    }
    manager->setAppeared(true);
    // After the last wave of a cyclic stage the count goes back to 1, so the waves begin again.
    if (lastWave && cyclic) {
        m_waveClockSec = -5.0f;
        m_currentWave = 1;
    }
}

// ---- the boss challenge and summons -----------------------------------------------------

void MonsterLayer::startBossSpawner() {
    // The first boss comes at once. Its elapsed time of 0 leaves the wave counter where it is; the
    // bosses from the 5 second timer then move it on.
    addBossMonster(0.0f);
    schedule([this](float dt) { addBossMonster(dt); }, 5.0f, "addBossMonster");
}

void MonsterLayer::addBossMonster(float dtSec) {
    const int id = UserXmlEncryption::getUserDataIntegerForKey("challengeBossId", 0);
    const ConfigMonster& monsters = DataPool::getInstance()->m_configMonster;
    if (!monsters.hasConfigMonsterData(id)) {
        eng::log("MonsterLayer: the challenge boss %d does not exist; no boss comes", id);
        return;
    }
    MonsterData data(monsters.getConfigMonsterData(id), false);
    // The same boss is made again and again, so its id is cleared and nextRunTimeId hands out a
    // new one for each.
    data.setId(0);
    const std::vector<std::string> frames = data.getRestAnimateFrames("", 1);
    MonsterNode* node = spawnMonster(data, frames.empty() ? "" : frames.front(), 0);
    if (node == nullptr) return;
    // Lanes 0 to 2, so a challenge boss does not take lane 3 either, in line with assignLanes.
    const int lane = static_cast<int>(lrand48() % 3);
    const float y = laneY(lane, 50.0f);
    node->setPosition(-0.5f * node->getContentSize().width, y);
    node->setEndPos({getLaunchLineX() * node->getMonsterData()->getLaunchPosPercent(), y});
    node->getMonsterData()->setRow(lane);
    node->scheduleOnce([node](float) { node->runMonsterAction(); }, 0.5f, "addBoss");
    // One step per 5 seconds, cut to a whole number: from 1, a tick of 5.1 seconds gives 2.02, so
    // 2. The fraction is not carried over to the next tick.
    s_bossWaveCounter = static_cast<int>(static_cast<float>(s_bossWaveCounter) + dtSec / 5.0f);
    if (GameScene* scene = getGameScene()) {
        if (SkillLayer* skills = scene->getSkillLayer()) skills->setWave(s_bossWaveCounter, 0);
    }
}

// The soldier appears 100 units before the launch line, fades in for a second and then walks the
// short rest. The lane is used as given, so the caller must pass a valid one. The result is null
// if the monster table has no such record or the node cannot be made.
MonsterNode* MonsterLayer::addSummonedSoldier(int lane) {
    const ConfigMonster& monsters = DataPool::getInstance()->m_configMonster;
    if (!monsters.hasConfigMonsterData(kSummonedSoldier)) {
        eng::log("MonsterLayer: the summoned soldier %d does not exist", kSummonedSoldier);
        return nullptr;
    }
    MonsterData data(monsters.getConfigMonsterData(kSummonedSoldier), isMineralBattle());
    data.setId(0);
    const std::vector<std::string> frames = data.getMoveAnimateFrames("", 1);
    MonsterNode* node = spawnMonster(data, frames.empty() ? "" : frames.front(), -1);
    if (node == nullptr) return nullptr;
    const float x0 = getLaunchLineX();
    const float y = laneY(lane, 20.0f);
    node->setPosition(x0 - 100.0f, y);
    node->setEndPos({x0, y});
    node->getMonsterData()->setRow(lane);
    node->setOpacity(0);
    node->runAction(eng::Sequence::create(
        eng::FadeIn::create(1.0f), eng::CallFunc::create([node] { node->runMonsterAction(); }),
        nullptr));
    return node;
}

void MonsterLayer::addMonster(MonsterNode* node, int z) {
    if (node == nullptr) return;
    m_alive.emplace_back(node);
    addChild(node, z);
}

// ---- death bookkeeping ------------------------------------------------------------------

void MonsterLayer::removeFromAlive(MonsterNode* node) {
    auto found =
        std::find_if(m_alive.begin(), m_alive.end(),
                     [node](const eng::RefPtr<MonsterNode>& n) { return n.get() == node; });
    if (found != m_alive.end()) m_alive.erase(found);
}

void MonsterLayer::onMonsterDead(MonsterNode* node) {
    // The pooled mark makes this run once per node. It is set before setDead, which notifies the
    // scene, so even a call coming back from there returns here.
    if (node == nullptr || node->isPooled()) return;
    // removeFromAlive drops the list's reference further down; this one keeps the node valid until
    // the pool has taken it over.
    eng::RefPtr<MonsterNode> keep(node);
    node->setPooled();
    node->setDead();
    if (node->getMonsterData() != nullptr && node->getMonsterData()->isBoss()) {
        m_skillLauncherId = 0;
        onBossDead();
    }
    // Ends pending fairy timers, burn hits and the monster's tick along with the walk, so nothing
    // more happens to the hidden node.
    node->stopAllActions();
    node->unscheduleAllCallbacks();
    removeFromAlive(node);
    node->setTexture(static_cast<eng::Texture2D*>(nullptr));
    node->setVisible(false);
    if (node->getMonsterData() != nullptr) {
        if (MonsterDataManager* wave = findWave(node->getMonsterData()->getWave())) {
            wave->onMonsterGone();
        }
    }
    m_deadPool.push_back(keep);
    if (m_deadPool.size() > kPoolLimit) {
        // The nodes leave the layer while the pool still holds them; the erase that follows gives
        // up the pool's references.
        for (size_t i = 0; i < kPoolFreeCount; ++i) m_deadPool[i]->removeFromParent();
        m_deadPool.erase(m_deadPool.begin(), m_deadPool.begin() + kPoolFreeCount);
    }
}

void MonsterLayer::onBossDead() {
    unschedule("monsterSkillClock");
}

void MonsterLayer::onMonsterAttack(MonsterNode* node, int damage, bool rebound) {
    if (GameScene* scene = getGameScene()) {
        scene->onMonsterAttackWall(node, damage, rebound);
        return;
    }
    eng::log("MonsterLayer: a monster strikes for %d, but there is no battle scene", damage);
}

void MonsterLayer::setMonsterSituationType(MonsterNode* node, SituationType situation) {
    if (node == nullptr || node->getMonsterData() == nullptr) return;
    MonsterData* data = node->getMonsterData();
    // Keeps the situation to return to. If the monster is already in SITUATION_SKILL, the value
    // saved earlier stays, or a second skill would make it return to the skill state.
    if (data->getSituation() != SITUATION_SKILL) node->setRestoreSituation(data->getSituation());
    data->setSituation(situation);
}

// ---- aiming -----------------------------------------------------------------------------

MonsterNode* MonsterLayer::nearestAimable() const {
    MonsterNode* best = nullptr;
    for (const auto& node : m_alive) {
        if (node->isDead() || !node->isOnScreen() || !node->isAimable()) continue;
        // Monsters walk towards greater x, so the greatest x is the one furthest along. On a tie
        // the earlier one in m_alive stays chosen.
        if (best == nullptr || node->getPositionX() > best->getPositionX()) best = node.get();
    }
    return best;
}

// Spreads shots over the monsters: a chosen one is not aimable again until the round ends. With
// monsters at x 300, 200 and 100, successive calls return them in that order, then 300 again. This
// method resets the counter but does not raise it; that is up to the caller.
MonsterNode* MonsterLayer::getMonsterNear(int, bool resetAll, int& counter, bool) {
    MonsterNode* best = nearestAimable();
    if (best == nullptr) {
        // Every monster on screen was aimed at in this round: start the next round so no
        // bullet is lost while monsters live.
        bool any = false;
        for (const auto& node : m_alive) {
            if (node->isDead() || !node->isOnScreen()) continue;
            node->setAimable(true);
            any = true;
        }
        if (any) best = nearestAimable();
    }
    if (best != nullptr) best->setAimable(false);
    // Runs after the choice, so with resetAll the monster just returned is aimable again for the
    // next call.
    if (resetAll || counter == static_cast<int>(m_alive.size())) {
        for (const auto& node : m_alive) {
            if (!node->isDead()) node->setAimable(true);
        }
        counter = 0;
    }
    return best;
}

MonsterNode* MonsterLayer::getMonsterNode(int id) const {
    // 0 is what getMonsterId returns for a node without data, so it cannot name a monster. The
    // search goes through the layer's children, not m_alive, and can therefore also find a dead
    // node that is still in the pool.
    if (id == 0) return nullptr;
    for (eng::Node* child : getChildren()) {
        auto* node = dynamic_cast<MonsterNode*>(child);
        if (node != nullptr && node->getMonsterId() == id) return node;
    }
    return nullptr;
}
