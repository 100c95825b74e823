#include "game/battle/MonsterNode.h"

MonsterNode* MonsterNode::create(const MonsterData* data, const std::string& firstFrame) {
    auto* node = new MonsterNode();
    if (!node->init(data, firstFrame)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool MonsterNode::init(const MonsterData* data, const std::string& firstFrame) {
    if (!eng::Sprite::init()) return false;
    if (data != nullptr) m_data = std::make_unique<MonsterData>(*data);
    if (!firstFrame.empty()) setSpriteFrame(firstFrame);
    return true;
}

int MonsterNode::getMonsterId() const {
    return m_data ? m_data->getId() : 0;
}

void MonsterNode::update(float) {}
void MonsterNode::runMonsterAction() {}
void MonsterNode::cancelProtectiveCover() {
    m_covered = false;
}

bool MonsterNode::beAttacked(int, int, int, int, int, float, bool, bool) {
    return true;
}
