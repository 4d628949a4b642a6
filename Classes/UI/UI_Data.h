// UI_Data.h: the UI layout (forms of numbered blocks), the UI animations and the UI module sheets,
// loaded once and answered by form and block number.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Tools/G_Rect.h"

namespace Tamsk {

class Animation;
class G_AnimMLG;
class G_File;

class UI_Data {
public:
    static constexpr int BLOCK_WORDS = 18;
    // Record words the game reads; the others belong to the layout editor.
    enum BLOCK_WORD {
        BW_ANIM = 2,
        BW_ACTION = 3,
        BW_START_ALT = 7,
        BW_LEFT = 9,
        BW_TOP = 10,
        BW_WIDTH = 11,
        BW_HEIGHT = 12,
        BW_ALT_ANIM = 15,
        BW_ALT_ACTION = 16,
    };

    static UI_Data* getShared();
    // The singleton if it has been made, else null (nothing is loaded by asking).
    static UI_Data* getLoaded() { return shared_; }
    // Drops the singleton so that the next getShared() loads afresh (tests swap resource folders).
    static void purgeShared();

    ~UI_Data();
    UI_Data(const UI_Data&) = delete;
    UI_Data& operator=(const UI_Data&) = delete;

    void loadData();
    void releaseData();
    void LoadUIData();
    void LoadUIStringData(G_File* file);
    void LoadUIFormData(G_File* file);
    void LoadUIAnimData();
    void loadUIAnimMlg(int i);
    void CorrectFormData();

    int getFCnt() const { return formCount_; }
    int getBCnt(int form) const;
    bool checkFB(int form, int block) const;
    // The block's 18 words, or null for a form/block that does not exist.
    const int16_t* getBlockData(int form, int block) const;
    void getBlockRect(int form, int block, G_Rect* out, bool scale) const;
    // The form's origin (block 0's left/top as stored in the file), or null.
    const int16_t* getFormOrigin(int form) const;

    int getAnimCnt() const { return animCount_; }
    // UI animation i, or null when there is none with that number.
    Animation* getAnim(int i) const;
    int getMlgCnt() const { return mlgCount_; }
    // UI animation anim when it has the action, else null: what a block can play.
    Animation* getPlayableAnim(int anim, int action) const;
    // The UI sheet table (getMlgCnt() entries, null where a sheet failed to load), as the block
    // drawing installs it. The sheets' pictures are decoded from launch on, away from the frames,
    // and taken into the sheets at the first call.
    G_AnimMLG** getMlgs();
    // The pictures of the sheets not yet taken (the first getMlgs() takes them).
    std::vector<std::string> getDuePictures() const;

private:
    UI_Data();
    void checkBlockAnims() const;

    int16_t formCount_ = 0;
    std::vector<int16_t> blockCounts_;
    std::vector<std::vector<int16_t>> blocks_;
    std::vector<std::array<int16_t, 2>> origins_;

    int16_t animCount_ = 0;
    std::vector<Animation*> anims_; // owned
    int16_t mlgCount_ = 0;
    std::vector<G_AnimMLG*> mlgs_; // owned entries; kept raw because the table is handed out as is
    bool picturesDue_ = false;

    static UI_Data* shared_;
};

} // namespace Tamsk
