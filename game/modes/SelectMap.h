#pragma once

#include "engine/scene/Layer.h"

#include <map>
#include <vector>

class CopyData;
class MapItem;
namespace eng {
class Sprite;
namespace ui {
class Button;
class PageView;
}  // namespace ui
}  // namespace eng

// The world map: 10 pages of 20 story stages in a page view, each stage a MapItem, in the
// normal or the mineral variant, with the mode buttons (normal, mineral, boss challenge,
// return). It opens on the page of the frontier stage and in the mode last chosen
// ("difficultCopy").
class SelectMap : public eng::Layer {
public:
    static constexpr int kPages = 10;
    static constexpr int kStagesPerPage = 20;
    static constexpr int kMineralNeeds = 21;  // unlocked stages before mineral mode opens
    static constexpr int kBossNeeds = 41;     // and before the boss challenge opens
    static constexpr int kToastNotYet = 10023;

    static SelectMap* create(int mapId, int value);
    ~SelectMap() override;
    bool init(int mapId, int value);
    void onEnter() override;

    // Rebuilds every stage button in the mode; the unlocked count starts again from 0.
    void buildStages(bool isMineral);
    // Normal mode, mineral mode, the boss challenge and return, as their buttons do.
    void onNormalMode();
    void onMineralMode();
    void onBossMode();
    void onReturn();

    int getMapId() const { return m_mapId; }
    int getValue() const { return m_value; }
    bool isMineralShown() const { return m_isMineral; }
    // Unlocked stages of the mode shown.
    int getUnlockedCount() const { return m_unlockedCount; }
    // Unlocked normal stages when the map opened: what the mineral and boss buttons ask for.
    int getNormalUnlockedCount() const { return m_normalUnlockedCount; }
    // The page (0 first) the stage is on.
    static int pageOfStage(int copyId) { return (copyId - 1) / kStagesPerPage; }
    const std::vector<MapItem*>& getItems() const { return m_items; }
    MapItem* getItem(int copyId) const;
    eng::ui::PageView* getPageView() const { return m_pageView; }
    const std::map<int, int>& getRewardFairies() const { return m_rewardFairies; }

private:
    void buildPages();
    void buildControls();
    MapItem* makeItem(CopyData* copy, CopyData* next, bool isLast);
    void addRewardFairy(MapItem* item, int fairyId);
    void addStarBadge(MapItem* item, int stars);
    void showMode();
    void scrollToFrontier();

    int m_mapId = 0;
    int m_value = 0;
    bool m_wide = false;
    bool m_isMineral = false;
    int m_unlockedCount = 0;
    int m_normalUnlockedCount = 0;
    std::vector<CopyData*> m_copies;
    std::map<int, int> m_rewardFairies;
    std::map<int, int> m_stars;  // stage id -> stars in the mode shown
    std::vector<MapItem*> m_items;
    eng::ui::PageView* m_pageView = nullptr;
    eng::Sprite* m_modePicture = nullptr;
    eng::ui::Button* m_normalButton = nullptr;
    eng::ui::Button* m_mineralButton = nullptr;
};
