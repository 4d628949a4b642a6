// Popup_Daily.h: the daily tasks with today's progress, and collecting each finished task's money
// once a day.
#pragma once
#include <memory>

#include "Classes/Popup/G_Popup.h"
#include "Classes/Tools/G_Rect.h"

namespace plat {
class Touch;
}

namespace Tamsk {

class G_Image;

class Popup_Daily : public G_Popup {
public:
    static constexpr int FIRST_TASK = 3;
    static constexpr int TASK_COUNT = 5; // tasks 3 to 7
    static constexpr int PRESSED_CLOSE = 8;
    static constexpr int ROW_LEFT = 390;
    static constexpr int CLOSE_LEFT = 450, CLOSE_TOP = 11;
    static constexpr int REWARD_LEFT = 318;
    static constexpr int PRESSED_TINT = 0x888888;
    struct Task {
        int target;
        int reward;
        int progressRight; // right edge x of the progress text
    };
    // Task t (3..7) watches daily counter t.
    static const Task TASKS[TASK_COUNT];
    enum PICTURE { PIC_BG, PIC_UNFINISHED, PIC_READY, PIC_COLLECTED, PIC_CLOSE, PIC_COUNT };

    Popup_Daily();
    ~Popup_Daily() override;

    void setPopupState(short state) override;
    void initPopup() override;
    void freePopup() override;
    bool drawPopup() override;
    bool updtPopup() override;

    // False when closed, true otherwise; they act only while shown.
    bool doTouchBegan(const plat::Touch* touch);
    bool doTouchMoved(const plat::Touch* touch);
    bool doTouchEnded(const plat::Touch* touch);

    // Row top y of task t.
    static int rowTop(int task);
    // What row t shows now: the two numbers of its progress text and its picture.
    static void rowState(int task, int* done, int* target, int* picture);
    int getPressed() const { return pressed; }
    const G_Rect& getRowRect(int task) const { return rowRects[task - FIRST_TASK]; }
    const G_Rect& getCloseRect() const { return closeRect; }

private:
    // The row (task number) or PRESSED_CLOSE a press lands on, -1 for none or an unfinished row.
    int pressAt(int x, int y) const;

    std::unique_ptr<G_Image> pictures[PIC_COUNT];
    G_Rect rowRects[TASK_COUNT];
    G_Rect closeRect;
    int pressed = -1;
};

} // namespace Tamsk
