// G_Map.cpp: reading the map file, converting its physics codes and changing cells by rectangles.
#include "Classes/Data/G_Map.h"

#include <cstdio>

#include "Classes/Ctrl/G_Camera.h"
#include "Classes/Ctrl/G_GameData.h"
#include "Classes/Tools/G_File.h"
#include "Classes/Tools/G_Log.h"
#include "Classes/Tools/G_Rect.h"

namespace Tamsk {

namespace {
// Turns a numbered map file into a pixel size and a grid of one-byte physics cells, then looks up
// and edits that grid. Construction reads the header and one cell layer and converts the raw codes
// to bits; lookups, rectangle edits and the debug overlay all work on the result. The grid may be
// empty, after a failed load or a release: lookups by column and row then report solid ground,
// while edits and the overlay do nothing.
constexpr uint32_t MAP_HEADER_BYTES = 8;
} // namespace

// Conversion must run exactly once, after a complete load: a second pass would turn raw 3, stored
// as 4, into 0.
G_Map::G_Map(int mapId) : mapId_(mapId) {
    if (map_load_m()) map_setPhyData();
}

G_Map::~G_Map() { release(); }

// The size members keep their values, so the map still has its dimensions while its cells all read
// as solid.
void G_Map::release() {
    phyData_.clear();
    phyData_.shrink_to_fit();
}

bool G_Map::map_load_m() {
    char path[64];
    std::snprintf(path, sizeof path, "%s%d%s", "GameRes/", mapId_, ".gamemux");
    G_File file(path, G_File::FILE_OPEN_READ);
    if (!file.getOpenSucc()) {
        G_LOG("G_Map: map %s is missing, the level has no map size and no physics", path);
        return false;
    }
    const short columns = file.readShort();
    const short rows = file.readShort();
    const int tileW = file.readByte();
    const int tileH = file.readByte();
    file.readByte();
    file.readByte();
    // The file size test also guards the unsigned subtraction further down, which would wrap to a
    // huge remainder for a file under 8 bytes.
    if (columns <= 0 || rows <= 0 || tileW <= 0 || tileH <= 0 || file.getSize() < MAP_HEADER_BYTES) {
        G_LOG("G_Map: map %s has no usable size (%d x %d cells of %d x %d)", path, columns, rows, tileW, tileH);
        return false;
    }
    columns_ = columns;
    rows_ = rows;
    tileWidth_ = static_cast<uint8_t>(tileW);
    tileHeight_ = static_cast<uint8_t>(tileH);
    mapWidth_ = static_cast<short>(columns_ * tileWidth_);
    mapHeight_ = static_cast<short>(rows_ * tileHeight_);

    const uint32_t cells = static_cast<uint32_t>(columns_) * static_cast<uint32_t>(rows_);
    // A cut-off file keeps its size (the camera still clamps to it) but gets no grid: building
    // the grid from a header alone would trust counts the file cannot back.
    if (file.getSize() - MAP_HEADER_BYTES < 3ull * cells) {
        G_LOG("G_Map: map %s is short: %u bytes for %u cells, physics left out", path, file.getSize(), cells);
        return false;
    }
    // Three layers of one byte per cell follow the header, and only the third is kept: 100 x 20
    // cells need 8 + 3 * 2000 = 6008 bytes.
    file.skip(static_cast<int>(cells));
    file.skip(static_cast<int>(cells));
    phyData_.assign(cells, 0);
    file.readData(reinterpret_cast<char*>(phyData_.data()), static_cast<int>(cells));
    return true;
}

// Codes up to 16 without a case become 0, so raw 16 ends up empty while raw 10 is stored as 16.
// Larger codes pass unchanged and are then read as bits: raw 24 is 8 + 16, both danger and dead.
uint8_t G_Map::convertPhyCode(uint8_t raw) {
    switch (raw) {
    case 1:
    case 12: return 1;
    case 2: return 2;
    case 3: return 4;
    case 7: return 8;
    case 10: return 16;
    default: return raw > 16 ? raw : 0;
    }
}

void G_Map::map_setPhyData() {
    for (uint8_t& cell : phyData_) cell = convertPhyCode(cell);
}

// An index outside the grid yields 0 here, whereas getTilePhyEnv yields 1 for a cell outside it.
uint8_t G_Map::getPhyData(int index) const {
    const bool ok = !phyData_.empty() && index >= 0 && static_cast<unsigned>(index) < phyData_.size();
    G_ASSERT(ok, "phyData != NULL && index >= 0 && (unsigned int)index < phyDataLength");
    return ok ? phyData_[static_cast<size_t>(index)] : 0;
}

uint8_t G_Map::getTilePhyEnv(int col, int row) const {
    // Beyond the grid, and everywhere on a map without one, the world is solid.
    if (phyData_.empty() || col < 0 || col >= columns_ || row < 0 || row >= rows_) return 1;
    return phyData_[static_cast<size_t>(col) + static_cast<size_t>(row) * static_cast<size_t>(columns_)];
}

void G_Map::changeCells(const int* ltrb, int bits, bool add) {
    if (!ltrb || phyData_.empty()) return;
    // The right edge is exclusive after division: with 32-pixel tiles, 40 to 100 gives columns 1
    // and 2, and 40 to 60 gives none. A non-empty grid implies the loader accepted positive tile
    // sizes, so the divisors are not 0.
    const int firstCol = ltrb[0] / tileWidth_;
    const int endCol = ltrb[2] / tileWidth_;
    if (firstCol >= endCol) return;
    const int firstRow = ltrb[1] / tileHeight_;
    const int endRow = ltrb[3] / tileHeight_ + (add ? 0 : 1);
    for (int row = firstRow < 0 ? 0 : firstRow; row < endRow && row < rows_; ++row) {
        for (int col = firstCol < 0 ? 0 : firstCol; col < endCol && col < columns_; ++col) {
            uint8_t& cell = phyData_[static_cast<size_t>(col) + static_cast<size_t>(row) * columns_];
            // Nothing counts overlapping rectangles: clearing a bit removes it even if the file or
            // another rectangle had set it too.
            cell = static_cast<uint8_t>(add ? (cell | bits) : (cell & ~bits));
        }
    }
}

void G_Map::map_addPhyData(const G_Rect* r, int bits) {
    if (!r) return;
    int ltrb[4];
    r->getRectLTRB(ltrb);
    map_addPhyData(ltrb, bits);
}

void G_Map::map_addPhyData(const int* ltrb, int bits) { changeCells(ltrb, bits, true); }

void G_Map::map_delPhyData(const G_Rect* r, int bits) {
    if (!r) return;
    int ltrb[4];
    r->getRectLTRB(ltrb);
    map_delPhyData(ltrb, bits);
}

void G_Map::map_delPhyData(const int* ltrb, int bits) { changeCells(ltrb, bits, false); }

namespace {
// The camera's left and top; (0, 0) before the hub has a camera.
void cameraCorner(int& left, int& top) {
    left = top = 0;
    G_GameData* hub = G_GameData::m_pShared_GameDate;
    if (hub && hub->getCamera()) {
        left = static_cast<int>(hub->getCamera()->getCameraL());
        top = static_cast<int>(hub->getCamera()->getCameraT());
    }
}
} // namespace

void G_Map::draw(MAP_DRAW_LAYER layer) {
    int left, top;
    cameraCorner(left, top);
    draw(left, top, layer);
}

void G_Map::draw(int x, int y, MAP_DRAW_LAYER layer) {
    if (layer == MAP_DRAW_LAYER_PHY) map_showPhyRect(x, y);
}

void G_Map::map_showPhyRect() {
    int left, top;
    cameraCorner(left, top);
    map_showPhyRect(left, top);
}

void G_Map::map_showPhyRect(int left, int top) {
    if (phyData_.empty()) return;
    for (int row = 0; row < rows_; ++row) {
        for (int col = 0; col < columns_; ++col) {
            if (getTilePhyEnv(col, row) == 0) continue;
            G_Rect(col * tileWidth_ - left, row * tileHeight_ - top, tileWidth_, tileHeight_).drawRect(0xffffff);
        }
    }
}

} // namespace Tamsk
