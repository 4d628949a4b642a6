// Popup_Daily.cpp: the daily task panel's slide, its rows and the collecting of rewards.
#include "Classes/Popup/Popup_Daily.h"

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/Tools/G_Image.h"
#include "Classes/Tools/G_ImageNum.h"
#include "Classes/Tools/G_Tools.h"

namespace Tamsk {

// Entry i belongs to task FIRST_TASK + i, and the columns are target, reward and progressRight.
// Task 4 is thus the second entry: it needs a count of 100 and pays 5000.
const Popup_Daily::Task Popup_Daily::TASKS[TASK_COUNT] = {
    {1, 3000, 203}, {100, 5000, 203}, {300, 5000, 228}, {3, 2000, 160}, {50, 5000, 190},
};

namespace {
constexpr int kCentred = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER;
constexpr int kLeftMiddle = G_Image::ANCHOR_LEFT | G_Image::ANCHOR_VCENTER;
constexpr int kRightMiddle = G_Image::ANCHOR_RIGHT | G_Image::ANCHOR_VCENTER;
// The order must follow enum PICTURE, whose values index this list as well as pictures.
const char* const kPictureNames[Popup_Daily::PIC_COUNT] = {
    "daily_bg.gifppic", "daily_get_1.gifppic", "daily_get_2.gifppic", "daily_get_3.gifppic", "daily_close.gifppic",
};

// Indexed by the task number itself, not by the row. A value of -1 means that the reward has been
// collected.
int counter(int task) { return G_HeroData::getShared()->dailyStats[static_cast<size_t>(task)]; }
} // namespace

Popup_Daily::Popup_Daily() { initPopup(); }

Popup_Daily::~Popup_Daily() { freePopup(); }

// Takes the task number, not the row index, so the first row (task 3) starts at 46 + 148.8, cut to
// 194, and the last (task 7) at 393.
int Popup_Daily::rowTop(int task) { return static_cast<int>(46.0f + 49.6f * static_cast<float>(task)); }

void Popup_Daily::initPopup() {
    for (int i = 0; i < PIC_COUNT; ++i) pictures[i] = std::make_unique<G_Image>(kPictureNames[i]);
    // The unfinished picture sets the size of the touch area in each row, whichever picture the
    // row shows later. The pictures must therefore be loaded before the rectangles are set.
    const int w = pictures[PIC_UNFINISHED]->getImgW(), h = pictures[PIC_UNFINISHED]->getImgH();
    for (int i = 0; i < TASK_COUNT; ++i) rowRects[i].setRect(ROW_LEFT, rowTop(FIRST_TASK + i), w, h);
    closeRect.setRect(CLOSE_LEFT, CLOSE_TOP, pictures[PIC_CLOSE]->getImgW(), pictures[PIC_CLOSE]->getImgH());
    pressed = -1;
}

void Popup_Daily::freePopup() {
    for (auto& p : pictures) p.reset();
}

void Popup_Daily::setPopupState(short state) {
    G_Popup::setPopupState(state);
    // Forgets an old press, so the panel does not come in with a button still tinted.
    if (state == POPUP_OPENING) pressed = -1;
}

bool Popup_Daily::updtPopup() {
    if (popupState == POPUP_CLOSED) return false;
    G_Popup::updtPopup();
    return true;
}

void Popup_Daily::rowState(int task, int* done, int* target, int* picture) {
    const int v = counter(task), t = TASKS[task - FIRST_TASK].target;
    *target = t;
    // -1 has to be tested first, since it is also below the target and would show as unfinished.
    // With a target of 300, a counter of 120 gives 120/300, 450 is capped to 300/300 and ready,
    // and -1 gives 300/300 and collected.
    if (v == -1) {
        *done = t;
        *picture = PIC_COLLECTED;
    } else if (v < t) {
        *done = v;
        *picture = PIC_UNFINISHED;
    } else {
        *done = t;
        *picture = PIC_READY;
    }
}

bool Popup_Daily::drawPopup() {
    if (popupState == POPUP_CLOSED) return false;
    // How far the panel is out, in frames: the countdown itself while opening, its complement
    // while closing, 0 at rest.
    const int m = popupState == POPUP_OPENING ? countdown
                  : popupState == POPUP_CLOSING ? TRANSITION_FRAMES - countdown
                                                : 0;
    G_Image* bg = pictures[PIC_BG].get();
    // The shift to the left. A background 500 wide is moved 275 at half the transition and 550 at
    // its far end, which leaves its right edge 50 beyond the screen's left side.
    const int a = ((bg ? bg->getImgW() : 0) + 50) * m / TRANSITION_FRAMES;
    if (bg) bg->draw(-a, G_Config::getScreen_H() / 2, kLeftMiddle, 0);

    // Called before the rows are read, so that a change of day shows in this same frame.
    G_HeroData::getShared()->updateDailyStatistics();
    for (int i = 0; i < TASK_COUNT; ++i) {
        const int task = FIRST_TASK + i;
        // The rectangles keep their resting place and a is subtracted only when drawing. Touches
        // act only in the shown state, where a is 0, so picture and touch area agree.
        const G_Rect& r = rowRects[i];
        int done, target, picture;
        rowState(task, &done, &target, &picture);
        char* text = G_Tools::makeStr("%d/%d", done, target);
        G_ImageNum::drawImageNum(3, text, TASKS[i].progressRight - a, r.getRectCY() + 7, kRightMiddle,
                                 task == 4 ? 0.8f : 1.0f);
        // The text from makeStr belongs to the caller and is released once it has been drawn.
        delete[] text;
        G_ImageNum::drawImageNum(1, TASKS[i].reward, REWARD_LEFT - a, r.getRectCY() + 2, kLeftMiddle, 0.7f);
        if (G_Image* p = pictures[picture].get()) {
            if (pressed == task) p->setTransColor(PRESSED_TINT);
            p->draw(r.getRectCX() - a, r.getRectCY(), kCentred, 0);
        }
    }
    if (G_Image* close = pictures[PIC_CLOSE].get()) {
        if (pressed == PRESSED_CLOSE) close->setTransColor(PRESSED_TINT);
        close->draw(closeRect.getRectCX() - a, closeRect.getRectCY(), kCentred, 0);
    }
    return true;
}

// The first row containing the point decides: if it is not ready the answer is -1 and the close
// button is not tried. Task numbers end at 7, so PRESSED_CLOSE (8) can share the same int.
int Popup_Daily::pressAt(int x, int y) const {
    for (int i = 0; i < TASK_COUNT; ++i) {
        if (!rowRects[i].isPointInRect(x, y)) continue;
        // A collected row (-1) is below every target, like an unfinished one.
        const int task = FIRST_TASK + i;
        return counter(task) < TASKS[i].target ? -1 : task;
    }
    return closeRect.isPointInRect(x, y) ? PRESSED_CLOSE : -1;
}

bool Popup_Daily::doTouchBegan(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    int x, y;
    if (popupState != POPUP_SHOWN || !touchToDesign(touch, &x, &y)) return true;
    pressed = pressAt(x, y);
    if (pressed >= 0) playClick();
    return true;
}

bool Popup_Daily::doTouchMoved(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    int x, y;
    if (popupState != POPUP_SHOWN || !touchToDesign(touch, &x, &y)) return true;
    // Keeps the click to the moment a finger reaches another button; moves within the same one
    // stay silent.
    const int before = pressed;
    pressed = pressAt(x, y);
    if (pressed >= 0 && pressed != before) playClick();
    return true;
}

bool Popup_Daily::doTouchEnded(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    if (popupState != POPUP_SHOWN || !touch) return true;
    // Taken before the reset; the release acts on the last button held and ignores where the
    // finger is lifted.
    const int choice = pressed;
    pressed = -1;
    if (choice == PRESSED_CLOSE) {
        setPopupState(POPUP_CLOSING);
    } else if (choice >= FIRST_TASK && choice < FIRST_TASK + TASK_COUNT &&
               counter(choice) >= TASKS[choice - FIRST_TASK].target) {
        // Checked again: a new day may have cleared the counters while the finger was down.
        G_HeroData* hero = G_HeroData::getShared();
        hero->addMoney(TASKS[choice - FIRST_TASK].reward);
        // Marks the task as paid: -1 is below every target, so neither pressAt nor the test above
        // accepts it again. For task 5 at 300, the 5000 is added, the counter becomes -1 and both
        // changes go into one save.
        hero->dailyStats[static_cast<size_t>(choice)] = -1;
        hero->saveRecord();
    }
    return true;
}

} // namespace Tamsk
