// ST_SelectLv.h: the level map: three pages of level icons dragged or flipped, the chosen level's
// panel, the story dialog of a normal level, and the way on to the armory.
#pragma once
#include <memory>
#include <vector>

#include "Classes/States/G_GameState.h"
#include "Classes/States/G_LevelIcon.h"

namespace Tamsk {

class G_Image;
class UI_Common;

class ST_SelectLv : public G_GameState {
public:
    static constexpr int PAGE_COUNT = 3;
    static const int PAGE_LEVEL_CNT[PAGE_COUNT];
    // Icons the pages hold; two of them are always the coming-soon icons.
    static constexpr int MAX_ICONS = 18;
    static constexpr int MAX_LEVELS = MAX_ICONS - 2;
    static const int LEVEL_DLG_ID[MAX_LEVELS];
    static constexpr int FORM = 4;
    static constexpr int SCROLL_SPEED = 30;
    // Items under the finger: the block number less 9.
    enum ITEM { ITEM_NONE = -1, ITEM_START = 1, ITEM_PREV = 2, ITEM_NEXT = 3 };

    ST_SelectLv();
    ~ST_SelectLv() override;

    void initState() override;
    void exitState() override;
    bool paintState() override;
    bool logicState() override;
    bool doTouchBegan(plat::Touch* touch, plat::Event* event) override;
    bool doTouchMoved(plat::Touch* touch, plat::Event* event) override;
    bool doTouchEnded(plat::Touch* touch, plat::Event* event) override;
    bool doKeyBackClicked() override;

    void drawLevelNormal();
    void drawLevelChallenge();
    // The level whose icon holds the point, or -1.
    int selectLevel(int x, int y);
    // False when the move ran into an end of the map (the offset stops there).
    bool movePagePosition(int dx);
    void updtPagePosition();

    // The page of icon k, -1 past the pages.
    static int pageOf(int k);

    int getSelectedLevel() const { return m_selected; }
    int getPageOffset() const { return m_pageOffset; }
    int getSpeed() const { return m_speed; }
    bool isDragging() const { return m_dragging; }
    int getTouchedItem() const { return m_touched; }
    bool isGoingToArmory() const { return m_goArmory; }
    int getCounter() const { return m_frameCounter; }
    int getIconCount() const { return static_cast<int>(m_icons.size()); }
    G_LevelIcon* getIcon(int k) const;
    // Levels on the map: the level table's count, as far as the pages hold them.
    int getLevelCount() const { return m_levelCount; }

private:
    // The level's progress in the mode shown: stars, or the best challenge result; -1 locked.
    int progress(int level) const;
    // Where icon k is drawn and hit now; false when its slot is missing.
    bool iconRect(int k, int* x, int* y, int* w, int* h) const;
    void drawIcons(bool challenge);
    void drawArrows();
    void chooseLevel(int level);
    void snapAfterDrag();
    void endDrag();
    bool inDragArea(int x, int y) const;
    int findItem(int x, int y) const;

    std::unique_ptr<UI_Common> m_strip;
    std::unique_ptr<G_Image> m_pages[PAGE_COUNT];
    std::vector<std::unique_ptr<G_LevelIcon>> m_icons;
    std::unique_ptr<G_Image> m_levelInfo;
    int m_levelCount = 0;
    int m_selected = -1;
    bool m_dragging = false;
    int m_pageOffset = 0;
    int m_speed = 0;
    int m_touched = ITEM_NONE;
    bool m_goArmory = false;
};

} // namespace Tamsk
