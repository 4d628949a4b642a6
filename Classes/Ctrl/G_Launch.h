// G_Launch.h: what the platform runs when the host starts, hides, shows and destroys the game.
#pragma once

namespace Tamsk {

class G_Launch {
public:
    // 30 frames a second, a scene holding the game layer, the game initialised, the scene run.
    static bool launch();
    // No frames while hidden; the music pauses.
    static void enterBackground();
    // Frames again; the music resumes only when its switch is on.
    static void enterForeground();
    // The window is now width x height pixels: fingers still down are cancelled, the game draws
    // at the new size from the next frame on.
    static void resize(int width, int height);
    // The application object goes: the audio player is shut down.
    static void destroy();
};

} // namespace Tamsk
