// The skill bar's power: charging, the full look, hints, the touch lock, the button rules and
// the release of a fairy.
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "game/app/SoundManger.h"
#include "game/battle/FairySkillReveal.h"
#include "game/battle/GameScene.h"
#include "game/battle/SkillAnimation.h"
#include "game/battle/SkillLayer.h"
#include "game/board/BoardLayer.h"
#include "game/content/SkillManager.h"
#include "game/player/UserDataManager.h"

#include <algorithm>
#include <cstdio>

namespace {

// One pattern per colour, indexed by colour minus one; %d takes the frame number 1 to 4, so blue
// runs from "blue01.png" to "blue04.png".
constexpr const char* kFullFrames[4] = {"blue0%d.png", "green0%d.png", "yellow0%d.png",
                                        "red0%d.png"};
// How long the battle stays paused for the reveal before doSKillAnimation resumes it and finishes
// the release.
constexpr float kRevealSec = 1.6f;
constexpr float kTouchLockSec = 0.7f;
constexpr float kRefuseSec = 1.0f;

// Fairies whose release shows "release.png" for their Skill_Time.
bool showsReleaseHint(int number) {
    switch (number) {
        case 2:
        case 3:
        case 5:
        case 6:
        case 7:
        case 10:
        case 11:
        case 12:
        case 13:
        case 16:
            return true;
        default:
            return false;
    }
}

// A level below 1 is read as level 1, so the lookup gets a usable level even for a fairy without
// one.
skillData playerSkillValues(int number) {
    const int fairyId = 100000 + number;
    const int level = std::max(UserDataManager::getUserFairyLevel(fairyId), 1);
    return SkillManager::getInstance()->getFairyLevelData(fairyId, level);
}

}  // namespace

// With ELE_NONE or ELE_GOLD the value is charged once per gem, to that gem's own colour: three
// blue gems at value 5 add 15 to blue. With a real colour the list is ignored and the value is
// charged once. The counter is shared by the whole call, so that automatic releases which start
// together are spread out in time.
void SkillLayer::addEnergy(int value, const std::vector<eng::RefPtr<GemCellEx>>& gems,
                           ELE_TYPE colour) {
    // No list is built: a removal report charges once per gem, on every wave of the battle.
    int releasesScheduled = 0;
    if (colour == ELE_NONE || colour == ELE_GOLD) {
        for (const auto& gem : gems) {
            if (gem) chargeColour(gem->type, value, releasesScheduled);
        }
    } else {
        chargeColour(colour, value, releasesScheduled);
    }
}

// Changes one colour's power and, when it is full, starts the full look and perhaps an automatic
// release. The watcher hears of every real change, but the bar and the full look also need an
// owned fairy in the slot.
void SkillLayer::chargeColour(ELE_TYPE type, int value, int& releasesScheduled) {
    if (type < ELE_BLUE || type > ELE_RED) return;
    const int index = type - 1;
    int& power = m_power[index];
    // A full slot ignores further charging; otherwise each later gem would replay the sound and
    // the full look. Negative values pass, because a release drains the slot through here.
    if (power >= 100 && value >= 1) return;
    const int before = power;
    // The clamp lets callers pass round numbers: 95 plus 10 stops at 100, and -100 empties a slot
    // from any level.
    power = std::clamp(power + value, 0, 100);
    const int number = m_slotFairy[index];
    const bool owned = number != 0 && UserDataManager::getUserHadFairy(100000 + number);
    if (owned && m_bars[index] != nullptr) m_bars[index]->setPercent(static_cast<float>(power));
    if (m_watcher != nullptr && power != before) m_watcher->onSkillPower(type, power);
    if (power < 100 || !owned) return;
    SoundManger::getInstance()->playEffect("battle_fury_full.mp3");
    setImageAction(m_fairyImages[index], type);
    if (m_watcher != nullptr) m_watcher->onSkillFull(type);
    if (!isAutoRelease()) return;
    // The colour number is the timer key, so a slot has at most one automatic release waiting.
    const std::string key = std::to_string(static_cast<int>(type));
    if (isScheduled(key)) return;
    // The first release of a call waits 1 second, the second 3.5 and the third 6. The counter
    // grows only here, past the checks above, so a slot that schedules nothing leaves no gap.
    const float delaySec = 1.0f + 2.5f * static_cast<float>(releasesScheduled++);
    const int slot = type;
    scheduleOnce([this, slot](float) { releaseSlot(slot); }, delaySec, key);
}

// The fairy is looked up when the timer fires, not when it was set, and an empty slot does
// nothing. Pause and slot lock are checked in doSKillAnimation.
void SkillLayer::releaseSlot(int slot) {
    const int number = m_slotFairy[slot - 1];
    if (number == 0) return;
    doSKillAnimation(100000 + number, m_skillButtons[slot - 1], m_fairyImages[slot - 1],
                     static_cast<ELE_TYPE>(slot));
}

// Starts two endless effects for a full slot: the fairy image pulses in a 3 second cycle and the
// button's "sp" child plays the colour's frames. They run until finish in doSKillAnimation stops
// them.
void SkillLayer::setImageAction(eng::Node* image, ELE_TYPE colour) {
    if (colour < ELE_BLUE || colour > ELE_RED) return;
    if (image != nullptr) {
        // Clears the earlier pulse first, so that a repeated call does not leave two scale actions
        // working against each other.
        image->stopAllActions();
        image->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::ScaleTo::create(0.5f, 0.97f), eng::ScaleTo::create(1.0f, 1.06f),
            eng::ScaleTo::create(1.0f, 0.94f), eng::ScaleTo::create(0.5f, 1.03f), nullptr)));
    }
    eng::ui::Button* button = m_skillButtons[colour - 1];
    eng::Node* sp = button != nullptr ? button->getChildByName("sp") : nullptr;
    if (sp == nullptr) return;
    sp->stopAllActions();
    sp->setVisible(true);
    std::vector<std::string> frames;
    for (int i = 1; i <= 4; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, kFullFrames[colour - 1], i);
        frames.emplace_back(name);
    }
    sp->runAction(eng::RepeatForever::create(
        eng::Sequence::create(SkillAnimation::framesAction(frames, 0.2f), nullptr)));
}

// Puts a hint on the lower part of the button. It stays for the given seconds, then takes another
// 0.5 to fade and removes itself; with negative seconds it gets no action and stays.
void SkillLayer::addHint(eng::Node* button, bool release, float seconds) {
    if (button == nullptr) return;
    eng::Sprite* hint = eng::Sprite::createWithSpriteFrameName(
        release ? "release.png" : "temporarilyunavailable.png");
    hint->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 4);
    button->addChild(hint, 1000, release ? "releaseHint" : "refuseHint");
    if (seconds < 0.0f) return;
    hint->runAction(eng::Sequence::create(eng::DelayTime::create(seconds),
                                          eng::FadeOut::create(0.5f), eng::RemoveSelf::create(),
                                          nullptr));
}

// Shows the refusal and reports it under the button's name, which is how the watcher tells skills
// from props. A null button gives neither.
void SkillLayer::refuse(eng::ui::Widget* button) {
    addHint(button, false, kRefuseSec);
    if (m_watcher != nullptr && button != nullptr) m_watcher->onSkillRefused(button->getName());
}

// Blocks the skill buttons, help, pause and the pressed button for 0.7 seconds, so that a quick
// second tap cannot start another action.
void SkillLayer::setDisTouch(eng::ui::Widget* button) {
    GameScene* battle = scene();
    // Once the game is over no lock is set, and so no timer is left that would enable the buttons
    // again.
    if (battle != nullptr && battle->isGameOver()) return;
    std::vector<eng::ui::Widget*> locked(m_skillButtons.begin(), m_skillButtons.end());
    locked.push_back(getNamedButton("gameHelp"));
    locked.push_back(getNamedButton("pause"));
    // The pressed button may be a skill button that is already in the list; disabling it twice
    // changes nothing. A prop button gets in only through this line.
    locked.push_back(button);
    for (eng::ui::Widget* widget : locked) {
        if (widget != nullptr) widget->setEnabled(false);
    }
    scheduleOnce(
        [this, button](float) {
            // The unlock enables the buttons without looking at their state before the lock, so a
            // button disabled during the lock comes back on here.
            for (eng::ui::Widget* widget : m_skillButtons) {
                if (widget != nullptr) widget->setEnabled(true);
            }
            for (const char* name : {"gameHelp", "pause"}) {
                if (eng::ui::Widget* widget = getNamedButton(name)) widget->setEnabled(true);
            }
            if (button != nullptr) button->setEnabled(true);
        },
        kTouchLockSec, "setDisTouch");
}

// Decides whether a tap on slot 1 to 4 releases its fairy. The slot is used as an index without a
// check, so callers must keep to that range. Leaving the switch early keeps releases false, which
// ends in a refusal.
void SkillLayer::onSkillButton(int slot) {
    const int index = slot - 1;
    eng::ui::Button* button = m_skillButtons[index];
    GameScene* battle = scene();
    BoardLayer* board = battle != nullptr ? battle->getPlayerBoard() : nullptr;
    const int number = m_slotFairy[index];
    const bool idle = board != nullptr && !board->isChainRunning();
    // Both helpers accept a missing board: then no colour is held and no skill is pending.
    auto holds = [board](ELE_TYPE type) { return board != nullptr && board->isCanUseSkill(type); };
    auto pending = [board](int skill) {
        return board != nullptr ? board->getPendingSkillCount(skill) : 0;
    };
    // During the red boost a tap on slot 4 is dropped before the sound, the touch lock and the
    // refusal hint. Slot 1 in the tutorial still clicks, but does nothing more.
    if (slot == 4 && battle != nullptr && battle->isRedBoost()) return;
    SoundManger::getInstance()->playEffect("buttonClink.mp3");
    if (slot == 1 && battle != nullptr && battle->isTutorialActive()) return;
    // The lock comes before the rules, so a refused tap blocks the buttons for the same time as a
    // release.
    setDisTouch(button);
    const bool full = m_power[index] >= 100;
    bool releases = false;
    switch (slot) {
        case 1:
            // Fairy 1 is refused while its earlier skill is pending. After that it needs full
            // power, an idle board and a usable blue gem, while another fairy in this slot needs
            // only full power.
            if (number == 1 && pending(1) > 0) break;
            releases = full && (number != 1 || (idle && holds(ELE_BLUE)));
            break;
        case 2:
            if (number == 14 && pending(14) > 0) break;
            releases = full && (number != 14 || (idle && holds(ELE_GREEN)));
            break;
        case 3:
            // "Protection" is the picture that WallLayer::raiseShield hangs on the board, so fairy
            // 3 is refused while that picture is there. The name must match in both places.
            if (number == 3 && board != nullptr && board->getChildByName("Protection") != nullptr)
                break;
            if ((number == 11 || number == 15) && pending(number) > 0) break;
            // Yellow 3 takes gold gems like the other taking skills: an idle board holding one.
            if (number == 11) {
                releases = full && idle && holds(ELE_GOLD);
            } else {
                releases = full && (number != 15 || (idle && holds(ELE_YELLOW)));
            }
            break;
        default:
            if (number == 8 && pending(8) > 0) break;
            if (number == 8) {
                releases = full && idle && holds(ELE_RED);
            } else if (number == 16) {
                // Fairy 16 needs a usable red gem but, unlike fairy 8, may be released while a
                // chain is running.
                releases = full && holds(ELE_RED);
            } else {
                releases = full;
            }
            break;
    }
    if (!releases) {
        refuse(button);
        return;
    }
    doSKillAnimation(100000 + number, button, m_fairyImages[index], static_cast<ELE_TYPE>(slot));
}

// Carries out a release for both the button and the timer: checks, payment, then either the reveal
// with its pause or the effect at once.
void SkillLayer::doSKillAnimation(int fairyId, eng::ui::Button* button, eng::Node* image,
                                  ELE_TYPE colour) {
    const int number = fairyId - 100000;
    if (number < 1 || number > 16 || colour < ELE_BLUE || colour > ELE_RED) return;
    GameScene* battle = scene();
    // A paused battle or a locked slot returns before the power is drained, so the slot stays
    // charged and the watcher learns the reason.
    if (battle != nullptr && battle->isGameScenePaused()) {
        if (m_watcher != nullptr) m_watcher->onSkillRelease(number, "paused");
        return;
    }
    if (m_lockedSlots[colour - 1]) {
        if (m_watcher != nullptr) m_watcher->onSkillRelease(number, "locked");
        return;
    }
    if (m_watcher != nullptr) m_watcher->onSkillRelease(number, "released");
    // A real colour is passed, so the empty gem list does not matter, and the clamp brings the
    // power to 0. The watcher has already heard "released" by the time it gets the new power.
    addEnergy(-100, {}, colour);
    if (battle != nullptr && !battle->isBoss()) battle->addSkillScore(200);
    if (showsReleaseHint(number)) addHint(button, true, playerSkillValues(number).Skill_Time);
    const int slot = colour;
    // Holds the image until finish has run, which can be 1.6 seconds later.
    eng::RefPtr<eng::Node> keptImage(image);
    // Shared by both paths below: it triggers the skill, ends the full look and plays the fairy's
    // sound. The scale is set back by hand because the pulse may stop at any size between 0.94 and
    // 1.06.
    auto finish = [this, fairyId, slot, keptImage]() {
        announce(fairyId, slot);
        if (keptImage) {
            keptImage->stopAllActions();
            keptImage->setScale(1.0f);
        }
        eng::ui::Button* owner = m_skillButtons[slot - 1];
        if (eng::Node* sp = owner != nullptr ? owner->getChildByName("sp") : nullptr) {
            sp->stopAllActions();
            sp->setVisible(false);
        }
        const int n = fairyId - 100000;
        char sound[32];
        // Numbers up to 9 get a leading zero: 7 gives "FairySkill_07.mp3" and 12 gives
        // "FairySkill_12.mp3".
        std::snprintf(sound, sizeof sound, n <= 9 ? "FairySkill_0%d.mp3" : "FairySkill_%d.mp3", n);
        SoundManger::getInstance()->playEffect(sound);
    };
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    // The reveal plays when the setting is true, which is also its default. Without it, or without
    // a running scene to carry the timer, the skill takes effect at once and the battle is not
    // paused.
    if (!eng::UserDefault::getInstance()->getBoolForKey("IsSkillClose", true) ||
        running == nullptr) {
        finish();
        return;
    }
    if (battle != nullptr) battle->setGameScenePause();
    if (m_watcher != nullptr) m_watcher->onRevealPause(true);
    if (FairySkillReveal* reveal = FairySkillReveal::create(nullptr, number, false)) {
        running->addChild(reveal, 20, fairyId);
    }
    // The timer belongs to the running scene, while finish uses a bare pointer to this layer. This
    // reference keeps the layer alive until the callback has run.
    eng::RefPtr<SkillLayer> self(this);
    running->runAction(eng::Sequence::create(
        eng::DelayTime::create(kRevealSec), eng::CallFunc::create([self, finish]() {
            // The battle is resumed before finish runs, so the skill starts in a running battle.
            // The parent is looked up again because the layer may have left its scene meanwhile.
            if (auto* owner = dynamic_cast<GameScene*>(self->getParent())) {
                owner->setGameSceneResume();
            }
            if (self->m_watcher != nullptr) self->m_watcher->onRevealPause(false);
            finish();
        }),
        nullptr));
}

// Counts the release for its slot and hands the fairy to SkillManager, with the slot's button as
// the sender.
void SkillLayer::announce(int fairyId, int slot) {
    ++m_releasedCount[slot - 1];
    SkillManager::getInstance()->onTouchFairyId(static_cast<FAIRY_ID>(fairyId),
                                                m_skillButtons[slot - 1]);
}

// Gives 0 for a colour outside 1 to 4 or a level that is not positive. A known maximum caps the
// level: 12 with a maximum of 10 gives 10, while a maximum of 0 leaves 12.
int SkillLayer::getOpponentFairyLevel(int colour) const {
    if (colour < 1 || colour > 4) return 0;
    const int level = m_opponentRecord.fairyLevels[colour - 1];
    if (level <= 0) return 0;
    const int maxLevel =
        SkillManager::getInstance()->getFairyMaxLevel(m_opponentRecord.fairyIds[colour - 1]);
    return maxLevel > 0 ? std::min(level, maxLevel) : level;
}
