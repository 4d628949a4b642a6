// G_Tools.h: shared helpers: quads from modules, colour words, dates, the random generator, strings.
#pragma once
#include <cstdint>

#include "Classes/Tools/rotateParam.h"
#include "plat/Quad.h"
#include "plat/Texture2D.h"
#include "plat/Touch.h"
#include "plat/Types.h"

namespace Tamsk {

class G_Tools {
public:
    // Quads. Positions come out in the state manager's drawing space (y up, 480 at the top).
    static plat::Quad setModule(float x, float y, float w, float h, float tx, float ty,
                                const plat::Texture2D* texture, int transform, const plat::Color4B* colour,
                                float sx, float sy);
    static void moveQuad(plat::Quad* quad, int dx, int dy);
    static void rotateQuad(plat::Quad* quad, const rotateParam* param);

    // Colour words are 0xTTRRGGBB with TT the transparency (0 opaque).
    static plat::Color4B makeColor4B(int colour);
    static plat::Color3B makeColor3B(int colour);
    static plat::Color4F makeColor4F(int colour);

    // A new[] string formatted like printf (at most 16383 characters); the caller frees it.
    static char* makeStr(const char* format, ...) __attribute__((format(printf, 1, 2)));

    static int getCurrentDate();
    static bool isLeap(int year);
    static int getDurDate(int a, int b);

    // lrand48's generator, in the library so every platform draws the same numbers.
    static unsigned getRandom(unsigned n);
    static long nextRandom48();
    static void setRandomState(uint64_t state48);
    static uint64_t getRandomState();
    static constexpr uint64_t RANDOM_INITIAL_STATE = 0x1234ABCD330EULL;

    static float getLineLenght(float x1, float y1, float x2, float y2);

    // The touch of finger id in the set, or null (also for a null set).
    static plat::Touch* getTouch(plat::TouchSet* touches, int id);
};

} // namespace Tamsk
