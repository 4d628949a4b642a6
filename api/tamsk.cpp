// tamsk.cpp: the C ABI: wires the host's callbacks into the platform, runs frames, carries the host
// thread's requests over to the frame thread.
#include "api/tamsk.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Ctrl/G_HostControls.h"
#include "Classes/Ctrl/G_Launch.h"
#include "Classes/Ctrl/G_SharedPool.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/Tools/G_Tools.h"
#include "Classes/UI/UI_Data.h"
#include "plat/Audio.h"
#include "plat/Clock.h"
#include "plat/Director.h"
#include "plat/FileUtils.h"
#include "plat/HostBridge.h"
#include "plat/Log.h"
#include "plat/Renderer.h"
#include "plat/SoftwareRenderer.h"
#include "plat/TextureCache.h"

namespace {

// The host's audio player behind the platform's audio front; null entries play nothing.
class HostAudio : public plat::AudioBackend {
public:
    tamsk_host_callbacks host{};

    void playMusic(const std::string& path, bool loop) override {
        if (host.music_play) host.music_play(host.user, path.c_str(), loop ? 1 : 0);
    }
    void stopMusic(bool releaseData) override {
        if (host.music_stop) host.music_stop(host.user, releaseData ? 1 : 0);
    }
    void pauseMusic() override {
        if (host.music_pause) host.music_pause(host.user);
    }
    void resumeMusic() override {
        if (host.music_resume) host.music_resume(host.user);
    }
    int playEffect(const std::string& path, bool loop) override {
        return host.effect_play ? host.effect_play(host.user, path.c_str(), loop ? 1 : 0) : -1;
    }
    void stopEffect(int id) override {
        if (host.effect_stop) host.effect_stop(host.user, id);
    }
    void stopAllEffects() override {
        if (host.effect_stop_all) host.effect_stop_all(host.user);
    }
    void pauseAllEffects() override {
        if (host.effect_pause_all) host.effect_pause_all(host.user);
    }
    void resumeAllEffects() override {
        if (host.effect_resume_all) host.effect_resume_all(host.user);
    }
    void end() override {
        if (host.audio_end) host.audio_end(host.user);
    }
};

struct Library {
    bool initialised = false;
    // Set when a failure inside the library (memory running out) cut a call short: the game's
    // state cannot be trusted any more, so frames only answer TAMSK_QUIT until shutdown.
    bool failed = false;
    // Set while an entry point runs: a host callback calling back in finds it set and is refused,
    // since the call it interrupts still uses what a nested call would change or free.
    bool busy = false;
    HostAudio audio;
};

Library g_lib;

// Requests from the host's thread. Focus keeps, since the last frame, whether the window lost focus
// at any point and whether the latest change was a gain: the frame replays "lost, then gained".
constexpr uint32_t kFocusLost = 1u;
constexpr uint32_t kFocusGained = 2u;
std::atomic<uint32_t> g_focusRequest{0};
std::atomic<bool> g_exitRequest{false};

void hostLog(void* user, const char* line) {
    // A line logged while the host's log callback runs (a call it made being refused, say) goes
    // to stderr: handing it to the same callback could recurse without end.
    static bool inLog = false;
    if (inLog) {
        std::fprintf(stderr, "%s\n", line);
        return;
    }
    const tamsk_host_callbacks* host = static_cast<const tamsk_host_callbacks*>(user);
    inLog = true;
    host->log(host->user, line);
    inLog = false;
}

int hostToday(void* user) {
    const tamsk_host_callbacks* host = static_cast<const tamsk_host_callbacks*>(user);
    return host->today(host->user);
}

bool hostCall(void* user, const char* className, const char* method, const char* signature, const int* args,
              int argCount, int* result) {
    const tamsk_host_callbacks* host = static_cast<const tamsk_host_callbacks*>(user);
    if (!host->call_static) return false;
    int32_t answer = 0;
    int32_t found = host->call_static(host->user, className, method, signature, args, argCount, &answer);
    if (found && result) *result = answer;
    return found != 0;
}

void takeRequests() {
    plat::Director& director = plat::Director::instance();
    if (g_exitRequest.exchange(false)) director.end();
    const uint32_t focus = g_focusRequest.exchange(0);
    if (director.hasEnded()) return;
    if (focus & kFocusLost) Tamsk::G_Music::getShared()->onWindowFocusChanged(false);
    if (focus & kFocusGained) Tamsk::G_Music::getShared()->onWindowFocusChanged(true);
}

bool acceptsInput() {
    const plat::Director& director = plat::Director::instance();
    return g_lib.initialised && !g_lib.failed && !director.hasEnded() && director.isAnimating();
}

constexpr int kMaxTouches = 32;

// Marks an entry point as running; refuses (with a log line) when one already is, which only
// happens when a host callback calls back into the library.
class EntryGuard {
public:
    explicit EntryGuard(const char* call) : entered_(!g_lib.busy) {
        if (entered_)
            g_lib.busy = true;
        else
            plat::log("tamsk: %s called from inside a host callback: refused", call);
    }
    ~EntryGuard() {
        if (entered_) g_lib.busy = false;
    }
    EntryGuard(const EntryGuard&) = delete;
    EntryGuard& operator=(const EntryGuard&) = delete;
    bool entered() const { return entered_; }

private:
    bool entered_;
};

// A C++ exception must never reach the host (C cannot catch it): it is logged and the run is
// marked failed.
void failInside(const char* call, const char* what) {
    plat::log("tamsk: %s failed inside the library (%s); the game cannot go on", call, what);
    g_lib.failed = true;
}

template <typename F>
bool guarded(const char* call, F&& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        failInside(call, e.what());
    } catch (...) {
        failInside(call, "unknown exception");
    }
    return false;
}

// Frees everything a run made and forgets the host.
void tearDown() {
    plat::Director& director = plat::Director::instance();
    director.end();
    Tamsk::G_Launch::destroy();
    // In case the game layer never came to be: the pool must not outlive the run.
    Tamsk::G_SharedPool::releaseShared();
    // The UI data lives as long as a run, not the process: a later init may name another folder.
    Tamsk::UI_Data::purgeShared();
    plat::TextureCache::instance().removeAllTextures();
    director.reset();
    Tamsk::G_Music::getShared()->reset();
    plat::Audio::instance().setBackend(nullptr);
    plat::HostBridge::setHandler(nullptr, nullptr);
    plat::setDateProvider(nullptr, nullptr);
    plat::setLogSink(nullptr, nullptr);
    g_lib.audio.host = tamsk_host_callbacks{};
    g_exitRequest.store(false);
    g_focusRequest.store(0);
}

// The run as tamsk_init starts it, once the config is known to be sound.
void startRun(const tamsk_config* config) {
    g_lib.audio.host = config->host;
    // Every run draws the same numbers as a fresh process would: replays rely on it.
    Tamsk::G_Tools::setRandomState(Tamsk::G_Tools::RANDOM_INITIAL_STATE);
    const tamsk_host_callbacks* host = &g_lib.audio.host;
    plat::setLogSink(host->log ? &hostLog : nullptr, const_cast<tamsk_host_callbacks*>(host));
    plat::setDateProvider(host->today ? &hostToday : nullptr, const_cast<tamsk_host_callbacks*>(host));
    plat::HostBridge::setHandler(&hostCall, const_cast<tamsk_host_callbacks*>(host));
    plat::Audio::instance().setBackend(&g_lib.audio);
    plat::FileUtils::instance().setResourceRoot(config->resource_dir);
    plat::FileUtils::instance().setWritablePath(config->writable_dir);

    g_exitRequest.store(false);
    g_focusRequest.store(0);
    plat::Director& director = plat::Director::instance();
    director.reset();
    director.setWinSize(static_cast<float>(config->width), static_cast<float>(config->height));
    // Frames draw into memory; the host reads them through tamsk_framebuffer.
    director.setRenderer(std::make_unique<plat::SoftwareRenderer>());
    g_lib.initialised = true;
    Tamsk::G_Launch::launch();
}

} // namespace

extern "C" {

int32_t tamsk_abi_version(void) { return TAMSK_ABI_VERSION; }

int32_t tamsk_init(const tamsk_config* config) {
    EntryGuard entry("tamsk_init");
    if (!entry.entered()) return TAMSK_ERR_STATE;
    if (!config) {
        plat::log("tamsk: init without a config");
        return TAMSK_ERR_ARGUMENT;
    }
    if (config->abi_version != TAMSK_ABI_VERSION) {
        // The rest of the struct may be laid out differently: read nothing more of it.
        plat::log("tamsk: host built for ABI %d, library has %d", config->abi_version, TAMSK_ABI_VERSION);
        return TAMSK_ERR_ABI_VERSION;
    }
    if (g_lib.initialised) {
        plat::log("tamsk: init called twice");
        return TAMSK_ERR_STATE;
    }
    if (config->width <= 0 || config->height <= 0 || !config->resource_dir || !config->resource_dir[0] ||
        !config->writable_dir || !config->writable_dir[0]) {
        plat::log("tamsk: init needs a window of some pixels, a resource folder and a writable folder");
        return TAMSK_ERR_ARGUMENT;
    }
    if (config->width > TAMSK_MAX_WINDOW_SIDE || config->height > TAMSK_MAX_WINDOW_SIDE) {
        plat::log("tamsk: a window of %d x %d is refused: at most %d pixels a side", config->width, config->height,
                  TAMSK_MAX_WINDOW_SIDE);
        return TAMSK_ERR_ARGUMENT;
    }
    // The save file is written under the raw folder name but read through the resource folder
    // for any name not starting with '/': a relative folder would write and read different files.
    if (config->writable_dir[0] != '/') {
        plat::log("tamsk: the writable folder \"%s\" is relative; an absolute path is needed", config->writable_dir);
        return TAMSK_ERR_ARGUMENT;
    }

    g_lib.failed = false;
    if (guarded("tamsk_init", [config] { startRun(config); }) && !g_lib.failed) return TAMSK_OK;
    // Nothing is left half made: a later init starts from scratch.
    guarded("tamsk_init", [] { tearDown(); });
    g_lib.initialised = false;
    g_lib.failed = false;
    return TAMSK_ERR_INTERNAL;
}

int32_t tamsk_frame(void) {
    EntryGuard entry("tamsk_frame");
    if (!entry.entered() || !g_lib.initialised) return TAMSK_ERR_STATE;
    if (g_lib.failed) return TAMSK_QUIT;
    int32_t result = TAMSK_QUIT;
    guarded("tamsk_frame", [&result] {
        takeRequests();
        plat::Director& director = plat::Director::instance();
        if (director.hasEnded()) return;
        director.drawFrame();
        result = director.hasEnded() ? TAMSK_QUIT : TAMSK_OK;
    });
    return g_lib.failed ? TAMSK_QUIT : result;
}

int32_t tamsk_idle(void) {
    EntryGuard entry("tamsk_idle");
    if (!entry.entered() || !g_lib.initialised || g_lib.failed) return 0;
    int32_t did = 0;
    guarded("tamsk_idle", [&did] { did = plat::TextureCache::instance().decodeNextPrefetched() ? 1 : 0; });
    return g_lib.failed ? 0 : did;
}

void tamsk_touches(int32_t phase, int32_t count, const int32_t* ids, const float* xs, const float* ys) {
    EntryGuard entry("tamsk_touches");
    if (!entry.entered() || !acceptsInput()) return;
    plat::TouchPhase p;
    switch (phase) {
    case TAMSK_TOUCH_BEGAN: p = plat::TouchPhase::Began; break;
    case TAMSK_TOUCH_MOVED: p = plat::TouchPhase::Moved; break;
    case TAMSK_TOUCH_ENDED: p = plat::TouchPhase::Ended; break;
    case TAMSK_TOUCH_CANCELLED: p = plat::TouchPhase::Cancelled; break;
    default: plat::log("tamsk: unknown touch phase %d ignored", phase); return;
    }
    if (count <= 0 || !ids || !xs || !ys) return;
    if (count > kMaxTouches) {
        plat::log("tamsk: %d touches in one event, the first %d kept", count, kMaxTouches);
        count = kMaxTouches;
    }
    guarded("tamsk_touches", [&] { plat::Director::instance().handleTouches(p, count, ids, xs, ys); });
}

void tamsk_key(int32_t key) {
    EntryGuard entry("tamsk_key");
    if (!entry.entered() || !acceptsInput()) return;
    guarded("tamsk_key", [key] {
        switch (key) {
        case TAMSK_KEY_BACK: plat::Director::instance().handleKeyBack(); break;
        case TAMSK_KEY_MENU: plat::Director::instance().handleKeyMenu(); break;
        default: plat::log("tamsk: unknown key %d ignored", key); break;
        }
    });
}

void tamsk_background(void) {
    EntryGuard entry("tamsk_background");
    if (!entry.entered() || !g_lib.initialised || g_lib.failed || plat::Director::instance().hasEnded()) return;
    guarded("tamsk_background", [] { Tamsk::G_Launch::enterBackground(); });
}

void tamsk_foreground(void) {
    EntryGuard entry("tamsk_foreground");
    if (!entry.entered() || !g_lib.initialised || g_lib.failed || plat::Director::instance().hasEnded()) return;
    guarded("tamsk_foreground", [] { Tamsk::G_Launch::enterForeground(); });
}

int32_t tamsk_resize(int32_t width, int32_t height) {
    EntryGuard entry("tamsk_resize");
    if (!entry.entered() || !g_lib.initialised || g_lib.failed || plat::Director::instance().hasEnded())
        return TAMSK_ERR_STATE;
    if (width <= 0 || height <= 0 || width > TAMSK_MAX_WINDOW_SIDE || height > TAMSK_MAX_WINDOW_SIDE) {
        plat::log("tamsk: a window of %d x %d is refused: 1 to %d pixels a side", width, height, TAMSK_MAX_WINDOW_SIDE);
        return TAMSK_ERR_ARGUMENT;
    }
    const plat::Size now = plat::Director::instance().getWinSize();
    if (now.width == static_cast<float>(width) && now.height == static_cast<float>(height)) return TAMSK_OK;
    guarded("tamsk_resize", [width, height] { Tamsk::G_Launch::resize(width, height); });
    return g_lib.failed ? TAMSK_ERR_STATE : TAMSK_OK;
}

const uint8_t* tamsk_framebuffer(int32_t* width, int32_t* height, int32_t* stride) {
    const plat::Renderer* r = g_lib.initialised ? plat::Renderer::current() : nullptr;
    const uint8_t* pixels = r ? r->framebufferPixels() : nullptr;
    if (width) *width = pixels ? r->width() : 0;
    if (height) *height = pixels ? r->height() : 0;
    if (stride) *stride = pixels ? r->framebufferStride() : 0;
    return pixels;
}

namespace {
// Wraps past 2^32 - 1 to 1: 0 stays "no picture".
uint32_t hostSerial(uint64_t serial) {
    return serial == 0 ? 0u : static_cast<uint32_t>((serial - 1) % 0xFFFFFFFFu) + 1u;
}
} // namespace

uint32_t tamsk_framebuffer_serial(void) {
    const plat::Renderer* r = g_lib.initialised ? plat::Renderer::current() : nullptr;
    return hostSerial(r ? r->framebufferSerial() : 0);
}

void tamsk_framebuffer_rows(uint32_t since, int32_t* top, int32_t* bottom) {
    const plat::Renderer* r = g_lib.initialised ? plat::Renderer::current() : nullptr;
    int first = 0, last = 0;
    const uint64_t now = r ? r->framebufferSerial() : 0;
    if (now != 0) {
        // The host's serial back in the renderer's count: as many pictures before the current
        // one as the wrapped values lie apart (half the range or more is no picture of late).
        const uint32_t current = hostSerial(now);
        const uint64_t back = since == 0 ? UINT64_MAX
                              : current >= since ? current - since
                                                 : uint64_t(current) + 0xFFFFFFFFu - since;
        const uint64_t serial = back < 0x80000000u && back < now ? now - back : 0;
        r->framebufferRowsSince(serial, first, last);
    }
    if (top) *top = first;
    if (bottom) *bottom = last;
}

int32_t tamsk_quit_requested(void) {
    return g_lib.initialised && (g_lib.failed || plat::Director::instance().hasEnded()) ? 1 : 0;
}

void tamsk_shutdown(void) {
    EntryGuard entry("tamsk_shutdown");
    if (!entry.entered() || !g_lib.initialised) return;
    guarded("tamsk_shutdown", [] { tearDown(); });
    g_lib.initialised = false;
    g_lib.failed = false;
}

void Java_com_mossgate_tolbo_sdk_SdkManager_exitGameCallBack(void* env, void* clazz) {
    (void)env;
    (void)clazz;
    g_exitRequest.store(true);
}

void Java_com_mossgate_sound_GameJniSound_handleOnWindowFocusChanged(void* env, void* obj, int32_t has_focus) {
    (void)env;
    (void)obj;
    uint32_t seen = g_focusRequest.load();
    uint32_t next;
    do {
        next = has_focus ? (seen | kFocusGained) : ((seen | kFocusLost) & ~kFocusGained);
    } while (!g_focusRequest.compare_exchange_weak(seen, next));
}

// ---- where the game's controls are ----------------------------------------------------------------

int32_t tamsk_controls_query(tamsk_controls* controls) {
    if (!controls) return TAMSK_ERR_ARGUMENT;
    const int32_t version = controls->version;
    *controls = tamsk_controls{};
    controls->version = version;
    if (version != TAMSK_CONTROLS_VERSION) return TAMSK_ERR_ARGUMENT;
    if (!g_lib.initialised || plat::Director::instance().hasEnded()) return TAMSK_ERR_STATE;
    const Tamsk::G_HostControls c = Tamsk::G_HostControls::query();
    // Design points to window pixels: the inverse of the game's own touch conversion.
    const float sx = Tamsk::G_Config::getScaleX(), sy = Tamsk::G_Config::getScaleY();
    controls->flags = c.flags;
    controls->state = c.state;
    controls->stick_x = c.stickX * sx;
    controls->stick_y = c.stickY * sy;
    controls->stick_reach = c.stickReach * (sx < sy ? sx : sy);
    controls->fire_x = c.fireX * sx;
    controls->fire_y = c.fireY * sy;
    controls->scope_x = c.scopeX * sx;
    controls->scope_y = c.scopeY * sy;
    controls->reload_x = c.reloadX * sx;
    controls->reload_y = c.reloadY * sy;
    controls->zoom_in_x = c.zoomInX * sx;
    controls->zoom_in_y = c.zoomInY * sy;
    controls->zoom_out_x = c.zoomOutX * sx;
    controls->zoom_out_y = c.zoomOutY * sy;
    controls->default_x = c.defaultX * sx;
    controls->default_y = c.defaultY * sy;
    controls->button_count = c.buttonCount;
    for (int i = 0; i < c.buttonCount && i < TAMSK_CONTROLS_MAX_BUTTONS; ++i) {
        controls->buttons[i][0] = c.buttons[i][0] * sx;
        controls->buttons[i][1] = c.buttons[i][1] * sy;
        controls->buttons[i][2] = c.buttons[i][2] * sx;
        controls->buttons[i][3] = c.buttons[i][3] * sy;
    }
    return TAMSK_OK;
}

} // extern "C"
