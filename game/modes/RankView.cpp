/*
 * Builds an autoreleased popup that shows the ranking kind, the stage id and the length of the
 * ranking data in bytes; the content of the data is not read here.
 */
#include "game/modes/RankView.h"

RankView* RankView::create(int kind, const std::string& data, int copyId) {
    auto* popup = new RankView();
    if (!popup->init(kind, data, copyId)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool RankView::init(int kind, const std::string& data, int copyId) {
    return initStandIn("RankView", "Ranking kind " + std::to_string(kind) + ", stage " +
                                       std::to_string(copyId) + ", " + std::to_string(data.size()) +
                                       " bytes");
}
