// SheetWriter.cpp: byte layout of module sheets: flag, count, sizes, corners, picture name.
#include "tools/formats/SheetWriter.h"

#include "tools/formats/ByteWriter.h"

namespace TamskFormats {

// Writes a sheet as flag, module count, rectangle tables and picture name. With flag 0 the sizes
// of all modules come before the corners of all modules, so a reader joins the two tables by
// module index.
std::vector<uint8_t> writeModuleSheet(const SheetDesc& sheet) {
    ByteWriter out;
    out.byte(sheet.tableFlag);
    out.i16(static_cast<int>(sheet.modules.size()));
    if (sheet.tableFlag == 0) {
        for (const SheetModule& m : sheet.modules) {
            out.i16(m.w);
            out.i16(m.h);
        }
        for (const SheetModule& m : sheet.modules) {
            out.i16(m.x);
            out.i16(m.y);
        }
    }
    out.i16(static_cast<int>(sheet.picture.size()));
    for (char c : sheet.picture) out.byte(static_cast<unsigned char>(c));
    return out.take();
}

} // namespace TamskFormats
