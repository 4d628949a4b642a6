// UI_Data.cpp: reading the UI layout, the UI animations and sheets, and centring the layout.
#include "Classes/UI/UI_Data.h"

#include <cstdio>

#include "Classes/Ctrl/Animation.h"
#include "Classes/Ctrl/G_Config.h"
#include "Classes/Data/AnimData.h"
#include "Classes/Data/G_AnimMLG.h"
#include "Classes/Tools/G_File.h"
#include "Classes/Tools/G_Log.h"
#include "Classes/Tools/G_Tools.h"
#include "plat/FileUtils.h"
#include "plat/TextureCache.h"

namespace Tamsk {
namespace {
// Loads the layout, the animations and the sheets once, then answers lookups by number. The layout
// comes first, then the animation file, which also gives the sheet count; after that the blocks
// are shifted to the middle of the screen and their animation numbers are checked. Damaged or
// short files are logged and cut down to what can be read, so the counts match the tables. Sheet
// pictures are requested during loading but only taken when the sheet table is first asked for.
const char* const RES_DIR = "GameRes/";
const char* const LAYOUT_FILE = "5.gameres";
const char* const ANIM_FILE = "show.gameshowi";
const char* const XY_FILE = "show.xy";

// The comparison keeps the unsigned subtraction from wrapping to a huge number when the position
// is past the end.
uint32_t bytesLeft(const G_File* f) { return f->getPosition() < f->getSize() ? f->getSize() - f->getPosition() : 0; }

// A count read as -1 past the end, or stored negative, stands for nothing.
int readCount(G_File* f) {
    int n = f->readShort();
    return n < 0 ? 0 : n;
}
} // namespace

UI_Data* UI_Data::shared_ = nullptr;

UI_Data* UI_Data::getShared() {
    if (!shared_) {
        shared_ = new UI_Data();
        // shared_ is already set here, so a getShared() call made while loading gets this object
        // instead of starting a second load.
        shared_->loadData();
    }
    return shared_;
}

// Pointers handed out earlier (block words, animations, the sheet table) die with the singleton,
// so their users must let go of them first.
void UI_Data::purgeShared() {
    delete shared_;
    shared_ = nullptr;
}

UI_Data::UI_Data() = default;

UI_Data::~UI_Data() { releaseData(); }

// The order matters: centring needs the blocks, and the check needs both the blocks and the
// animations.
void UI_Data::loadData() {
    LoadUIData();
    LoadUIAnimData();
    CorrectFormData();
    checkBlockAnims();
}

void UI_Data::releaseData() {
    blocks_.clear();
    blockCounts_.clear();
    origins_.clear();
    formCount_ = 0;
    for (Animation*& a : anims_) {
        delete a;
        a = nullptr;
    }
    anims_.clear();
    animCount_ = 0;
    for (G_AnimMLG*& m : mlgs_) {
        delete m;
        m = nullptr;
    }
    mlgs_.clear();
    mlgCount_ = 0;
    picturesDue_ = false;
}

void UI_Data::LoadUIData() {
    char* path = G_Tools::makeStr("%s%s", RES_DIR, LAYOUT_FILE);
    G_File* file = new G_File(path, G_File::FILE_OPEN_READ);
    if (!file->getOpenSucc()) {
        G_LOG("[UI_Data::LoadUIData] %s is missing: the UI has no forms", path);
    } else {
        LoadUIStringData(file);
        LoadUIFormData(file);
    }
    delete file;
    delete[] path;
}

// Nothing is kept from this section. It is walked only because the form section starts where it
// ends, and its entries vary in length: a count, that many 16-bit words, then a string.
void UI_Data::LoadUIStringData(G_File* file) {
    if (!file) return;
    const int count = readCount(file);
    for (int i = 0; i < count; ++i) {
        // An entry of 10 words needs 20 bytes with more to follow, so 20 or fewer bytes left
        // counts as broken.
        const int words = readCount(file);
        // Skipping onto or past the end would leave the form section unreadable anyway.
        bool broken = static_cast<uint32_t>(words) * 2u >= bytesLeft(file);
        if (!broken) {
            if (words > 0) file->skip(words * 2);
            char* text = file->readUTF();
            broken = text == nullptr; // its length runs past the end
            delete[] text;
        }
        if (broken) {
            G_LOG("[UI_Data::LoadUIStringData] %s%s ends inside its string section", RES_DIR, LAYOUT_FILE);
            const uint32_t left = bytesLeft(file);
            // Moves exactly to the end: with 9 bytes left it skips 8 and reads 1. LoadUIFormData
            // then finds no form count and reports that, instead of taking string bytes for forms.
            if (left > 1) file->skip(static_cast<int>(left) - 1);
            if (left > 0) file->readByte();
            return;
        }
    }
}

void UI_Data::LoadUIFormData(G_File* file) {
    blocks_.clear();
    blockCounts_.clear();
    origins_.clear();
    formCount_ = 0;
    if (!file) return;

    if (bytesLeft(file) < 2) {
        G_LOG("[UI_Data::LoadUIFormData] %s%s ends before its form count: the UI has no forms", RES_DIR,
              LAYOUT_FILE);
        return;
    }
    const int forms = readCount(file);
    formCount_ = static_cast<int16_t>(forms);
    // All tables get their full size before reading, so forms after an early stop stay valid
    // numbers with zero blocks.
    blockCounts_.assign(forms, 0);
    blocks_.assign(forms, {});
    origins_.assign(forms, {{0, 0}});

    bool truncated = false;
    for (int f = 0; f < forms && !truncated; ++f) {
        if (bytesLeft(file) < 2) {
            G_LOG("[UI_Data::LoadUIFormData] %s%s ends before form %d of %d: the rest have no blocks", RES_DIR,
                  LAYOUT_FILE, f, forms);
            break;
        }
        int count = readCount(file);
        // Only whole records that are really in the file are kept; a short file never makes
        // the layout bigger than its bytes.
        const uint32_t whole = bytesLeft(file) / (BLOCK_WORDS * 2);
        if (static_cast<uint32_t>(count) > whole) {
            G_LOG("[UI_Data::LoadUIFormData] %s%s ends inside form %d: %d of its %d blocks kept", RES_DIR,
                  LAYOUT_FILE, f, static_cast<int>(whole), count);
            count = static_cast<int>(whole);
            truncated = true;
        }
        blockCounts_[f] = static_cast<int16_t>(count);
        std::vector<int16_t>& words = blocks_[f];
        words.resize(static_cast<size_t>(count) * BLOCK_WORDS);
        for (int16_t& w : words) w = file->readShort();
        // Taken before CorrectFormData moves the words, so the origin stays in file coordinates;
        // getBlockRect relies on that.
        if (count > 0) origins_[f] = {{words[BW_LEFT], words[BW_TOP]}};
    }
}

// Frees the former animations and sheets first, so it can run again without leaking them.
void UI_Data::LoadUIAnimData() {
    for (Animation* a : anims_) delete a;
    anims_.clear();
    animCount_ = 0;
    for (G_AnimMLG* m : mlgs_) delete m;
    mlgs_.clear();
    mlgCount_ = 0;

    char* path = G_Tools::makeStr("%s%s", RES_DIR, ANIM_FILE);
    G_File* file = new G_File(path, G_File::FILE_OPEN_READ);
    if (!file->getOpenSucc()) {
        G_LOG("[UI_Data::LoadUIAnimData] %s is missing: UI blocks draw nothing", path);
        delete file;
        delete[] path;
        return;
    }
    if (bytesLeft(file) < 4) G_LOG("[UI_Data::LoadUIAnimData] %s ends before its counts", path);
    const int anims = readCount(file);
    const int sheets = readCount(file);
    // The offset table is not needed: the records follow one another.
    int offsets = anims + 1;
    if (static_cast<uint32_t>(offsets) * 4u > bytesLeft(file)) {
        if (anims > 0) G_LOG("[UI_Data::LoadUIAnimData] %s ends inside its offset table: no UI animations", path);
        offsets = 0;
    }
    // Read only to bring the position to the first record.
    for (int i = 0; i < offsets; ++i) file->readInt();

    char* xyPath = G_Tools::makeStr("%s%s", RES_DIR, XY_FILE);
    for (int i = 0; offsets > 0 && i < anims; ++i) {
        if (bytesLeft(file) == 0) {
            G_LOG("[UI_Data::LoadUIAnimData] %s ends after %d of its %d UI animations", path, i, anims);
            break;
        }
        AnimData* data = AnimData::loadData(file);
        // Without this record the start of the next one is unknown, so loading ends here.
        if (!data) break;
        // Each animation reads the positions from the start of the file, so one file serves all.
        data->replaceSpritesPosition(xyPath);
        // Added even when cut short, so what was read of it keeps its number; only the records
        // after it are lost.
        anims_.push_back(new Animation(data));
        if (data->wasTruncated()) {
            G_LOG("[UI_Data::LoadUIAnimData] %s ends inside UI animation %d of %d", path, i, anims);
            break;
        }
    }
    animCount_ = static_cast<int16_t>(anims_.size());
    delete[] xyPath;
    delete file;
    delete[] path;

    mlgCount_ = static_cast<int16_t>(sheets);
    // Every slot exists before loading, since loadUIAnimMlg refuses a number outside the table and
    // blocks rely on a sheet's index being its file number.
    mlgs_.assign(static_cast<size_t>(sheets), nullptr);
    // A damaged count can claim thousands of sheets: the first missing one reports itself, the
    // rest are counted in one line. Sheets are numbered without gaps, so after a long run of
    // missing ones the rest are not looked for.
    const int kGiveUpAfter = 256;
    int missing = 0;
    int firstMissing = -1;
    int missingInARow = 0;
    for (int i = 0; i < sheets; ++i) {
        bool present = false;
        if (missingInARow < kGiveUpAfter) {
            char sheetPath[64];
            std::snprintf(sheetPath, sizeof sheetPath, "%s%d%s", RES_DIR, i, ".umd");
            present = plat::FileUtils::instance().fileExists(sheetPath);
        }
        // Sheets that exist are loaded, and the first missing one is tried too so that its failure
        // is logged. If 0 and 1 exist and 2 to 4 do not, sheet 2 logs itself and the closing line
        // reports 2 more.
        if (present || missing == 0) loadUIAnimMlg(i);
        missingInARow = present ? 0 : missingInARow + 1;
        if (present) continue;
        if (missing++ == 0) firstMissing = i;
    }
    if (missing > 1)
        G_LOG("[UI_Data::loadUIAnimMlg] %d more of the %d UI sheets are missing after %s%d.umd; their blocks "
              "draw nothing",
              missing - 1, sheets, RES_DIR, firstMissing);
}

void UI_Data::loadUIAnimMlg(int i) {
    if (i < 0 || i >= static_cast<int>(mlgs_.size())) return;
    char* path = G_Tools::makeStr("%s%d%s", RES_DIR, i, ".umd");
    G_AnimMLG* sheet = new G_AnimMLG();
    if (sheet->initWithFileLater(path)) {
        // The old sheet is freed only once the new one has opened, so a failed reload leaves the
        // slot as it was.
        delete mlgs_[i];
        mlgs_[i] = sheet;
        plat::TextureCache::instance().prefetch(sheet->getPicturePath());
        // Makes the next getMlgs() collect pictures, also when a sheet is loaded after an earlier
        // collection.
        picturesDue_ = true;
    } else {
        delete sheet;
        G_LOG("[UI_Data::loadUIAnimMlg] load ui MLG[%s] has failed!", path);
    }
    delete[] path;
}

Animation* UI_Data::getPlayableAnim(int anim, int action) const {
    Animation* a = getAnim(anim);
    if (!a || action < 0) return nullptr;
    const AnimData* d = a->getAnimationData();
    // Actions run from 0 to actionCount - 1, so an action equal to the count is refused.
    if (!d || action >= d->actionCount) return nullptr;
    return a;
}

// Blocks naming an animation or action the UI does not have are reported once, here, instead of
// each time their form opens; such a block has no player and draws nothing.
void UI_Data::checkBlockAnims() const {
    for (int f = 0; f < formCount_; ++f) {
        for (int b = 0; b < blockCounts_[f]; ++b) {
            const int16_t* w = getBlockData(f, b);
            const int pairs[2][2] = {{w[BW_ANIM], w[BW_ACTION]}, {w[BW_ALT_ANIM], w[BW_ALT_ACTION]}};
            for (const auto& p : pairs) {
                // A negative half marks a pair as unused, which is no error.
                if (p[0] < 0 || p[1] < 0 || getPlayableAnim(p[0], p[1])) continue;
                if (!getAnim(p[0]))
                    G_LOG("[UI_Data] form %d block %d names UI animation %d, beyond the %d UI animations", f, b, p[0],
                          animCount_);
                else
                    G_LOG("[UI_Data] form %d block %d names action %d, beyond the actions of UI animation %d", f, b,
                          p[1], p[0]);
            }
        }
    }
}

// Shifts every block by half of what the screen has beyond 240 by 320: at 320 by 480 that is 40
// right and 80 down. The shift is added to the stored words, so it must run once per load; a
// second run would move the layout again.
void UI_Data::CorrectFormData() {
    const int dx = (G_Config::getScreen_W() - 240) >> 1;
    const int dy = (G_Config::getScreen_H() - 320) >> 1;
    for (std::vector<int16_t>& words : blocks_) {
        for (size_t b = 0; b + BLOCK_WORDS <= words.size(); b += BLOCK_WORDS) {
            words[b + BW_LEFT] = static_cast<int16_t>(words[b + BW_LEFT] + dx);
            words[b + BW_TOP] = static_cast<int16_t>(words[b + BW_TOP] + dy);
        }
    }
}

int UI_Data::getBCnt(int form) const {
    if (form < 0 || form >= formCount_) return 0;
    return blockCounts_[form];
}

bool UI_Data::checkFB(int form, int block) const {
    return form >= 0 && form < formCount_ && block >= 0 && block < blockCounts_[form];
}

// Points into the table itself, so the result holds only until the layout is loaded again or
// released.
const int16_t* UI_Data::getBlockData(int form, int block) const {
    if (!checkFB(form, block)) return nullptr;
    return blocks_[form].data() + static_cast<size_t>(block) * BLOCK_WORDS;
}

const int16_t* UI_Data::getFormOrigin(int form) const {
    if (form < 0 || form >= formCount_) return nullptr;
    return origins_[form].data();
}

void UI_Data::getBlockRect(int form, int block, G_Rect* out, bool scale) const {
    // An unknown block leaves out unchanged, so the caller keeps whatever rectangle it had.
    if (!out || !checkFB(form, block)) return;
    const int16_t* w = getBlockData(form, block);
    const int16_t* origin = origins_[form].data();
    // The words carry the centring shift but the origin does not, so the result is the place
    // inside the form plus that shift. With block 0 stored at left 20, another at 50 and a shift
    // of 40, the second gets 90 - 20 = 70.
    out->setRect(w[BW_LEFT] - origin[0], w[BW_TOP] - origin[1], w[BW_WIDTH], w[BW_HEIGHT]);
    if (scale) out->updateRectByScale(G_Config::getScaleX(), G_Config::getScaleY(), true);
}

Animation* UI_Data::getAnim(int i) const {
    if (i < 0 || i >= static_cast<int>(anims_.size())) return nullptr;
    return anims_[i];
}

G_AnimMLG** UI_Data::getMlgs() {
    if (picturesDue_) {
        // Cleared before the loop so that later calls, made for each block drawn, skip the sheets.
        picturesDue_ = false;
        for (G_AnimMLG* sheet : mlgs_)
            if (sheet) sheet->takePicture();
    }
    return mlgs_.empty() ? nullptr : mlgs_.data();
}

// Only lists the paths; the sheets still count as due afterwards.
std::vector<std::string> UI_Data::getDuePictures() const {
    std::vector<std::string> out;
    for (const G_AnimMLG* sheet : mlgs_)
        if (sheet && sheet->isPictureDue()) out.push_back(sheet->getPicturePath());
    return out;
}

} // namespace Tamsk
