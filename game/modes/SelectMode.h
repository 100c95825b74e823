#pragma once

#include "engine/scene/Layer.h"

#include <string>

namespace eng {
class Ref;
namespace ui {
class Button;
}
}  // namespace eng

// The mode menu of the menu scene: story, gold miner, endless mode, arena, fairy hall and shop.
// The gold miner, endless mode and arena open with the player's level and their module switch;
// a locked one shows its picture grey with a notice and answers with a toast. The endless and
// arena buttons ask the server first and stay disabled until their own request is answered.
class SelectMode : public eng::Layer {
public:
    // The features that can be locked, in the order of the mode menu.
    enum Feature { Feature_GoldMine = 0, Feature_Endless = 1, Feature_Arena = 2 };

    static SelectMode* create();
    SelectMode();
    ~SelectMode() override;
    bool init() override;

    // The toast a locked feature answers with (10006 to 10008 below its level, 10040 when
    // switched off), or 0 when the feature is open to the player.
    static int getLockMessage(Feature feature);
    // The notice picture of a locked feature ("text_open01.png"..."text_open04.png"), or "".
    static std::string getLockNotice(Feature feature);
    // Whether the endless or arena request of this menu is outstanding.
    bool isEndlessPending() const { return m_endlessPending; }
    bool isArenaPending() const { return m_arenaPending; }

    void onArenaSuccess(eng::Ref* data);
    void onArenaFailed(eng::Ref* data);
    void onDarkCaveFinish(eng::Ref* data);

private:
    void buildScreen();
    void showFeature(eng::Node* button, Feature feature, const char* picture, const char* caption,
                     const char* frames);
    void bindButtons();
    void moveClouds(float dtSec);
    void checkSignAndGuide();
    bool openSignInIfDue();
    void onStory();
    void onGoldMine();
    void onEndless();
    void onArena();

    eng::Node* m_root = nullptr;
    eng::Node* m_cloud = nullptr;
    eng::ui::Button* m_endless = nullptr;
    eng::ui::Button* m_arena = nullptr;
    bool m_endlessPending = false;
    bool m_arenaPending = false;
};
