#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace eng {
class Ref;
class Scene;
class Sprite;
}  // namespace eng

class GameScene;

// The pause menu ("GamePause.csb"): "continue", "close", "again", "help" (the shop) and
// "exit". Either a layer over a paused battle (create), or its own scene over a picture of
// the battle (createScene) that returns to that same battle.
class GamePause : public eng::Layer {
public:
    // A menu over scene, which the caller has paused and adds it to.
    static GamePause* create(GameScene* scene);
    // A scene showing snapshot (may be null) under the menu; leaving it runs scene again.
    static eng::Scene* createScene(eng::Sprite* snapshot, GameScene* scene);
    bool initWithScene(GameScene* scene, bool ownScene);

    void continueCallback(eng::Ref* sender);
    void closeCallback(eng::Ref* sender);
    void againCallback(eng::Ref* sender);
    void helpCallback(eng::Ref* sender);
    void exitCallback(eng::Ref* sender);

    static constexpr const char* kSheet = "GamePause.plist";

private:
    GamePause() = default;
    ~GamePause() override;
    void resumeMusic();
    void resumeBattle();

    GameScene* m_scene = nullptr;  // the battle: the parent scene, or held below
    // Held only while the menu is a scene of its own (a child never holds its parent).
    eng::RefPtr<GameScene> m_heldScene;
    bool m_ownScene = false;
    bool m_done = false;
};
