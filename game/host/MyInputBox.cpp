/*
 * Runs a text box that handles its own edit events and, in name mode, turns Return into a rename.
 * Creation sets the picture, font and byte limit and registers the box as its own delegate, which
 * brings the edit callbacks here. Three of them just log; editBoxReturn reads the mode flag,
 * checks the text, then restores the stored name or saves the new one.
 */
#include "game/host/MyInputBox.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/TipsMessage.h"
#include "game/player/TopDataLayer.h"
#include "game/player/UserDataManager.h"

MyInputBox* MyInputBox::create(const eng::Size& size, const std::string& background,
                               int maxLength) {
    auto* box = new MyInputBox();
    if (!box->init(size, background, maxLength)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool MyInputBox::init(const eng::Size& size, const std::string& background, int maxLength) {
    if (!initWithSize(size, background, TextureResType::LOCAL)) return false;
    // A negative limit becomes 0, which editBoxReturn also takes as no limit.
    m_maxLength = maxLength < 0 ? 0 : maxLength;
    m_isStoreUserName = true;
    setFont("Arial", 26);
    if (m_maxLength != 0) setMaxLength(m_maxLength);
    setDelegate(this);
    return true;
}

void MyInputBox::editBoxEditingDidBegin(eng::ui::EditBox*) {
    eng::log("MyInputBox: editing began");
}

void MyInputBox::editBoxTextChanged(eng::ui::EditBox*, const std::string&) {
    // The text may be a player's name or a gift code: the log says only that it changed.
    eng::log("MyInputBox: text changed");
}

void MyInputBox::editBoxEditingDidEnd(eng::ui::EditBox*) {
    eng::log("MyInputBox: editing ended");
}

void MyInputBox::editBoxReturn(eng::ui::EditBox*) {
    if (!m_isStoreUserName) return;
    const std::string text = getText();
    if (text.empty()) {
        setText(UserDataManager::getUserName());
        return;
    }
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // size() counts bytes: with a limit of 12, five characters of three bytes (15) are refused.
    if (m_maxLength != 0 && static_cast<int>(text.size()) > m_maxLength) {
        setText(UserDataManager::getUserName());
        TipsMessage* toast = TipsMessage::create(kToastNameTooLong, 0);
        if (scene != nullptr && toast != nullptr) scene->addChild(toast, 1000);
        return;
    }
    UserDataManager::setUserName(text);
    if (scene == nullptr) return;
    if (auto* top = dynamic_cast<TopDataLayer*>(scene->getChildByName("topData"))) {
        top->setUserName(UserDataManager::getUserName());
    }
}
