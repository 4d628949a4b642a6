// ContactSheet.h: draws every picture of a finished build, and every UI form's blocks, into one
// labelled PNG for reviewing the art at a glance.
#pragma once
#include <string>

#include "tools/content/Build.h"

namespace TamskContent {

bool writeContactSheet(const Build& build, const std::string& path, std::string& error);

} // namespace TamskContent
