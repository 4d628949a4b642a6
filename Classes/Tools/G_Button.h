// G_Button.h: an image button: a picture from "uiRes/" with a touch area and five looks.
#pragma once
#include "Classes/Tools/G_Image.h"
#include "Classes/Tools/G_Rect.h"

namespace Tamsk {

// The owner remembers which button is pressed and passes it to the draw calls.
class G_Button {
public:
    G_Button(const char* name, bool onePicture);
    ~G_Button();
    G_Button(const G_Button&) = delete;
    G_Button& operator=(const G_Button&) = delete;

    // Moves the touch area so that its anchor point lies on (x, y); the size stays.
    void setPosition(int x, int y, int anchor);
    G_Rect& getTouchArea() { return area_; }
    const G_Rect& getTouchArea() const { return area_; }
    bool isTouched(int x, int y) const { return area_.isPointInRect(x, y); }
    G_Image* getImage() const { return image_; }
    int getCounter() const { return counter_; }
    bool isOnePicture() const { return onePicture_; }

    void draw(bool pressed, float sx, float sy, int colour); // plain, scaled and tinted
    void draw(bool pressed, int dx, int dy);                 // plain, moved
    void draw2(bool pressed, float sx, float sy, int colour); // raised with a shadow
    void draw3(bool pressed, int colour);                    // wobble
    void draw5(bool pressed, int colour);                    // bounce

private:
    bool onePicture_;
    G_Image* image_;
    G_Rect area_;
    int counter_ = 0;
};

} // namespace Tamsk
