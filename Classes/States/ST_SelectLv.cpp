// ST_SelectLv.cpp: the level map's set-up from the record, its scrolling pages, drawing, touches and
// the choice of a level.
#include "Classes/States/ST_SelectLv.h"

#include <string>

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Ctrl/SDK_Bridge.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/Popup/Popup_Dlg.h"
#include "Classes/States/C_GameStateMgr.h"
#include "Classes/Tools/G_Image.h"
#include "Classes/Tools/G_ImageNum.h"
#include "Classes/Tools/G_Log.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/Tools/G_Rect.h"
#include "Classes/UI/UI_Block.h"
#include "Classes/UI/UI_Common.h"
#include "Classes/UI/UI_Mgr.h"
#include "plat/Touch.h"

namespace Tamsk {

// Keeps one horizontal offset for three screen-wide pages; drawing and hit testing both add it to
// the icon blocks, so what is seen is what is tapped. Touch handlers change the selection, the
// held item, the offset and the scroll speed, and logicState then carries a scroll on frame by
// frame until a page boundary stops it. Choosing a level stores it in the hero record and leads to
// the armory, at once in challenge mode or after the story dialog in normal mode. initState has to
// run before touches do anything, since the strip it creates also marks the state as open.
const int ST_SelectLv::PAGE_LEVEL_CNT[PAGE_COUNT] = {6, 6, 6};
// Indexed by level in chooseLevel. It has MAX_LEVELS entries, which is why initState caps the
// level count before a level can be chosen.
const int ST_SelectLv::LEVEL_DLG_ID[MAX_LEVELS] = {0, 1, 2, 3, 4, 5, 6, 3, 1, 2, 6, 4, 5, 3, 5, 6};

namespace {
constexpr int kCentred = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER;
constexpr int kLeftMiddle = G_Image::ANCHOR_LEFT | G_Image::ANCHOR_VCENTER;
// Icon k uses block 13 + k, so the 18 icons fill blocks 13 to 30 and the hint follows at 31.
constexpr int kBlockPanelA = 3, kBlockPanelB = 4, kBlockKind = 5, kBlockInfo = 6, kBlockTarget = 7,
              kBlockReward = 8, kBlockStart = 10, kBlockPrev = 11, kBlockNext = 12, kBlockFirstIcon = 13,
              kBlockHint = 31;
// Icons farther than this from the screen are not drawn.
constexpr int kIconMargin = 100;
// Touches above this line (the strip) never drag the map.
constexpr int kDragTop = 50;

void clickSound() { G_Music::getShared()->playMusic_EF(MUSIC_EF_BUTTON1, false); }

// Touches arrive in view pixels while the form's blocks are in design units; dividing by the scale
// makes the two comparable.
void designPoint(const plat::Touch* touch, int* x, int* y) {
    *x = static_cast<int>(touch->getLocationInView().x / G_Config::getScaleX());
    *y = static_cast<int>(touch->getLocationInView().y / G_Config::getScaleY());
}

const G_Rect* blockRect(int form, int block) {
    UI_Block* b = UI_Mgr::getShared()->getBlock(form, block);
    return b ? b->getBlockRect() : nullptr;
}
} // namespace

// Defined here and not in the header because the header just forward-declares G_Image and
// UI_Common, and their unique_ptr members need the complete types for deletion.
ST_SelectLv::ST_SelectLv() = default;
ST_SelectLv::~ST_SelectLv() { exitState(); }

// Subtracts whole pages until k falls inside one. For k = 7, page 0 holds 6, leaving 1, which is
// below 6, so the answer is page 1. From k = 18 on the result is -1.
int ST_SelectLv::pageOf(int k) {
    if (k < 0) return -1;
    for (int p = 0; p < PAGE_COUNT; ++p) {
        if (k < PAGE_LEVEL_CNT[p]) return p;
        k -= PAGE_LEVEL_CNT[p];
    }
    return -1;
}

G_LevelIcon* ST_SelectLv::getIcon(int k) const {
    return k >= 0 && k < getIconCount() ? m_icons[static_cast<size_t>(k)].get() : nullptr;
}

// The mode decides which list of the record is read. A level beyond that list counts as locked, so
// a record shorter than the level table is accepted. It depends on m_levelCount, which must be set
// before the first call.
int ST_SelectLv::progress(int level) const {
    const G_HeroData* hero = G_HeroData::getShared();
    const std::vector<int>& values = hero->challengeMode ? hero->challengeBest : hero->levelStars;
    if (level < 0 || level >= m_levelCount || level >= static_cast<int>(values.size())) return -1;
    return values[static_cast<size_t>(level)];
}

void ST_SelectLv::initState() {
    exitState(); // a state object is reused; nothing of an earlier visit may linger
    G_HeroData* hero = G_HeroData::getShared();
    const bool challenge = hero->challengeMode;

    m_strip = std::make_unique<UI_Common>();
    for (int i = 0; i < PAGE_COUNT; ++i) {
        const std::string name = "bigmap_bg" + std::to_string(i + 1) + ".gifjpic";
        m_pages[i] = std::make_unique<G_Image>(name.c_str());
    }
    UI_Mgr::getShared()->openForm(FORM);
    G_LevelIcon::loadData();

    m_levelCount = hero->getLevelNum();
    if (m_levelCount > MAX_LEVELS) {
        // The pages and the dialog table end there; later levels cannot be shown or chosen.
        G_LOG("level table holds %d levels, the map shows %d", m_levelCount, MAX_LEVELS);
        m_levelCount = MAX_LEVELS;
    }
    if (m_levelCount < 0) m_levelCount = 0;
    // Normal mode starts with level 0 selected even when it has no progress yet; challenge mode
    // starts with nothing selected. The loop below then moves the selection to the last level that
    // has progress.
    m_selected = challenge || m_levelCount == 0 ? -1 : 0;
    // Two extra icons follow the real levels as coming-soon icons. With the cap of 16 levels this
    // makes at most 18, exactly what the pages hold.
    for (int k = 0; k < m_levelCount + 2; ++k) {
        int state = G_LevelIcon::ICON_CLOSED;
        if (k >= m_levelCount) {
            state = G_LevelIcon::ICON_WAIT_OPEN;
        } else if (progress(k) >= 0) {
            state = G_LevelIcon::ICON_OPENED;
            m_selected = k;
        }
        m_icons.push_back(std::make_unique<G_LevelIcon>(k, state));
    }
    if (G_LevelIcon* icon = getIcon(m_selected)) icon->setState(G_LevelIcon::ICON_SELECTED);

    const int w = G_Config::getScreen_W();
    m_pageOffset = 0;
    // Opens the map on the page of the selected level. For level 13 the rest goes 13, 7, 1, so two
    // pages are passed and the offset becomes -2w. With no selection (-1) the loop does not run
    // and page 0 is shown.
    for (int p = 0, rest = m_selected; p < PAGE_COUNT && rest - PAGE_LEVEL_CNT[p] >= 0; ++p) {
        rest -= PAGE_LEVEL_CNT[p];
        m_pageOffset -= w;
    }

    m_dragging = false;
    m_speed = 0;
    m_touched = ITEM_NONE;
    m_goArmory = false;
    // Challenge mode has no level description, so the picture stays null there and drawLevelNormal
    // checks for it.
    if (!challenge) m_levelInfo = std::make_unique<G_Image>("level_info.gifppic");
    G_Music::getShared()->playMusic_BG2(MUSIC_BG_UI, true);
    SDK_Bridge::sdk_openAD(AD_SLOT_SELECTLV);
}

// May run repeatedly: initState calls it first and the destructor calls it again. The strip tells
// whether the form and icon data were opened, so they are released once per visit.
void ST_SelectLv::exitState() {
    const bool wasOpen = m_strip != nullptr;
    m_strip.reset();
    for (auto& page : m_pages) page.reset();
    m_icons.clear();
    m_levelInfo.reset();
    if (wasOpen) {
        UI_Mgr::getShared()->closeForm(FORM);
        G_LevelIcon::freeData();
    }
}

// The scroll and icon animations go on under an open dialog, but while updtPopup returns true the
// frame ends early. That holds back the move to the armory requested by chooseLevel until the
// dialog is done.
bool ST_SelectLv::logicState() {
    updtPagePosition();
    if (m_strip) m_strip->update();
    for (auto& icon : m_icons) icon->update();
    if (Popup_Dlg::getShared()->updtPopup()) return true;
    ++m_frameCounter;
    if (m_goArmory) {
        m_goArmory = false;
        C_GameStateMgr::getShared()->setNextStateId(GAME_STATE_UI);
    }
    return true;
}

bool ST_SelectLv::paintState() {
    const int w = G_Config::getScreen_W();
    for (int i = 0; i < PAGE_COUNT; ++i) {
        const int left = m_pageOffset + i * w;
        // Pages lie left to right, so once one starts beyond the right edge the later ones do too.
        if (left >= w) break;
        if (left + w > 0 && m_pages[i]) m_pages[i]->draw(left + w / 2, G_Config::getScreen_HH(), kCentred, 0);
    }
    const bool challenge = G_HeroData::getShared()->challengeMode;
    if (challenge) drawLevelChallenge();
    else drawLevelNormal();
    if (m_strip) m_strip->draw(challenge ? 1 : 0);
    return true;
}

// Block rectangles are given within their own page; the page's place and the scroll offset are
// added here. On a screen 800 wide, icon 7 (page 1) at offset -800 gets +800 - 800, so it appears
// exactly at its block's position.
bool ST_SelectLv::iconRect(int k, int* x, int* y, int* w, int* h) const {
    const int page = pageOf(k);
    const G_Rect* r = page < 0 ? nullptr : blockRect(FORM, kBlockFirstIcon + k);
    if (!r) return false;
    *x = r->getRectL() + page * G_Config::getScreen_W() + m_pageOffset;
    *y = r->getRectT();
    *w = r->getRectW();
    *h = r->getRectH();
    return true;
}

// States are worked out anew each frame from the progress and m_selected, so a touch handler need
// only change m_selected. A level without progress is drawn closed even when it is the selected
// one.
void ST_SelectLv::drawIcons(bool challenge) {
    const int screenW = G_Config::getScreen_W();
    for (int k = 0; k < getIconCount(); ++k) {
        G_LevelIcon* icon = m_icons[static_cast<size_t>(k)].get();
        const int p = progress(k);
        int state, value;
        if (k >= m_levelCount) {
            state = G_LevelIcon::ICON_WAIT_OPEN;
            value = challenge ? -1 : 0;
        } else if (p < 0) {
            state = G_LevelIcon::ICON_CLOSED;
            value = challenge ? -1 : 0;
        } else {
            state = k == m_selected ? G_LevelIcon::ICON_SELECTED : G_LevelIcon::ICON_OPENED;
            value = p;
        }
        icon->setState(state);
        int x, y, w, h;
        if (!iconRect(k, &x, &y, &w, &h)) continue;
        const int cx = x + (w >> 1), cy = y + (h >> 1);
        // Tested on the icon's centre with a margin, so icons partly over the screen edge are
        // still drawn during a scroll.
        if (cx + kIconMargin > 0 && cx - kIconMargin < screenW) icon->draw(cx, cy, value);
    }
}

// Arrows are hidden while the map moves, matching doTouchEnded, which ignores them then. At offset
// 0 there is no previous page, and at -2w no next one.
void ST_SelectLv::drawArrows() {
    if (m_dragging || m_speed != 0) return;
    UI_Mgr* ui = UI_Mgr::getShared();
    if (m_pageOffset < 0) ui->drawBlock(FORM, kBlockPrev, true);
    if (m_pageOffset > -(PAGE_COUNT - 1) * G_Config::getScreen_W()) ui->drawBlock(FORM, kBlockNext, true);
}

void ST_SelectLv::drawLevelNormal() {
    UI_Mgr* ui = UI_Mgr::getShared();
    G_HeroData* hero = G_HeroData::getShared();
    drawIcons(false);
    drawArrows();
    // Drawn before the panels and the start button, which therefore appear over the dialog.
    Popup_Dlg::getShared()->drawPopup();

    ui->drawBlock(FORM, kBlockPanelA, true);
    ui->drawBlock(FORM, kBlockPanelB, true);
    const int level = m_selected;
    if (level >= 0 && level < m_levelCount) {
        ui->drawBlockHold(FORM, kBlockKind, hero->getLevelData(level, 3) - 1);
        // One row of the description picture per level of the table.
        const int rows = hero->getLevelNum();
        const G_Rect* info = blockRect(FORM, kBlockInfo);
        if (m_levelInfo && info && rows > 0) {
            // Uses the full table count and not the capped m_levelCount, because the picture has a
            // row for each table level. A 600 high picture with 20 levels has rows of 30; dividing
            // by the capped 16 would give 37 and cut the wrong strips.
            const int rowH = m_levelInfo->getImgH() / rows;
            if (rowH > 0)
                m_levelInfo->draw(info->getRectL(), info->getRectCY(), 0, level * rowH, m_levelInfo->getImgW(), rowH,
                                  kLeftMiddle, 0);
        }
        if (const G_Rect* r = blockRect(FORM, kBlockTarget))
            G_ImageNum::drawImageNum(0, hero->getLevelData(level, 1), r->getRectCX(), r->getRectCY(), kCentred, 1.0f);
        if (const G_Rect* r = blockRect(FORM, kBlockReward))
            G_ImageNum::drawImageNum(0, hero->getLevelData(level, 4), r->getRectCX(), r->getRectCY(), kCentred, 1.0f);
    }
    ui->drawBlockHold(FORM, kBlockStart, m_touched == ITEM_START ? 1 : 0);
}

void ST_SelectLv::drawLevelChallenge() {
    UI_Mgr* ui = UI_Mgr::getShared();
    drawIcons(true);
    ui->drawBlock(FORM, kBlockPanelA, true);
    ui->drawBlock(FORM, kBlockPanelB, true);
    if (m_selected < 0) ui->drawBlock(FORM, kBlockHint, true);
    drawArrows();
    ui->drawBlockHold(FORM, kBlockStart, m_touched == ITEM_START ? 1 : 0);
}

// Coming-soon icons are not searched, so a touch on one counts as empty map and can start a drag.
int ST_SelectLv::selectLevel(int x, int y) {
    for (int k = 0; k < m_levelCount; ++k) {
        int l, t, w, h;
        if (iconRect(k, &l, &t, &w, &h) && G_Rect(l, t, w, h).isPointInRect(x, y)) return k;
    }
    return -1;
}

// Reaching an end exactly also returns false. With w = 800 the last offset is -1600: from -1590 a
// move of -30 gives -1620, which is set back to -1600.
bool ST_SelectLv::movePagePosition(int dx) {
    const int last = -(PAGE_COUNT - 1) * G_Config::getScreen_W();
    m_pageOffset += dx;
    if (m_pageOffset >= 0) {
        m_pageOffset = 0;
        return false;
    }
    if (m_pageOffset <= last) {
        m_pageOffset = last;
        return false;
    }
    return true;
}

void ST_SelectLv::updtPagePosition() {
    if (m_speed == 0) return;
    const int w = G_Config::getScreen_W();
    // Guards the divisions by w below.
    if (w <= 0) {
        m_speed = 0;
        return;
    }
    // Integer division rounds toward zero, so a changed quotient shows that a boundary was reached
    // or crossed. With w = 800, moving by -30 from -780 to -810 changes it from 0 to -1 and stops
    // at -800. Moving by +30 from -820 to -790 changes it from -1 to 0, and the old quotient gives
    // the stop, again -800.
    const int before = m_pageOffset / w;
    if (!movePagePosition(m_speed)) {
        m_speed = 0;
        return;
    }
    const int after = m_pageOffset / w;
    if (m_speed > 0 && before < after) {
        m_pageOffset = before * w;
        m_speed = 0;
    } else if (m_speed < 0 && before > after) {
        m_pageOffset = after * w;
        m_speed = 0;
    }
}

void ST_SelectLv::snapAfterDrag() {
    const int w = G_Config::getScreen_W();
    // The offset is zero or negative, so the remainder is too. With w = 800, offset -1250 leaves
    // -450, past half a page, and scrolls on to -1600; offset -1100 leaves -300 and scrolls back
    // to -800.
    const int r = w > 0 ? m_pageOffset % w : 0;
    if (r == 0) m_speed = 0;
    else if (r < -w / 2) m_speed = -SCROLL_SPEED;
    else m_speed = SCROLL_SPEED;
}

// A fast last move has already left a speed in m_speed and keeps its direction; without one the
// nearer page is chosen.
void ST_SelectLv::endDrag() {
    m_dragging = false;
    if (m_speed == 0) snapAfterDrag();
}

bool ST_SelectLv::inDragArea(int x, int y) const {
    return G_Rect(0, kDragTop, G_Config::getScreen_W(), G_Config::getScreen_H() - kDragTop).isPointInRect(x, y);
}

int ST_SelectLv::findItem(int x, int y) const {
    UI_Mgr* ui = UI_Mgr::getShared();
    // Blocks 10 to 12 less 9 give 1 to 3, the values of ITEM_START, ITEM_PREV and ITEM_NEXT.
    for (int b = kBlockStart; b <= kBlockNext; ++b)
        if (ui->isPointInBlock(FORM, b, x, y)) return b - 9;
    return ITEM_NONE;
}

bool ST_SelectLv::doTouchBegan(plat::Touch* touch, plat::Event*) {
    // While the map is dragged or still scrolling a new touch is dropped, so no icon is picked
    // from a moving page.
    if (!touch || !m_strip || m_dragging || m_speed != 0) return true;
    if (Popup_Dlg::getShared()->doTouchBegan(touch)) return true;
    if (m_strip->doTouchBegan(touch) == UI_Common::BTN_BACK) return true;
    int x, y;
    designPoint(touch, &x, &y);
    m_touched = findItem(x, y);
    if (m_touched != ITEM_NONE) {
        clickSound();
        return true;
    }
    const int k = selectLevel(x, y);
    if (k < 0) {
        if (inDragArea(x, y)) m_dragging = true;
        return true;
    }
    // A locked level swallows the touch: no selection, no sound and no drag.
    if (progress(k) < 0) return true;
    // The first tap on an open level selects it and a second tap chooses it, the same as pressing
    // start.
    if (k == m_selected) chooseLevel(k);
    else m_selected = k;
    clickSound();
    return true;
}

bool ST_SelectLv::doTouchMoved(plat::Touch* touch, plat::Event*) {
    if (!touch || !m_strip) return true;
    if (Popup_Dlg::getShared()->doTouchMoved(touch)) return true;
    if (m_strip->doTouchMoved(touch) == UI_Common::BTN_BACK) {
        m_touched = ITEM_NONE;
        return true;
    }
    int x, y;
    designPoint(touch, &x, &y);
    const int before = m_touched;
    m_touched = findItem(x, y);
    if (m_touched != ITEM_NONE) {
        if (m_touched != before) clickSound();
        return true;
    }
    if (!m_dragging) return true;
    if (!inDragArea(x, y)) {
        // Leaving the area ends the drag for this finger; coming back does not resume it, as
        // m_dragging is set on touch began.
        endDrag();
        return true;
    }
    const int dx = static_cast<int>((touch->getLocationInView().x - touch->getPreviousLocationInView().x) /
                                    G_Config::getScaleX());
    movePagePosition(dx);
    // Keeps a scroll speed just for quick moves: a step of 45 becomes 30, while a step of -12
    // becomes 0 and leaves the page to snapAfterDrag.
    m_speed = dx > SCROLL_SPEED ? SCROLL_SPEED : dx < -SCROLL_SPEED ? -SCROLL_SPEED : 0;
    return true;
}

bool ST_SelectLv::doTouchEnded(plat::Touch* touch, plat::Event*) {
    if (!touch || !m_strip) return true;
    if (Popup_Dlg::getShared()->doTouchEnded(touch)) return true;
    const int button = m_strip->doTouchEnded(touch);
    // Copied before the reset, so the button is drawn released whatever the release leads to.
    const int item = m_touched;
    m_touched = ITEM_NONE;
    if (button == UI_Common::BTN_BACK) {
        C_GameStateMgr::getShared()->setNextStateId(GAME_STATE_MAINMENU);
        return true;
    }
    // A drag that slid onto a button ends here too, or the map would stay held and ignore taps.
    const bool wasDragging = m_dragging;
    if (wasDragging) endDrag();
    const int last = -(PAGE_COUNT - 1) * G_Config::getScreen_W();
    switch (item) {
    case ITEM_START:
        if (m_selected >= 0) chooseLevel(m_selected);
        break;
    case ITEM_PREV:
        if (!wasDragging && m_speed == 0 && m_pageOffset < 0) {
            m_speed = SCROLL_SPEED;
            // The first step is taken here because at an exact boundary updtPagePosition would
            // stop at once: from -1600 to -1570 the quotient goes from -2 to -1, and the offset
            // would be put back to -1600.
            movePagePosition(SCROLL_SPEED);
        }
        break;
    case ITEM_NEXT:
        if (!wasDragging && m_speed == 0 && m_pageOffset > last) {
            m_speed = -SCROLL_SPEED;
            movePagePosition(-SCROLL_SPEED);
        }
        break;
    default: break;
    }
    return true;
}

// Challenge mode skips the dialog and requests the armory directly. In normal mode m_goArmory is
// set together with the dialog, and logicState acts on it later.
void ST_SelectLv::chooseLevel(int level) {
    if (level < 0 || level >= m_levelCount) return;
    G_HeroData* hero = G_HeroData::getShared();
    hero->curLevel = static_cast<short>(level);
    if (hero->challengeMode) {
        C_GameStateMgr::getShared()->setNextStateId(GAME_STATE_UI);
        return;
    }
    Popup_Dlg::getShared()->setDlgId(LEVEL_DLG_ID[level]);
    m_goArmory = true;
}

bool ST_SelectLv::doKeyBackClicked() {
    C_GameStateMgr::getShared()->setNextStateId(GAME_STATE_MAINMENU);
    return true;
}

} // namespace Tamsk
