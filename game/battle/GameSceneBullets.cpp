// The removal report: power, score, gold and bullets; bullet arrival; combos.
#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/app/SoundManger.h"
#include "game/battle/BattleLabel.h"
#include "game/battle/BattleObserver.h"
#include "game/battle/CallbackData.h"
#include "game/battle/GameScene.h"
#include "game/battle/MonsterLayer.h"
#include "game/battle/MonsterNode.h"
#include "game/battle/PodbotData.h"
#include "game/battle/SkillAnimation.h"
#include "game/battle/SkillLayer.h"
#include "game/battle/WallLayer.h"
#include "game/board/BoardLayer.h"
#include "game/host/MobClickCpp.h"

#include <algorithm>
#include <cmath>  // std::sqrt for a bullet's flight time

namespace {

// What one kind of removal list is worth.
struct ListRule {
    // Base damage that each bullet carries. The red boosts are not included here; cbMoveBulletEnd
    // applies them when the bullet lands.
    int damage;
    // Travels with the bullet outside the arena, where half of it goes to beAttacked. In the arena
    // onGemExplode passes a side number in its place.
    int level;
    int power;       // per gem; 0 for none
    int powerChain;  // per gem when the chain is longer than 1
    // Paid once for the whole list, not per gem, and then raised by the combo factor.
    float score;
    const char* picture;
};

// Indexed directly by the report key, so the rows must stay in the order of the REMOVE_ constants;
// a new kind needs its row here and a wider range check in onGemExplode.
constexpr ListRule kRules[8] = {
    {50, 1, 10, 10, 50.0f, "particle.png"},     // plain match
    {100, 2, 0, 0, 80.0f, "particle_01.png"},   // explosive
    {150, 3, 0, 0, 120.0f, "particle_02.png"},  // row / column
    {200, 4, 0, 0, 160.0f, "particle_03.png"},  // hypercube
    {50, 1, 10, 3, 50.0f, "particle.png"},      // cascade
    {100, 2, 14, 4, 80.0f, "particle_01.png"},  // merged explosive
    {150, 3, 7, 2, 120.0f, "particle_02.png"},  // merged row / column
    {200, 4, 5, 1, 160.0f, "particle_03.png"},  // merged hypercube
};

constexpr float kBulletGapSec = 0.15f;

}  // namespace

// Stores the count that the next onGemExplode turns into a score factor and a power rate and then
// resets, so this has to run before the report it belongs to.
void GameScene::onCombo(int count, bool) {
    m_sceneComboCount = count;
    // The sound number stops at 10: a combo of 14 plays combo10.mp3 while the picture still shows
    // 14.
    const int sound = count <= 1 ? count : std::min(count, 10);
    SoundManger::getInstance()->playEffect("combo" + std::to_string(sound) + ".mp3");
    if (count > 1) showComboPicture(count);
}

// The number is a child of the picture, so one action on the picture fades and removes both.
void GameScene::showComboPicture(int count) {
    if (m_playerBoard == nullptr) return;
    auto* picture = eng::Sprite::createWithSpriteFrameName("combo.png");
    eng::Label* number = createBattleLabel("comboNum.fnt", std::to_string(count), 40.0f);
    const eng::Size size = picture->getContentSize();
    number->setAnchorPoint({0.0f, 0.5f});
    number->setPosition(size.width, 0.5f * size.height);
    picture->addChild(number);
    const eng::Size bg = m_playerBoard->getBgSize();
    // Shifted left by half the number's width so that picture and number together sit in the
    // middle. With a picture 100 wide and a number 40 wide, the pair spans 70 to either side of
    // the centre.
    picture->setPosition(0.5f * bg.width - 0.5f * number->getContentSize().width, 0.5f * bg.height);
    // Without cascading, the fade would reach the picture but not the number attached to it.
    picture->setCascadeOpacityEnabled(true);
    m_playerBoard->addChild(picture, 105);
    picture->runAction(eng::Sequence::create(eng::DelayTime::create(0.3f),
                                             eng::FadeOut::create(0.2f), eng::RemoveSelf::create(),
                                             nullptr));
}

// The eight relative moves add up to zero on both axes, so the node ends where it began. One pass
// takes 0.18 seconds and the three passes 0.54; an edited step needs its counterpart changed too.
eng::Action* GameScene::getShakeAction() {
    const eng::Vec2 steps[8] = {{-6, -10}, {12, 20},  {-12, -20}, {6, 10},
                                {6, -10},  {-12, 20}, {12, -20},  {-6, 10}};
    const float durations[8] = {0.015f, 0.03f, 0.03f, 0.015f, 0.015f, 0.03f, 0.03f, 0.015f};
    std::vector<eng::FiniteTimeAction*> moves;
    for (int i = 0; i < 8; ++i) moves.push_back(eng::MoveBy::create(durations[i], steps[i]));
    return eng::Repeat::create(eng::Sequence::create(moves), 3);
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

// Walks the lists of one report and settles each in turn: energy, then score, then either gold or
// bullets. A null board counts as the player's, and its bullets start from the zero point.
void GameScene::onGemExplode(const GemRemoveReport& report, int multiplier, BoardLayer* board,
                             int explosiveCount, int rowColumnCount, int hypercubeCount) {
    // Leaves before anything is consumed, so the combo count and the one-time modifiers keep their
    // values.
    if (m_gameOver) return;
    // The skill modifiers this report uses up are reported as they clear.
    const int capsBefore[2] = {m_bulletCapA, m_bulletCapB};
    const bool goldBefore = m_goldAttacks;
    const bool blockedBefore = m_energyBlocked;
    const auto first = std::find_if(report.begin(), report.end(),
                                    [](const auto& entry) { return !entry.second.empty(); });
    // A cap replaces the caller's multiplier with the size of the first non-empty list, limited by
    // the cap: 5 gems under a cap of 3 give 3, 4 gems under a cap of 6 give 4. Cap A goes first,
    // and B then waits for a later report. The cap is spent even when no list has gems.
    if (m_bulletCapA > 0) {
        if (first != report.end()) {
            multiplier = std::min(static_cast<int>(first->second.size()), m_bulletCapA);
        }
        m_bulletCapA = 0;
    } else if (m_bulletCapB > 0) {
        if (first != report.end()) {
            multiplier = std::min(static_cast<int>(first->second.size()), m_bulletCapB);
        }
        m_bulletCapB = 0;
    }
    static constexpr float kFactor[6] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    // Combos 0 to 5 add a tenth each, and beyond that the factor jumps to 1. A plain match worth
    // 50 scores 65 at combo 3, 75 at combo 5 and 100 at combo 6.
    m_comboFactor =
        m_sceneComboCount >= 0 && m_sceneComboCount <= 5 ? kFactor[m_sceneComboCount] : 1.0f;
    const bool playerBoard = board == nullptr || board != m_opponentBoard;
    const char* lastPicture = nullptr;
    for (const auto& [key, gems] : report) {
        // Must precede both gems.front() and the kRules lookup, since neither tolerates what is
        // skipped here.
        if (gems.empty() || key < REMOVE_MATCH || key > REMOVE_MERGE_HYPERCUBE) continue;
        const ListRule& rule = kRules[key];
        int bullets = std::max(multiplier, 1);
        // The special kinds ignore the multiplier and fire by how many specials went off: two
        // explosives give 8 bullets. A count of zero gives none, yet the list still earns its
        // score.
        if (key == REMOVE_EXPLOSIVE) bullets = 4 * explosiveCount;
        if (key == REMOVE_ROW_COLUMN) bullets = 4 * rowColumnCount;
        if (key == REMOVE_HYPERCUBE) bullets = 6 * hypercubeCount;
        if (key >= REMOVE_MERGE_EXPLOSIVE) bullets = 1;
        const bool plain = key == REMOVE_MATCH || key == REMOVE_CASCADE;
        // A plain or cascade list takes over the picture of the list handled before it in this
        // report, and uses the basic one only when it comes first.
        const char* picture =
            plain ? (lastPicture != nullptr ? lastPicture : "particle.png") : rule.picture;
        lastPicture = picture;
        const GemCellEx* firstGem = gems.front().get();
        const ELE_TYPE firstType = firstGem != nullptr ? firstGem->type : ELE_NONE;
        // Decided before m_goldAttacks is cleared below, so the list that uses up the flag still
        // fires bullets instead of paying gold.
        const bool paysGold = plain && firstType == ELE_GOLD && !m_goldAttacks;
        if (m_greenPoisonTimed && plain) m_greenPoison = firstType == ELE_GREEN;
        // A chain lowers the rate for most kinds: a cascade gem drops from 10 to 3, while a plain
        // match stays at 10.
        const int power = m_sceneComboCount > 1 ? rule.powerChain : rule.power;
        eng::Vec2 from;
        if (firstGem != nullptr && board != nullptr) {
            from = board->convertToWorldSpace(board->getGemPosition(firstGem));
        }
        if (playerBoard) {
            if (!m_energyBlocked && power > 0 && m_skillLayer != nullptr) {
                m_skillLayer->addEnergy(power, gems, ELE_NONE);
            }
            setScore(m_score + rule.score * (1.0f + m_comboFactor));
            m_goldAttacks = false;
            if (paysGold) {
                // Gold is one per gem, and this list fires no bullets.
                addGoldLabel(static_cast<int>(gems.size()), from);
                // Repeated here because the continue skips the common reset further down.
                m_energyBlocked = false;
                continue;
            }
        } else if (m_skillLayer != nullptr) {
            // The opponent's red 2 keeps one list of its own board from charging; the player's
            // lists never use it up.
            PodbotData* opponent = m_skillLayer->getPodbotData();
            const bool blocked = opponent != nullptr && opponent->getIsRed2Skill();
            if (power > 0 && !blocked) m_skillLayer->addPodbotEnergy(power, gems);
            if (opponent != nullptr) opponent->setIsRed2Skill(false);
        }
        // Cleared after the first list that gets this far, so a block covers one list and not the
        // whole report.
        m_energyBlocked = false;
        if (bullets <= 0) continue;
        // Energy and score are already paid at this point; only the shots are dropped. fireBullets
        // also relies on this check, as it uses the monster layer without testing it.
        if (!m_isArena &&
            (m_monsterLayer == nullptr || m_monsterLayer->getAliveMonsters().empty())) {
            continue;
        }
        // In the arena the level argument holds the shooting side, 1 for the player and 2 for the
        // opponent. fireBullets picks the target board by it and cbMoveBulletEnd picks who is hit.
        fireBullets(bullets, rule.damage, m_isArena ? (playerBoard ? 1 : 2) : rule.level, firstType,
                    key == REMOVE_HYPERCUBE || key == REMOVE_MERGE_HYPERCUBE, picture, from,
                    static_cast<int>(key));
    }
    if (capsBefore[0] != m_bulletCapA) reportSkillFlag("bulletCapA", m_bulletCapA);
    if (capsBefore[1] != m_bulletCapB) reportSkillFlag("bulletCapB", m_bulletCapB);
    if (goldBefore != m_goldAttacks) reportSkillFlag("goldAttacks", m_goldAttacks ? 1 : 0);
    if (blockedBefore != m_energyBlocked) reportSkillFlag("energyBlocked", m_energyBlocked ? 1 : 0);
    // Used up here, so a report with no onCombo before it scores without a bonus and charges at
    // the full rate.
    m_sceneComboCount = 0;
}

// Aims and launches the bullets of one list. Damage is not dealt here: each bullet carries its
// data to cbMoveBulletEnd, which runs on arrival.
void GameScene::fireBullets(int count, int damage, int level, ELE_TYPE gemType, bool hypercube,
                            const std::string& picture, const eng::Vec2& from, int listKey) {
    for (int w = 0; w < count; ++w) {
        eng::Vec2 to;
        int targetId = 0;
        if (m_isArena) {
            BoardLayer* other = level == 1 ? m_opponentBoard : m_playerBoard;
            if (other != nullptr) {
                const eng::Size bg = other->getBgSize();
                to = other->convertToWorldSpace({0.5f * bg.width, 0.5f * bg.height});
            }
        } else {
            // Kept across calls and raised for every bullet, so successive shots hand
            // getMonsterNear a different number.
            ++m_aimCounter;
            MonsterNode* target =
                m_monsterLayer->getMonsterNear(0, w == count - 1, m_aimCounter, hypercube);
            // With no target for this bullet, the rest of the list is dropped as well.
            if (target == nullptr) break;
            targetId = target->getMonsterId();
            const eng::Size size = target->getContentSize();
            to = target->convertToWorldSpace({0.5f * size.width, 0.5f * size.height});
        }
        CallbackData* data = CallbackData::create();
        data->targetId = targetId;
        data->damage = damage;
        data->fromX = static_cast<int>(from.x);
        data->fromY = static_cast<int>(from.y);
        data->toX = static_cast<int>(to.x);
        data->toY = static_cast<int>(to.y);
        data->level = level;
        data->gemType = gemType;
        data->listKey = listKey;
        // Counted and reported at launch with the base damage, so a bullet whose target dies in
        // flight is included.
        ++m_bulletsFired;
        if (m_observer != nullptr) m_observer->onBattleBullet(listKey, damage, targetId);
        auto* bullet = eng::Sprite::createWithSpriteFrameName(picture);
        bullet->setPosition(from);
        // Later bullets stay hidden until their delay ends; otherwise they would all sit stacked
        // on the starting point.
        bullet->setVisible(w == 0);
        addChild(bullet, 10);
        // Time grows with the square root of the distance: 750 units take 0.25 seconds and 3000
        // take 0.5, so four times the way takes twice as long.
        const float flightSec = 0.5f * std::sqrt((to - from).length() / 3000.0f);
        // The callback holds its own reference, which keeps the data alive until the bullet lands.
        eng::RefPtr<CallbackData> payload(data);
        bullet->runAction(eng::Sequence::create(
            eng::DelayTime::create(kBulletGapSec * static_cast<float>(w)), eng::Show::create(),
            eng::MoveTo::create(flightSec, to),
            eng::CallFunc::create([this, payload] { cbMoveBulletEnd(payload.get()); }),
            eng::RemoveSelf::create(), nullptr));
    }
}

void GameScene::cbMoveBulletEnd(CallbackData* data) {
    if (!m_isArena) {
        int damage = data->damage;
        if (m_redBoost && data->gemType == ELE_RED) {
            // The boost is read on landing, so it also covers bullets already in flight when it
            // starts. A boost of 0.5 turns 50 into 75, and fractions are cut off.
            damage = static_cast<int>(static_cast<float>(damage) * (1.0f + m_redBoostPercent));
        }
        if (m_monsterLayer == nullptr) return;
        // The target is looked up again: it may have died while the bullet flew.
        MonsterNode* target = m_monsterLayer->getMonsterNode(data->targetId);
        if (target == nullptr || target->isDead()) return;
        target->beAttacked(damage, data->fromX, data->fromY, data->toX, data->toY,
                           static_cast<float>(data->level) * 0.5f, m_greenPoison, m_drainActive);
        return;
    }
    if (data->level == 2) {
        PodbotData* opponent = m_skillLayer != nullptr ? m_skillLayer->getPodbotData() : nullptr;
        int damage = data->damage;
        // The opponent's red percent raises its red shots only while the player's own red 4
        // runs (the red boost is the player's flag; the opponent's red 4 sets the percent).
        if (opponent != nullptr && m_redBoost && data->gemType == ELE_RED) {
            damage =
                static_cast<int>(static_cast<float>(damage) * (1.0f + opponent->getRedPercent()));
        }
        // Read before the wall is hit, so the heal and the number below go by the state the shot
        // met, even if the hit changes it.
        const bool shielded = m_wallLayer != nullptr && m_wallLayer->isShielded();
        if (m_wallLayer != nullptr) m_wallLayer->beAttacked(damage, 1, false, false);
        // A drain heals by the shots that strike: one the wall's shield blocks heals nothing.
        if (opponent != nullptr && opponent->getHpbyAttack() && !shielded) {
            opponent->recoverHp(damage);
            m_skillLayer->setPodbotHp(damage, 0, m_drainActive, true);
        }
        if (!shielded) {
            const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
            eng::Label* label =
                createBattleLabel("gameFight2.fnt", "-" + std::to_string(damage / 5));
            label->setPosition(0.7f * visible.width, 0.5f * visible.height);
            addChild(label, 10);
            label->runAction(eng::Sequence::create(eng::MoveBy::create(0.5f, {0.0f, 50.0f}),
                                                   eng::RemoveSelf::create(), nullptr));
        }
        return;
    }
    SoundManger::getInstance()->playEffect("hit.mp3");
    if (m_skillLayer != nullptr) m_skillLayer->setPodbotHp(data->damage, 0, m_drainActive, false);
}

// Sends a coin to the gold counter; the counter is updated only when the coin arrives, while the
// statistics event goes out at once.
void GameScene::addGoldLabel(int gold, const eng::Vec2& from) {
    auto* coin = eng::Sprite::createWithSpriteFrameName("greedy_01.png");
    coin->setPosition(from);
    addChild(coin, 10);
    // The order of the tests matters: the arena wins over a missing copy id, and that wins over
    // the mineral flag. The default is left for a positive copy id without that flag.
    int eventId = 901;
    if (m_isArena) {
        eventId = 919;
    } else if (m_copyId <= 0) {
        eventId = 913;
    } else if (m_isMineral) {
        eventId = 907;
    }
    umeng::MobClickCpp::bonus(std::to_string(eventId), gold, 1, 1);
    const eng::Vec2 to =
        m_skillLayer != nullptr ? m_skillLayer->getGoldCounterPosition() : eng::Vec2{};
    coin->runAction(eng::Spawn::create(SkillAnimation::getSkillAnimateYellow3(), nullptr));
    // Keeps the layer alive for the length of the coin's flight. It may hold null, which is why
    // the callback tests it.
    eng::RefPtr<SkillLayer> skills(m_skillLayer);
    coin->runAction(eng::Sequence::create(
        eng::EaseOut::create(eng::MoveTo::create(0.8f, to), 2.0f),
        eng::CallFunc::create([this, skills, gold, to] {
            eng::Label* label = createBattleLabel("num4_0.fnt", "+" + std::to_string(gold));
            label->setPosition(to.x, to.y - 30.0f);
            // Starts transparent so that the fade-in has something to show.
            label->setOpacity(0);
            addChild(label, 10);
            label->runAction(eng::Sequence::create(eng::FadeIn::create(0.8f),
                                                   eng::RemoveSelf::create(), nullptr));
            if (skills) skills->setUserGold(gold);
        }),
        eng::RemoveSelf::create(), nullptr));
}
