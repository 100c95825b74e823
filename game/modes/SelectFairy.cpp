#include "game/modes/SelectFairy.h"

#include "game/app/PlainPanel.h"

SelectFairy* SelectFairy::create(int copyId, int, int, int) {
    auto* layer = new SelectFairy();
    if (!layer->init(copyId)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SelectFairy::init(int copyId) {
    if (!CommonActionLayer::init()) return false;
    m_copyId = copyId;
    PlainPanel::fill(this, "Stage " + std::to_string(copyId), "The fairy line-up opens here soon");
    return true;
}
