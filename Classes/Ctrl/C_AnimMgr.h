// C_AnimMgr.h: owns the level animations and level module sheets, loads them scene by scene,
// clears and flushes the sheet batches, and measures frames.
#pragma once
#include <vector>

#include "plat/Rect.h"

namespace Tamsk {

class AnimData;
class Animation;
class G_AnimMLG;
class G_ConfigData;

class C_AnimMgr {
public:
    // Empty tables; the tables are sized by init.
    C_AnimMgr();
    explicit C_AnimMgr(const G_ConfigData* config);
    ~C_AnimMgr();
    C_AnimMgr(const C_AnimMgr&) = delete;
    C_AnimMgr& operator=(const C_AnimMgr&) = delete;

    // Sizes both tables from the config data (kept, not owned) and installs the sheet table
    // as the global one.
    void init(const G_ConfigData* config);
    void loadRes(int level);
    void LoadByID(int animId);
    Animation* getAnim(unsigned int animId) const;
    void freeRes();
    void removeCurAtlas();
    void drawCurAtlas();

    G_AnimMLG* getMLGByAnim(const AnimData* data, int sheetId) const;
    static int getSquenceframeCount(const AnimData* data, int actionID);
    // Origin = the frame's top-left; the size fields hold its right and bottom edges.
    plat::Rect getCurFrameRect(int animId, int actionID, int seqIdx, int x, int y, bool mirror) const;

    int getAnimCount() const { return static_cast<int>(anims_.size()); }
    int getSheetCount() const { return static_cast<int>(mlgs_.size()); }
    G_AnimMLG* getMLG(int sheetId) const;
    G_AnimMLG** getMLGTable() { return mlgs_.empty() ? nullptr : mlgs_.data(); }

    // The manager through which players find level animations by id; the game data hub sets it
    // when it makes its manager. A manager clears it when destroyed.
    static C_AnimMgr* getLevelMgr();
    static void setLevelMgr(C_AnimMgr* mgr);

private:
    const G_ConfigData* config_ = nullptr;
    std::vector<Animation*> anims_; // owned entries
    std::vector<G_AnimMLG*> mlgs_;  // owned entries; raw because the table is handed out as is
};

} // namespace Tamsk
