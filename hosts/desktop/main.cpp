// main.cpp: tamsk-play, the desktop host: an SDL2 window showing the library's framebuffer,
// mouse and touch as fingers, keys, focus and minimise, SDL2_mixer sound, the host switches,
// advertising banners and the host's own exit dialog.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>

#include "api/tamsk.h"
#include "hosts/desktop/Banner.h"
#include "hosts/desktop/DesktopAudio.h"

namespace {

const char* kHostClass = "com/mossgate/tolbo/sdk/SdkManager";

struct Options {
    std::string resourceDir = "res";
    std::string saveDir;
    int width = 800;
    int height = 480;
    bool music = true;
    bool logo = true;
    bool moreGames = true;
    bool confirmExit = false; // answer the exit dialog with yes, for unattended runs
    bool logToTerminal = false; // the library's log on stderr instead of the log file
    long frames = -1;         // stop after this many frames (smoke runs)
    std::string screenshot;   // BMP of the last frame
};

struct Host {
    Options options;
    DesktopAudio* audio = nullptr;
    Banner banner;
    SDL_Window* window = nullptr;
};

void usage() {
    std::printf(
        "usage: tamsk-play [--res DIR] [--save DIR] [--size WxH] [--no-music] [--no-logo]\n"
        "                  [--no-more-games] [--yes-exit] [--frames N] [--screenshot FILE.bmp] [--log]\n"
        "Mouse = finger 0, touch screens as they are; Escape or Backspace = back key, F1 = menu key.\n");
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--res" && next(v)) o.resourceDir = v;
        else if (a == "--save" && next(v)) o.saveDir = v;
        else if (a == "--size" && next(v)) {
            if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 16 || o.height < 16) return false;
        } else if (a == "--no-music") o.music = false;
        else if (a == "--no-logo") o.logo = false;
        else if (a == "--no-more-games") o.moreGames = false;
        else if (a == "--yes-exit") o.confirmExit = true;
        else if (a == "--log") o.logToTerminal = true;
        else if (a == "--frames" && next(v)) o.frames = std::atol(v.c_str());
        else if (a == "--screenshot" && next(v)) o.screenshot = v;
        else return false;
    }
    return true;
}

std::string defaultSaveDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? xdg : std::string(home ? home : "/tmp") + "/.local/share";
    return base + "/tamsk";
}

void makeDirs(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
}

// The exit dialog is the host's own; a yes ends the game through the library's exit entry point.
void exitDialog(Host& h) {
    bool yes = h.options.confirmExit;
    if (!yes) {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Keep playing"},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Quit"},
        };
        const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, h.window, "Tamsk", "Leave the game?", 2, buttons,
                                     nullptr};
        int pressed = 0;
        yes = SDL_ShowMessageBox(&box, &pressed) == 0 && pressed == 1;
    }
    if (yes) Java_com_mossgate_tolbo_sdk_SdkManager_exitGameCallBack(nullptr, nullptr);
}

int32_t onCall(void* user, const char* cls, const char* method, const char* sig, const int32_t* args, int32_t argc,
               int32_t* result) {
    Host& h = *static_cast<Host*>(user);
    if (!cls || std::strcmp(cls, kHostClass) != 0 || !method || !sig) return 0;
    std::string m = method, s = sig;
    auto answer = [&](bool v) { if (result) *result = v ? 1 : 0; return 1; };
    if (m == "GetMusicEnabled" && s == "()I") return answer(h.options.music);
    if (m == "getLogoEnabled" && s == "()I") return answer(h.options.logo);
    if (m == "getMoreGameEnabled" && s == "()I") return answer(h.options.moreGames);
    if (m == "openAD" && s == "(I)V") {
        h.banner.show(argc > 0 && args ? args[0] : 0, SDL_GetTicks());
        return 1;
    }
    if (m == "openUrl" && s == "(I)V") {
        std::printf("tamsk-play: the host would open link %d (more games) here\n", argc > 0 && args ? args[0] : 0);
        return 1;
    }
    if (m == "exitGame" && s == "()V") {
        exitDialog(h);
        return 1;
    }
    return 0;
}

// The library logs every file it opens; a player's terminal gets none of it unless asked.
std::FILE* g_logFile = nullptr;
void onLog(void*, const char* line) {
    std::FILE* out = g_logFile ? g_logFile : stderr;
    std::fprintf(out, "%s\n", line);
}
void onMusicPlay(void* u, const char* p, int32_t loop) { static_cast<Host*>(u)->audio->musicPlay(p, loop != 0); }
void onMusicStop(void* u, int32_t release) { static_cast<Host*>(u)->audio->musicStop(release != 0); }
void onMusicPause(void* u) { static_cast<Host*>(u)->audio->musicPause(); }
void onMusicResume(void* u) { static_cast<Host*>(u)->audio->musicResume(); }
int32_t onEffectPlay(void* u, const char* p, int32_t loop) { return static_cast<Host*>(u)->audio->effectPlay(p, loop != 0); }
void onEffectStop(void* u, int32_t id) { static_cast<Host*>(u)->audio->effectStop(id); }
void onEffectStopAll(void* u) { static_cast<Host*>(u)->audio->effectStopAll(); }
void onEffectPauseAll(void* u) { static_cast<Host*>(u)->audio->effectPauseAll(); }
void onEffectResumeAll(void* u) { static_cast<Host*>(u)->audio->effectResumeAll(); }
void onAudioEnd(void* u) { static_cast<Host*>(u)->audio->close(); }

// Finger ids as the game expects them: the first finger down is 0, the next free small number after.
class FingerIds {
public:
    int down(SDL_FingerID f) {
        int id = 0;
        for (bool taken = true; taken; ++id) {
            taken = false;
            for (auto& e : ids_) taken |= e.second == id;
            if (!taken) break;
        }
        ids_[f] = id;
        return id;
    }
    int find(SDL_FingerID f) const {
        auto it = ids_.find(f);
        return it == ids_.end() ? -1 : it->second;
    }
    void up(SDL_FingerID f) { ids_.erase(f); }

private:
    std::map<SDL_FingerID, int> ids_;
};

void sendTouch(int phase, int id, float x, float y) {
    const int32_t ids[1] = {id};
    const float xs[1] = {x}, ys[1] = {y};
    tamsk_touches(phase, 1, ids, xs, ys);
}

} // namespace

int main(int argc, char** argv) {
    Host host;
    if (!parse(argc, argv, host.options)) {
        usage();
        return 2;
    }
    Options& o = host.options;
    if (o.saveDir.empty()) o.saveDir = defaultSaveDir();
    makeDirs(o.saveDir);
    if (!o.logToTerminal) g_logFile = std::fopen((o.saveDir + "/tamsk-play.log").c_str(), "w");
    struct stat st {};
    if (stat(o.resourceDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "tamsk-play: no resource folder at %s (build it with ./tamsk build)\n",
                     o.resourceDir.c_str());
        return 1;
    }

    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr,
                     "tamsk-play: no display to open a window on (%s).\n"
                     "  Start it from a desktop session, or under a virtual display: xvfb-run ./tamsk play\n"
                     "  Or run the headless demo: build/release/hosts/headless/tamsk-run --res %s --frames 300 "
                     "--screenshot 299:demo.png\n",
                     SDL_GetError(), o.resourceDir.c_str());
        return 1;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                   std::strcmp(driver, "evdev") == 0)) {
        std::fprintf(stderr,
                     "tamsk-play: no display to open a window on (only the '%s' video driver answered).\n"
                     "  Start it from a desktop session, or under a virtual display: xvfb-run ./tamsk play\n"
                     "  Or run the headless demo: build/release/hosts/headless/tamsk-run --res %s --frames 300 "
                     "--screenshot 299:demo.png\n",
                     driver, o.resourceDir.c_str());
        SDL_Quit();
        return 1;
    }
    host.window = SDL_CreateWindow("Tamsk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                   SDL_WINDOW_RESIZABLE);
    SDL_Renderer* sdlRenderer = host.window ? SDL_CreateRenderer(host.window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!sdlRenderer && host.window) sdlRenderer = SDL_CreateRenderer(host.window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer) {
        std::fprintf(stderr, "tamsk-play: cannot open a window (%s)\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Texture* screen =
        SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, o.width, o.height);

    std::string res = o.resourceDir;
    if (res.back() != '/') res += '/';
    DesktopAudio audio(res);
    audio.open();
    host.audio = &audio;

    tamsk_config cfg{};
    cfg.abi_version = TAMSK_ABI_VERSION;
    cfg.width = o.width;
    cfg.height = o.height;
    cfg.resource_dir = res.c_str();
    cfg.writable_dir = o.saveDir.c_str();
    tamsk_host_callbacks& cb = cfg.host;
    cb.user = &host;
    cb.log = onLog;
    cb.call_static = onCall;
    cb.music_play = onMusicPlay;
    cb.music_stop = onMusicStop;
    cb.music_pause = onMusicPause;
    cb.music_resume = onMusicResume;
    cb.effect_play = onEffectPlay;
    cb.effect_stop = onEffectStop;
    cb.effect_stop_all = onEffectStopAll;
    cb.effect_pause_all = onEffectPauseAll;
    cb.effect_resume_all = onEffectResumeAll;
    cb.audio_end = onAudioEnd;
    int rc = tamsk_init(&cfg);
    if (rc != TAMSK_OK) {
        std::fprintf(stderr, "tamsk-play: the game library refused to start (%d)\n", rc);
        SDL_Quit();
        return 1;
    }

    FingerIds fingers;
    bool mouseDown = false, minimised = false, running = true;
    long frame = 0;
    const Uint32 frameMs = 1000 / 30;
    Uint32 nextFrame = SDL_GetTicks();
    while (running) {
        SDL_Event e;
        int winW = o.width, winH = o.height;
        SDL_GetWindowSize(host.window, &winW, &winH);
        // The library keeps the window size it started with; the host stretches its picture.
        const float kx = static_cast<float>(o.width) / (winW > 0 ? winW : 1);
        const float ky = static_cast<float>(o.height) / (winH > 0 ? winH : 1);
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT: running = false; break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    mouseDown = true;
                    sendTouch(TAMSK_TOUCH_BEGAN, 0, e.button.x * kx, e.button.y * ky);
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown) sendTouch(TAMSK_TOUCH_MOVED, 0, e.motion.x * kx, e.motion.y * ky);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                    mouseDown = false;
                    sendTouch(TAMSK_TOUCH_ENDED, 0, e.button.x * kx, e.button.y * ky);
                }
                break;
            case SDL_FINGERDOWN:
                sendTouch(TAMSK_TOUCH_BEGAN, fingers.down(e.tfinger.fingerId), e.tfinger.x * o.width,
                          e.tfinger.y * o.height);
                break;
            case SDL_FINGERMOTION: {
                int id = fingers.find(e.tfinger.fingerId);
                if (id >= 0) sendTouch(TAMSK_TOUCH_MOVED, id, e.tfinger.x * o.width, e.tfinger.y * o.height);
                break;
            }
            case SDL_FINGERUP: {
                int id = fingers.find(e.tfinger.fingerId);
                if (id >= 0) sendTouch(TAMSK_TOUCH_ENDED, id, e.tfinger.x * o.width, e.tfinger.y * o.height);
                fingers.up(e.tfinger.fingerId);
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                    e.key.keysym.sym == SDLK_AC_BACK)
                    tamsk_key(TAMSK_KEY_BACK);
                else if (e.key.keysym.sym == SDLK_F1 || e.key.keysym.sym == SDLK_MENU)
                    tamsk_key(TAMSK_KEY_MENU);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Java_com_mossgate_sound_GameJniSound_handleOnWindowFocusChanged(nullptr, nullptr, 1);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    Java_com_mossgate_sound_GameJniSound_handleOnWindowFocusChanged(nullptr, nullptr, 0);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!minimised) tamsk_background();
                    minimised = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (minimised) tamsk_foreground();
                    minimised = false;
                    break;
                }
                break;
            }
        }
        if (!running) break;

        if (tamsk_frame() != TAMSK_OK || tamsk_quit_requested()) break;
        ++frame;

        int32_t fw = 0, fh = 0, stride = 0;
        const uint8_t* pixels = tamsk_framebuffer(&fw, &fh, &stride);
        SDL_SetRenderDrawColor(sdlRenderer, 0, 0, 0, 255);
        SDL_RenderClear(sdlRenderer);
        if (pixels && fw == o.width && fh == o.height && screen) {
            SDL_UpdateTexture(screen, nullptr, pixels, stride);
            SDL_RenderCopy(sdlRenderer, screen, nullptr, nullptr);
        }
        host.banner.draw(sdlRenderer, winW, winH, SDL_GetTicks());
        SDL_RenderPresent(sdlRenderer);

        if (o.frames >= 0 && frame >= o.frames) break;
        nextFrame += frameMs;
        Uint32 now = SDL_GetTicks();
        if (static_cast<int32_t>(nextFrame - now) > 0) SDL_Delay(nextFrame - now);
        else nextFrame = now; // fell behind: do not try to catch up in a burst
    }

    if (!o.screenshot.empty()) {
        int32_t fw = 0, fh = 0, stride = 0;
        const uint8_t* pixels = tamsk_framebuffer(&fw, &fh, &stride);
        if (pixels) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels), fw, fh, 32, stride,
                                                                SDL_PIXELFORMAT_RGBA32);
            if (s && SDL_SaveBMP(s, o.screenshot.c_str()) == 0) std::printf("tamsk-play: wrote %s\n", o.screenshot.c_str());
            SDL_FreeSurface(s);
        } else {
            std::fprintf(stderr, "tamsk-play: no frame to save\n");
        }
    }
    tamsk_shutdown();
    if (g_logFile) std::fclose(g_logFile);
    g_logFile = nullptr;
    audio.close();
    if (screen) SDL_DestroyTexture(screen);
    SDL_DestroyRenderer(sdlRenderer);
    SDL_DestroyWindow(host.window);
    SDL_Quit();
    return 0;
}
