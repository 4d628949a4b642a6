// G_Image.h: a picture from "uiRes/" drawn whole or in part, anchored, transformed, scaled, turned, tinted.
#pragma once
#include "Classes/Tools/G_Rect.h"
#include "plat/TextureAtlas.h"

namespace Tamsk {

class G_Image {
public:
    // Anchor bits: which point of the drawn rectangle lies on the given position. Without a
    // horizontal bit x is the left edge, without a vertical bit y the top edge.
    enum {
        ANCHOR_LEFT = 1,
        ANCHOR_HCENTER = 2,
        ANCHOR_RIGHT = 4,
        ANCHOR_TOP = 8,
        ANCHOR_VCENTER = 16,
        ANCHOR_BOTTOM = 32,
    };

    G_Image() = default;
    explicit G_Image(const char* name);
    virtual ~G_Image();
    G_Image(const G_Image&) = delete;
    G_Image& operator=(const G_Image&) = delete;

    // A new image of "uiRes/" + name, or null when the picture cannot be loaded.
    static G_Image* create(const char* name);
    // Loads the picture at the full resource path; false keeps the image without a picture.
    bool initImage(const char* path);

    // One-shot settings: the next draw uses them, then they return to 1, 0xFFFFFF and 0.
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setTransColor(int colour) { tint_ = colour; }
    void setRotateAngle(int degrees);

    int getImgW() const;
    int getImgH() const;
    bool hasPicture() const { return atlas_ != nullptr; }
    plat::Texture2D* getTexture() const { return atlas_ ? atlas_->getTexture() : nullptr; }

    void draw(int x, int y, int anchor, int transform);
    void draw(int x, int y, G_Rect r, int anchor, int transform);
    void draw(int x, int y, int tx, int ty, int w, int h, int anchor, int transform);

private:
    void resetSettings();

    plat::TextureAtlas* atlas_ = nullptr; // holds the texture and the one quad drawn
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    int tint_ = 0xFFFFFF;
    int rotation_ = 0;
};

} // namespace Tamsk
