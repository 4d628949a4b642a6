// Letterbox.h: where the game's picture lies in the window (its shape kept, black bars around it,
// or stretched), and window positions mapped back to game pixels through the bars.
#pragma once

namespace desktop {

struct Viewport {
    int x = 0, y = 0, w = 0, h = 0; // in output (drawable) pixels
};

// The largest rectangle of the game's shape centred in the output; the whole output when stretched.
Viewport fitViewport(int outputW, int outputH, int gameW, int gameH, bool stretch);

// An output pixel position to game pixels. False when it lies in a bar (a press there is no touch);
// the game position is clamped to the picture's edge either way, so a drag into a bar stays on it.
bool toGame(const Viewport& v, int gameW, int gameH, float outX, float outY, float& gameX, float& gameY);

} // namespace desktop
