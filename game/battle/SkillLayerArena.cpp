// The skill bar's arena part: the top bar, the opponent's charges and hit points and the
// displays of the opponent's skills.
#include "engine/action/Actions.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "game/app/ScreenAdaptation.h"
#include "game/battle/BattleLabel.h"
#include "game/battle/GameScene.h"
#include "game/battle/PodbotData.h"
#include "game/battle/SkillAnimation.h"
#include "game/battle/SkillLayer.h"
#include "game/battle/WallLayer.h"
#include "game/board/BoardLayer.h"
#include "game/content/SkillManager.h"
#include "game/host/MakeGray.h"
#include "game/player/UserDataManager.h"
#include "game/player/UserXmlEncryption.h"

#include <algorithm>
#include <cstdio>

namespace {

// Ranking levels beyond this are read as it (the player table is far smaller).
constexpr int kHighestLevel = 1000;

// Both ends of the range are included. The pattern changes after 9 because the zero padding is
// written into below10 itself: with the freeze patterns, 9 gives "PVP_freeze_09.png" and 10 gives
// "PVP_freeze_10.png". A first greater than last gives an empty list. A name must fit the 48-byte
// buffer with its terminator, or snprintf cuts it short.
std::vector<std::string> numberedFrames(const char* below10, const char* from10, int first,
                                        int last) {
    std::vector<std::string> names;
    for (int n = first; n <= last; ++n) {
        char name[48];
        std::snprintf(name, sizeof name, n <= 9 ? below10 : from10, n);
        names.emplace_back(name);
    }
    return names;
}

}  // namespace

// Has to run before the other arena methods have an effect: they return at once while m_opponent
// or m_pvpTopNode is null. The order inside matters too: the top bar comes first as the opponent's
// parent, then the ranking record, from which the hit points, head and fairy pictures are taken,
// and last the first display of the hit points.
void SkillLayer::initPodbotData() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    m_pvpTopNode = ScreenAdaptation::createCsbNode("PvpTopNode.csb", false);
    if (m_pvpTopNode == nullptr) {
        eng::log("SkillLayer: PvpTopNode.csb is missing; the arena runs without its top bar");
        // The empty node keeps m_pvpTopNode usable as the opponent's parent. Lookups by name then
        // find no bar, head or fairy, and the null checks below skip those displays.
        m_pvpTopNode = eng::Node::create();
    }
    m_pvpTopNode->setPosition(0.485f * visible.width, 0.92f * visible.height);
    addChild(m_pvpTopNode, 2);
    m_opponent = PodbotData::create();
    m_pvpTopNode->addChild(m_opponent);
    GameScene* battle = scene();
    if (battle != nullptr) {
        m_opponent->setGameScene(battle);
        if (BoardLayer* board = battle->getOpponentBoard()) {
            board->setNodePostionToMid(m_opponent, eng::Vec2::ZERO);
        }
    }
    // With rank 0, or a rank that is not in the list, m_opponentRecord keeps its default contents
    // and the rest of the set-up works from those.
    const int rank = UserXmlEncryption::getUserDataIntegerForKey("challengeRank", 0);
    const auto& list = RequestServer::getInstance()->getArenaRankList();
    const auto entry = list.find(rank);
    if (rank != 0 && entry != list.end()) m_opponentRecord = entry->second;
    SkillManager* skills = SkillManager::getInstance();
    // A level outside the player table is read as its nearest level (1 without an entry).
    int level = std::clamp(m_opponentRecord.level, 1, kHighestLevel);
    while (level > 1 && skills->getPlayerLevelData(level).Player_Hp <= 0) --level;
    // The search above stops at level 1 even if that level has no hit points either, so the total
    // can be 0; showOpponentHp guards its division for that case. A record level of 0 has already
    // been raised to 1 by the clamp.
    m_opponent->setTotalHp(skills->getPlayerLevelData(level).Player_Hp);
    if (auto* head = dynamic_cast<eng::Sprite*>(
            ScreenAdaptation::seekNodeByName(m_pvpTopNode, "enemyHead"))) {
        head->setSpriteFrame(std::to_string(m_opponentRecord.headId) + "b.png");
    }
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    for (int slot = 1; slot <= 4; ++slot) {
        // Slots count from 1 as in the layout's node names, while the record's array counts from
        // 0.
        const int fairyId = m_opponentRecord.fairyIds[slot - 1];
        auto* bar = dynamic_cast<eng::ui::LoadingBar*>(
            ScreenAdaptation::seekNodeByName(m_pvpTopNode, "loadBar_" + std::to_string(slot)));
        if (bar != nullptr) bar->setPercent(0.0f);
        auto* sprite = dynamic_cast<eng::Sprite*>(
            ScreenAdaptation::seekNodeByName(m_pvpTopNode, "fairy_" + std::to_string(slot)));
        // The bar has been emptied before this check, so a slot without a valid fairy still starts
        // at zero; it just gets no picture and loads no sheet.
        if (sprite == nullptr || fairyId < 100001 || fairyId > 100016) continue;
        const std::string picture = std::to_string(fairyId) + "b.png";
        if (getOpponentFairyLevel(slot) > 0) {
            sprite->setSpriteFrame(picture);
        } else if (eng::Sprite* grey = MakeGray::createSprite(picture)) {
            // The grey picture becomes a child of the slot's sprite, so its position is in that
            // sprite's own coordinates, and half the content size puts it in the middle.
            grey->setPosition(sprite->getContentSize().width / 2,
                              sprite->getContentSize().height / 2);
            sprite->addChild(grey);
        }
        // The sheet's name uses the short fairy number: 100006 gives "fairy_6.plist" and
        // "fairy_6.png". A sheet that is already loaded is not loaded again, and one whose plist
        // is missing is passed over.
        const std::string sheet = "fairy_" + std::to_string(fairyId - 100000);
        if (!frames->isSpriteFramesWithFileLoaded(sheet + ".plist") &&
            eng::FileUtils::getInstance()->isFileExist(sheet + ".plist")) {
            frames->addSpriteFramesWithFile(sheet + ".plist", sheet + ".png");
        }
    }
    setPodbotHp(0, 0, false, false);
}

// Gems are charged one by one, so three blue gems with value 5 make three separate additions of 5,
// and a fairy can fire in the middle of the list with the remaining gems charging it afterwards.
void SkillLayer::addPodbotEnergy(int value, const std::vector<eng::RefPtr<GemCellEx>>& gems) {
    if (m_opponent == nullptr) return;
    for (const auto& gem : gems) {
        // Besides dropping empty entries and other gem types, this range check keeps colour - 1 a
        // valid index into fairyIds.
        if (!gem || gem->type < ELE_BLUE || gem->type > ELE_RED) continue;
        const int colour = gem->type;
        if (getOpponentFairyLevel(colour) <= 0) continue;
        if (m_opponent->addSkillValue(colour, value)) {
            m_opponent->doSkillAction(m_opponentRecord.fairyIds[colour - 1]);
        }
        // Read after the possible firing, so the bar and the watcher get the charge that firing
        // leaves behind, not the value that triggered it.
        const int charge = m_opponent->getSkillValue(colour);
        if (auto* bar = dynamic_cast<eng::ui::LoadingBar*>(ScreenAdaptation::seekNodeByName(
                m_pvpTopNode, "loadBar_" + std::to_string(colour)))) {
            bar->setPercent(static_cast<float>(charge));
        }
        if (m_watcher != nullptr) m_watcher->onOpponentCharge(colour, charge);
    }
}

void SkillLayer::showOpponentHp() {
    if (m_opponent == nullptr) return;
    const int hp = m_opponent->getCurHp();
    const int total = m_opponent->getTotalHp();
    // Multiplying as float keeps the fraction: 150 of 600 gives 25. A total of 0 shows an empty
    // bar instead of dividing by zero.
    const float percent =
        total > 0 ? 100.0f * static_cast<float>(hp) / static_cast<float>(total) : 0.0f;
    if (auto* bar = dynamic_cast<eng::ui::LoadingBar*>(
            ScreenAdaptation::seekNodeByName(m_pvpTopNode, "enemyHpBar"))) {
        bar->setPercent(percent);
    }
    setLabel(ScreenAdaptation::seekNodeByName(m_pvpTopNode, "enemyHpLabel"),
             std::to_string(hp) + "/" + std::to_string(total), 0.0f);
    if (m_watcher != nullptr) m_watcher->onOpponentHp(hp, total);
}

// Returning early for a dead opponent keeps later hits from healing the wall or reaching gameWin a
// second time through here.
void SkillLayer::setPodbotHp(int damage, int, bool drain, bool opponentShot) {
    if (m_opponent == nullptr || m_opponent->getIsDead()) return;
    if (opponentShot) {
        // The opponent's own draining shot: it has just healed by the shot's damage. The shot
        // struck the player, so it neither hurts the opponent nor heals the player's wall; the
        // top bar shows the healed hit points.
        showOpponentHp();
        return;
    }
    // Integer division drops the remainder: damage 19 deals 3, and damage below 5 deals 0, which
    // also rules out a heal.
    const int dealt = damage / 5;
    GameScene* battle = scene();
    // The shield is tested before beAtk is called, so the state before this hit decides about the
    // heal. The hit itself is passed to beAtk with or without a shield.
    if (!m_opponent->getIsShield() && drain && dealt > 0 && battle != nullptr) {
        const int fairyId = 100006;
        const int level = std::max(UserDataManager::getUserFairyLevel(fairyId), 1);
        // The product is cut to a whole number: 7 dealt at a Skill_Percent of 0.5 heals 3. The
        // level is raised to at least 1 so that the table is never asked for level 0.
        const int heal = static_cast<int>(
            dealt * SkillManager::getInstance()->getFairyLevelData(fairyId, level).Skill_Percent);
        eng::Sprite* orb = eng::Sprite::createWithSpriteFrameName("lifelight_00.png");
        eng::Vec2 start = m_opponent->convertToWorldSpace(eng::Vec2::ZERO);
        orb->setPosition(start);
        orb->setScale(3.0f);
        battle->addChild(orb, 10);
        eng::Node* bar = ScreenAdaptation::seekNodeByName(m_pvpTopNode, "myHpBar");
        const eng::Vec2 end = bar != nullptr ? bar->convertToWorldSpace(eng::Vec2::ZERO) : start;
        // The callback below runs 0.8 s later and uses the scene, so it holds a counted reference
        // rather than a bare pointer.
        eng::RefPtr<GameScene> owner(battle);
        orb->runAction(SkillAnimation::getSkillAnimateGreen2());
        // Runs beside the frame animation started above. The wall recovers when the orb arrives,
        // not when the shot hits, and the orb removes itself after that.
        orb->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::EaseSineOut::create(eng::MoveTo::create(0.8f, end)),
                               eng::ScaleTo::create(0.8f, 0.0f), nullptr),
            eng::CallFunc::create([owner, end, heal]() {
                eng::Label* label = createBattleLabel("gameFight3.fnt", "+" + std::to_string(heal));
                label->setPosition(end);
                owner->addChild(label, 10);
                label->runAction(eng::Sequence::create(eng::FadeOut::create(0.8f),
                                                       eng::RemoveSelf::create(), nullptr));
                if (owner->getWallLayer() != nullptr) owner->getWallLayer()->recovery(heal, false);
            }),
            eng::RemoveSelf::create(), nullptr));
    }
    m_opponent->beAtk(dealt);
    showOpponentHp();
    if (m_opponent->getIsDead() && battle != nullptr) battle->gameWin(false);
}

// With hit, the reaction plays on top of the running shield loop and leaves its timer alone;
// otherwise the shield is started, or restarted, for the given seconds.
void SkillLayer::setPodbotSkillYellow1(float seconds, bool hit) {
    if (m_pvpTopNode == nullptr) return;
    eng::Node* head = ScreenAdaptation::seekNodeByName(m_pvpTopNode, "myHead");
    if (head == nullptr) return;
    eng::Node* shield = m_pvpTopNode->getChildByName("setPodbotSkillYellow1");
    if (shield == nullptr) {
        shield = eng::Sprite::createWithSpriteFrameName("defenseball_01.png");
        shield->setPosition(head->getPosition());
        m_pvpTopNode->addChild(shield, 5, "setPodbotSkillYellow1");
    }
    if (hit) {
        shield->runAction(SkillAnimation::getSkillAnimateYellow1_2(1));
        return;
    }
    // A shield that is still up is reused, so its old loop and timer must go first. Otherwise the
    // earlier timer would end the renewed shield too soon.
    shield->stopAllActions();
    shield->runAction(eng::RepeatForever::create(
        eng::Sequence::create(SkillAnimation::getSkillAnimateYellow1_2(0), nullptr)));
    // The timer is an action of its own because the endless loop never finishes and could not be
    // followed by anything in a sequence. When time is up it stops the loop, plays the closing
    // animation and removes the node, which frees its name for the next shield.
    shield->runAction(eng::Sequence::create(
        eng::DelayTime::create(seconds), eng::CallFunc::create([shield]() {
            shield->stopAllActions();
            shield->runAction(eng::Sequence::create(SkillAnimation::getSkillAnimateYellow1_2(2),
                                                    eng::RemoveSelf::create(), nullptr));
        }),
        nullptr));
}

void SkillLayer::setPodbotSkillGreen3(float seconds, bool atOpponent) {
    if (m_pvpTopNode == nullptr) return;
    eng::Node* head =
        ScreenAdaptation::seekNodeByName(m_pvpTopNode, atOpponent ? "enemyHead" : "myHead");
    // The name serves as the marker that smog is showing: a call made meanwhile neither adds a
    // second cloud nor lengthens the first.
    if (head == nullptr || m_pvpTopNode->getChildByName("setPodbotSkillGreen3") != nullptr) return;
    eng::Sprite* smog = eng::Sprite::createWithSpriteFrameName("PVP_toxicsmog_01.png");
    smog->setPosition(head->getPosition());
    m_pvpTopNode->addChild(smog, 5, "setPodbotSkillGreen3");
    smog->runAction(eng::RepeatForever::create(eng::Sequence::create(
        SkillAnimation::framesAction(
            numberedFrames("PVP_toxicsmog_0%d.png", "PVP_toxicsmog_%d.png", 1, 8), 0.1f),
        nullptr)));
    // Runs in parallel with the endless loop and ends it by removing the node after the given
    // seconds.
    smog->runAction(
        eng::Sequence::create(eng::DelayTime::create(seconds), eng::RemoveSelf::create(), nullptr));
}

void SkillLayer::setPodbotSKillBlue4(float seconds, bool atOpponent) {
    if (m_pvpTopNode == nullptr) return;
    eng::Node* head =
        ScreenAdaptation::seekNodeByName(m_pvpTopNode, atOpponent ? "enemyHead" : "myHead");
    if (head == nullptr || m_pvpTopNode->getChildByName("setPodbotSKillBlue4") != nullptr) return;
    eng::Sprite* ice = eng::Sprite::createWithSpriteFrameName("PVP_freeze_01.png");
    ice->setPosition(head->getPosition() + eng::Vec2(7.0f, -15.0f));
    m_pvpTopNode->addChild(ice, 5, "setPodbotSKillBlue4");
    // The given seconds cover just the hold between frames 1 to 16 and frames 17 to 22; both frame
    // runs come on top, so the whole sequence lasts longer than that.
    ice->runAction(eng::Sequence::create(
        SkillAnimation::framesAction(
            numberedFrames("PVP_freeze_0%d.png", "PVP_freeze_%d.png", 1, 16), 0.1f),
        eng::DelayTime::create(seconds),
        SkillAnimation::framesAction(
            numberedFrames("PVP_freeze_0%d.png", "PVP_freeze_%d.png", 17, 22), 0.1f),
        nullptr));
}
