// G_LevelIcon.cpp: the icon's animation by state, the stars or result under it, and its shared pictures.
#include "Classes/States/G_LevelIcon.h"

#include <climits>
#include <string>

#include "Classes/Data/G_HeroData.h"
#include "Classes/Tools/G_Image.h"
#include "Classes/Tools/G_ImageNum.h"

namespace Tamsk {

// Draws one icon of the level map and holds the pictures that all icons share. The owner calls
// update once per frame to advance the tick; draw picks a drawing routine by state, and that
// routine turns the tick into a circle frame and, for opened and selected icons, a rise. The
// pictures are static, so loadData has to run before draw can show them and freeData takes them
// from every icon at once. A picture that is not loaded is skipped, while numbers are still drawn.
std::unique_ptr<G_Image> G_LevelIcon::img_circle[PICTURE_KINDS];
std::unique_ptr<G_Image> G_LevelIcon::img_lvIcon[PICTURE_KINDS];
std::unique_ptr<G_Image> G_LevelIcon::img_lvStar;
std::unique_ptr<G_Image> G_LevelIcon::img_waitOpen;

namespace {
constexpr int kCentred = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER;

void loadOnce(std::unique_ptr<G_Image>& image, const std::string& name) {
    // A picture already held is kept, so repeated loadData calls build nothing new until freeData
    // has reset the pointers.
    if (!image) image = std::make_unique<G_Image>((name + ".gifppic").c_str());
}
} // namespace

G_LevelIcon::G_LevelIcon(int index, int state) : m_index(index), m_state(state) {}

void G_LevelIcon::setState(int state) {
    if (state == m_state) return;
    m_state = state;
    m_tick = 0;
}

// Wrapping before the increment avoids signed overflow and keeps the tick, and so the frame index,
// from going negative.
void G_LevelIcon::update() { m_tick = m_tick == INT_MAX ? 0 : m_tick + 1; }

int G_LevelIcon::getCircleFrame() const {
    // The selected circle runs 0, 1, 2 and starts over: tick 17 gives 17 / 8 = 2, tick 24 gives 0
    // again.
    if (m_state == ICON_SELECTED) return (m_tick / FRAME_TICKS) % 3;
    const int f = (m_tick / FRAME_TICKS) % 4;
    return f == 3 ? 1 : f; // the small circles swing 0, 1, 2, 1
}

int G_LevelIcon::getRise() const {
    if (m_state != ICON_OPENED && m_state != ICON_SELECTED) return 0;
    const int f = getCircleFrame();
    return f * (f + 1) / 2;
}

void G_LevelIcon::draw(int x, int y, int value) {
    switch (m_state) {
    case ICON_CLOSED: drawClosed(x, y); break;
    case ICON_OPENED: drawOpened(x, y, value); break;
    case ICON_SELECTED: drawSelected(x, y, value); break;
    case ICON_WAIT_OPEN: drawWaitOpen(x, y); break;
    default: break;
    }
}

void G_LevelIcon::drawClosed(int x, int y) {
    drawCircle(0, getCircleFrame(), 0.75f, x, y + 30);
    drawIcon(0, x, y, true);
}

void G_LevelIcon::drawWaitOpen(int x, int y) {
    drawCircle(0, getCircleFrame(), 0.75f, x, y + 30);
    drawIcon(0, x, y, false);
    if (img_waitOpen) img_waitOpen->draw(x, y, kCentred, 0);
}

void G_LevelIcon::drawOpened(int x, int y, int value) {
    // Only the icon and its value rise; the circle stays at y + 30.
    const int r = getRise();
    drawCircle(1, getCircleFrame(), 0.75f, x, y + 30);
    drawIcon(1, x, y - r, true);
    drawValue(x, y - r, value);
}

void G_LevelIcon::drawSelected(int x, int y, int value) {
    const int r = getRise();
    drawCircle(2, getCircleFrame(), 1.0f, x, y + 30);
    drawIcon(2, x, y - r, true);
    drawValue(x, y - r, value);
}

void G_LevelIcon::drawCircle(int kind, int frame, float scale, int x, int y) {
    G_Image* circle = img_circle[kind].get();
    if (!circle) return;
    // The strip holds three frames side by side: at 90 pixels wide, frame 2 starts at 60.
    const int w = circle->getImgW() / 3;
    if (w <= 0) return;
    circle->setScale(scale, scale);
    circle->draw(x, y, frame * w, 0, w, circle->getImgH(), kCentred, 0);
}

void G_LevelIcon::drawIcon(int kind, int x, int y, bool number) {
    if (img_lvIcon[kind]) img_lvIcon[kind]->draw(x, y, kCentred, 0);
    if (number) G_ImageNum::drawImageNum(0, m_index + 1, x, y, kCentred, 1.0f);
}

// (x, y) is the risen icon's centre.
void G_LevelIcon::drawValue(int x, int y, int value) {
    if (G_HeroData::getShared()->challengeMode) {
        // Zero is a result and is drawn; a negative value means none.
        if (value >= 0) G_ImageNum::drawImageNum(6, value, x, y - 32, kCentred, 0.75f);
        return;
    }
    // A record can hold no more than three stars; more would be damage, not a result.
    const int stars = value > 3 ? 3 : value;
    // Stars fill from the left at x - 26, x and x + 26; zero or less draws none.
    for (int j = 0; img_lvStar && j < stars; ++j) img_lvStar->draw(x - 26 + 26 * j, y - 40, kCentred, 0);
}

void G_LevelIcon::loadData() {
    for (int i = 0; i < PICTURE_KINDS; ++i) {
        loadOnce(img_circle[i], "level_circle_" + std::to_string(i));
        loadOnce(img_lvIcon[i], "level_icon_" + std::to_string(i));
    }
    loadOnce(img_lvStar, "level_star");
    loadOnce(img_waitOpen, "level_wait_open");
}

void G_LevelIcon::freeData() {
    for (int i = 0; i < PICTURE_KINDS; ++i) {
        img_circle[i].reset();
        img_lvIcon[i].reset();
    }
    img_lvStar.reset();
    img_waitOpen.reset();
}

// The star stands for the whole set, since loadData and freeData handle all the pictures together.
bool G_LevelIcon::isDataLoaded() { return img_lvStar != nullptr; }

} // namespace Tamsk
