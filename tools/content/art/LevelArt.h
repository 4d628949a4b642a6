// LevelArt.h: the level actors and maps drawn by code: actor looks painted into module sheets
// with their animations, level layouts painted into map pictures with matching physics grids.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tools/content/art/Canvas.h"
#include "tools/formats/AnimWriter.h"

namespace TamskContent {

enum class Headgear { Helmet, Cap, Beret, Balaclava, Wrap };
enum class PropKind { Crate, Barrel, Sandbags, Flag };

struct EnemyLook {
    std::string name;
    TamskArt::Colour uniform, trim, skin, gear, boots;
    Headgear headgear = Headgear::Helmet;
    bool smg = false; // a short gun instead of a rifle
};

struct HostageLook {
    std::string name;
    bool woman = false;
    TamskArt::Colour shirt, legs, skin, hair;
};

struct PropLook {
    std::string name;
    PropKind kind = PropKind::Crate;
    TamskArt::Colour colour;
};

// One actor look: its sheet picture and its animation (sheet id still to be filled in).
struct ActorArt {
    std::unique_ptr<TamskArt::Canvas> picture;
    std::vector<int> cellX, cellY; // top-left of each frame's module in the picture
    int cellW = 0, cellH = 0;
    TamskFormats::AnimDesc anim;   // one module per frame, placed so the anchor is the feet
};

// Soldiers and hostages are painted at this many picture pixels per map unit, so the scope's
// magnification stays sharp; their records' scale divides it out again. Props are painted 1:1
// (a box is always drawn at scale 1).
constexpr int FIGURE_DENSITY = 2;

// Enemy actions: 0 stand, 1 attack (key frame on the shot), 2 walk, 3 hurt, 4 die (key frame
// on the last). Hostage actions: 0 stand, 1 wave for help, 2 walk, 3 die. Props: 0 idle.
ActorArt paintEnemy(const EnemyLook& look);
ActorArt paintHostage(const HostageLook& look);
ActorArt paintProp(const PropLook& look);

// Level layout: platforms on a 40-pixel grid of the 1000 x 600 play field.
enum class PlatformKind { Ground, Roof, Ledge, Dock };
enum class Theme { Harbour, Street, Rooftops, Desert, Industrial, Snow, Jungle, Railyard, Refinery, Compound };
enum class TimeOfDay { Day, Dusk, Night };
enum class Weather { Clear, Rain, Snow, Fog, Dust };

struct PropPlace {
    int look = 0; // index into the props
    int x = 0;
};

struct Platform {
    PlatformKind kind = PlatformKind::Ground;
    int x = 0, w = 0, y = 0; // left, width, walking surface (feet); multiples of the tile
    int enemies = 0;
    int hostages = 0;
    std::vector<PropPlace> props;
};

struct LevelLayout {
    std::string name;
    Theme theme = Theme::Street;
    TimeOfDay time = TimeOfDay::Day;
    Weather weather = Weather::Clear;
    int water = 0; // waterline (0: none); open water below it is deadly
    uint32_t seed = 1;
    std::vector<int> enemyLooks;   // indices into the enemy looks, taken in turn
    std::vector<int> hostageLooks; // indices into the hostage looks
    std::vector<Platform> platforms;
};

constexpr int MAP_W = 1000;
constexpr int MAP_H = 600;
constexpr int TILE = 40;

std::unique_ptr<TamskArt::Canvas> paintMap(const LevelLayout& level);

} // namespace TamskContent
