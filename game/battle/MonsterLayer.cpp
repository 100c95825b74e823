/*
 * Builds a stage's waves from the config tables and releases them from a one-second tick. A tick
 * that finds a wave due calls startWave, which holds back further releases through m_loading and
 * leaves the pace to the scene's banner; nextWave then loads the sheets, and
 * addNextWaveResouresOver advances m_currentWave and creates the monsters. Waves are looked up by
 * copy_wave_index, sheets by position in the table. When the wave number has passed the wave count
 * and nothing is alive, the clock stops and the scene is told. The boss challenge and the arena
 * bypass the wave tables.
 */
#include "game/battle/MonsterLayer.h"

#include "engine/assets/AnimationCache.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/battle/GameScene.h"
#include "game/battle/MonsterNode.h"
#include "game/battle/SkillLayer.h"
#include "game/battle/WallLayer.h"
#include "game/content/DataPool.h"

#include <algorithm>
#include <set>

namespace {

constexpr float kWaveTickSec = 1.0f;
constexpr int kTutorialStage = 2;

}  // namespace

MonsterLayer* MonsterLayer::create(int copyId, bool isBoss) {
    auto* layer = new MonsterLayer();
    if (!layer->init(copyId, isBoss)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

MonsterLayer::~MonsterLayer() = default;

bool MonsterLayer::init(int copyId, bool isBoss) {
    if (!eng::Layer::init()) return false;
    m_copyId = copyId;
    m_isBoss = isBoss;
    m_copyData = DataPool::getInstance()->m_configCopy.getConfigCopyData(copyId);
    // The boss flag is tested before the sign of copyId, so a boss challenge with a negative id
    // does not become an arena.
    if (isBoss) {
        // The challenge has no waves: the layer counts as released from the start, so the
        // scene's 60 s clock runs as soon as the layer exists.
        m_active = true;
        // Each challenge counts its waves from 1: a counter left by an earlier challenge of the
        // same run would show its waves and make this battle depend on that one.
        resetBossWaveCounter();
        startBossSpawner();
    } else if (copyId < 0) {
        m_isArenaMarker = true;
        MonsterNode* marker = MonsterNode::create(nullptr, "");
        const eng::Size size = eng::Director::getInstance()->getVisibleSize();
        marker->setAnchorPoint({0.5f, 0.0f});
        marker->setPosition(0.215f * size.width, 0.1f * size.height);
        // The marker joins the alive list like a monster, so code that walks the list meets it
        // too. This branch starts no wave clock and leaves m_active false.
        m_alive.emplace_back(marker);
        addChild(marker);
    } else {
        loadData();
    }
    return true;
}

void MonsterLayer::onExit() {
    removeAllMonsterPlist();
    eng::Layer::onExit();
}

GameScene* MonsterLayer::getGameScene() const {
    if (auto* scene = dynamic_cast<GameScene*>(getScene())) return scene;
    // While init runs the layer has no parent yet; the battle scene is already running.
    return dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene());
}

bool MonsterLayer::isMineralBattle() const {
    const GameScene* scene = getGameScene();
    return scene != nullptr && scene->isMineral();
}

float MonsterLayer::getLaunchLineX() const {
    const float width = eng::Director::getInstance()->getVisibleSize().width;
    const GameScene* scene = getGameScene();
    const WallLayer* wall = scene ? scene->getWallLayer() : nullptr;
    if (wall == nullptr) return 0.6f * width;  // a battle without a wall (tests, demos)
    // Subtracting the layer's own x turns the wall's position into this layer's coordinates. With
    // the wall at 900, the layer at 50 and a width of 1000, monsters stop at 750.
    return wall->getPositionX() - getPositionX() - 0.1f * width;
}

int MonsterLayer::getShownWave() const {
    return m_currentWave + (getTag() == kEndlessTag ? m_endlessWaveBase : 0);
}

// ---- loading a stage --------------------------------------------------------------------

void MonsterLayer::loadData() {
    const bool endless = m_copyId == 0 || getTag() == kEndlessTag;
    // After five waves m_currentWave is 6: the base grows by 5 and the number returns to 1, so
    // under the endless tag getShownWave continues with 6. On a first load the number is still 1
    // and nothing is folded.
    if (endless && m_currentWave > 1) {
        // The waves played so far are folded into the shown number, and the new set paces
        // itself from its own start instead of arriving all at once.
        m_endlessWaveBase += m_currentWave - 1;
        m_currentWave = 1;
        m_waveClockSec = 0.0f;
    }
    m_waves.clear();
    m_sheetMonsters.clear();
    DataPool* pool = DataPool::getInstance();
    m_copyData = pool->m_configCopy.getConfigCopyData(m_copyId);
    const std::vector<ConfigCopyWaveData> waves =
        pool->m_configCopyWave.getConfigCopyWaveDataList(m_copyId);
    m_waveRecordCount = static_cast<int>(waves.size());
    const bool mineral = isMineralBattle();
    int ordinal = 0;
    for (const ConfigCopyWaveData& wave : waves) {
        ++ordinal;
        auto manager = std::make_unique<MonsterDataManager>(wave.copy_wave_time, wave.isPause);
        std::vector<int> kinds;
        for (const ConfigWaveMonsterData& row :
             pool->m_configWaveMonster.getWaveMonsterDataList(wave.wave_id)) {
            // An unknown monster costs only its own row; the wave is still stored, even if it ends
            // up with no monsters.
            if (!pool->m_configMonster.hasConfigMonsterData(row.monster_id)) {
                eng::log("MonsterLayer: stage %d wave %d names monster %d, which does not exist",
                         m_copyId, wave.copy_wave_index, row.monster_id);
                continue;
            }
            MonsterData data(pool->m_configMonster.getConfigMonsterData(row.monster_id), mineral);
            data.setRow(std::clamp(row.row_index, 0, 3));
            // m_nextId is not reset by a reload, so the records of a new endless set get fresh
            // ids.
            data.setId(++m_nextId);
            data.setWave(wave.copy_wave_index);
            manager->addMonsterData(data);
            if (std::find(kinds.begin(), kinds.end(), row.monster_id) == kinds.end()) {
                kinds.push_back(row.monster_id);
            }
        }
        // Keyed by table position, not by copy_wave_index. Each monster id is listed once, since
        // several monsters of a kind share their sheets.
        m_sheetMonsters[ordinal] = kinds;
        if (m_waves.count(wave.copy_wave_index) != 0) {
            eng::log("MonsterLayer: stage %d has wave %d twice; the later one is kept", m_copyId,
                     wave.copy_wave_index);
        }
        m_waves[wave.copy_wave_index] = std::move(manager);
    }
    restartWaveClock();
    m_active = true;
}

// Only the tick is scheduled again; m_waveClockSec keeps its value, so after a revival the waves
// go on from where they were.
void MonsterLayer::restartWaveClock() {
    schedule([this](float dt) { updateMonsterWave(dt); }, kWaveTickSec, "update");
}

// ---- the wave clock ---------------------------------------------------------------------

void MonsterLayer::updateMonsterWave(float dtSec) {
    // Cleaning waits for an empty field, because living monsters still show pictures from these
    // sheets. It takes up the whole tick, so no wave starts before the next one.
    if (m_cleanUp) {
        if (!m_alive.empty()) return;
        cleanLastWaveResources();
        m_cleanUp = false;
        return;
    }
    // nextWave only raises this flag; the monsters are created here, on the following tick. That
    // also keeps m_pendingSheets from being cleared while nextWave is still looping over it.
    if (m_sheetsLoaded) {
        m_sheetsLoaded = false;
        m_pendingSheets.clear();
        addNextWaveResouresOver();
    }
    // The hint comes at most once per layer, after the last wave is released, when at least six
    // living monsters have walked past x = 0.
    if (m_copyId == kTutorialStage && m_tutorialHintPending && m_currentWave > getWaveCount()) {
        int onField = 0;
        for (const auto& node : m_alive) {
            if (!node->isDead() && node->getPositionX() > 0.0f) ++onField;
        }
        if (onField > 5) {
            m_tutorialHintPending = false;
            if (GameScene* scene = getGameScene()) scene->addNoviceGuide(0.0f);
        }
    }
    if (m_currentWave > getWaveCount() && m_alive.empty() && !m_loading) {
        // Unschedule first: in endless mode onMonsterOver reloads, which schedules again.
        unscheduleAllCallbacks();
        // Must be cleared before onMonsterOver: an endless reload sets it to true again, and
        // clearing it afterwards would stop the new set.
        m_active = false;
        if (GameScene* scene = getGameScene()) scene->onMonsterOver();
        return;
    }
    // While a wave is loading the clock stands still, so time spent on the banner does not bring
    // the next wave closer.
    if (m_loading || !m_active) return;
    m_waveClockSec += dtSec;
    auto found = m_waves.find(m_currentWave);
    if (found == m_waves.end()) {
        // Turning the layer inactive ends the releases only; the tick keeps running, and the check
        // above still notices when the last monster is gone.
        if (getTag() != kEndlessTag) m_active = false;
        return;
    }
    // A wave waits for its time only while monsters are alive; an empty field brings it at once.
    if (found->second->getAppearTime() > m_waveClockSec && !m_alive.empty()) return;
    startWave(found->second.get());
}

void MonsterLayer::startWave(MonsterDataManager* manager) {
    m_currentManager = manager;
    m_loading = true;
    // The clock jumps to the wave's own time, which keeps the gaps between waves. If a wave due at
    // 30 s is released at 12 s, the clock reads 30, and a wave due at 45 s is still 15 s away.
    m_waveClockSec = manager->getAppearTime();
    if (GameScene* scene = getGameScene()) {
        scene->onNewWave(getShownWave(), getWaveCount());
    } else {
        nextWave();  // no banner to wait for
    }
}

// ---- sprite sheets ----------------------------------------------------------------------

std::vector<std::string> MonsterLayer::getWaveSheets(int ordinal, bool forUnload) const {
    // Names end in a dot because callers append "png" or "plist". A monster 5 with skill type 8
    // gives "Monster_5.", "monsterSkill_8." and "monsterSkill_8_2.". The list may repeat a name,
    // as when monsters 17 and 18 share a wave; the unloading callers collect names in a set.
    std::vector<std::string> sheets;
    auto found = m_sheetMonsters.find(ordinal);
    if (found == m_sheetMonsters.end()) return sheets;
    const ConfigMonster& monsters = DataPool::getInstance()->m_configMonster;
    for (int id : found->second) {
        if (id == 3) continue;
        if (id == 18) sheets.push_back("Monster_17.");
        if (id == 19) sheets.push_back("monsterSkill_8_2.");
        sheets.push_back("Monster_" + std::to_string(id) + ".");
        const int skillType = monsters.getConfigMonsterData(id).skillType;
        const std::string skill = "monsterSkill_" + std::to_string(skillType) + ".";
        const bool take =
            forUnload ? skillType > 0 : eng::FileUtils::getInstance()->isFileExist(skill + "plist");
        if (!take) continue;
        sheets.push_back(skill);
        if (skillType == 3 || skillType == 8 || skillType == 10) {
            sheets.push_back("monsterSkill_" + std::to_string(skillType) + "_2.");
        }
    }
    return sheets;
}

void MonsterLayer::nextWave() {
    // Must run before m_currentWave is advanced, as the number still names the wave being
    // released.
    m_pendingSheets = getWaveSheets(m_currentWave, false);
    m_sheetsAnswered = 0;
    if (m_pendingSheets.empty()) {
        addNextWaveResouresOver();
        return;
    }
    // Loaded here, not in the background: when a wave's monsters appear must depend only on
    // the battle clock, never on how fast pictures decode, so a battle replays exactly.
    for (const std::string& base : m_pendingSheets) {
        eng::Texture2D* texture = eng::TextureCache::getInstance()->addImage(base + "png");
        if (texture != nullptr) {
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(base + "plist", texture);
        } else {
            eng::log("MonsterLayer: sheet %spng did not load; its monsters show placeholders",
                     base.c_str());
        }
        onSheetArrived();
    }
}

void MonsterLayer::onSheetArrived() {
    // Arrivals and failures both count: the wave goes on once every sheet has answered.
    if (++m_sheetsAnswered == m_pendingSheets.size()) m_sheetsLoaded = true;
}

void MonsterLayer::addNextWaveResouresOver() {
    // The number moves on first, so while createNewWaveMonster runs, getCurrentWave already names
    // the following wave; m_currentManager still points to the one being created.
    ++m_currentWave;
    if (m_currentManager != nullptr) createNewWaveMonster(m_currentManager);
    m_loading = false;
}

void MonsterLayer::cleanLastWaveResources() {
    eng::AnimationCache::getInstance()->removeAllAnimations();
    std::set<std::string> sheets;
    // m_currentWave is one past the last wave created: at 4, the sheets of waves 1 to 3 are
    // unloaded. The animation cache, in contrast, is emptied entirely.
    for (int ordinal = 1; ordinal < m_currentWave; ++ordinal) {
        for (const std::string& base : getWaveSheets(ordinal, true)) sheets.insert(base);
    }
    unloadSheets(sheets);
}

void MonsterLayer::removeAllMonsterPlist() {
    std::set<std::string> sheets;
    for (const auto& [ordinal, kinds] : m_sheetMonsters) {
        for (const std::string& base : getWaveSheets(ordinal, true)) sheets.insert(base);
    }
    unloadSheets(sheets);
}

void MonsterLayer::unloadSheets(const std::set<std::string>& sheets) {
    for (const std::string& base : sheets) {
        eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(base + "plist");
        eng::TextureCache::getInstance()->removeTextureForKey(base + "png");
    }
}

// ---- pause and stop ---------------------------------------------------------------------

void MonsterLayer::pauseAllMonsters() {
    pause();
    for (const auto& node : m_alive) node->pause();
}

// Each node is resumed before runMonsterAction, so the action is started on a node that is no
// longer paused.
void MonsterLayer::resumeAllMonsters() {
    resume();
    for (const auto& node : m_alive) {
        node->resume();
        node->runMonsterAction();
    }
}

// Unlike a pause, this drops the schedules and actions, so resumeAllMonsters alone does not bring
// the wave clock back; restartWaveClock or startBossSpawner has to schedule it anew. The alive
// list is left as it is.
void MonsterLayer::stopAllMonsters() {
    unscheduleAllCallbacks();
    stopAllActions();
    for (const auto& node : m_alive) {
        node->stopAllActions();
        node->unscheduleAllCallbacks();
    }
}
