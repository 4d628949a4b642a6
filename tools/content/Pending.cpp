// Pending.cpp: stages whose writers are not in the writer library yet.
#include "tools/content/Build.h"

namespace TamskContent {

void buildConfig(Build&) {}
void buildBaseData(Build&) {}
void buildSceneBlocks(Build&) {}
void buildChoices(Build&) {}
void buildScenes(Build&) {}
void buildUI(Build&) {}
void buildAnimations(Build&) {}

} // namespace TamskContent
