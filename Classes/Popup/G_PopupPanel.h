// G_PopupPanel.h: the panel node of a popup: a screen-sized node centred on the screen that a popup
// scales and moves for each transition frame, and the shared dim-scale-drop transition.
#pragma once
#include "plat/Node.h"

namespace Tamsk {

class G_Popup;

// A popup derives from G_Popup and from this node; its own drawing goes into the node's draw(),
// which runs moved and scaled by the node's offset from the screen centre.
class G_PopupPanel : public plat::Node {
public:
    G_PopupPanel() = default;
    ~G_PopupPanel() override = default;

    // Content size = the screen, anchor = its centre, position = the screen centre.
    bool init() override;

    // Scales the node, places it at the screen centre moved down by drop (platform y is upwards)
    // and draws it; the node is left at the screen centre, unscaled, afterwards.
    void drawPanel(float scale, float drop);

    // A number in digit font 1, centred on a block of a form (nothing when the block is missing).
    static void drawNumberInBlock(int form, int block, int value);
    // The whole screen filled with black of the given transparency (255 invisible).
    static void fillScreenDim(int transparency);
    // Dim transparency of the shared transition: from 255 down to shown while opening, shown while
    // shown, from shown up to 255 while closing, over frames (countdown runs frames .. 0).
    static int dimFor(int state, int countdown, int shown, int frames);
    // Panel scale: (frames - countdown) / frames + 0.15 while opening, 1 otherwise.
    static float scaleFor(int state, int countdown, int frames);
    // Panel drop while closing: 8 * (frames - countdown)^2, 0 otherwise.
    static float dropFor(int state, int countdown, int frames);

    // The shared transition of an 8-frame popup with the shown transparency b (b + span = 255):
    // dim, then the panel scaled and dropped and drawn. Nothing while the popup is closed.
    void drawTransition(const G_Popup& popup, int shownTransparency);
};

} // namespace Tamsk
