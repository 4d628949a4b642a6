// G_Preload.h: which pictures are decoded ahead of the screens that need them, and which decoded
// pictures are let go when a screen changes, so that no frame waits for a decode and the pictures
// of screens and levels left behind do not pile up.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "Classes/States/G_GameState.h"

namespace Tamsk {

class G_Preload {
  public:
    // The old state has let its pictures go and the new one is about to load its own: what it
    // does not load is released first, so the two screens' pictures are not held at once.
    static void stateChanging(GAME_STATE_ID to);
    // A state has just been entered (its pictures are loaded): keeps what it and the states that
    // may follow it need, releases the other pictures no one holds, and has the decoder start on
    // what is still to come.
    static void stateEntered(GAME_STATE_ID id);
    // The loading screen has let the previous level go: its pictures are released, those of the
    // scene's sheets decoded ahead of the step that loads them.
    static void levelReleased(int scene);
    // A popup that may lead out of the level shows, or (lost) the hero has fallen and the failure
    // popup is to come: the pictures of what follows are decoded now rather than through the
    // whole level.
    static void levelMayEnd(bool lost);

    // The pictures a state loads when it is entered, and those its popups load while it runs.
    static std::vector<std::string> entryPictures(GAME_STATE_ID id);
    static std::vector<std::string> insidePictures(GAME_STATE_ID id);
    // The states that may follow a state.
    static std::vector<GAME_STATE_ID> nextStates(GAME_STATE_ID id);
    // The pictures of the sheets a scene's animations draw from (read from its animation and
    // sheet files).
    static std::vector<std::string> scenePictures(int scene);

  private:
    static void keepAndFetch(const std::vector<std::string>& wanted);
};

} // namespace Tamsk
