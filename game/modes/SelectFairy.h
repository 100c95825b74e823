#pragma once

#include "game/app/CommonActionLayer.h"

#include <map>
#include <string>

namespace eng {
class Ref;
namespace ui {
class Button;
class ListView;
}  // namespace ui
}  // namespace eng

// The line-up popup before a battle: one fairy per colour chosen from four lists, the stage's
// title, condition and rewards, the skill toggles, and the start. copyId is the story stage
// (> 0), 0 the endless mode or (isBoss) the boss challenge, and negative the arena. The start
// checks the energy of a story stage and hands (stage, mineral, boss) to the loading scene.
class SelectFairy : public CommonActionLayer {
public:
    static constexpr int kRows = 4;
    static constexpr int kColours = 4;  // 1 blue, 2 green, 3 yellow, 4 red
    static constexpr float kCellWidth = 210.0f;
    static constexpr float kCellHeight = 270.0f;
    static constexpr int kToastServerFailed = 10015;
    // The fairies of the lists: row by row, column k - 1 is colour k. Row 0 is the default
    // line-up.
    static const int vFairyId2[kRows][kColours];

    static SelectFairy* create(int copyId, bool isMineral, bool isBossStage, bool isBoss);
    SelectFairy(int copyId, bool isMineral, bool isBossStage, bool isBoss);
    ~SelectFairy() override;
    bool init() override;

    // The start button: stores the line-up and starts the battle's loading (or the energy
    // prompt of a story stage short of energy).
    void gotoGameWorld();
    // The arena's start: the loading of the arena battle.
    void challengePlayer(int copyId);

    // The colour (1 to 4) of a fairy's list: ((f - 100000) mod 4 + 4) mod 4, 0 being red.
    static int colourOfFairy(int fairyId);
    // The row (0 first) of a fairy in the lists, or -1.
    static int rowOfFairy(int fairyId);
    // The list position of row: row / (rows - 1) x 100 percent, 0 the top.
    static float percentOfRow(int row);
    // The list position p a scroll offset (the inner container's y) stands for.
    static float percentOfOffset(float offsetY);
    // The row a list snaps to at p: the first whose midpoint with the next lies above p.
    static int rowOfPercent(float percent);

    // Chooses row of colour's list as that colour's fairy and shows its names.
    void chooseFairy(int colour, int row);
    int getChosenFairy(int colour) const { return m_fairyIds[colour - 1]; }
    const std::map<int, int>& getRewardList() const { return m_rewardList; }
    int getCopyId() const { return m_copyId; }
    bool isMineral() const { return m_isMineral; }
    bool isBossStage() const { return m_isBossStage; }
    bool isBoss() const { return m_isBoss; }
    bool isNarrow() const { return m_narrow; }
    eng::ui::ListView* getList(int colour) const { return m_lists[colour - 1]; }
    eng::Node* getRootNode() const { return m_root; }
    // Whether the stage-ranking request of this popup is outstanding.
    bool isRankPending() const { return m_rankPending; }

    void onCopyRankSuccess(eng::Ref* data);
    void onCopyRankFailed(eng::Ref* data);
    void onSelectFairyMove(eng::Ref* data);

private:
    void buildRewardList();
    void buildScreen();
    void buildTitle();
    void fillRewardSlots();
    void buildLists();
    void showNames(int colour);
    void bindSkillTips();
    void bindToggles();
    void snapPendingLists(float dtSec);
    void jumpToChosenRows();

    int m_copyId = 0;
    bool m_isMineral = false;
    bool m_isBossStage = false;
    bool m_isBoss = false;
    bool m_narrow = false;
    int m_fairyIds[kColours] = {};
    std::map<int, int> m_rewardList;
    eng::Node* m_root = nullptr;
    eng::ui::ListView* m_lists[kColours] = {};
    bool m_snapPending[kColours] = {};
    float m_lastOffset[kColours] = {};
    eng::ui::Button* m_rank = nullptr;
    bool m_rankPending = false;
    bool m_started = false;
};
