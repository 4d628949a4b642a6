// G_AnimMLG.cpp: reading module sheets and filling their quad batches.
#include "Classes/Data/G_AnimMLG.h"

#include "Classes/Tools/G_File.h"
#include "Classes/Tools/G_Log.h"
#include "Classes/Tools/G_Tools.h"
#include "plat/TextureAtlas.h"
#include "plat/TextureCache.h"

namespace Tamsk {
namespace {
// Reads a module sheet and gathers its modules as quads in one texture batch. Reading yields the
// rectangles and the picture name; the batch is made at once, from the named or a supplied
// picture, or later by takePicture. Drawing then goes in rounds: drawModule adds quads, drawAtlas
// submits them, and removeAtlas empties the batch, without which it keeps growing. The enum's bits
// record in faultsLogged_ what has been reported for the sheet.
enum SHEET_FAULT { NO_RECTS = 1, BAD_MODULE = 2, NO_PICTURE = 4 };
} // namespace

G_AnimMLG::G_AnimMLG() = default;

G_AnimMLG::~G_AnimMLG() { releaseData(); }

bool G_AnimMLG::readSheet(const char* path) {
    if (!path) return false;
    G_File file(path, G_File::FILE_OPEN_READ);
    if (!file.getOpenSucc()) return false;
    // The old sheet is dropped only once the new file is open, so a failed open leaves the
    // previous sheet usable.
    releaseData();
    path_ = path;
    bool cut = false;
    auto left = [&file]() { return file.getSize() - file.getPosition(); };

    if (left() < 3) cut = true;
    int flag = file.readByte();
    moduleCount = file.readShort();
    // Only a zero flag announces rectangles; after any other value the name follows the count
    // directly.
    hasRects_ = flag == 0;
    const int n = moduleCount > 0 ? moduleCount : 0;
    if (hasRects_) {
        // All sizes come first, then all positions: a module is kept only when both of its pairs
        // are in the file, so a cut sheet never claims (and checks, and logs) modules it lacks.
        const uint32_t avail = left();
        uint32_t kept = static_cast<uint32_t>(n);
        if (avail < 8u * kept) {
            cut = true;
            // A pair takes 4 bytes, and positions begin after all n sizes. With n 10 and 60 bytes
            // left, 40 go to sizes and the other 20 hold 5 positions, so 5 modules are kept; with
            // under 40 bytes none is.
            kept = avail >= 4u * kept ? (avail - 4u * kept) / 4u : 0u;
        }
        rects_.resize(kept);
        int negative = 0;
        for (int i = 0; i < n; ++i) {
            int w = file.readShort();
            int h = file.readShort();
            // Dropped modules are still read, because the positions start only after all n sizes.
            if (static_cast<uint32_t>(i) >= kept) continue;
            if (w < 0 || h < 0) ++negative;
            rects_[i].setRect(0, 0, w < 0 ? 0 : w, h < 0 ? 0 : h);
        }
        for (int i = 0; i < n; ++i) {
            int x = file.readShort();
            int y = file.readShort();
            if (static_cast<uint32_t>(i) < kept) rects_[i].setRectXY(x, y);
        }
        moduleCount = static_cast<short>(kept);
        if (negative > 0)
            G_LOG("[G_AnimMLG] sheet %s: %d modules have a negative size; they draw nothing", path, negative);
    }
    if (left() < 2) cut = true;
    int len = file.readShort();
    if (len < 0) len = 0;
    // The name is copied straight out of the file's buffer below, so its length must not exceed
    // the bytes that remain.
    if (left() < static_cast<unsigned>(len)) {
        cut = true;
        len = static_cast<int>(left());
    }
    name_.assign(reinterpret_cast<const char*>(file.getData()) + file.getPosition(), len);
    name_ = name_.c_str(); // the name ends at a zero byte, as a C string would
    hasName_ = true;
    if (cut)
        G_LOG("[G_AnimMLG] sheet %s is cut short: %d of its %d modules kept, missing values read as -1", path,
              hasRects_ ? static_cast<int>(moduleCount) : 0, n);
    return true;
}

bool G_AnimMLG::initWithFile(const char* path) { return initWithFile(path, nullptr); }

bool G_AnimMLG::initWithFile(const char* path, plat::Texture2D* picture) {
    if (!readSheet(path)) return false;
    makeBatch(picture);
    return true;
}

bool G_AnimMLG::initWithFileLater(const char* path) {
    if (!readSheet(path)) return false;
    // Until takePicture runs there is no batch: modules can be measured, but updataAtlas returns
    // without adding a quad.
    pictureDue_ = true;
    return true;
}

void G_AnimMLG::takePicture() {
    if (!pictureDue_) return;
    // Cleared before the attempt, so a picture that fails to load is not tried again on every
    // call.
    pictureDue_ = false;
    makeBatch(nullptr);
}

void G_AnimMLG::makeBatch(plat::Texture2D* picture) {
    const std::string picturePath = getPicturePath();
    plat::Texture2D* texture = picture ? picture : plat::TextureCache::instance().addImage(picturePath);
    atlas_ = plat::TextureAtlas::createWithTexture(texture, QUADS_PER_STEP * capacityMul_);
    if (!atlas_) {
        faultsLogged_ |= NO_PICTURE;
        G_LOG("[G_AnimMLG] sheet %s: picture %s did not load; its modules are not drawn", path_.c_str(),
              picturePath.c_str());
    }
}

// Tests the rectangle table and not moduleCount, which keeps the file's number even for a sheet
// without rectangles.
bool G_AnimMLG::hasModule(int m) const { return hasRects_ && m >= 0 && m < static_cast<int>(rects_.size()); }

int G_AnimMLG::getModuleWidth(int m) const { return hasModule(m) ? rects_[m].getRectW() : 0; }
int G_AnimMLG::getModuleHeight(int m) const { return hasModule(m) ? rects_[m].getRectH() : 0; }

void G_AnimMLG::drawModule(int m, int x, int y, int dx, int dy, int transform, float sx, float sy,
                           const rotateParam* rot, const int* colour) {
    updataAtlas(m, x, y, dx, dy, transform, sx, sy, rot, colour);
}

void G_AnimMLG::updataAtlas(int m, int x, int y, int dx, int dy, int transform, float sx, float sy,
                            const rotateParam* rot, const int* colour) {
    if (!hasModule(m)) {
        if (!hasRects_) {
            if (!(faultsLogged_ & NO_RECTS))
                G_LOG("[G_AnimMLG] sheet %s has no module rectangles; nothing is drawn from it", path_.c_str());
            faultsLogged_ |= NO_RECTS;
        } else {
            if (!(faultsLogged_ & BAD_MODULE))
                G_LOG("[G_AnimMLG] module %d is beyond the %d modules of sheet %s; it is not drawn", m,
                      moduleCount, path_.c_str());
            faultsLogged_ |= BAD_MODULE;
        }
        return;
    }
    if (!atlas_) return; // reported when the picture failed to load

    const G_Rect& r = rects_[m];
    // The index starts at -1 and is raised before use, so the first quad lands in slot 0.
    ++lastQuad_;
    // One step is enough, since the index rises by one per quad. At multiplier 1, index 128 is the
    // first that does not fit; the multiplier becomes 2 and the capacity 256.
    if (lastQuad_ >= QUADS_PER_STEP * capacityMul_) {
        ++capacityMul_;
        atlas_->resizeCapacity(QUADS_PER_STEP * capacityMul_);
    }
    plat::Color4B tint{255, 255, 255, 255};
    if (colour) tint = G_Tools::makeColor4B(*colour);
    plat::Quad q = G_Tools::setModule(static_cast<float>(dx), static_cast<float>(dy),
                                      static_cast<float>(r.getRectW()), static_cast<float>(r.getRectH()),
                                      static_cast<float>(r.getRectL()), static_cast<float>(r.getRectT()),
                                      atlas_->getTexture(), transform, &tint, sx, sy);
    // The quad is built around its offset, then moved to the anchor, then rotated; rotation
    // therefore works on the anchored position, and swapping the two calls would change the
    // result.
    G_Tools::moveQuad(&q, x, y);
    G_Tools::rotateQuad(&q, rot);
    atlas_->updateQuad(q, lastQuad_);
}

void G_AnimMLG::drawAtlas() {
    if (atlas_) atlas_->drawQuads();
}

// Leaves capacityMul_ alone, so a batch that has grown keeps its room for the next round.
void G_AnimMLG::removeAtlas() {
    if (atlas_) atlas_->removeAllQuads();
    lastQuad_ = -1;
}

void G_AnimMLG::releaseData() {
    rects_.clear();
    hasRects_ = false;
    name_.clear();
    hasName_ = false;
    if (atlas_) atlas_->release();
    // Cleared so that a second call, such as the destructor's after an explicit release, does not
    // release the batch again.
    atlas_ = nullptr;
    moduleCount = 0;
    capacityMul_ = 1;
    lastQuad_ = -1;
    faultsLogged_ = 0;
    pictureDue_ = false;
}

} // namespace Tamsk
