#include "game/battle/SkillLayer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "game/player/UserDataManager.h"

#include <algorithm>
#include <cstdlib>  // lrand48 picks the slot a seal covers
#include <string>

SkillLayer* SkillLayer::create(bool isArena) {
    auto* layer = new SkillLayer();
    if (!layer->initWithArena(isArena)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SkillLayer::initWithArena(bool isArena) {
    if (!eng::Layer::init()) return false;
    m_isArena = isArena;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    auto* player = eng::Node::create();
    player->setName("player");
    addChild(player);
    auto* bloodBar = eng::Node::create();
    bloodBar->setName("bloodBar");
    bloodBar->setPosition(0.12f * visible.width, 0.95f * visible.height);
    player->addChild(bloodBar);
    auto* gold = eng::Node::create();
    gold->setName("gold");
    gold->setPosition(0.05f * visible.width, 0.95f * visible.height);
    player->addChild(gold);
    m_line = eng::Label::createWithSystemFont("", "Arial", 20);
    m_line->setAnchorPoint({0.0f, 1.0f});
    m_line->setPosition(10.0f, visible.height - 8.0f);
    player->addChild(m_line);
    showLine();
    return true;
}

void SkillLayer::stopQuickBtnAction() {
    if (eng::Node* quick = getChildByName("quick")) quick->stopAllActions();
}

void SkillLayer::showLine() {
    if (m_line == nullptr) return;
    std::string wave = std::to_string(m_waveTotal > 0 ? std::min(m_wave, m_waveTotal) : m_wave) +
                       "/" + (m_waveTotal > 0 ? std::to_string(m_waveTotal) : std::string("~"));
    m_line->setString("gold " + std::to_string(m_gold) + "   score " + std::to_string(m_score) +
                      "   wave " + wave + "   time " + std::to_string(m_gameTime) + "   wall " +
                      std::to_string(m_hp) + "/" + std::to_string(m_baseHp) + "   power B" +
                      std::to_string(m_power[0]) + " G" + std::to_string(m_power[1]) + " Y" +
                      std::to_string(m_power[2]) + " R" + std::to_string(m_power[3]));
}

void SkillLayer::setUserGold(int n) {
    if (n != 0) UserDataManager::setUserGold(n, true);
    m_gold = UserDataManager::getUserGold();
    showLine();
}

void SkillLayer::setUserDiamond(int n) {
    if (n != 0) UserDataManager::setUserDiamond(n, true);
    showLine();
}

void SkillLayer::setWave(int wave, int total) {
    m_wave = wave;
    m_waveTotal = total;
    showLine();
}

void SkillLayer::setScore(int score) {
    m_score = score;
    showLine();
}

void SkillLayer::setGameTime(int seconds) {
    m_gameTime = seconds;
    showLine();
}

void SkillLayer::setHp(int, int hp, int baseHp) {
    m_hp = std::max(hp, 0);
    m_baseHp = baseHp;
    showLine();
}

void SkillLayer::setArenaCountDownTime(int seconds) {
    m_arenaCountdown = std::max(seconds, 0);
}

void SkillLayer::refresh() {
    showLine();
}

void SkillLayer::addEnergy(int value, const std::vector<eng::RefPtr<GemCellEx>>& gems,
                           ELE_TYPE colour) {
    auto charge = [&](ELE_TYPE type) {
        if (type < ELE_BLUE || type > ELE_RED) return;
        int& power = m_power[type - 1];
        if (power >= 100 && value >= 1) return;
        power = std::clamp(power + value, 0, 100);
    };
    if (colour == ELE_NONE || colour == ELE_GOLD) {
        for (const auto& gem : gems) {
            if (gem) charge(gem->type);
        }
    } else {
        charge(colour);
    }
    showLine();
}

void SkillLayer::addPodbotEnergy(int value, const std::vector<eng::RefPtr<GemCellEx>>& gems) {
    eng::log("SkillLayer: the arena opponent's bars are not built; %d power for %zu gems dropped",
             value, gems.size());
}

void SkillLayer::setPodbotHp(int damage, int, bool, bool opponentShot) {
    eng::log("SkillLayer: the arena opponent's hit points are not built; %s of %d not shown",
             opponentShot ? "healing" : "damage", damage);
}

void SkillLayer::setPodbotSkillYellow1(float seconds, bool) {
    eng::log("SkillLayer: no arena top bar for the shield of %.1f s", seconds);
}

void SkillLayer::setPodbotSkillGreen3(float seconds, bool) {
    eng::log("SkillLayer: no arena top bar for the poison cloud of %.1f s", seconds);
}

void SkillLayer::setPodbotSKillBlue4(float seconds, bool) {
    eng::log("SkillLayer: no arena top bar for the freeze of %.1f s", seconds);
}

bool SkillLayer::sealRandomFairySlot() {
    std::vector<int> open;
    for (int slot = 0; slot < 4; ++slot) {
        if (!m_sealed[slot]) open.push_back(slot);
    }
    if (open.empty()) return false;
    m_sealed[open[static_cast<size_t>(lrand48()) % open.size()]] = true;
    return true;
}

int SkillLayer::getPower(ELE_TYPE colour) const {
    return colour >= ELE_BLUE && colour <= ELE_RED ? m_power[colour - 1] : 0;
}

eng::Vec2 SkillLayer::getGoldCounterPosition() const {
    const eng::Node* player = getChildByName("player");
    const eng::Node* gold = player != nullptr ? player->getChildByName("gold") : nullptr;
    return gold != nullptr ? gold->convertToWorldSpace(eng::Vec2{0.0f, 0.0f}) : eng::Vec2{};
}

eng::Node* SkillLayer::getBloodBar() const {
    eng::Node* player = getChildByName("player");
    return player != nullptr ? player->getChildByName("bloodBar") : nullptr;
}
