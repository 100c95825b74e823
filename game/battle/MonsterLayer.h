#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "game/battle/MonsterDataManager.h"
#include "game/battle/SituationType.h"
#include "game/content/ConfigCopy.h"
#include "game/content/ConfigMonsterSkill.h"
#include "game/content/SkillTypes.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class GameScene;
class MonsterNode;

// The layer of a battle on which monsters live. It turns a stage's wave tables into waves,
// releases them on a one-second clock, places each new monster in one of four lanes, loads
// the sprite sheets each wave needs, runs the boss-challenge spawner, keeps the list of living
// monsters the battle aims at, and carries out the fairy skills that act on monsters.
//
// Its parent is the GameScene; lane heights are in this layer's coordinates (lane * 115 + 20).
// Monsters are found by run-time id (getMonsterNode); nothing outside should keep a
// MonsterNode* past the current call: hold the id, or a RefPtr and check isDead().
class MonsterLayer : public eng::Layer {
public:
    // The tag of the layer in endless mode.
    static constexpr int kEndlessTag = 7;
    static constexpr float kLaneHeight = 115.0f;

    // copyId < 0 is the arena (one marker node stands for the opponent); isBoss the boss
    // challenge. Null when init fails.
    static MonsterLayer* create(int copyId, bool isBoss);
    ~MonsterLayer() override;
    // Leaving the scene unloads the sheets of every wave.
    void onExit() override;

    // Builds the waves of the stage from the tables and starts the wave clock (every 1.0 s).
    // In endless mode a reload folds the waves played into the shown wave number.
    void loadData();
    // The wave clock's tick (about 1 s).
    void updateMonsterWave(float dtSec);
    // The new-wave banner has gone: load the current wave's sheets, then create its monsters.
    void nextWave();
    // The sheets are in: next wave number, create the current wave's monsters.
    void addNextWaveResouresOver();
    // Creates the monsters of manager in their lanes; they start walking within 2 s.
    void createNewWaveMonster(MonsterDataManager* manager);
    // Unloads the sheets of the waves before the current one.
    void cleanLastWaveResources();
    // Unloads the sheets of every wave.
    void removeAllMonsterPlist();

    // The boss challenge: one boss of the stored "challengeBossId" in lanes 0..2.
    void addBossMonster(float dtSec);
    // The summoning skill: a soldier (record 17) fades in at lane's portal and walks to the
    // launch line. Null when the record is missing.
    MonsterNode* addSummonedSoldier(int lane);
    // Schedules addBossMonster every 5 s (the spawner; also after a revival).
    void startBossSpawner();
    // Restarts the wave clock (every 1.0 s) after a revival.
    void restartWaveClock();

    // The aiming query: the alive, on-screen monster nearest the wall not aimed at in this
    // round; when all were aimed at, a new round starts and the query tries once more.
    // resetAll or counter == alive count starts a new round afterwards (counter becomes 0).
    // Hypercube lists aim like the others. Null when no monster is on screen.
    MonsterNode* getMonsterNear(int unused, bool resetAll, int& counter, bool hypercube);
    // The child whose run-time id is id, null when there is none (freed from the pool).
    MonsterNode* getMonsterNode(int id) const;

    // A monster finished dying (or left without a death animation): pool it, once.
    void onMonsterDead(MonsterNode* node);
    // Stops the monster-skill clock.
    void onBossDead();
    // A monster strikes the wall: passed to GameScene::onMonsterAttackWall.
    void onMonsterAttack(MonsterNode* node, int damage, bool rebound);
    // Remembers the node's situation to restore unless it is busy, then sets situation.
    void setMonsterSituationType(MonsterNode* node, SituationType situation);
    // A monster with a skill id attacked.
    void onMonsterLaunchSkill(MonsterNode* node, unsigned skillId, const eng::Vec2& position);

    // Fairy skills carried out on monsters; sender is the fairy's node (projectiles start at
    // its position). On an empty field they do nothing.
    void onTouchGreenSpriteNum1(eng::Node* sender);
    void onTouchRedSpriteNum1(eng::Node* sender);
    void onTouchBlueSpriteNum2(eng::Node* sender);
    void onTouchYellowSpriteNum2(eng::Node* sender);
    void onTouchRedSpriteNum3(eng::Node* sender);
    void onTouchBlueSpriteNum4(eng::Node* sender);
    // Chooses the targets of a fairy skill and remembers its values; false on an empty field.
    bool onTouchSpriteCommon(SKILL_TYPE type);
    const std::vector<eng::RefPtr<MonsterNode>>& getTargetList() const { return m_targets; }

    // Pause, resume and stop of every monster (the scene's pause and battle end).
    void pauseAllMonsters();
    void resumeAllMonsters();
    void stopAllMonsters();

    // The monsters that were created and have not died, in creation order.
    const std::vector<eng::RefPtr<MonsterNode>>& getAliveMonsters() const { return m_alive; }
    // Puts a monster built elsewhere on the field: a child at z and in the alive list.
    void addMonster(MonsterNode* node, int z);
    // Takes node out of the alive list (its hp reached 0 or it left the fight).
    void removeFromAlive(MonsterNode* node);
    size_t getDeadPoolSize() const { return m_deadPool.size(); }

    // The x where monsters stop: the wall's x minus a tenth of the visible width.
    float getLaunchLineX() const;
    int getCopyId() const { return m_copyId; }
    bool isBossChallenge() const { return m_isBoss; }
    // The wave number about to be released (1-based), and the waves in the map.
    int getCurrentWave() const { return m_currentWave; }
    int getWaveCount() const { return static_cast<int>(m_waves.size()); }
    // The wave number shown to the player (endless mode adds the waves played before).
    int getShownWave() const;
    float getWaveClock() const { return m_waveClockSec; }
    bool isActive() const { return m_active; }
    bool isLoading() const { return m_loading; }
    bool isCleaning() const { return m_cleanUp; }
    // Base names ("Monster_5.") of the sheets waiting to load for the current wave.
    const std::vector<std::string>& getPendingSheets() const { return m_pendingSheets; }
    // The sheet base names wave ordinal (1-based, table order) needs; forUnload takes the
    // skill sheets by skill type alone, else only those whose plist exists.
    std::vector<std::string> getWaveSheets(int ordinal, bool forUnload) const;

    // The process-wide boss-challenge wave counter: 1 when a challenge begins, one more for each
    // boss after the first; a revival goes on counting.
    static int getBossWaveCounter();
    // Puts it back to 1; a new challenge and the game's reset (GameWorld) call it.
    static void resetBossWaveCounter();

    // The running GameScene this layer belongs to, or null (tests may run it alone).
    GameScene* getGameScene() const;
    // Consecutive forceless hits since one sounded: of those only every other one sounds.
    int getBeAtkCount() const { return m_beAtkCount; }
    void setBeAtkCount(int count) { m_beAtkCount = count; }
    // The values of the fairy skill being cast.
    int getSkillInteger() const { return m_skillInteger; }
    float getSkillPercent() const { return m_skillPercent; }
    float getSkillTime() const { return m_skillTime; }

protected:
    MonsterLayer() = default;
    bool init(int copyId, bool isBoss);

private:
    // Wave clock and loading.
    bool isMineralBattle() const;
    void onSheetArrived();
    void startWave(MonsterDataManager* manager);
    void unloadSheets(const std::set<std::string>& sheets);
    // Spawning.
    MonsterNode* spawnMonster(const MonsterData& data, const std::string& frame, int z);
    void placeInLane(MonsterNode* node, int lane);
    int nextRunTimeId(const MonsterData& data);
    MonsterDataManager* findWave(int waveNumber) const;
    // Lanes of a wave's monsters in creation order (bosses marked).
    std::vector<int> assignLanes(const std::vector<bool>& bosses);
    MonsterNode* nearestAimable() const;
    // Fairy skills.
    void pickRandomTargets(int count);
    bool isChallengeOrArena() const;
    float effectScale(const MonsterNode* node) const;

    ConfigCopyData m_copyData;
    int m_copyId = 0;
    bool m_isBoss = false;
    bool m_isArenaMarker = false;

    std::map<int, std::unique_ptr<MonsterDataManager>> m_waves;  // by copy_wave_index
    int m_waveRecordCount = 0;
    std::map<int, std::vector<int>> m_sheetMonsters;  // wave ordinal -> distinct monster ids
    int m_currentWave = 1;
    int m_endlessWaveBase = 0;
    float m_waveClockSec = 0.0f;
    MonsterDataManager* m_currentManager = nullptr;  // one of m_waves (or m_summonWaves)
    bool m_loading = false;
    bool m_active = false;
    bool m_cleanUp = false;
    bool m_sheetsLoaded = false;
    bool m_tutorialHintPending = true;
    // Sheet loading of the current wave: entries asked for, and how many answered.
    std::vector<std::string> m_pendingSheets;
    size_t m_sheetsAnswered = 0;
    std::vector<std::unique_ptr<MonsterDataManager>> m_summonWaves;

    int m_nextId = 0;
    std::set<int> m_usedIds;  // record ids already given to a node
    std::vector<eng::RefPtr<MonsterNode>> m_alive;
    std::vector<eng::RefPtr<MonsterNode>> m_deadPool;
    std::vector<eng::RefPtr<MonsterNode>> m_targets;
    int m_skillInteger = 0;
    float m_skillPercent = 0.0f;
    float m_skillTime = 0.0f;

    int m_beAtkCount = 0;
    ConfigMonsterSkillData m_monsterSkill;
    int m_skillLauncherId = 0;
    std::set<unsigned> m_reportedSkillIds;
};
