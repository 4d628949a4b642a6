// Letterbox.cpp: integer viewports (no blurry half pixels), float touch mapping.
#include "hosts/desktop/core/Letterbox.h"

namespace desktop {

Viewport fitViewport(int outputW, int outputH, int gameW, int gameH, bool stretch) {
    Viewport v;
    if (outputW <= 0 || outputH <= 0)
        return v;
    if (stretch || gameW <= 0 || gameH <= 0) {
        v.w = outputW;
        v.h = outputH;
        return v;
    }
    // Compare the shapes in 64-bit products: no rounding decides the bars' side.
    const long long wide = static_cast<long long>(outputW) * gameH,
                    tall = static_cast<long long>(outputH) * gameW;
    if (wide > tall) { // bars left and right
        v.h = outputH;
        v.w = static_cast<int>((static_cast<long long>(outputH) * gameW + gameH / 2) / gameH);
    } else { // bars above and below (or none)
        v.w = outputW;
        v.h = static_cast<int>((static_cast<long long>(outputW) * gameH + gameW / 2) / gameW);
    }
    if (v.w > outputW)
        v.w = outputW;
    if (v.h > outputH)
        v.h = outputH;
    v.x = (outputW - v.w) / 2;
    v.y = (outputH - v.h) / 2;
    return v;
}

bool toGame(const Viewport& v, int gameW, int gameH, float outX, float outY, float& gameX, float& gameY) {
    if (v.w <= 0 || v.h <= 0) {
        gameX = gameY = 0;
        return false;
    }
    const float fx = (outX - v.x) / v.w, fy = (outY - v.y) / v.h;
    const bool inside = fx >= 0 && fx < 1 && fy >= 0 && fy < 1;
    auto clamp = [](float f, float hi) { return f < 0 ? 0.0f : (f * hi > hi - 0.5f ? hi - 0.5f : f * hi); };
    gameX = clamp(fx, static_cast<float>(gameW));
    gameY = clamp(fy, static_cast<float>(gameH));
    return inside;
}

} // namespace desktop
