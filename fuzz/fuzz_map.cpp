// fuzz_map.cpp: any bytes as a map file, then every query and cell change on the result.
#include <cstddef>
#include <cstdint>

#include "Classes/Data/G_Map.h"
#include "fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tamsk_fuzz::putFile("0.gamemux", data, size);
    Tamsk::G_Map map(0);
    const int cols = map.getColumns();
    const int rows = map.getRows();
    for (int r = -1; r <= rows && r < 64; ++r)
        for (int c = -1; c <= cols && c < 64; ++c) (void)(map.isBlockArea(c, r) + map.inDangerArea(c, r) + map.inDeadArea(c, r));
    // Rectangles taken from the input's own first bytes, negative and oversized ones included.
    int ltrb[4] = {-40, -40, 5000, 5000};
    for (size_t i = 0; i < 4 && i < size; ++i) ltrb[i] = static_cast<int8_t>(data[i]) * 37;
    map.map_addPhyData(ltrb, 8);
    map.map_delPhyData(ltrb, 8 | 16);
    map.map_showPhyRect();
    return 0;
}
