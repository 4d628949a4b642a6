// G_Map.h: a level's map file: the world size in pixels and the physics grid with its debug overlay.
#pragma once
#include <cstdint>
#include <vector>

namespace Tamsk {

class G_Rect;

class G_Map {
public:
    // Only the physics overlay is drawn; the scenery is one picture drawn by the play layer.
    enum MAP_DRAW_LAYER { MAP_DRAW_LAYER_PHY = 0, MAP_DRAW_LAYER_TILE1 = 1, MAP_DRAW_LAYER_TILE2 = 2 };

    // Cell bits after conversion.
    static constexpr int PHY_BLOCK = 1 | 2;
    static constexpr int PHY_DANGER = 8;
    static constexpr int PHY_DEAD = 16;

    explicit G_Map(int mapId);
    ~G_Map();
    G_Map(const G_Map&) = delete;
    G_Map& operator=(const G_Map&) = delete;

    void release();

    int getMapId() const { return mapId_; }
    short getMap_W() const { return mapWidth_; }
    short getMap_H() const { return mapHeight_; }
    short getColumns() const { return columns_; }
    short getRows() const { return rows_; }
    uint8_t getTile_W() const { return tileWidth_; }
    uint8_t getTile_H() const { return tileHeight_; }
    unsigned getPhyDataLength() const { return static_cast<unsigned>(phyData_.size()); }
    bool hasPhyData() const { return !phyData_.empty(); }

    uint8_t getPhyData(int index) const;
    uint8_t getTilePhyEnv(int col, int row) const;
    bool isBlockArea(int col, int row) const { return (getTilePhyEnv(col, row) & PHY_BLOCK) != 0; }
    bool inDangerArea(int col, int row) const { return (getTilePhyEnv(col, row) & PHY_DANGER) != 0; }
    bool inDeadArea(int col, int row) const { return (getTilePhyEnv(col, row) & PHY_DEAD) != 0; }

    void map_addPhyData(const G_Rect* r, int bits);
    void map_addPhyData(const int* ltrb, int bits);
    void map_delPhyData(const G_Rect* r, int bits);
    void map_delPhyData(const int* ltrb, int bits);

    void draw(MAP_DRAW_LAYER layer);
    void draw(int x, int y, MAP_DRAW_LAYER layer);
    // The overlay at the camera's left and top.
    void map_showPhyRect();
    void map_showPhyRect(int left, int top);

    // Raw code to stored bit value, as done right after loading.
    static uint8_t convertPhyCode(uint8_t raw);

private:
    bool map_load_m();
    void map_setPhyData();
    // Sets or clears bits over the cells a rectangle covers; clearing takes one row more.
    void changeCells(const int* ltrb, int bits, bool add);

    int mapId_ = 0;
    uint8_t tileWidth_ = 0;
    uint8_t tileHeight_ = 0;
    short columns_ = 0;
    short rows_ = 0;
    short mapWidth_ = 0;
    short mapHeight_ = 0;
    std::vector<uint8_t> phyData_;
};

} // namespace Tamsk
