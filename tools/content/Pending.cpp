// Pending.cpp: stages whose writers are not in the writer library yet.
#include "tools/content/Build.h"

namespace TamskContent {

void buildBaseData(Build&) {}
void buildSceneBlocks(Build&) {}
void buildChoices(Build&) {}
void buildScenes(Build&) {}

} // namespace TamskContent
