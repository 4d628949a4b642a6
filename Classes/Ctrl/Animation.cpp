// Animation.cpp: owning the data and resolving sheet ids.
#include "Classes/Ctrl/Animation.h"

#include "Classes/Data/AnimData.h"
#include "Classes/Tools/G_Log.h"

namespace Tamsk {

// Owns the parsed data of one animation and resolves its sheet ids in a static table shared by all
// Animation objects, so setAniMLGs must have installed a table before getMLG can return a sheet.
G_AnimMLG** Animation::aniMLGs = nullptr;
int Animation::aniMLGCount = 0;

Animation::Animation(const char* path) : data_(AnimData::loadData(path)) {}

Animation::Animation(AnimData* data) : data_(data) {}

Animation::~Animation() { delete data_; }

// A null table or a count below 1 is stored as length 0, so the range test in getMLG turns down
// any id before indexing.
void Animation::setAniMLGs(G_AnimMLG** table, int count) {
    aniMLGs = table;
    aniMLGCount = table && count > 0 ? count : 0;
}

G_AnimMLG* Animation::getMLG(int sheetId) const {
    if (!data_) return nullptr;
    if (!data_->hasSheetId(sheetId)) {
        if (data_->firstFault(AnimData::FAULT_SHEET))
            G_LOG("[Animation] sheet %d is not one of the animation's sheets; its modules are not drawn", sheetId);
        return nullptr;
    }
    if (sheetId < 0 || sheetId >= aniMLGCount) {
        if (data_->firstFault(AnimData::FAULT_SHEET_TABLE))
            G_LOG("[Animation] sheet %d is beyond the %d sheets of the table; its modules are not drawn", sheetId,
                  aniMLGCount);
        return nullptr;
    }
    return aniMLGs[sheetId];
}

} // namespace Tamsk
