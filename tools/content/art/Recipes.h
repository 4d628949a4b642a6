// Recipes.h: pictures drawn by C++ code, chosen by name from picture sources
// ({"file": ..., "recipe": "name", "params": {...}}). A recipe registers itself with
// TAMSK_RECIPE in any .cpp of tools/content/art, so adding one touches no shared file.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "tools/content/Build.h"
#include "tools/content/Source.h"
#include "tools/content/art/Canvas.h"

namespace TamskContent {

// What a recipe is given: its parameters (checked reads report into the run's diagnostics),
// the build (to read tables such as the weapon names), and the picture's file name.
struct RecipeArgs {
    Build& build;
    const Node& params;
    const std::string& file;
};

// Returns the drawn picture, or null after reporting a problem through the params node.
using Recipe = std::function<std::unique_ptr<TamskArt::Canvas>(const RecipeArgs&)>;

std::map<std::string, Recipe>& recipes();

struct RecipeRegistrar {
    RecipeRegistrar(const char* name, Recipe r) { recipes()[name] = std::move(r); }
};

#define TAMSK_RECIPE_CAT2(a, b) a##b
#define TAMSK_RECIPE_CAT(a, b) TAMSK_RECIPE_CAT2(a, b)
// TAMSK_RECIPE("name", fn) with fn a std::unique_ptr<TamskArt::Canvas>(const RecipeArgs&).
#define TAMSK_RECIPE(name, fn) \
    static ::TamskContent::RecipeRegistrar TAMSK_RECIPE_CAT(recipeRegistrar_, __LINE__)(name, fn)

// Reading helpers shared by the recipes and the drawing operations of picture sources.
double number(const Node& n, const char* key, double fallback);
double requiredNumber(const Node& n, const char* key);
// "#RRGGBB" or "#AARRGGBB".
TamskArt::Colour colourOf(const Node& n);
TamskArt::Colour colourOr(const Node& parent, const char* key, TamskArt::Colour fallback);
std::string textOr(const Node& parent, const char* key, const std::string& fallback);

// Draws one picture description ({"width", "height", "ops"} or {"recipe", "params"}); null after
// a reported problem. `name` only names the picture in the recipe's messages.
std::unique_ptr<TamskArt::Canvas> drawPictureDesc(Build& build, const Node& desc, const std::string& name);
bool endsWith(const std::string& s, const std::string& tail);

// The icon set of the menus and the HUD (star, lock, skull, heart, blood, shield, bullet,
// crosshair, coin, sound_on, sound_off, exit, close, pause, play, arrow_left, arrow_right, back,
// help, info, trophy, more, repair, cover, hand, swap, pointer, wheel, tick, list, gift, clock),
// drawn in a box of size `size` centred at (cx, cy).
void drawIcon(TamskArt::Canvas& c, const std::string& kind, double cx, double cy, double size, TamskArt::Colour colour);

} // namespace TamskContent
