/*
 * Builds a short-lived message node that places itself in the middle of the visible area and
 * starts its own removal while it is being initialised. A value of 0 stands for no value, so a
 * zero cannot be put into the text this way.
 */
#include "game/app/TipsMessage.h"

#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "game/content/DataPool.h"

TipsMessage* TipsMessage::create(int id, int value) {
    auto* tips = new TipsMessage();
    if (!tips->init(id, value)) {
        delete tips;
        return nullptr;
    }
    tips->autorelease();
    return tips;
}

bool TipsMessage::init(int id, int value) {
    if (!eng::Node::init()) return false;
    m_id = id;
    m_value = value;
    const ConfigText& texts = DataPool::getInstance()->m_configText;
    // The entry is never used as a format: only its first "%d" takes the value.
    m_text = value != 0 ? texts.getText(id, value) : texts.getText(id);

    auto* label = eng::Label::createWithSystemFont(m_text, "", 30);
    eng::Size size = label->getContentSize();
    auto* box =
        eng::LayerColor::create(eng::Color4B{0, 0, 0, 255}, size.width * 1.1f, size.height * 1.1f);
    // The box is 1.1 times the label and is shifted by half of that, which centres it on the
    // node's origin. A label of 200 x 40 gets a box of 220 x 44 at (-110, -22).
    box->setPosition(-size.width * 0.55f, -size.height * 0.55f);
    addChild(box, 0);
    label->setPosition(0, 0);
    addChild(label, 1);

    eng::Director* director = eng::Director::getInstance();
    eng::Vec2 origin = director->getVisibleOrigin();
    eng::Size visible = director->getVisibleSize();
    setPosition(origin.x + visible.width * 0.5f, origin.y + visible.height * 0.5f);
    runAction(
        eng::Sequence::create(eng::FadeOut::create(1.0f), eng::RemoveSelf::create(), nullptr));
    return true;
}
