// SDK_Bridge.cpp: host calls through the platform bridge, logged, with defaults for missing methods.
#include "Classes/Ctrl/SDK_Bridge.h"

#include "Classes/Tools/G_Log.h"
#include "plat/HostBridge.h"

namespace Tamsk {

// Forwards the game's requests to static methods of one host class, picking each method by its
// name and a JNI-style signature. Every request is logged before the call, and a call the bridge
// reports as failed is logged again and then dropped, so callers never get an error. The switch
// queries share askSwitch, which turns such a failure into true.
const char* const SDK_Bridge::HOST_CLASS = "com/mossgate/tolbo/sdk/SdkManager";

namespace {
// A switch query; true when the host has no such method.
bool askSwitch(const char* method) {
    G_LOG("start call %s", method);
    int answer = 0;
    if (!plat::HostBridge::callStaticInt(SDK_Bridge::HOST_CLASS, method, "()I", &answer)) {
        G_LOG("%s not exit", method);
        return true;
    }
    // Only a positive answer means on: 1 gives true, while 0 and -1 give false.
    return answer > 0;
}
} // namespace

bool SDK_Bridge::sdk_getMusicEnabled() { return askSwitch("GetMusicEnabled"); }
bool SDK_Bridge::sdk_getLogoEnabled() { return askSwitch("getLogoEnabled"); }
bool SDK_Bridge::sdk_getMoreGameEnabled() { return askSwitch("getMoreGameEnabled"); }

void SDK_Bridge::sdk_openUrl(URL_TYPE_INDEX index) {
    G_LOG("start call %s", "openUrl");
    if (!plat::HostBridge::callStaticVoidInt(HOST_CLASS, "openUrl", "(I)V", static_cast<int>(index)))
        G_LOG("%s not exit", "openUrl");
}

void SDK_Bridge::sdk_openAD(int slot) {
    G_LOG("start call %s", "openAD");
    if (!plat::HostBridge::callStaticVoidInt(HOST_CLASS, "openAD", "(I)V", slot)) G_LOG("%s not exit", "openAD");
}

void SDK_Bridge::sdk_exitGame() {
    // sdk_openAD returns nothing, so the exit request below follows even when the host could not
    // be asked for the slot.
    sdk_openAD(AD_SLOT_EXIT);
    G_LOG("start call %s", "sdk_exitGame");
    if (!plat::HostBridge::callStaticVoid(HOST_CLASS, "exitGame", "()V")) G_LOG("%s not exit", "sdk_exitGame");
}

} // namespace Tamsk
