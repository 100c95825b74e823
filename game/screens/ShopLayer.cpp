/*
 * Shows one shop page at a time as a line of text. m_item holds the current page and changes only
 * after pageName has accepted the number, so it names a real page throughout.
 */
#include "game/screens/ShopLayer.h"

#include "engine/base/Log.h"

namespace {

// Null marks a number that is no page; changeItem uses this as its validity test.
const char* pageName(int goodsType) {
    switch (goodsType) {
        case ShopLayer::goodsType_Gold:
            return "gold";
        case ShopLayer::goodsType_Prop:
            return "props";
        case ShopLayer::goodsType_Energy:
            return "energy";
        default:
            return nullptr;
    }
}

// Needs a valid page, because appending a null name to a std::string is undefined.
std::string describe(int goodsType) {
    return std::string("The ") + pageName(goodsType) + " page: the shop's goods open here soon";
}

}  // namespace

ShopLayer* ShopLayer::create() {
    auto* popup = new ShopLayer();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool ShopLayer::init() {
    return initStandIn("ShopLayer", describe(m_item));
}

void ShopLayer::changeItem(int goodsType) {
    if (pageName(goodsType) == nullptr) {
        eng::log("ShopLayer: no page %d, the %s page stays", goodsType, pageName(m_item));
        return;
    }
    m_item = goodsType;
    setDescription(describe(m_item));
}
