// G_LevelIcon.h: one icon of the level map: its state (closed, opened, selected, coming soon), its
// animation tick, and the pictures all icons share.
#pragma once
#include <memory>

namespace Tamsk {

class G_Image;

class G_LevelIcon {
public:
    enum ICON_STATE {
        ICON_CLOSED = 0,
        ICON_OPENED = 1,
        ICON_SELECTED = 2,
        ICON_WAIT_OPEN = 3,
    };
    static constexpr int PICTURE_KINDS = 3;
    // Each picture of the animation stays this many frames.
    static constexpr int FRAME_TICKS = 8;

    G_LevelIcon(int index, int state);

    // A different state restarts the animation; the same state changes nothing.
    void setState(int state);
    int getState() const { return m_state; }
    int getIndex() const { return m_index; }
    int getTick() const { return m_tick; }
    void update();
    // value: stars won on the normal map, the best result on the challenge map (-1 none).
    void draw(int x, int y, int value);

    // Loads every shared picture not loaded yet; freeData lets them all go.
    static void loadData();
    static void freeData();
    static bool isDataLoaded();

    // How far the icon rises for its current picture (0, 1 or 3 pixels).
    int getRise() const;
    // The frame of the circle strip drawn now.
    int getCircleFrame() const;

private:
    void drawClosed(int x, int y);
    void drawOpened(int x, int y, int value);
    void drawSelected(int x, int y, int value);
    void drawWaitOpen(int x, int y);
    void drawCircle(int kind, int frame, float scale, int x, int y);
    void drawIcon(int kind, int x, int y, bool number);
    void drawValue(int x, int y, int value);

    int m_index;
    int m_state;
    int m_tick = 0;

    static std::unique_ptr<G_Image> img_circle[PICTURE_KINDS];
    static std::unique_ptr<G_Image> img_lvIcon[PICTURE_KINDS];
    static std::unique_ptr<G_Image> img_lvStar;
    static std::unique_ptr<G_Image> img_waitOpen;
};

} // namespace Tamsk
