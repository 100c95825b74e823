#pragma once

#include "game/app/CommonActionLayer.h"

namespace eng {
class Node;
class Ref;
}  // namespace eng

class GameScene;

// The help popup over a paused battle ("GameHelp.csb"): pages 1 to 4 show two pictures and a
// text ("Help_Frame0%d.png" 2p - 1 and 2p, "Help_Text0%d.png" p), page 5 one closing picture
// added as the child "prop". "close" resumes the battle. Keeps the "GameHelp" frames
// registered while it lives.
class GameHelp : public CommonActionLayer {
public:
    static GameHelp* create(GameScene* scene);
    bool initWithScene(GameScene* scene);

    void nextCallback(eng::Ref* sender);
    void previousCallback(eng::Ref* sender);
    void closeCallback(eng::Ref* sender);

    int getPage() const { return m_page; }

    static constexpr int kPages = 5;
    static constexpr const char* kSheet = "GameHelp.plist";

private:
    GameHelp() = default;
    ~GameHelp() override;
    void showPage();

    GameScene* m_scene = nullptr;     // borrowed: the scene holds this popup
    eng::Node* m_rootNode = nullptr;  // a child
    int m_page = 1;
    bool m_closed = false;
};
