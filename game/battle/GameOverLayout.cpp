/*
 * Keeps a use count for a shared sprite sheet and offers small helpers that find a node by name
 * and act on it, logging and returning when it is absent or of the wrong type. Each retainSheet
 * needs one matching releaseSheet. The pause and help popups use onClick as well, on their own
 * layouts.
 */
#include "game/battle/GameOverLayout.h"

#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Widget.h"
#include "game/app/ScreenAdaptation.h"

#include <cstdio>

namespace GameOverLayout {

namespace {
// The screens share one sheet: it goes with the last of them.
int s_users = 0;
}  // namespace

// The test sees the count before it is raised: only a call that finds 0 registers the sheet.
void retainSheet() {
    if (s_users++ > 0) return;
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("GameOver.plist", "GameOver.png");
}

// With two users the first release leaves 1 and returns, the second reaches 0 and removes the
// frames. The reset to 0 stops a surplus release from leaving the count negative.
void releaseSheet() {
    if (--s_users > 0) return;
    s_users = 0;
    eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("GameOver.plist");
}

void show(eng::Node* root, const std::string& name, bool visible) {
    eng::Node* node = ScreenAdaptation::seekNodeByName(root, name);
    if (node == nullptr) {
        eng::log("GameOver.csb: no node '%s'", name.c_str());
        return;
    }
    node->setVisible(visible);
}

void setScore(eng::Node* root, float score) {
    auto* text =
        dynamic_cast<eng::ui::TextBMFont*>(ScreenAdaptation::seekNodeByName(root, "score"));
    if (text == nullptr) {
        eng::log("GameOver.csb: no text 'score'");
        return;
    }
    char value[32];
    // Rounds to a whole number: 1234.6 is written as "1235".
    std::snprintf(value, sizeof value, "%0.0f", static_cast<double>(score));
    text->setString(value);
}

void onClick(eng::Node* root, const std::string& name, std::function<void(eng::Ref*)> handler) {
    auto* button = dynamic_cast<eng::ui::Widget*>(ScreenAdaptation::seekNodeByName(root, name));
    if (button == nullptr) {
        eng::log("layout: no button '%s'", name.c_str());
        return;
    }
    button->addClickEventListener(std::move(handler));
}

}  // namespace GameOverLayout
