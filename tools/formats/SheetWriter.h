// SheetWriter.h: writer of module-sheet files (".omd" for level sheets, ".umd" for UI sheets).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace TamskFormats {

struct SheetModule {
    int x = 0, y = 0, w = 0, h = 0; // picture pixels
};

struct SheetDesc {
    std::vector<SheetModule> modules;
    // Name of the picture without folder or extension: the game loads "GameRes/<name>.gifppic".
    std::string picture;
    // A non-zero flag writes no rectangle tables (the count is still written).
    uint8_t tableFlag = 0;
};

std::vector<uint8_t> writeModuleSheet(const SheetDesc& sheet);

} // namespace TamskFormats
