#pragma once

#include "game/app/CommonActionLayer.h"

#include <string>

namespace eng {
class Node;
class Ref;
}  // namespace eng

class GameScene;

// The defeat screen ("GameOver.csb" in its failure state) with the advice pictures, the
// revive button "sharedOrRelive" (free revivals first, else 10 diamonds) and "again" back to
// the menu. Shown by the battle scene as its child "gameOver".
class LoseLayer : public CommonActionLayer {
public:
    static LoseLayer* create();
    bool init() override;
    void start();

    // The revive button: one revival per battle, a free one first, else 10 diamonds, else
    // the missing-diamonds prompt over this screen.
    void gameRelive(eng::Ref* sender);
    // "again": back to the menu the battle came from.
    void againCallback(eng::Ref* sender);

    bool isRelived() const { return m_isRelived; }
    // "free" while a free revival is left, otherwise "diamonds".
    const char* getReviveKind() const { return m_freeRevive ? "free" : "diamonds"; }

    static constexpr int kRelivePrice = 10;
    static constexpr int kToastRevivedOnce = 10034;

private:
    LoseLayer() = default;
    ~LoseLayer() override;
    GameScene* findScene() const;
    void showRelive();

    eng::Node* m_rootNode = nullptr;  // a child
    bool m_isRelived = false;
    bool m_freeRevive = false;
    bool m_leaving = false;
};
