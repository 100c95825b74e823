/*
 * Runs the monster skills, from the choice by skillType to their effect on the board, the wall,
 * the fairy slots or the field. releaseSkill marks the monster busy and stops its walk; from then
 * on beAttacked refuses ordinary hits, so a skill has to finish with endSkill or with the
 * monster's death. Effects that come later hang on action call-backs or on afterDelay timers,
 * whose lengths are matched to the pictures. Virus, tree and jump ask the board twice: first with
 * slot -1 to get a slot, then with that slot when the picture has played.
 */
#include "engine/action/Actions.h"
#include "engine/assets/Animation.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/app/SoundManger.h"
#include "game/battle/GameScene.h"
#include "game/battle/MonsterAnimations.h"
#include "game/battle/MonsterLayer.h"
#include "game/battle/MonsterNode.h"
#include "game/battle/SkillLayer.h"
#include "game/battle/WallLayer.h"
#include "game/board/BoardLayer.h"

#include <cstdio>
#include <cstdlib>  // lrand48

namespace {

void playSkillSound(int number) {
    char name[32];
    // Numbers below ten get a leading zero: 6 gives BossSkill_06.mp3, 10 gives BossSkill_10.mp3.
    std::snprintf(name, sizeof name, number < 10 ? "BossSkill_0%d.mp3" : "BossSkill_%d.mp3",
                  number);
    SoundManger::getInstance()->playEffect(name);
}

}  // namespace

// The dead check is made when the timer fires, so a monster killed while waiting loses the effect
// together with the endSkill in the body. Timers pending at the same time need different keys, as
// in skillSummon.
void MonsterNode::afterDelay(float delaySec, const std::string& key, std::function<void()> body) {
    scheduleOnce(
        [this, body = std::move(body)](float) {
            if (!m_dead) body();
        },
        delaySec, key);
}

// Only takes the busy mark off, so hits count again. It doesn't bring back the walk that
// releaseSkill stopped; skillIceOne and skillAttackUser call moveAction for that.
void MonsterNode::endSkill() {
    m_busy = false;
}

// Hits the wall directly in this monster's row, without going through the layer's onMonsterAttack
// as skillExplosion and skillAttackUser do.
void MonsterNode::strikeWall(int damage, bool fromBoard) {
    GameScene* game = getGameScene();
    WallLayer* wall = game ? game->getWallLayer() : nullptr;
    if (wall == nullptr) {
        eng::log("MonsterNode: monster %d strikes for %d, but the battle has no wall",
                 getMonsterId(), damage);
        return;
    }
    wall->beAttacked(damage, getRowIndex(), true, fromBoard);
}

void MonsterNode::releaseSkill() {
    if (m_dead || !m_data) return;
    // Set before the skill starts, because some skills call endSkill before they return and a
    // later set would undo it. Poison ticks go on during a skill, but beAttacked refuses them
    // while this is set.
    m_busy = true;
    stopMonsterAllAction();
    switch (m_data->getConfig().skillType) {
        case 1:
            skillVirus();
            break;
        case 2:
            skillIce();
            break;
        case 3:
            skillDestroySpecial();
            break;
        case 4:
            skillDestroyRandom();
            break;
        case 5:
            skillIceOne();
            break;
        case 6:
            skillExplosion();
            break;
        case 7:
            skillAttackUser();
            break;
        case 8:
            skillTree();
            break;
        case 9:
            skillSummon();
            break;
        case 10:
            skillSeal();
            break;
        case 11:
            skillBlinding();
            break;
        case 12:
            skillRebound();
            break;
        case 13:
            skillJump();
            break;
        default:
            // A skillType with no skill here must still take the busy mark off.
            endSkill();
            break;
    }
}

// Every skill that needs the board and finds none (or finds no gem) ends at once, so the
// monster is never left busy, refusing every hit, for the rest of the battle.

void MonsterNode::skillVirus() {
    playSkillSound(6);
    GameScene* game = getGameScene();
    BoardLayer* board = game ? game->getPlayerBoard() : nullptr;
    const int strength = m_data->getConfig().skillAtk;
    int slot = -1;
    eng::Vec2 target;
    // Called with slot -1, the board gives back a slot and the point the shot flies to. A slot
    // still below zero means there is nothing to infect.
    if (board != nullptr) board->setVirusToGem(slot, target, strength);
    if (slot < 0) {
        endSkill();
        return;
    }
    // Keeps the board alive until the timer has fired.
    eng::RefPtr<BoardLayer> keep(board);
    auto infect = [this, keep, slot, target, strength]() mutable {
        // The board takes slot and point by reference, so it gets copies and the captured values
        // stay as chosen.
        int chosen = slot;
        eng::Vec2 at = target;
        keep->setVirusToGem(chosen, at, strength);
        endSkill();
    };
    eng::Scene* scene = getScene();
    auto* shot = eng::Sprite::create();
    shot->setPosition(convertToWorldSpaceAR({50.0f, 0.0f}));
    scene->addChild(shot, 10);
    shot->runAction(monster_anim::playFrames("poisoning0_%d.png", 1, 3, 0.1f));
    shot->runAction(eng::Sequence::create(eng::MoveTo::create(0.3f, target),
                                          eng::RemoveSelf::create(), nullptr));
    // The same 0.3 s as the shot's flight, so the gem is infected when the shot arrives. Change
    // both together.
    afterDelay(0.3f, "doVirusSkillAction", infect);
}

void MonsterNode::skillIce() {
    playSkillSound(5);
    GameScene* game = getGameScene();
    // The ice is on the board at once; just the end of the skill waits for the wall picture, 19
    // frames of 0.08 s or about 1.5 s.
    if (BoardLayer* board = game ? game->getPlayerBoard() : nullptr) board->addIceSprite();
    auto* doAction = getChildByName("doAction");
    eng::FiniteTimeAction* wall = monster_anim::playFrames("ice_wall0_%d.png", 1, 19, 0.08f);
    if (doAction == nullptr) {
        endSkill();
        return;
    }
    // Runs on the child, so a kill, which removes the children, drops this sequence with it.
    doAction->runAction(
        eng::Sequence::create(wall, eng::CallFunc::create([this] { endSkill(); }), nullptr));
}

void MonsterNode::skillDestroySpecial() {
    playSkillSound(4);
    GameScene* game = getGameScene();
    BoardLayer* board = game ? game->getPlayerBoard() : nullptr;
    if (board != nullptr) board->destoryGemSpecial();
    runAction(monster_anim::playFrames("garnett_1_%d.png", 1, 12, 0.08f));
    eng::FiniteTimeAction* blast = monster_anim::playFrames("destructivity_%d.png", 1, 10, 0.08f);
    // Taken from the blast itself, so the strike follows the picture: 10 frames of 0.08 s plus 0.4
    // s make 1.2 s. The timer below is set even without a board, so the wall is still struck and
    // the skill still ends.
    const float strikeSec = 0.4f + blast->getDuration();
    if (board != nullptr && getScene() != nullptr) {
        auto* effect = eng::Sprite::create();
        board->setNodePostionToMid(effect, {0.0f, 0.0f});
        board->addChild(effect, 200);
        effect->runAction(eng::Sequence::create(blast, eng::RemoveSelf::create(), nullptr));
    }
    afterDelay(strikeSec, "doDestroySkillAction", [this] {
        strikeWall(m_data->getConfig().skillAtk, true);
        endSkill();
    });
}

void MonsterNode::skillDestroyRandom() {
    playSkillSound(3);
    GameScene* game = getGameScene();
    if (BoardLayer* board = game ? game->getPlayerBoard() : nullptr) {
        // Asks for 3 to 7 gems.
        board->destoryGemRand(3 + static_cast<int>(lrand48() % 5));
    }
    const float width = eng::Director::getInstance()->getVisibleSize().width;
    const eng::Vec2 start = convertToWorldSpaceAR({0.0f, 0.0f});
    // Half the way to the right edge, covered twice in 0.5 s each: from x 200 on a width of 960 it
    // is 380, and the shot gets to 960 after 1 s, just when the wall is struck.
    const float half = (width - start.x) * 0.5f;
    if (eng::Scene* scene = getScene()) {
        auto* shot = eng::Sprite::create();
        shot->setPosition(start);
        scene->addChild(shot, 10);
        shot->runAction(eng::Sequence::create(eng::MoveBy::create(0.5f, {half, 0.0f}),
                                              eng::MoveBy::create(0.5f, {half, 0.0f}),
                                              eng::RemoveSelf::create(), nullptr));
    }
    afterDelay(1.0f, "doDestroySkillAction", [this] {
        strikeWall(m_data->getConfig().skillAtk, true);
        endSkill();
    });
}

void MonsterNode::skillIceOne() {
    GameScene* game = getGameScene();
    if (BoardLayer* board = game ? game->getPlayerBoard() : nullptr) {
        board->addIceSpriteRandOne(convertToWorldSpaceAR({0.0f, 0.0f}));
    }
    // Nothing to wait for: the monster is open to hits again and walks on at once, with or without
    // a board.
    endSkill();
    moveAction([this] { cbMoveActionEnd(); }, 0.0f);
}

// The monster blows itself up and leaves without the death flight, so deadAction and its sound are
// not used. The busy mark stays on, which no longer matters for a dead monster.
void MonsterNode::skillExplosion() {
    SoundManger::getInstance()->playEffect("Monster_bomb.mp3");
    runAction(eng::Sequence::create(
        monster_anim::playFrames("spontaneous_explosion_%d.png", 1, 10, 0.05f),
        eng::CallFunc::create([this] {
            if (m_dead) return;
            MonsterLayer* layer = getMonsterLayer();
            eng::RefPtr<MonsterNode> self(this);  // the pool may free it below
            // Out of the list and marked dead before the attack is reported, so anything that hits
            // the monster during those calls is turned away by beAttacked.
            removeFromVector();
            setDead();
            if (layer == nullptr) return;
            layer->onMonsterAttack(this, m_data->getConfig().skillAtk, true);
            // Comes last, as it gives the node away; the attack before it still needs the node and
            // its data.
            layer->onMonsterDead(this);
        }),
        nullptr));
}

void MonsterNode::skillAttackUser() {
    playSkillSound(1);
    // The damage belongs to this sequence and lands after the 12 frames, at about 1.2 s. The axe
    // below is only a picture and does no damage.
    runAction(eng::Sequence::create(
        monster_anim::playFrames("b_axe_attack_%d.png", 1, 12, 0.1f), eng::CallFunc::create([this] {
            if (m_dead) return;
            // The axe frames would leave their last picture standing, so the anchor and the rest
            // picture are put back before the walk goes on.
            setAnchorPoint({0.5f, 0.5f});
            const std::vector<std::string> rest = m_data->getRestAnimateFrames();
            if (!rest.empty()) setSpriteFrame(rest.front());
            endSkill();
            moveAction([this] { cbMoveActionEnd(); }, 0.0f);
            if (MonsterLayer* layer = getMonsterLayer()) {
                layer->onMonsterAttack(this, m_data->getConfig().skillAtk, true);
            }
        }),
        nullptr));
    // Thrown at 0.8 s and in flight for 0.5 s, the axe reaches the right edge at 1.3 s, close to
    // the strike.
    afterDelay(0.8f, "doAxeAction", [this] {
        eng::Scene* scene = getScene();
        if (scene == nullptr) return;
        auto* axe = eng::Sprite::create();
        const eng::Vec2 start = convertToWorldSpaceAR({0.0f, 0.0f});
        axe->setPosition(start);
        scene->addChild(axe, 10);
        const float edge = eng::Director::getInstance()->getVisibleSize().width;
        axe->runAction(eng::Sequence::create(eng::MoveTo::create(0.5f, {edge, start.y}),
                                             eng::RemoveSelf::create(), nullptr));
    });
}

void MonsterNode::skillTree() {
    playSkillSound(8);
    GameScene* game = getGameScene();
    BoardLayer* board = game ? game->getPlayerBoard() : nullptr;
    int slot = -1;
    // Gets a slot from the board without a picture yet; the same call is made again with that slot
    // after 0.5 s, the length of the 10 frames played meanwhile.
    if (board != nullptr) board->addWoodGemcell(slot);
    if (slot < 0) {
        endSkill();
        return;
    }
    runAction(monster_anim::playFrames("lich_king_0_%d.png", 1, 10, 0.05f));
    eng::RefPtr<BoardLayer> keep(board);
    afterDelay(0.5f, "doTreeSkillAction", [this, keep, slot] {
        int chosen = slot;
        keep->addWoodGemcell(chosen);
        endSkill();
    });
}

void MonsterNode::skillSummon() {
    playSkillSound(2);
    runAction(monster_anim::playFrames("summon_action_%d.png", 1, 10, 0.1f));
    // One soldier for each of lanes 0 to 3, at 0.6, 0.9, 1.2 and 1.5 s. The lane is part of the
    // key to keep the four timers apart. If the monster dies in between, the remaining soldiers
    // don't come.
    for (int lane = 0; lane < 4; ++lane) {
        afterDelay(0.6f + 0.3f * static_cast<float>(lane), "summon" + std::to_string(lane),
                   [this, lane] {
                       if (MonsterLayer* layer = getMonsterLayer()) layer->addSummonedSoldier(lane);
                   });
    }
    // Falls together with the last soldier at 1.5 s; more lanes or another spacing need a new
    // value here.
    afterDelay(0.6f + 0.3f * 3.0f, "summonEnd", [this] { endSkill(); });
}

void MonsterNode::skillSeal() {
    playSkillSound(7);
    eng::Scene* scene = getScene();
    eng::FiniteTimeAction* show = monster_anim::playFrames("skeleton_marshal_%d.png", 1, 21, 0.06f);
    // Read up front, so the seal falls when the picture ends, 21 frames of 0.06 s or 1.26 s, and
    // also falls when there is no scene to show it.
    const float sealSec = show->getDuration();
    if (scene != nullptr) {
        auto* seal = eng::Sprite::create();
        const eng::Size size = eng::Director::getInstance()->getVisibleSize();
        seal->setPosition(size.width * 0.5f, size.height * 0.5f);
        scene->addChild(seal, 5);
        seal->runAction(eng::Sequence::create(show, eng::RemoveSelf::create(), nullptr));
    }
    // Looks up the skill layer when the timer fires instead of holding it through the wait.
    afterDelay(sealSec, "doSealSkillAction", [this] {
        GameScene* game = getGameScene();
        SkillLayer* skills = game ? game->getSkillLayer() : nullptr;
        // Only a slot not yet sealed or locked can be chosen; with none the seal is skipped.
        if (skills == nullptr || !skills->sealRandomFairySlot()) {
            eng::log("MonsterNode: monster %d finds no fairy slot to seal", getMonsterId());
        }
        endSkill();
    });
}

void MonsterNode::skillBlinding() {
    playSkillSound(10);
    runAction(monster_anim::playFrames("ghost_mother_0_%d.png", 1, 14, 0.1f));
    // Matches the 14 frames of 0.1 s; without a board the skill still ends here.
    afterDelay(1.4f, "doBlindingActionAdd", [this] {
        GameScene* game = getGameScene();
        if (BoardLayer* board = game ? game->getPlayerBoard() : nullptr) board->addGaryImageToGem();
        endSkill();
    });
}

void MonsterNode::skillRebound() {
    playSkillSound(9);
    // From now on beAttacked also passes the damage it takes to the layer as an attack.
    m_rebound = true;
    setAnchorPoint({0.25f, 0.3f});
    // The guard is up at once: a monster busy for the whole guard would refuse every hit,
    // and no hit could ever be sent back to the wall.
    endSkill();
    afterDelay(5.0f, "doReboundInjuryAction", [this] {
        setAnchorPoint({0.4f, 0.3f});
        // Stops whatever the monster is doing, poison ticks included, so it must stand before the
        // closing animation is started.
        stopAllActions();
        runAction(eng::Sequence::create(monster_anim::playFrames("rebound_end_%d.png", 1, 6, 0.1f),
                                        eng::CallFunc::create([this] {
                                            if (m_dead) return;
                                            setAnchorPoint({0.5f, 0.5f});
                                            // The guard lasts until the closing frames are over,
                                            // about 5.6 s in all.
                                            m_rebound = false;
                                            // Adds 50 HP without an upper limit; the negative
                                            // amount makes the label show "+50".
                                            m_data->setHp(m_data->getHp() + 50);
                                            addChangeHpLabel(-50);
                                        }),
                                        nullptr));
    });
}

void MonsterNode::skillJump() {
    GameScene* game = getGameScene();
    BoardLayer* board = game ? game->getPlayerBoard() : nullptr;
    int slot = -1;
    eng::Vec2 target;
    // The board picks a slot and returns the point to jump to; the wood itself is placed by the
    // second call, after the landing.
    if (board != nullptr) target = board->addRandWoodGem(slot);
    MonsterLayer* layer = getMonsterLayer();
    if (slot < 0 || layer == nullptr) {
        endSkill();
        return;
    }
    eng::RefPtr<BoardLayer> keep(board);
    // JumpTo works in the parent's coordinates, and the parent is the layer, so the board's point
    // has to be converted first.
    const eng::Vec2 local = layer->convertToNodeSpace(target);
    runAction(eng::Sequence::create(
        eng::JumpTo::create(0.5f, local, 80.0f, 1), eng::CallFunc::create([this, keep, slot] {
            if (m_dead) return;
            int chosen = slot;
            keep->addRandWoodGem(chosen);
            eng::RefPtr<MonsterNode> self(this);  // the pool may free it below
            // The monster is used up by the jump: it leaves without the death flight, marked dead
            // before the layer gets it.
            removeFromVector();
            setDead();
            if (MonsterLayer* owner = getMonsterLayer()) owner->onMonsterDead(this);
        }),
        nullptr));
}
