/*
 * Runs the wall's hit points, and everything drawn for them, from a hit or a heal to the report to
 * the scene. Hits and healing both change m_hp first, then report through reportChange and draw
 * their number with addChangeHpLabel. The fairy handlers read their values at the player's fairy
 * level and end in recovery or raiseShield. The shield is one flag, set by raiseShield, cleared by
 * its timer and tested at the start of each hit. The scene is found through the parent on each
 * use, so the wall must be a direct child of a GameScene for its reports to arrive.
 */
#include "game/battle/WallLayer.h"

#include "engine/action/Actions.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/app/SoundManger.h"
#include "game/battle/BattleLabel.h"
#include "game/battle/BattleObserver.h"
#include "game/battle/GameScene.h"
#include "game/battle/SkillAnimation.h"
#include "game/board/BoardLayer.h"
#include "game/content/SkillManager.h"
#include "game/player/UserDataManager.h"

#include <algorithm>
#include <cstdlib>  // lrand48 for the random extra damage

namespace {

// Lane 0 has the highest z-order, so where two segments overlap the one with the lower lane number
// is drawn in front.
constexpr int kSegmentZ[WallLayer::kLanes] = {4, 3, 2, 0};

// The eight moves of a hit segment's shake; they end where they began.
eng::FiniteTimeAction* makeShake() {
    // The moves are relative and must add up to zero, or the segment would drift a little with
    // each hit. The first four swing along one diagonal and return to the start, the last four do
    // the same along the other, in 0.18 seconds altogether.
    const eng::Vec2 steps[8] = {{-3, -5}, {6, 10},  {-6, -10}, {3, 5},
                                {3, -5},  {-6, 10}, {6, -10},  {-3, 5}};
    const float durations[8] = {0.015f, 0.03f, 0.03f, 0.015f, 0.015f, 0.03f, 0.03f, 0.015f};
    std::vector<eng::FiniteTimeAction*> moves;
    for (int i = 0; i < 8; ++i) moves.push_back(eng::MoveBy::create(durations[i], steps[i]));
    return eng::Sequence::create(moves);
}

}  // namespace

// The new layer is autoreleased, so the caller must add it to a parent or retain it. A failed init
// deletes it and gives null.
WallLayer* WallLayer::create(int hp) {
    auto* layer = new WallLayer();
    if (!layer->initWithHp(hp)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool WallLayer::initWithHp(int hp) {
    if (!eng::Layer::init()) return false;
    // A negative start counts as 0. The starting value is also the healing limit and the reference
    // for the picture.
    m_hp = std::max(hp, 0);
    m_recoveryCap = m_hp;
    m_pictureReference = m_hp;
    // Must be set before the loop, which builds the segments from it; setWallImage later compares
    // against it to skip needless changes.
    m_wallImage = "railFirst01.png";
    for (int lane = 0; lane < kLanes; ++lane) {
        eng::Sprite* segment = eng::Sprite::createWithSpriteFrameName(m_wallImage);
        segment->setPosition(-37.0f, kLaneHeight * static_cast<float>(lane));
        addChild(segment, kSegmentZ[lane]);
        m_segments[static_cast<size_t>(lane)] = segment;
    }
    return true;
}

eng::Sprite* WallLayer::getWallByRowIndex(int lane) const {
    if (lane < 0 || lane >= kLanes) return nullptr;
    return m_segments[static_cast<size_t>(lane)];
}

GameScene* WallLayer::getGameScene() const {
    // Gives null without a parent or with one of another type, so callers test the result.
    return dynamic_cast<GameScene*>(getParent());
}

// With a reference of 50, 33 hit points give 3300 against 3300 and keep the first picture, 32 give
// the second, and 16 give 1600 against 1650 and so the third. The wide type keeps large hit points
// from overflowing, and a reference of 0 with 0 hit points gives the first picture.
std::string WallLayer::wallImageFor(int hp, int pictureReference) {
    // In whole numbers, so that exactly 66 % still counts as 66 %.
    const long long scaled = 100LL * hp;
    if (scaled >= 66LL * pictureReference) return "railFirst01.png";
    if (scaled >= 33LL * pictureReference) return "railFirst02.png";
    return "railFirst03.png";
}

void WallLayer::setWallImage(const std::string& frame) {
    if (frame == m_wallImage) return;
    m_wallImage = frame;
    eng::SpriteFrame* picture = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    if (picture == nullptr) return;
    for (eng::Sprite* segment : m_segments) segment->setSpriteFrame(picture);
}

void WallLayer::hpChangeForWallTexture(float hp) {
    setWallImage(wallImageFor(static_cast<int>(hp), m_pictureReference));
}

// Call this after m_hp has changed, with the value from before; the new one is read from the
// member.
void WallLayer::reportChange(int oldHp) {
    if (GameScene* scene = getGameScene()) scene->onWallHpChanged(oldHp, m_hp, m_recoveryCap);
}

// A shielded hit ends early with its own sound and effect. Otherwise the order is arena division,
// sound, random extra, hit points, number, report and shake.
void WallLayer::beAttacked(int damage, int lane, bool showNumber, bool numberOnBoard) {
    SoundManger* sound = SoundManger::getInstance();
    if (m_shielded) {
        sound->playEffect("monster_atk_shield.mp3");
        eng::Sprite* segment = getWallByRowIndex(lane);
        // "sp" is the ball that addDenfenseBall hangs on each segment. A lane without a segment or
        // a ball gets the sound alone.
        eng::Node* ball = segment != nullptr ? segment->getChildByName("sp") : nullptr;
        if (ball != nullptr) {
            ball->runAction(SkillAnimation::getSkillAnimateYellow1_2(1));
            auto* immune = eng::Sprite::createWithSpriteFrameName("immuneinjury.png");
            immune->setPosition(ball->getPosition());
            // The badge hangs on the segment and not on the ball, so it finishes its rise even if
            // the ball is removed meanwhile.
            segment->addChild(immune, 10);
            immune->runAction(eng::Sequence::create(eng::MoveBy::create(0.5f, {0.0f, 50.0f}),
                                                    eng::RemoveSelf::create(), nullptr));
        }
        return;
    }
    GameScene* scene = getGameScene();
    // Whole-number division: 12 becomes 2, and anything below 5 becomes 0, which plays the sound
    // and then stops at the check below.
    if (scene != nullptr && scene->isArena()) damage /= 5;
    sound->playEffect("monster_atk.mp3");
    if (damage <= 0) return;
    // The picture follows the hit points before this hit; the next hit shows the change.
    setWallImage(wallImageFor(m_hp, m_pictureReference));
    // Added after the check for zero, so a hit without damage does not gain any here. A damage of
    // 20 lands as 20 to 25.
    damage += static_cast<int>(lrand48() % 6);
    const int oldHp = m_hp;
    m_hp = std::max(m_hp - damage, 0);
    // The number shows the full damage, even when fewer hit points were left.
    if (showNumber) addChangeHpLabel(HP_CHANGE_DAMAGE, damage, lane, numberOnBoard);
    // Reported before onOver, so the scene knows the wall is at 0 when it is asked to end the
    // battle.
    reportChange(oldHp);
    if (m_hp == 0 && scene != nullptr) scene->onOver();
    createBeAttackSprite(lane);
}

// Shakes the segment and plays the 11 flash frames on it. The flash is a child, so it moves with
// the shake, and it removes itself at the end.
void WallLayer::createBeAttackSprite(int lane) {
    eng::Sprite* segment = getWallByRowIndex(lane);
    if (segment == nullptr) return;
    segment->runAction(getWallBeAttackAction());
    auto* flash = eng::Sprite::createWithSpriteFrameName("wall_be_attacked (1).png");
    const eng::Size size = segment->getContentSize();
    flash->setPosition(0.5f * size.width, 0.5f * size.height);
    segment->addChild(flash, 5);
    std::vector<std::string> frames;
    for (int i = 1; i <= 11; ++i)
        frames.push_back("wall_be_attacked (" + std::to_string(i) + ").png");
    flash->runAction(eng::Sequence::create(SkillAnimation::framesAction(frames, 0.08f),
                                           eng::RemoveSelf::create(), nullptr));
}

eng::Action* WallLayer::getWallBeAttackAction() {
    return makeShake();
}

// A full wall returns early, so there is no report and no number. At 95 of 100, healing 20 gives
// 100 while the label shows "+20".
void WallLayer::recovery(int amount, bool showNumber) {
    if (amount <= 0 || m_hp == m_recoveryCap) return;
    const int oldHp = m_hp;
    m_hp = std::min(m_hp + amount, m_recoveryCap);
    reportChange(oldHp);
    if (showNumber) addChangeHpLabel(HP_CHANGE_HEAL, amount, 1, true);
    // Uses the hit points after healing, so the picture changes at once.
    setWallImage(wallImageFor(m_hp, m_pictureReference));
}

// Damage that is not meant for the board hangs on its segment. Healing, board damage and damage on
// a lane without a segment go to the scene, over the middle of the board. Without a scene the
// label falls back to this layer.
void WallLayer::addChangeHpLabel(hpChangeType type, int amount, int lane, bool onBoard) {
    const bool heal = type == HP_CHANGE_HEAL;
    const std::string font =
        heal ? "gameFight3.fnt" : (onBoard ? "gameFight1.fnt" : "gameFight2.fnt");
    eng::Label* label = createBattleLabel(font, (heal ? "+" : "-") + std::to_string(amount));
    eng::Sprite* segment = getWallByRowIndex(lane);
    GameScene* scene = getGameScene();
    if (!heal && !onBoard && segment != nullptr) {
        const eng::Size size = segment->getContentSize();
        label->setPosition(0.3f * size.width, 0.5f * size.height);
        segment->addChild(label, 10);
    } else if (scene != nullptr) {
        BoardLayer* board = scene->getPlayerBoard();
        // The middle of a 1136 by 640 screen, used when there is no board to measure.
        eng::Vec2 at{0.5f * 1136.0f, 0.5f * 640.0f};
        if (board != nullptr) {
            const eng::Size bg = board->getBgSize();
            at = board->convertToWorldSpace({0.5f * bg.width, 0.5f * bg.height});
        }
        label->setPosition(at.x - 60.0f, at.y);
        label->setScale(1.5f);
        scene->addChild(label, 2);
    } else {
        addChild(label, 10);
    }
    // Starts invisible for the fade-in. The label rises 100, rests 0.3 seconds, rises another 100
    // while fading out, and is removed after 2.3 seconds.
    label->setOpacity(0);
    label->runAction(
        eng::Sequence::create(eng::Spawn::create(eng::MoveBy::create(1.0f, {0.0f, 100.0f}),
                                                 eng::FadeIn::create(0.5f), nullptr),
                              eng::DelayTime::create(0.3f),
                              eng::Spawn::create(eng::MoveBy::create(1.0f, {0.0f, 100.0f}),
                                                 eng::FadeOut::create(0.5f), nullptr),
                              eng::RemoveSelf::create(), nullptr));
}

// A Fairy_Id of 0 means that no fairy has the skill; the result is then false and the outputs keep
// their old values. A fairy level below 1 is read as 1.
bool WallLayer::readSkillValues(int skillType, int& integer, float& percent, float& timeSec) const {
    SkillManager* skills = SkillManager::getInstance();
    const skillData fairy = skills->getFairyBySkillType(skillType);
    if (fairy.Fairy_Id == 0) {
        eng::log("WallLayer: no fairy has skill %d", skillType);
        return false;
    }
    const int level = std::max(UserDataManager::getUserFairyLevel(fairy.Fairy_Id), 1);
    const skillData values = skills->getFairyLevelData(fairy.Fairy_Id, level);
    integer = values.Skill_Integer;
    percent = static_cast<float>(values.Skill_Percent);
    timeSec = values.Skill_Time;
    return true;
}

// Plays the light over the board, then shows the amount, and heals only when the number has
// finished rising.
void WallLayer::onTouchBlueSpriteNum3(eng::Ref*) {
    int integer = 0;
    float percent = 0.0f;
    float timeSec = 0.0f;
    if (!readSkillValues(9, integer, percent, timeSec)) return;
    GameScene* scene = getGameScene();
    if (scene == nullptr) return;
    eng::Vec2 at{568.0f, 320.0f};
    if (BoardLayer* board = scene->getPlayerBoard()) {
        const eng::Size bg = board->getBgSize();
        at = board->convertToWorldSpace({0.5f * bg.width, 0.5f * bg.height});
    }
    auto* light = eng::Sprite::createWithSpriteFrameName("lifelight_00.png");
    light->setPosition(at);
    scene->addChild(light, 6);
    light->runAction(eng::Sequence::create(SkillAnimation::getSkillAnimateBule3(),
                                           eng::RemoveSelf::create(), nullptr));
    eng::Label* label = createBattleLabel("gameFight3.fnt", "+" + std::to_string(integer));
    label->setScale(1.5f);
    label->setPosition(at);
    // Hidden for the first 1.5 seconds while the light plays.
    label->setVisible(false);
    scene->addChild(label, 7);
    // The label belongs to the scene, so its action could outlast the wall; this reference keeps
    // the wall alive for the callback.
    eng::RefPtr<WallLayer> self(this);
    label->runAction(eng::Sequence::create(
        eng::DelayTime::create(1.5f), eng::Show::create(), eng::MoveBy::create(0.6f, {0.0f, 50.0f}),
        eng::CallFunc::create([self, integer] { self->recovery(integer, false); }),
        eng::RemoveSelf::create(), nullptr));
}

// Only the time from the skill's record is used; it becomes the length of the shield.
void WallLayer::onTouchYellowSpriteNum1(eng::Ref*) {
    int integer = 0;
    float percent = 0.0f;
    float timeSec = 0.0f;
    if (!readSkillValues(3, integer, percent, timeSec)) return;
    raiseShield(timeSec);
}

void WallLayer::raiseShield(float seconds) {
    m_shielded = true;
    GameScene* scene = getGameScene();
    if (scene != nullptr && scene->getBattleObserver() != nullptr) {
        scene->getBattleObserver()->onBattleShield(true);
    }
    BoardLayer* board = scene != nullptr ? scene->getPlayerBoard() : nullptr;
    eng::Sprite* protection = nullptr;
    if (board != nullptr) {
        protection = eng::Sprite::createWithSpriteFrameName("shield_01.png");
        // SkillLayer::onSkillButton looks for this name on the board to refuse another release of
        // fairy 3.
        protection->setName("Protection");
        protection->setAnchorPoint({0.0f, 0.0f});
        protection->setPosition(-62.0f, -20.0f);
        protection->setScale(2.0f);  // the shield's frames are drawn at half size
        board->addChild(protection, 100);
        protection->runAction(SkillAnimation::getSkillAnimateYellow1(seconds));
    }
    addDenfenseBall(seconds);
    // Each raise has its own timer; the first to run out lowers the shield.
    eng::RefPtr<eng::Node> shieldNode(protection);
    scheduleOnce(
        [this, shieldNode](float) {
            GameScene* owner = getGameScene();
            // Only the timer that really lowers the shield reports it. Raised at 0 and again at 3
            // seconds, each for 5, the shield falls at 5; the timer at 8 finds the flag cleared
            // and just removes its own picture.
            if (m_shielded && owner != nullptr && owner->getBattleObserver() != nullptr) {
                owner->getBattleObserver()->onBattleShield(false);
            }
            m_shielded = false;
            if (shieldNode) shieldNode->removeFromParent();
        },
        seconds, "shield" + std::to_string(++m_shieldTimers));
}

// Each ball is removed by its own action and not by the shield timer. The name "sp" is what
// beAttacked searches for to play the blocked hit.
void WallLayer::addDenfenseBall(float seconds) {
    for (eng::Sprite* segment : m_segments) {
        auto* ball = eng::Sprite::createWithSpriteFrameName("defenseball_01.png");
        ball->setName("sp");
        const eng::Size size = segment->getContentSize();
        ball->setPosition(0.5f * size.width, 0.5f * size.height);
        segment->addChild(ball, 8);
        ball->runAction(eng::Sequence::create(SkillAnimation::getSkillAnimateYellow1_2(0),
                                              eng::DelayTime::create(seconds),
                                              eng::RemoveSelf::create(), nullptr));
    }
}
