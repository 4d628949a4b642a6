// SDK_Bridge.h: the game's calls into the host: switches, advertising slots, links and the exit.
#pragma once

namespace Tamsk {

enum URL_TYPE_INDEX {
    URL_TYPE_MOREGAME = 0,
};

// Advertising slots the host may fill.
enum AD_SLOT_INDEX {
    AD_SLOT_MAINMENU = 1,
    AD_SLOT_PAUSE = 2,
    AD_SLOT_LEVEL_END = 3,
    AD_SLOT_EXIT = 4,
    AD_SLOT_SELECTLV = 5,
    AD_SLOT_UI = 6,
};

class SDK_Bridge {
public:
    static const char* const HOST_CLASS;

    // A host without the switch answers true.
    static bool sdk_getMusicEnabled();
    static bool sdk_getLogoEnabled();
    static bool sdk_getMoreGameEnabled();
    static void sdk_openUrl(URL_TYPE_INDEX index);
    static void sdk_openAD(int slot);
    // Shows the exit advertising slot, then asks the host to close the game (the host answers
    // through its exit callback).
    static void sdk_exitGame();
};

} // namespace Tamsk
