// Loaders.h: source readers shared by the level and UI stages (animations, module sheets).
#pragma once
#include <string>

#include "tools/content/Source.h"
#include "tools/formats/AnimWriter.h"
#include "tools/formats/SheetWriter.h"

namespace TamskContent {

// An animation source; sheet ids are checked against `sheetCount` sheets.
TamskFormats::AnimDesc loadAnimationSource(const Node& root, int sheetCount);
TamskFormats::SheetDesc loadSheetSource(const Node& root);
// The id a source is named by ("12.json" is 12); -1, reported, when the name is not a number.
int idOfSourceName(const Node& root, const std::string& rel);

} // namespace TamskContent
