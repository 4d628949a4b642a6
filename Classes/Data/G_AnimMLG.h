// G_AnimMLG.h: one module sheet: a picture cut into numbered rectangles, and the quad batch in
// which its modules are collected and drawn in one call.
#pragma once
#include <string>
#include <vector>

#include "Classes/Tools/G_Rect.h"
#include "Classes/Tools/rotateParam.h"

namespace plat {
class TextureAtlas;
class Texture2D;
} // namespace plat

namespace Tamsk {

class G_AnimMLG {
public:
    static constexpr int QUADS_PER_STEP = 128;

    G_AnimMLG();
    ~G_AnimMLG();
    G_AnimMLG(const G_AnimMLG&) = delete;
    G_AnimMLG& operator=(const G_AnimMLG&) = delete;

    // Reads the sheet and makes its batch from "GameRes/<name>.gifppic". False only when the
    // sheet file does not open; a missing picture leaves a sheet that measures but draws nothing.
    bool initWithFile(const char* path);
    // The same, drawing from the given picture instead of the one the file names.
    bool initWithFile(const char* path, plat::Texture2D* picture);
    // Reads the sheet now and makes its batch at takePicture(), when it is first drawn from: the
    // UI's sheets are read at launch, drawn from the menu on, and their pictures decoded meanwhile.
    bool initWithFileLater(const char* path);
    void takePicture();
    bool isPictureDue() const { return pictureDue_; }
    // The picture the sheet names, "GameRes/<name>.gifppic"; empty before a sheet is read.
    std::string getPicturePath() const { return hasName_ ? "GameRes/" + name_ + ".gifppic" : std::string(); }

    // 0 for a module the sheet does not have.
    int getModuleWidth(int m) const;
    int getModuleHeight(int m) const;
    // True when module m can be measured and drawn (in range and the sheet has rectangles).
    bool hasModule(int m) const;

    // Adds one quad for module m at anchor (x, y) plus offset (dx, dy); drawn by drawAtlas.
    void drawModule(int m, int x, int y, int dx, int dy, int transform, float sx, float sy,
                    const rotateParam* rot, const int* colour);
    void updataAtlas(int m, int x, int y, int dx, int dy, int transform, float sx, float sy,
                     const rotateParam* rot, const int* colour);
    void drawAtlas();
    void removeAtlas();
    void releaseData();

    plat::TextureAtlas* getAtlas() const { return atlas_; }
    int getCapacityMultiplier() const { return capacityMul_; }
    int getLastQuadIndex() const { return lastQuad_; }
    bool hasRects() const { return hasRects_; }
    const char* getPictureName() const { return hasName_ ? name_.c_str() : nullptr; }
    const G_Rect* getModuleRect(int m) const { return hasModule(m) ? &rects_[m] : nullptr; }

    short moduleCount = 0;

private:
    bool readSheet(const char* path);
    void makeBatch(plat::Texture2D* picture);

    std::vector<G_Rect> rects_;
    bool hasRects_ = false;
    std::string name_;
    bool hasName_ = false;
    std::string path_; // for the log
    plat::TextureAtlas* atlas_ = nullptr;
    int capacityMul_ = 1;
    int lastQuad_ = -1;
    bool pictureDue_ = false;
    // Damaged-data reports already made for this sheet, so a frame drawn 30 times a second
    // logs its fault once.
    mutable unsigned faultsLogged_ = 0;
};

} // namespace Tamsk
