// Widgets.h: UI animations made from pictures: ui/widgets.json names animations whose frames are
// drawn pictures; the tool packs the pictures into UI sheets and writes the animation records.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/content/Build.h"
#include "tools/formats/AnimWriter.h"
#include "tools/formats/SheetWriter.h"

namespace TamskContent {

struct WidgetSet {
    std::map<std::string, int> animByName;     // widget name -> UI animation number
    std::vector<TamskFormats::AnimDesc> anims;  // numbered from the first free animation
    std::vector<TamskFormats::SheetDesc> sheets;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> pictures;  // sheet pictures (GameRes/...)
    std::vector<int> actionCounts;              // per widget
};

// Reads ui/widgets.json (optional). Animations get numbers from `firstAnim`, sheets from
// `firstSheet`. `positions` is the one offset table every UI animation shares (show.xy); the
// widgets' placements take matching entries or append new ones (unused padding frames skip
// entries that do not match, since every animation reads the table from its start).
WidgetSet compileWidgets(Build& build, int firstAnim, int firstSheet, std::vector<std::pair<int, int>>& positions);

} // namespace TamskContent
