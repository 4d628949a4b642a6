// UI_Mgr.h: the live blocks of every form, opened and closed by reference count, and the drawing and
// hit tests that screens and popups make by form and block number.
#pragma once
#include <memory>
#include <vector>

#include "Classes/Ctrl/G_SharedClass.h"

namespace Tamsk {

class UI_Block;

class UI_Mgr : public G_SharedClass {
public:
    static UI_Mgr* getShared();
    ~UI_Mgr() override;

    void init();
    void initBlockList();
    void releaseBlockList();

    void openForm(int form);
    void closeForm(int form);
    void openAllFormOneTimes();
    void closeAllFormOneTimes();
    // How many owners hold the form open (0 when closed or unknown).
    int getFormOpenCount(int form) const;

    // The live block, or null: unknown or frame-only form, form not open, or a block number
    // outside the form.
    UI_Block* getBlock(int form, int block);

    void drawForm(int form);
    void drawBlock(int form, int block, bool advance);
    void drawBlockToBlock(int form, int block, int form2, int block2, bool advance);
    void drawBlockToXY(int form, int block, int x, int y, bool advance);
    void drawBlockHold(int form, int block, int frame);
    bool isPointInBlock(int form, int block, int x, int y);
    void drawBlockRect(int form, int block, int colour);
    void fillBlockRect(int form, int block, int colour);

private:
    UI_Mgr() = default;
    bool formUsable(int form) const;

    bool built_ = false;
    std::vector<int> openCounts_;
    std::vector<std::vector<std::unique_ptr<UI_Block>>> blocks_;

    static UI_Mgr* shared_;
};

} // namespace Tamsk
