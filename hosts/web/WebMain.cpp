// WebMain.cpp: the web host's native half: hands the library its callbacks, each one a call into
// the page's script (TamskHost in tamsk-web.js), starts the game, and turns a PC's keys, wheel and
// mouse buttons into touches with the desktop host's mapper. Everything else (the frame clock,
// pointers, the canvas, audio, the save folder) is the script's; it calls api/tamsk.h directly.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <vector>

#include "api/tamsk.h"
#include "hosts/common/TouchMapper.h"

namespace {

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, jsLog, (const char* line), { TamskHost.log(UTF8ToString(line)); });
EM_JS(int32_t, jsToday, (), { return TamskHost.today(); });
EM_JS(int32_t, jsCall, (const char* method, const char* signature, int32_t arg, int32_t argCount,
                        int32_t* result), {
    var answer = TamskHost.callStatic(UTF8ToString(method), UTF8ToString(signature),
                                      argCount > 0 ? arg : null);
    if (answer === null || answer === undefined) return 0;
    if (result) HEAP32[result >> 2] = answer | 0;
    return 1;
});
EM_JS(void, jsMusicPlay, (const char* path, int32_t loop), {
    TamskHost.audio.musicPlay(UTF8ToString(path), loop != 0);
});
EM_JS(void, jsMusicStop, (int32_t release), { TamskHost.audio.musicStop(release != 0); });
EM_JS(void, jsMusicPause, (), { TamskHost.audio.musicPause(); });
EM_JS(void, jsMusicResume, (), { TamskHost.audio.musicResume(); });
EM_JS(int32_t, jsEffectPlay, (const char* path, int32_t loop), {
    return TamskHost.audio.effectPlay(UTF8ToString(path), loop != 0);
});
EM_JS(void, jsEffectStop, (int32_t id), { TamskHost.audio.effectStop(id); });
EM_JS(void, jsEffectStopAll, (), { TamskHost.audio.effectStopAll(); });
EM_JS(void, jsEffectPauseAll, (), { TamskHost.audio.effectPauseAll(); });
EM_JS(void, jsEffectResumeAll, (), { TamskHost.audio.effectResumeAll(); });
EM_JS(void, jsAudioEnd, (), { TamskHost.audio.end(); });
EM_JS(void, jsPcTouch, (int32_t phase, int32_t id, float x, float y), { TamskHost.pcTouch(phase, id, x, y); });
// clang-format on

const char* const kHostClass = "com/mossgate/tolbo/sdk/SdkManager";

bool sameText(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

int32_t onCall(void*, const char* cls, const char* method, const char* signature, const int32_t* args,
               int32_t argCount, int32_t* result) {
    if (!cls || !method || !signature || !sameText(cls, kHostClass)) return 0;
    return jsCall(method, signature, argCount > 0 && args ? args[0] : 0, args ? argCount : 0, result);
}

void onLog(void*, const char* line) { jsLog(line ? line : ""); }
int32_t onToday(void*) { return jsToday(); }
void onMusicPlay(void*, const char* path, int32_t loop) { jsMusicPlay(path ? path : "", loop); }
void onMusicStop(void*, int32_t release) { jsMusicStop(release); }
void onMusicPause(void*) { jsMusicPause(); }
void onMusicResume(void*) { jsMusicResume(); }
int32_t onEffectPlay(void*, const char* path, int32_t loop) { return jsEffectPlay(path ? path : "", loop); }
void onEffectStop(void*, int32_t id) { jsEffectStop(id); }
void onEffectStopAll(void*) { jsEffectStopAll(); }
void onEffectPauseAll(void*) { jsEffectPauseAll(); }
void onEffectResumeAll(void*) { jsEffectResumeAll(); }
void onAudioEnd(void*) { jsAudioEnd(); }

// The controls as the last frame left them, and the touches held for the keys.
tamsk_controls g_controls{};
hostcommon::TouchMapper g_mapper;

void deliver(const std::vector<hostcommon::TouchEvent>& touches) {
    for (const hostcommon::TouchEvent& t : touches) {
        tamsk_touches(t.phase, 1, &t.id, &t.x, &t.y);
        jsPcTouch(t.phase, t.id, t.x, t.y);
    }
}

} // namespace

extern "C" {

// The packed resource folder is mounted at /res, the save folder (IndexedDB) at /save.
EMSCRIPTEN_KEEPALIVE int32_t web_start(int32_t width, int32_t height) {
    tamsk_config config{};
    config.abi_version = TAMSK_ABI_VERSION;
    config.width = width;
    config.height = height;
    config.resource_dir = "/res/";
    config.writable_dir = "/save/";
    tamsk_host_callbacks& h = config.host;
    h.log = onLog;
    h.today = onToday;
    h.call_static = onCall;
    h.music_play = onMusicPlay;
    h.music_stop = onMusicStop;
    h.music_pause = onMusicPause;
    h.music_resume = onMusicResume;
    h.effect_play = onEffectPlay;
    h.effect_stop = onEffectStop;
    h.effect_stop_all = onEffectStopAll;
    h.effect_pause_all = onEffectPauseAll;
    h.effect_resume_all = onEffectResumeAll;
    h.audio_end = onAudioEnd;
    g_controls = tamsk_controls{};
    g_controls.version = TAMSK_CONTROLS_VERSION;
    g_mapper = hostcommon::TouchMapper{};
    return tamsk_init(&config);
}

// Bits of web_pc_input's held and pressed.
enum { kFireHeld = 1, kPointerKnown = 2 };
enum { kScopePressed = 1, kConfirmPressed = 2, kReloadPressed = 4 };

// What the keys, the wheel and the mouse buttons hold and pressed since the last frame (the stick
// -1 to 1 each way, the pointer in game pixels), as touches before the next frame.
EMSCRIPTEN_KEEPALIVE void web_pc_input(float stickX, float stickY, int32_t held, int32_t pressed, int32_t zoomSteps,
                                       float pointerX, float pointerY, int32_t width, int32_t height) {
    hostcommon::PlayInput in;
    in.stickX = stickX;
    in.stickY = stickY;
    in.fireHeld = (held & kFireHeld) != 0;
    in.pointerKnown = (held & kPointerKnown) != 0;
    in.pointerX = pointerX;
    in.pointerY = pointerY;
    in.scopePressed = (pressed & kScopePressed) != 0;
    in.confirmPressed = (pressed & kConfirmPressed) != 0;
    in.reloadPressed = (pressed & kReloadPressed) != 0;
    in.zoomSteps = zoomSteps;
    deliver(g_mapper.update(g_controls, in, width, height));
}

// Lets go of every touch the keys hold (the page hidden, the window left).
EMSCRIPTEN_KEEPALIVE void web_pc_release(void) { deliver(g_mapper.releaseAll()); }

// After a frame: the screen's controls, as state * 256 + flags (0 once the game has ended).
EMSCRIPTEN_KEEPALIVE int32_t web_controls(void) {
    if (tamsk_controls_query(&g_controls) != TAMSK_OK) g_controls.flags = g_controls.state = 0;
    return g_controls.state * 256 + g_controls.flags;
}

// Whether a left click there pulls the trigger (the scope up, off the level's buttons) rather than
// being a finger.
EMSCRIPTEN_KEEPALIVE int32_t web_click_fires(float x, float y) {
    return hostcommon::TouchMapper::clickFires(g_controls, x, y) ? 1 : 0;
}

} // extern "C"
