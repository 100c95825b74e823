#include "game/battle/MonsterLayer.h"

#include "game/battle/MonsterNode.h"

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
    return true;
}

void MonsterLayer::loadData() {}
void MonsterLayer::nextWave() {}
void MonsterLayer::addBossMonster(float) {}

MonsterNode* MonsterLayer::getMonsterNear(int, bool, int&, bool) {
    return nullptr;
}

MonsterNode* MonsterLayer::getMonsterNode(int id) const {
    for (eng::Node* child : getChildren()) {
        auto* node = dynamic_cast<MonsterNode*>(child);
        if (node != nullptr && node->getMonsterId() == id) return node;
    }
    return nullptr;
}
