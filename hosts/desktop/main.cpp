// main.cpp: tamsk-play, the desktop host: an SDL2 window showing the library's framebuffer in the
// game's shape, keys, mouse, gamepads and touch screens as fingers, focus and minimise as the
// background, SDL2_mixer sound with its volumes, the settings file, screenshots, the host switches
// and the host's own exit dialog.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "api/tamsk.h"
#include "hosts/common/HostArgs.h"
#include "hosts/common/PngFile.h"
#include "hosts/common/Resources.h"
#include "hosts/desktop/DesktopAudio.h"
#include "hosts/desktop/EventScript.h"
#include "hosts/desktop/Overlay.h"
#include "hosts/desktop/core/FramePacer.h"
#include "hosts/desktop/core/Letterbox.h"
#include "hosts/desktop/core/Settings.h"
#include "hosts/common/TouchMapper.h"
#include "hosts/desktop/core/XdgDirs.h"

namespace {

// Runs the game library in an SDL window. main settles options, folders, settings and sound,
// starts the library and then loops at 30 frames a second. Each pass fits the picture to the
// window, turns SDL events into touches, keys and held state, has the mapper turn held state into
// more touches, runs one game frame, and uploads and draws the picture. The library calls back
// through C functions that find the shared Host by its user pointer. Touches go out before the
// frame that should see them, and the library is shut down before sound and log are closed.
const char* kHostClass = "com/mossgate/tolbo/sdk/SdkManager";
constexpr Uint32 kPointerRestMs = 2500; // how long the mouse rests before its pointer hides

// What the command line asked for. Where 0 is a real choice, -1 stands for "not given", so that
// main can lay just the given values over those of the settings file.
struct Options {
    std::string resourceDir; // empty: found beside the program
    std::string saveDir;
    std::string settingsPath;
    bool sizeGiven = false;
    // With --size these set the picture's shape as well as the window: 1000x500 gives a picture
    // twice as wide as high, which it stays when the window is resized, unless stretched.
    int width = 800, height = 480;
    int fullscreen = -1; // -1: as the settings say
    int vsync = -1;      // -1: as the settings say
    bool stretch = false;
    bool keepRunning = false;
    bool showAdSlots = false;
    bool moreGames = false;
    bool music = true;
    bool logo = true;
    // -1 keeps the volume of the settings file; 0 is a volume like any other and silences that
    // channel for this run.
    int musicVolume = -1, effectsVolume = -1;
    bool confirmExit = false;   // answer the exit dialog with yes, for unattended runs
    bool askInWindow = false;   // the exit question in the window, never a system dialog
    bool logToTerminal = false; // the library's log on stderr instead of the log file
    long frames = -1;           // stop after this many frames
    long shotFrame = -1;        // the screenshot's frame; -1: the last one
    std::string screenshot;
    std::string eventsPath;
    std::string recordPath;
    // 0 when no date was given; main then leaves the library's date callback null.
    long date = 0;
};

void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: tamsk-play [options]\n"
                 "  --res DIR             the resource folder (default: found beside the program)\n"
                 "  --save DIR            the save folder (default: $XDG_DATA_HOME/tamsk)\n"
                 "  --settings FILE       the settings file (default: $XDG_CONFIG_HOME/tamsk/settings.ini)\n"
                 "  --size WxH            window size in points (default: as last time, 800x480)\n"
                 "  --fullscreen, --window    start fullscreen or in a window\n"
                 "  --stretch             fill the window, ignoring the game's shape\n"
                 "  --vsync, --no-vsync   show each frame at the screen's refresh (no tearing), or at once\n"
                 "  --keep-running        keep playing when the window loses focus\n"
                 "  --no-music            start with music and effects off\n"
                 "  --music-volume N, --effects-volume N    0 to 100\n"
                 "  --no-logo             skip the logo screen\n"
                 "  --more-games          show the more-games button (it opens nothing)\n"
                 "  --show-ad-slots       draw a strip where advertising would show\n"
                 "  --yes-exit            answer the exit question with yes\n"
                 "  --ask-in-window       ask the exit question in the window, not in a system dialog\n"
                 "  --frames N            stop after N frames\n"
                 "  --screenshot [FRAME:]FILE.png   save that frame (default: the last)\n"
                 "  --events FILE         play keyboard and mouse events from FILE (tests)\n"
                 "  --record FILE         write the touches and keys delivered as a tamsk-run script\n"
                 "  --date YYYYMMDD       pin the game's date\n"
                 "  --log                 the game's log on the terminal instead of the log file\n"
                 "  --help, --version\n"
                 "Keys: mouse = finger; in a level left click or Space fires, right click or Z raises and\n"
                 "lowers the scope, WASD or arrows steer, the wheel scopes in and out; Enter presses the\n"
                 "screen's default button; Escape/Backspace back, F1 menu; F11 or Alt+Enter fullscreen;\n"
                 "F12 screenshot; M mute; - and + music volume (with Shift: effects). Gamepads: left stick\n"
                 "steers, right trigger or A fires, X or left trigger scope, B back, Start menu.\n");
}

// 0: run; 1: stop with status 0 (help, version); 2: a bad command line (named on stderr).
int parse(int argc, char** argv, Options& o) {
    // Options are taken from left to right, so of two that contradict each other the later wins:
    // "--fullscreen --window" starts in a window.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument whatever it looks like, and moves i past it so that the loop
        // does not read it as an option of its own.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tamsk-play: %s needs a value\n", a.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        // Both ways to fail have printed their message by the time this returns false, so the
        // callers just return 2. The text goes into a v of its own, not the one declared below.
        auto number = [&](long min, long max, long& out) {
            std::string v;
            if (!value(v))
                return false;
            if (hostcommon::parseLong(v, min, max, out))
                return true;
            std::fprintf(stderr, "tamsk-play: %s takes a number from %ld to %ld, not '%s'\n", a.c_str(), min,
                         max, v.c_str());
            return false;
        };
        std::string v;
        long n = 0;
        // The comma prints first and then gives 1 as the result. Arguments after this one are not
        // looked at.
        if (a == "--help" || a == "-h")
            return usage(stdout), 1;
        if (a == "--version")
            return std::printf("%s\n", hostcommon::versionLine("tamsk-play", tamsk_abi_version()).c_str()), 1;
        if (a == "--res") {
            if (!value(o.resourceDir))
                return 2;
        } else if (a == "--save") {
            if (!value(o.saveDir))
                return 2;
        } else if (a == "--settings") {
            if (!value(o.settingsPath))
                return 2;
        } else if (a == "--size") {
            if (!value(v))
                return 2;
            if (!hostcommon::parseSize(v, 16, 16384, o.width, o.height)) {
                std::fprintf(stderr, "tamsk-play: --size takes WIDTHxHEIGHT (16 to 16384), not '%s'\n",
                             v.c_str());
                return 2;
            }
            o.sizeGiven = true;
        } else if (a == "--fullscreen")
            o.fullscreen = 1;
        else if (a == "--window")
            o.fullscreen = 0;
        else if (a == "--stretch")
            o.stretch = true;
        else if (a == "--vsync")
            o.vsync = 1;
        else if (a == "--no-vsync")
            o.vsync = 0;
        else if (a == "--keep-running")
            o.keepRunning = true;
        else if (a == "--show-ad-slots")
            o.showAdSlots = true;
        else if (a == "--more-games")
            o.moreGames = true;
        else if (a == "--no-more-games")
            o.moreGames = false;
        else if (a == "--no-music")
            o.music = false;
        else if (a == "--no-logo")
            o.logo = false;
        else if (a == "--yes-exit")
            o.confirmExit = true;
        else if (a == "--ask-in-window")
            o.askInWindow = true;
        else if (a == "--log")
            o.logToTerminal = true;
        else if (a == "--music-volume" || a == "--effects-volume") {
            if (!number(0, 100, n))
                return 2;
            (a == "--music-volume" ? o.musicVolume : o.effectsVolume) = static_cast<int>(n);
        } else if (a == "--frames") {
            if (!number(0, 100000000, o.frames))
                return 2;
        } else if (a == "--date") {
            if (!number(19000101, 29991231, o.date))
                return 2;
        } else if (a == "--screenshot") {
            if (!value(v))
                return 2;
            // Text before the first colon is a frame when it parses as a number: "299:demo.png"
            // gives frame 299 and "demo.png", while "shots:a.png" is a file name as a whole.
            const size_t colon = v.find(':');
            if (colon != std::string::npos && colon > 0 &&
                hostcommon::parseLong(v.substr(0, colon), 0, 100000000, o.shotFrame)) {
                o.screenshot = v.substr(colon + 1);
            } else {
                // An earlier --screenshot may have set a frame; without this reset its number
                // would be applied to the new file.
                o.shotFrame = -1;
                o.screenshot = v;
            }
            // Catches an empty argument and also "299:", where nothing follows the colon.
            if (o.screenshot.empty()) {
                std::fprintf(stderr, "tamsk-play: --screenshot needs a file name\n");
                return 2;
            }
        } else if (a == "--events") {
            if (!value(o.eventsPath))
                return 2;
        } else if (a == "--record") {
            if (!value(o.recordPath))
                return 2;
        } else {
            std::fprintf(stderr, "tamsk-play: unknown option '%s' (tamsk-play --help lists them)\n",
                         a.c_str());
            return 2;
        }
    }
    return 0;
}

// State shared by the loop and the library's callbacks. main owns it and passes its address as the
// callbacks' user pointer, so it has to outlive tamsk_shutdown. The pointers in it are borrowed or
// closed by main, as there is no destructor here.
struct Host {
    Options options;
    DesktopAudio* audio = nullptr;
    Overlay overlay;
    SDL_Window* window = nullptr;
    bool exitAsked = false; // the overlay asks the exit question (no system message box)
    std::FILE* log = nullptr;
    std::FILE* record = nullptr;
    // Frames finished so far, which during input handling is also the number, counted from 0, of
    // the frame about to run.
    long frame = 0;
    // Set at the first save that failed, so that the player is warned once although each further
    // failure still goes to the log.
    bool saveFailed = false;
};

// For recordLine, whose callers sendTouch and sendKey have no Host at hand. main sets it before
// anything else.
Host* g_host = nullptr;

// A line reads "FRAME what", with the number of the frame that is about to see the input. Without
// --record this does nothing.
void recordLine(const std::string& line) {
    if (g_host && g_host->record)
        std::fprintf(g_host->record, "%ld %s\n", g_host->frame, line.c_str());
}

// Touches from the mouse, the fingers and the mapper all pass through here, so the recording has
// them in the order the game got them. Nine significant digits are enough for a float to come back
// unchanged when the text is read again.
void sendTouch(int phase, int id, float x, float y) {
    const int32_t ids[1] = {id};
    const float xs[1] = {x}, ys[1] = {y};
    tamsk_touches(phase, 1, ids, xs, ys);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %d %.9g %.9g",
                  phase == TAMSK_TOUCH_BEGAN       ? "down"
                  : phase == TAMSK_TOUCH_MOVED     ? "move"
                  : phase == TAMSK_TOUCH_CANCELLED ? "cancel"
                                                   : "up",
                  id, static_cast<double>(x), static_cast<double>(y));
    recordLine(buf);
}

// Two keys exist for the game; anything other than the menu key is recorded as back.
void sendKey(int key) {
    tamsk_key(key);
    recordLine(key == TAMSK_KEY_MENU ? "key menu" : "key back");
}

// The exit dialog is the host's own; a yes ends the game through the library's exit entry point.
void exitDialog(Host& h) {
    if (h.options.confirmExit) {
        Java_com_mossgate_tolbo_sdk_SdkManager_exitGameCallBack(nullptr, nullptr);
        return;
    }
    if (!h.options.askInWindow) {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Keep playing"},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Quit"},
        };
        const SDL_MessageBoxData box{
            SDL_MESSAGEBOX_INFORMATION, h.window, "Tamsk", "Leave the game?", 2, buttons, nullptr};
        int pressed = 0;
        // The call blocks until the box is answered, and no frame runs meanwhile. Zero means that
        // the box was shown; then 1 alone quits, so Escape, which gives 0, keeps playing. A box
        // that could not be shown falls through to the question in the window.
        if (SDL_ShowMessageBox(&box, &pressed) == 0) {
            if (pressed == 1)
                Java_com_mossgate_tolbo_sdk_SdkManager_exitGameCallBack(nullptr, nullptr);
            return;
        }
        // No system dialog here (no window manager, a headless display): ask in the window.
        std::fprintf(stderr, "tamsk-play: no message box (%s); asking in the window\n", SDL_GetError());
    }
    // Unlike the box, this does not wait. The callback returns, the game's frames go on, and a
    // later pass of the loop finds the answer among the events and calls answerExit.
    h.exitAsked = true;
    // Every way of playing can answer: the keyboard, the pad, and a click or a touch (which keeps
    // playing, so that no stray tap ends the game).
    h.overlay.setQuestion("LEAVE?  ENTER/A: QUIT  ESC/B/CLICK: KEEP PLAYING");
}

// The in-window question answered: a yes ends the game; either way the question goes.
void answerExit(Host& h, bool quit) {
    if (quit)
        Java_com_mossgate_tolbo_sdk_SdkManager_exitGameCallBack(nullptr, nullptr);
    h.exitAsked = false;
    h.overlay.setQuestion("");
}

// Answers the game's static Java calls by class, method and JNI signature: "()I" takes nothing and
// returns an int, "(I)V" takes an int and returns nothing. It gives 1 for a call it handled and 0
// for any other, and the arguments are read only where the count says that there is one.
int32_t onCall(void* user, const char* cls, const char* method, const char* sig, const int32_t* args,
               int32_t argc, int32_t* result) {
    Host& h = *static_cast<Host*>(user);
    if (!cls || std::strcmp(cls, kHostClass) != 0 || !method || !sig)
        return 0;
    const std::string m = method, s = sig;
    // Stores the yes or no as 1 or 0 if the caller gave a place for it; its own return value says
    // that the call was handled.
    auto answer = [&](bool v) {
        if (result)
            *result = v ? 1 : 0;
        return 1;
    };
    if (m == "GetMusicEnabled" && s == "()I")
        return answer(h.options.music);
    if (m == "getLogoEnabled" && s == "()I")
        return answer(h.options.logo);
    if (m == "getMoreGameEnabled" && s == "()I")
        return answer(h.options.moreGames);
    if (m == "openAD" && s == "(I)V") {
        // No advertising network: the slot shows nothing unless asked to be seen.
        if (h.options.showAdSlots)
            h.overlay.adSlot(argc > 0 && args ? args[0] : 0, SDL_GetTicks());
        return 1;
    }
    if (m == "openUrl" && s == "(I)V") {
        std::printf("tamsk-play: link %d (more games) has nowhere to go on the desktop; nothing opened\n",
                    argc > 0 && args ? args[0] : 0);
        if (h.log)
            std::fprintf(h.log, "tamsk-play: link %d (more games): nothing opened\n",
                         argc > 0 && args ? args[0] : 0);
        return 1;
    }
    if (m == "exitGame" && s == "()V") {
        // With a system box this returns after the player has answered, so the library's own call
        // is held up that long.
        exitDialog(h);
        return 1;
    }
    return 0;
}

void onLog(void* user, const char* line) {
    Host& h = *static_cast<Host*>(user);
    // Without a log file the lines go to stderr. The test below compares 20 characters, the length
    // of "record.sav not saved", so a reason that follows them makes no difference.
    std::fprintf(h.log ? h.log : stderr, "%s\n", line);
    // A save that failed is the player's business: progress would be lost without a word.
    if (!h.saveFailed && std::strncmp(line, "record.sav not saved", 20) == 0) {
        h.saveFailed = true;
        std::fprintf(stderr, "tamsk-play: %s\n", line);
        h.overlay.warnOnce("PROGRESS NOT SAVED: THE SAVE FOLDER CANNOT BE WRITTEN", SDL_GetTicks());
    }
}
// The date is at most 29991231 by the check in parse, so it fits 32 bits.
int32_t onToday(void* user) {
    return static_cast<int32_t>(static_cast<Host*>(user)->options.date);
}
// This and the sound callbacks after it hand the call straight to DesktopAudio. They use the audio
// pointer without a check, which is why main sets it before tamsk_init.
void onMusicPlay(void* u, const char* p, int32_t loop) {
    static_cast<Host*>(u)->audio->musicPlay(p, loop != 0);
}
void onMusicStop(void* u, int32_t release) {
    static_cast<Host*>(u)->audio->musicStop(release != 0);
}
void onMusicPause(void* u) {
    static_cast<Host*>(u)->audio->musicPause();
}
void onMusicResume(void* u) {
    static_cast<Host*>(u)->audio->musicResume();
}
int32_t onEffectPlay(void* u, const char* p, int32_t loop) {
    return static_cast<Host*>(u)->audio->effectPlay(p, loop != 0);
}
void onEffectStop(void* u, int32_t id) {
    static_cast<Host*>(u)->audio->effectStop(id);
}
void onEffectStopAll(void* u) {
    static_cast<Host*>(u)->audio->effectStopAll();
}
void onEffectPauseAll(void* u) {
    static_cast<Host*>(u)->audio->effectPauseAll();
}
void onEffectResumeAll(void* u) {
    static_cast<Host*>(u)->audio->effectResumeAll();
}
void onAudioEnd(void* u) {
    static_cast<Host*>(u)->audio->close();
}

// Finger ids as the game expects them: the first finger down is 0, the next free small number after.
class FingerIds {
  public:
    struct Finger {
        int id;
        float x, y; // where the game last saw it
    };
    // Tries 0, 1, 2 and so on until no finger has the number. With 0 and 2 down, 0 is taken and 1
    // is free, so the new finger becomes 1. The break leaves before ++id could step past the free
    // number.
    int down(SDL_FingerID f, float x, float y) {
        int id = 0;
        for (bool taken = true; taken; ++id) {
            taken = false;
            for (auto& e : ids_)
                taken |= e.second.id == id;
            if (!taken)
                break;
        }
        ids_[f] = Finger{id, x, y};
        return id;
    }
    // The game's id of a finger that is down (-1 if none), its position now noted.
    int moved(SDL_FingerID f, float x, float y) {
        // A finger that came down in a bar, or while the exit question was up, was not added. Its
        // later moves and its release end here with -1, and nothing is sent for them.
        auto it = ids_.find(f);
        if (it == ids_.end())
            return -1;
        it->second.x = x;
        it->second.y = y;
        return it->second.id;
    }
    void up(SDL_FingerID f) { ids_.erase(f); }
    // Every finger down, forgotten: for letting go of them all.
    std::vector<Finger> takeAll() {
        // Once forgotten, fingers still on the glass give -1 in moved until they are lifted and
        // put down again, so no move can follow the cancel that the caller sends.
        std::vector<Finger> all;
        for (auto& e : ids_)
            all.push_back(e.second);
        ids_.clear();
        return all;
    }

  private:
    std::map<SDL_FingerID, Finger> ids_;
};

// Key bindings from the settings: SDL key to action. Names SDL does not know are reported and
// that action keeps its default keys.
std::map<SDL_Keycode, std::string> bindKeys(const desktop::Settings& s) {
    std::map<SDL_Keycode, std::string> keys;
    for (const auto& action : desktop::Settings::defaultKeys()) {
        auto it = s.keys.find(action.first);
        std::vector<std::string> names = it != s.keys.end() ? it->second : action.second;
        std::vector<SDL_Keycode> codes;
        for (const std::string& name : names) {
            const SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
            // One unknown name drops the whole list of its action: "Q | Foo" for up brings back W
            // and Up and does not keep Q. The break then skips the names that are left.
            if (k == SDLK_UNKNOWN) {
                std::fprintf(stderr,
                             "tamsk-play: settings: no key named '%s' (for %s); its default keys stay\n",
                             name.c_str(), action.first.c_str());
                codes.clear();
                for (const std::string& d : action.second)
                    codes.push_back(SDL_GetKeyFromName(d.c_str()));
                break;
            }
            codes.push_back(k);
        }
        // When two actions name the same key, the one later in the default table gets it: with up
        // and fire both on Space, Space fires.
        for (SDL_Keycode k : codes)
            keys[k] = action.first;
    }
    return keys;
}

std::string volumeText(const char* what, int v, bool muted) {
    return std::string(what) + " " + std::to_string(v) + "%" + (muted ? " (MUTED)" : "");
}

// Saves the game's own picture at its present size, without bars, notices or scaling. False when
// there is no framebuffer yet or the file cannot be written.
bool saveFrame(const std::string& path) {
    int32_t w = 0, h = 0, stride = 0;
    const uint8_t* px = tamsk_framebuffer(&w, &h, &stride);
    return px && hostcommon::writePng(path, w, h, px, stride);
}

void setIcon(SDL_Window* window, const std::string& res) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!hostcommon::readPng(res + "icons/tamsk-64.png", w, h, rgba))
        return;
    // The surface borrows the pixels of rgba, at 4 bytes a pixel, and must be freed before that
    // vector goes. SDL keeps a copy of its own for the window. A failed surface is null, which
    // SDL_FreeSurface accepts.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (s)
        SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
}

// The one %s takes SDL's error, or a sentence naming the driver that came up in place of a real
// display.
const char* kNoDisplay =
    "tamsk-play: no display to open a window on (%s).\n"
    "  Start it from a desktop session, or under a virtual display: xvfb-run ./tamsk play\n"
    "  Or run the headless demo: tamsk-run --frames 300 --screenshot 299:demo.png\n";

} // namespace

// The exit status is 0 after a normal run, 1 when the start failed or a screenshot or recording
// asked for could not be written, and 2 for a bad command line or events file.
int main(int argc, char** argv) {
    Host host;
    g_host = &host;
    Options& o = host.options;
    if (const int rc = parse(argc, argv, o))
        return rc == 1 ? 0 : 2;

    // Resources first: a broken install stops here, naming what is missing.
    if (o.resourceDir.empty())
        o.resourceDir = hostcommon::findResources(hostcommon::programDir());
    if (o.resourceDir.empty()) {
        std::fprintf(stderr,
                     "tamsk-play: no resource folder beside the program (looked in %s../share/tamsk/res and "
                     "%s../../res); give one with --res DIR\n",
                     hostcommon::programDir().c_str(), hostcommon::programDir().c_str());
        return 1;
    }
    // Later code puts names straight behind the folder, as setIcon does with "icons/tamsk-64.png",
    // so the slash has to be there.
    if (o.resourceDir.back() != '/')
        o.resourceDir += '/';
    const std::vector<std::string> missing = hostcommon::missingResources(o.resourceDir);
    if (!missing.empty()) {
        std::string list;
        for (const std::string& m : missing)
            list += (list.empty() ? "" : ", ") + m;
        std::fprintf(
            stderr,
            "tamsk-play: the resource folder %s is incomplete: missing %s (build it with ./tamsk build)\n",
            o.resourceDir.c_str(), list.c_str());
        return 1;
    }

    // Read before any window opens, so that a bad script ends the run with status 2 and nothing
    // has flashed up.
    EventScript events;
    if (!o.eventsPath.empty()) {
        std::string error;
        if (!events.load(o.eventsPath, &error)) {
            std::fprintf(stderr, "tamsk-play: %s\n", error.c_str());
            return 2;
        }
    }

    if (o.saveDir.empty())
        o.saveDir = desktop::dataDir();
    // The folder must exist before the write test can mean anything. A failure is not the end: the
    // game plays on without saving, takes no lock and logs to the terminal.
    const bool saveDirOk = desktop::makeDirs(o.saveDir) && desktop::canWriteIn(o.saveDir);
    if (!saveDirOk)
        std::fprintf(stderr, "tamsk-play: cannot write in %s: progress will not be saved\n",
                     o.saveDir.c_str());
    // One game at a time on a record: a second window that saved last would put its older progress
    // over the first's. (The lock goes with the process.)
    if (saveDirOk && desktop::holdFolder(o.saveDir) == desktop::kFolderBusy) {
        // A lock held by another process stops the start; where no lock can be taken at all, the
        // game runs without one. The descriptor is not kept in a variable, because nothing should
        // close it before the process ends.
        const std::string text = "Tamsk is already running: only one game at a time can play on the record in " +
                                 o.saveDir + ". Close the other one first.";
        std::fprintf(stderr, "tamsk-play: %s\n", text.c_str());
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Tamsk", text.c_str(), nullptr);
        return 1;
    }
    // Comes after the lock test. Earlier, a second start would move the log of the game that is
    // already running aside before finding out that it must stop.
    if (!o.logToTerminal && saveDirOk) {
        host.log = desktop::openRotatedLog(o.saveDir + "/tamsk-play.log");
        if (!host.log)
            std::fprintf(stderr, "tamsk-play: cannot open the log in %s; logging to the terminal\n",
                         o.saveDir.c_str());
    }
    if (!o.recordPath.empty()) {
        host.record = std::fopen(o.recordPath.c_str(), "w");
        if (!host.record) {
            std::fprintf(stderr, "tamsk-play: cannot write %s\n", o.recordPath.c_str());
            return 1;
        }
        // Line buffering leaves whole lines in the script if the run is killed. It has to be set
        // before the first write to the file.
        std::setvbuf(host.record, nullptr, _IOLBF, 0);
    }

    // Settings: the file's, then this run's options on top (saved only if the player changes them).
    desktop::SettingsFile settingsFile(o.settingsPath.empty() ? desktop::configDir() + "/settings.ini"
                                                              : o.settingsPath);
    std::string problem;
    desktop::Settings settings = settingsFile.load(&problem);
    const bool settingsDamaged = !problem.empty();
    if (settingsDamaged)
        std::fprintf(stderr, "tamsk-play: %s\n", problem.c_str());
    // Keeps the values of the file, while the options below change settings alone. At the end of
    // the run the two are compared to tell a change by the player from an option.
    desktop::Settings saved = settings;
    if (o.sizeGiven)
        settings.windowW = o.width, settings.windowH = o.height, settings.positioned = false;
    if (o.fullscreen >= 0)
        settings.fullscreen = o.fullscreen == 1;
    if (o.vsync >= 0)
        settings.vsync = o.vsync == 1;
    if (o.musicVolume >= 0)
        settings.musicVolume = o.musicVolume;
    if (o.effectsVolume >= 0)
        settings.effectsVolume = o.effectsVolume;
    std::map<SDL_Keycode, std::string> keys = bindKeys(settings);

    // Otherwise SDL would make mouse events from each touch as well, and one finger would reach
    // the game twice. The hints are set ahead of SDL_Init; the scale quality is read when a
    // texture is created, so it must come before the first one.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, kNoDisplay, SDL_GetError());
        return 1;
    }
    // SDL_Init can succeed with a driver that shows nothing. The game would then run with no
    // window to be seen, so these three are treated like having no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                   std::strcmp(driver, "evdev") == 0)) {
        std::fprintf(stderr, kNoDisplay,
                     (std::string("only the '") + driver + "' video driver answered").c_str());
        SDL_Quit();
        return 1;
    }
    // Started apart from the video part, so that a failure costs the gamepads and not the game.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "tamsk-play: no gamepad support (%s)\n", SDL_GetError());

    const int wx = settings.positioned ? settings.windowX : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int wy = settings.positioned ? settings.windowY : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    host.window = SDL_CreateWindow("Tamsk", wx, wy, settings.windowW, settings.windowH,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* sdlRenderer =
        host.window ? SDL_CreateRenderer(host.window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    // A machine without usable graphics acceleration still gets SDL's software renderer. With no
    // window neither is tried, and the check below reports both cases.
    if (!sdlRenderer && host.window)
        sdlRenderer = SDL_CreateRenderer(host.window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer) {
        std::fprintf(stderr, "tamsk-play: cannot open a window (%s)\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    setIcon(host.window, o.resourceDir);
    // The pacer still sets 30 frames a second; with vsync a frame also waits for the refresh
    // after it, so it never shows half over the one before.
    if (settings.vsync) {
        // Asked of a renderer that already works, so a refusal leaves it usable, just without
        // vsync. The log says which of the two happened.
        const bool on = SDL_RenderSetVSync(sdlRenderer, 1) == 0;
        if (host.log && on)
            std::fprintf(host.log, "tamsk-play: vsync on\n");
        else if (host.log)
            std::fprintf(host.log, "tamsk-play: vsync is not available here (%s)\n", SDL_GetError());
    }

    // The picture keeps the game's shape (800 x 480's, or that of --size) between bars unless
    // stretched, and the game draws at the size the picture takes in the window: each of the
    // window's pixels is one of the game's, sharp at any size and fullscreen. Sizes are the
    // window's real pixels (HiDPI screens give more pixels than points).
    int winW = settings.windowW, winH = settings.windowH, outW = winW, outH = winH;
    SDL_GetWindowSize(host.window, &winW, &winH);
    SDL_GetRendererOutputSize(sdlRenderer, &outW, &outH);
    const int shapeW = o.sizeGiven ? o.width : 800, shapeH = o.sizeGiven ? o.height : 480;
    // An output of 1600x900 and the shape 800x480 give a picture of 1500x900, with a bar of 50
    // pixels on the left and on the right.
    const desktop::Viewport first = desktop::fitViewport(outW, outH, shapeW, shapeH, o.stretch);
    // In a tiny window the fitted side can fall under 16; that side then starts at the shape's own
    // size and the drawing scales it down.
    int gameW = first.w >= 16 ? first.w : shapeW;
    int gameH = first.h >= 16 ? first.h : shapeH;
    // Must have the size of the game's framebuffer, because rows are copied into it one to one.
    // The RGBA32 format takes the bytes in the order red, green, blue, alpha on any machine.
    SDL_Texture* screen =
        SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, gameW, gameH);
    if (!screen) {
        std::fprintf(stderr, "tamsk-play: cannot make a %dx%d picture (%s)\n", gameW, gameH, SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // The picture replaces what lies under it, whatever its alpha bytes hold.
    SDL_SetTextureBlendMode(screen, SDL_BLENDMODE_NONE);
    uint32_t uploaded = 0; // the framebuffer serial whose picture the texture holds (0: none)
    // The output size changes with this, after gameW and gameH were chosen. The first pass of the
    // loop measures again and resizes the game if needed.
    if (settings.fullscreen)
        SDL_SetWindowFullscreen(host.window, SDL_WINDOW_FULLSCREEN_DESKTOP);

    // The audio is ready, and host.audio set, before the library starts, since its sound callbacks
    // can come from then on.
    DesktopAudio audio(o.resourceDir);
    audio.open();
    audio.setVolumes(settings.musicVolume, settings.effectsVolume, settings.muted);
    host.audio = &audio;

    // The braces zero the whole struct, so a field not set here is 0 or null. The two folder
    // strings point into the options, which live as long as main and are not changed after this.
    tamsk_config cfg{};
    cfg.abi_version = TAMSK_ABI_VERSION;
    cfg.width = gameW;
    cfg.height = gameH;
    cfg.resource_dir = o.resourceDir.c_str();
    cfg.writable_dir = o.saveDir.c_str();
    tamsk_host_callbacks& cb = cfg.host;
    cb.user = &host;
    cb.log = onLog;
    // Without --date the callback stays null rather than handing over a date of 0.
    cb.today = o.date ? onToday : nullptr;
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
    // Heads the script with the switches that a replay needs. The size is the picture's and not
    // the window's, since touches are recorded in the picture's pixels.
    if (host.record)
        std::fprintf(host.record, "# tamsk-play recording: --frames %ld --size %dx%d --date %ld%s%s%s\n",
                     o.frames, gameW, gameH, o.date, o.music ? "" : " --no-music", o.logo ? "" : " --no-logo",
                     o.moreGames ? "" : " --no-more-games");
    const int rc = tamsk_init(&cfg);
    if (rc != TAMSK_OK) {
        std::fprintf(stderr, "tamsk-play: the game library refused to start (%d)\n", rc);
        SDL_Quit();
        return 1;
    }
    // When both things are wrong, the save folder's warning is the one shown; the settings problem
    // has already gone to stderr.
    if (!saveDirOk)
        host.overlay.warnOnce("PROGRESS CANNOT BE SAVED: THE SAVE FOLDER CANNOT BE WRITTEN", SDL_GetTicks());
    else if (settingsDamaged)
        host.overlay.warnOnce("SETTINGS FILE DAMAGED: DEFAULTS USED", SDL_GetTicks());

    FingerIds fingers;
    hostcommon::TouchMapper mapper;
    hostcommon::PlayInput input;
    std::set<std::string> held; // actions whose key is down
    std::set<std::string> padHeld; // directions whose d-pad button is down (let go with the pad)
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    // A left press becomes either a touch the game holds (mouseFinger) or held fire (mouseFire).
    // The trigger and the A button have a flag each, so that letting go of one does not stop the
    // fire held by the other.
    bool mouseFinger = false, mouseFire = false, padFire = false, padFireA = false, padScopeHeld = false;
    float padX = 0, padY = 0;
    // minimised and unfocused are the causes, and backgrounded is what the game was last told.
    // setBackground compares them and speaks up at a change.
    bool minimised = false, unfocused = false, backgrounded = false, running = true;
    // The mouse pointer hides while the mouse rests (keys and pads play on without an arrow over
    // the scene) and comes back as it moves or clicks.
    Uint32 lastPointerUse = SDL_GetTicks();
    bool pointerShown = true;
    int status = 0;
    bool shotTaken = false;
    tamsk_controls controls{};
    controls.version = TAMSK_CONTROLS_VERSION;
    // No screen logged yet; the first pass with a log file then has something to compare with.
    int lastFlags = -1;
    int lastOutW = outW, lastOutH = outH;

    desktop::FramePacer pacer(SDL_GetPerformanceFrequency(), 30);
    pacer.start(SDL_GetPerformanceCounter());
    while (running) {
        SDL_GetWindowSize(host.window, &winW, &winH);
        SDL_GetRendererOutputSize(sdlRenderer, &outW, &outH);
        // Without a window manager the size can change with no event that would move SDL's own
        // viewport: set it to the whole output whenever the output changes.
        if (outW != lastOutW || outH != lastOutH) {
            SDL_RenderSetViewport(sdlRenderer, nullptr);
            lastOutW = outW;
            lastOutH = outH;
        }
        const desktop::Viewport view = desktop::fitViewport(outW, outH, shapeW, shapeH, o.stretch);
        const float kx = winW > 0 ? static_cast<float>(outW) / winW : 1.0f;
        const float ky = winH > 0 ? static_cast<float>(outH) / winH : 1.0f;
        // Window points become output pixels by kx and ky, and then game pixels. On a screen with
        // 1600 pixels for 800 points kx is 2, so point 100 is output pixel 200, and behind a bar
        // of 50 that lies 150 pixels into the picture.
        auto toGame = [&](float wx2, float wy2, float& gx, float& gy) {
            return desktop::toGame(view, gameW, gameH, wx2 * kx, wy2 * ky, gx, gy);
        };
        const Uint32 now = SDL_GetTicks();
        // A pad's held buttons and stick, let go (with everything else, or as the pad goes).
        auto letGoOfPad = [&] {
            padX = padY = 0;
            padFire = padFireA = false;
            padHeld.clear();
        };
        // The touches the game holds for us, let go of.
        auto releaseTouches = [&] {
            for (const hostcommon::TouchEvent& t : mapper.releaseAll())
                sendTouch(t.phase, t.id, t.x, t.y);
            for (const FingerIds::Finger& f : fingers.takeAll())
                sendTouch(TAMSK_TOUCH_CANCELLED, f.id, f.x, f.y);
            if (mouseFinger) {
                int mx = 0, my = 0;
                // A cancel needs a position, and no event brings one here, so the mouse is asked
                // where it is. Over a bar the place is clamped to the picture's edge.
                SDL_GetMouseState(&mx, &my);
                float gx = 0, gy = 0;
                toGame(static_cast<float>(mx), static_cast<float>(my), gx, gy);
                sendTouch(TAMSK_TOUCH_CANCELLED, 0, gx, gy);
            }
            mouseFinger = false;
        };
        // ... and what the keys, the mouse and the pads hold too.
        auto releaseAll = [&] {
            releaseTouches();
            mouseFire = false;
            // This is what releaseTouches alone leaves out. As long as the held actions stay
            // noted, the mapper presses their controls again on the next frame, which suits a
            // resize but not a game going to the background.
            held.clear();
            letGoOfPad();
        };
        auto changeVolume = [&](bool effects, int delta) {
            int& v = effects ? settings.effectsVolume : settings.musicVolume;
            // Stays within 0 to 100: 98 and a step of 5 gives 100, 3 and a step of -5 gives 0. v
            // refers into settings, so the new value is also what gets saved at the end, and a
            // change of either volume ends the muting.
            v = v + delta < 0 ? 0 : v + delta > 100 ? 100 : v + delta;
            settings.muted = false;
            audio.setVolumes(settings.musicVolume, settings.effectsVolume, settings.muted);
            host.overlay.notice(volumeText(effects ? "EFFECTS" : "MUSIC", v, false), now);
        };
        auto toggleFullscreen = [&] {
            // The window's own size is kept to come back to (and to save), whatever size
            // changes the screen's reports on the way.
            if (!settings.fullscreen)
                SDL_GetWindowSize(host.window, &settings.windowW, &settings.windowH);
            // The flag flips before SDL is asked, so that the size and move events which going
            // fullscreen causes are already ignored further down and do not replace the window's
            // own place.
            settings.fullscreen = !settings.fullscreen;
            SDL_SetWindowFullscreen(host.window, settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            if (!settings.fullscreen)
                SDL_SetWindowSize(host.window, settings.windowW, settings.windowH);
        };
        auto setBackground = [&](bool hidden) {
            // Called on each pass, so without this test the game would be told the same thing 30
            // times a second.
            if (hidden == backgrounded)
                return;
            backgrounded = hidden;
            if (hidden) {
                // The touches are cancelled while the game is still in the foreground, and the
                // recording gets them ahead of its "background" line, in the same order.
                releaseAll();
                tamsk_background();
                recordLine("background");
            } else {
                tamsk_foreground();
                recordLine("foreground");
            }
        };

        // The picture's place in the window has another size: the game draws at it from this
        // frame on. Its touches are let go first (the game would let go of them: their next
        // positions are in other pixels); keys and buttons still held press again at the new
        // places with the next frame's input.
        if (!minimised && view.w >= 16 && view.h >= 16 && view.w <= TAMSK_MAX_WINDOW_SIDE &&
            view.h <= TAMSK_MAX_WINDOW_SIDE && (view.w != gameW || view.h != gameH)) {
            SDL_Texture* next = SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                                  view.w, view.h);
            // A picture larger than the renderer takes stays at the size it has, scaled.
            if (next) {
                releaseTouches();
                // gameW, gameH and the texture change together, and only once the library has
                // agreed. Were they to differ from the framebuffer, the upload below would be
                // skipped and the picture would stand still.
                if (tamsk_resize(view.w, view.h) == TAMSK_OK) {
                    SDL_DestroyTexture(screen);
                    screen = next;
                    SDL_SetTextureBlendMode(screen, SDL_BLENDMODE_NONE);
                    gameW = view.w;
                    gameH = view.h;
                    // The new texture holds nothing yet, so the next upload has to be the whole
                    // picture.
                    uploaded = 0;
                    recordLine("size " + std::to_string(gameW) + " " + std::to_string(gameH));
                    // The controls' places, in the new pixels, for this frame's keys already.
                    if (tamsk_controls_query(&controls) != TAMSK_OK)
                        controls.flags = 0;
                } else {
                    SDL_DestroyTexture(next);
                }
            }
        }

        events.push(host.frame, SDL_GetWindowID(host.window));
        // These last for one frame and are cleared before the events are read. Stick and fire need
        // no reset, as they are worked out afresh from the held state after the events.
        input.scopePressed = input.confirmPressed = input.reloadPressed = false;
        input.zoomSteps = 0;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                // The rest of the queue is still read; the test after it then leaves the loop
                // without running another game frame.
                running = false;
                break;
            case SDL_MOUSEBUTTONDOWN: {
                lastPointerUse = now;
                // This id marks mouse events that SDL made from a touch. The finger events bring
                // the same touch, so these are dropped.
                if (e.button.which == SDL_TOUCH_MOUSEID)
                    break;
                float gx = 0, gy = 0;
                const bool inside =
                    toGame(static_cast<float>(e.button.x), static_cast<float>(e.button.y), gx, gy);
                // Noted before any of the exits below, so the mapper knows the pointer's place
                // even when the press itself leads to nothing. Over a bar the place counts as not
                // known.
                input.pointerKnown = inside;
                input.pointerX = gx;
                input.pointerY = gy;
                if (host.exitAsked) {
                    // Stands before the bar test, so a click beside the picture answers as well.
                    // The click is used up and does not reach the game.
                    answerExit(host, false);
                    break;
                }
                if (!inside)
                    break;
                if (e.button.button == SDL_BUTTON_LEFT) {
                    // Judged by the controls as they were after the last frame. A press that fires
                    // sends no touch here; it counts as held fire and goes through the mapper.
                    // Other presses begin touch 0, unless the mouse already holds it.
                    if (hostcommon::TouchMapper::clickFires(controls, gx, gy)) {
                        mouseFire = true;
                    } else if (!mouseFinger) {
                        mouseFinger = true;
                        sendTouch(TAMSK_TOUCH_BEGAN, 0, gx, gy);
                    }
                } else if (e.button.button == SDL_BUTTON_RIGHT) {
                    input.scopePressed = true;
                }
                break;
            }
            case SDL_MOUSEMOTION: {
                lastPointerUse = now;
                if (e.motion.which == SDL_TOUCH_MOUSEID)
                    break;
                float gx = 0, gy = 0;
                input.pointerKnown =
                    toGame(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), gx, gy);
                input.pointerX = gx;
                input.pointerY = gy;
                if (mouseFinger)
                    sendTouch(TAMSK_TOUCH_MOVED, 0, gx, gy);
                break;
            }
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                if (mouseFire)
                    mouseFire = false;
                if (mouseFinger) {
                    float gx = 0, gy = 0;
                    // The result is not looked at, on purpose: a touch that began has to end, even
                    // when the button is let go over a bar.
                    toGame(static_cast<float>(e.button.x), static_cast<float>(e.button.y), gx, gy);
                    mouseFinger = false;
                    sendTouch(TAMSK_TOUCH_ENDED, 0, gx, gy);
                }
                break;
            case SDL_MOUSEWHEEL: {
                lastPointerUse = now;
                // With natural scrolling SDL reports the wheel reversed. Turning the sign back
                // makes the same turn of the wheel zoom the same way on each system.
                const int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                input.zoomSteps += y;
                break;
            }
            case SDL_FINGERDOWN: {
                if (host.exitAsked) {
                    // A touch anywhere keeps playing, and since it is not added to fingers,
                    // lifting it sends nothing either.
                    answerExit(host, false);
                    break;
                }
                float gx = 0, gy = 0;
                // SDL gives finger positions as parts of the window from 0 to 1: 0.5 in a window
                // 800 points wide is point 400, the unit toGame expects.
                if (!toGame(e.tfinger.x * winW, e.tfinger.y * winH, gx, gy))
                    break;
                sendTouch(TAMSK_TOUCH_BEGAN, fingers.down(e.tfinger.fingerId, gx, gy), gx, gy);
                break;
            }
            case SDL_FINGERMOTION: {
                float gx = 0, gy = 0;
                toGame(e.tfinger.x * winW, e.tfinger.y * winH, gx, gy);
                const int id = fingers.moved(e.tfinger.fingerId, gx, gy);
                if (id >= 0)
                    sendTouch(TAMSK_TOUCH_MOVED, id, gx, gy);
                break;
            }
            case SDL_FINGERUP: {
                float gx = 0, gy = 0;
                toGame(e.tfinger.x * winW, e.tfinger.y * winH, gx, gy);
                // Looks up the id while the finger is still known. Calling up first would lose the
                // id that the ended touch needs.
                const int id = fingers.moved(e.tfinger.fingerId, gx, gy);
                if (id >= 0)
                    sendTouch(TAMSK_TOUCH_ENDED, id, gx, gy);
                fingers.up(e.tfinger.fingerId);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                const SDL_Keycode sym = e.key.keysym.sym;
                const Uint16 mod = e.key.keysym.mod;
                // While the question is up a press only answers it; a release still lets go of
                // a key held from before (else it would stay held after the answer).
                if (host.exitAsked && down) {
                    // These keys are fixed and do not follow the player's bindings, so the
                    // question can be answered whatever the settings say. Other keys are swallowed
                    // and the question stays.
                    if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_y)
                        answerExit(host, true);
                    else if (sym == SDLK_ESCAPE || sym == SDLK_n || sym == SDLK_BACKSPACE)
                        answerExit(host, false);
                    break;
                }
                // Tested before the bindings, where Enter is confirm by default. A repeat is
                // swallowed without acting, or holding the keys would switch back and forth.
                if (down && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
                    if (!e.key.repeat)
                        toggleFullscreen();
                    break;
                }
                // The back key, and the menu key below, go to the game by their own key codes and
                // need no line in the settings file.
                if (down && sym == SDLK_AC_BACK) {
                    sendKey(TAMSK_KEY_BACK);
                    break;
                }
                if (down && sym == SDLK_MENU) {
                    sendKey(TAMSK_KEY_MENU);
                    break;
                }
                auto it = keys.find(sym);
                if (it == keys.end())
                    break;
                const std::string& action = it->second;
                // The five actions that last as long as their key is down. Here they are just
                // noted; the stick and the trigger are made from them after the queue is empty.
                // Repeats do no harm, as a set holds a name once.
                if (action == "up" || action == "down" || action == "left" || action == "right" ||
                    action == "fire") {
                    if (down)
                        held.insert(action);
                    else
                        held.erase(action);
                    break;
                }
                if (!down || e.key.repeat) {
                    // Volume keys repeat while held; nothing else does.
                    if (down && (action == "volume_down" || action == "volume_up"))
                        changeVolume((mod & KMOD_SHIFT) != 0, action == "volume_up" ? 5 : -5);
                    break;
                }
                // Scope, confirm and reload raise a flag that the mapper reads on this pass, while
                // back and menu go to the game at once.
                if (action == "scope")
                    input.scopePressed = true;
                else if (action == "confirm")
                    input.confirmPressed = true;
                else if (action == "reload")
                    input.reloadPressed = true;
                else if (action == "back")
                    sendKey(TAMSK_KEY_BACK);
                else if (action == "menu")
                    sendKey(TAMSK_KEY_MENU);
                else if (action == "fullscreen")
                    toggleFullscreen();
                else if (action == "volume_down" || action == "volume_up")
                    changeVolume((mod & KMOD_SHIFT) != 0, action == "volume_up" ? 5 : -5);
                else if (action == "mute") {
                    // The volumes keep their values, so ending the muting brings back the same
                    // loudness.
                    settings.muted = !settings.muted;
                    audio.setVolumes(settings.musicVolume, settings.effectsVolume, settings.muted);
                    host.overlay.notice(settings.muted ? "SOUND MUTED" : "SOUND ON", now);
                } else if (action == "screenshot") {
                    const std::string dir = desktop::picturesDir();
                    const std::string path = desktop::screenshotPath(dir, std::time(nullptr));
                    if (desktop::makeDirs(dir) && saveFrame(path)) {
                        std::printf("tamsk-play: screenshot %s\n", path.c_str());
                        host.overlay.notice("SCREENSHOT SAVED IN " + dir, now, 2500);
                    } else {
                        std::fprintf(stderr, "tamsk-play: cannot save a screenshot as %s\n", path.c_str());
                        host.overlay.notice("SCREENSHOT NOT SAVED: CANNOT WRITE " + dir, now, 3000);
                    }
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // For an added pad "which" is a device index, but for a removed one it is an
                // instance id. The map is therefore keyed by the instance id, asked from the
                // opened pad.
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                    pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                    host.overlay.notice(std::string("GAMEPAD: ") + (SDL_GameControllerName(pad)
                                                                        ? SDL_GameControllerName(pad)
                                                                        : "CONNECTED"),
                                        now);
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // What it held is let go: its releases will never come.
                letGoOfPad();
                // The stick and button state is shared by all pads, so the call above lets go for
                // the others too, until their next event. A pad that was not opened here is not in
                // the map and is passed over.
                if (auto it = pads.find(e.cdevice.which); it != pads.end()) {
                    SDL_GameControllerClose(it->second);
                    pads.erase(it);
                    host.overlay.notice("GAMEPAD REMOVED", now);
                }
                break;
            case SDL_CONTROLLERAXISMOTION: {
                const float v = e.caxis.value / 32767.0f;
                const float dead = 0.25f;
                // Cuts out the middle quarter and stretches the rest, so that the stick starts
                // from 0 at the edge of the dead zone without a jump: 0.2 gives 0, 0.5 gives 0.25
                // / 0.75 = 0.33, and 1 gives 1.
                auto shaped = [&](float a) {
                    return a > dead ? (a - dead) / (1 - dead) : a < -dead ? (a + dead) / (1 - dead) : 0.0f;
                };
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                    padX = shaped(v);
                else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                    padY = shaped(v);
                else if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                    padFire = v > 0.5f;
                else if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) {
                    // One scope toggle per pull of the trigger.
                    if (v > 0.5f && !padScopeHeld)
                        input.scopePressed = true;
                    // Axis events keep coming while the trigger moves. The next toggle needs it to
                    // have come back to half or less first.
                    padScopeHeld = v > 0.5f;
                }
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                if (host.exitAsked && down) { // as with keys: a release still lets go
                    if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A)
                        answerExit(host, true);
                    else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B ||
                             e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK)
                        answerExit(host, false);
                    break;
                }
                switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                    // A is held fire and a confirm press at once; the mapper gets both, together
                    // with the controls of the present screen.
                    padFireA = down;
                    if (down)
                        input.confirmPressed = true;
                    break;
                case SDL_CONTROLLER_BUTTON_B:
                    if (down)
                        sendKey(TAMSK_KEY_BACK);
                    break;
                case SDL_CONTROLLER_BUTTON_START:
                    if (down)
                        sendKey(TAMSK_KEY_MENU);
                    break;
                case SDL_CONTROLLER_BUTTON_X:
                case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
                    if (down)
                        input.scopePressed = true;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    // insert and erase return different types, and the casts to void let both
                    // stand in one conditional.
                    down ? (void)padHeld.insert("up") : (void)padHeld.erase("up");
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    down ? (void)padHeld.insert("down") : (void)padHeld.erase("down");
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    down ? (void)padHeld.insert("left") : (void)padHeld.erase("left");
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    down ? (void)padHeld.insert("right") : (void)padHeld.erase("right");
                    break;
                default:
                    break;
                }
                break;
            }
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    unfocused = false;
                    // With --keep-running the loss of focus does not pause the game, so it is told
                    // of the focus through its own entry point. Otherwise the change goes through
                    // setBackground.
                    if (o.keepRunning) {
                        Java_com_mossgate_sound_GameJniSound_handleOnWindowFocusChanged(nullptr, nullptr, 1);
                        recordLine("focus 1");
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (o.keepRunning) {
                        // The game goes on, but what is held is let go: its release may never come
                        // (the button let go over another window), and the mouse would drag on.
                        releaseAll();
                        Java_com_mossgate_sound_GameJniSound_handleOnWindowFocusChanged(nullptr, nullptr, 0);
                        recordLine("focus 0");
                    } else {
                        // Just noted. setBackground acts after the whole queue is read, so a loss
                        // and a gain within one pass do not reach the game at all.
                        unfocused = true;
                    }
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimised = false;
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    // Places reported in fullscreen are the screen's and not the window's. After
                    // the first real move the settings file holds X,Y in place of "centred".
                    if (!settings.fullscreen) {
                        settings.positioned = true;
                        settings.windowX = e.window.data1;
                        settings.windowY = e.window.data2;
                    }
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // A maximised or fullscreen size is not the one to come back to. The window's
                    // flags are asked as well, because the window system can maximise it without a
                    // word to settings.
                    if (!settings.fullscreen && !(SDL_GetWindowFlags(host.window) &
                                                  (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN_DESKTOP))) {
                        settings.windowW = e.window.data1;
                        settings.windowH = e.window.data2;
                    }
                    break;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                uploaded = 0; // textures may have lost their pixels
                break;
            }
        }
        if (!running)
            break;
        // Either cause is enough to pause, and both must be gone before the game goes on.
        setBackground(minimised || unfocused);
        // While the game is paused or asks its question a click is useful, so the pointer stays.
        // The unsigned difference is still right when SDL's millisecond counter wraps around to 0.
        const bool showPointer = backgrounded || host.exitAsked || now - lastPointerUse < kPointerRestMs;
        if (showPointer != pointerShown) {
            SDL_ShowCursor(showPointer ? SDL_ENABLE : SDL_DISABLE);
            pointerShown = showPointer;
            if (host.log)
                std::fprintf(host.log, "tamsk-play: mouse pointer %s\n", showPointer ? "shown" : "hidden (the mouse rests)");
        }

        // Held keys and the pad become the stick and the trigger.
        auto steers = [&](const char* way) { return held.count(way) || padHeld.count(way); };
        // Keys and d-pad add a full step to the stick, and the sum is cut to -1 to 1: 0.5 with
        // "right" held gives 1.5 and so 1, and left with right cancel out. Up is negative, as on
        // SDL's stick axes.
        float sx = padX, sy = padY;
        if (steers("left"))
            sx -= 1;
        if (steers("right"))
            sx += 1;
        if (steers("up"))
            sy -= 1;
        if (steers("down"))
            sy += 1;
        input.stickX = sx < -1 ? -1 : sx > 1 ? 1 : sx;
        input.stickY = sy < -1 ? -1 : sy > 1 ? 1 : sy;
        input.fireHeld = held.count("fire") || mouseFire || padFire || padFireA;
        // While the mouse holds a touch in the game, presses and wheel steps of this frame are
        // dropped, not kept for later. Stick and fire are left as they are.
        if (mouseFinger)
            input.scopePressed = input.confirmPressed = input.reloadPressed = false, input.zoomSteps = 0;
        // While the game is paused or asks its question, held input makes no touches. The frame
        // below still runs in both cases.
        if (!backgrounded && !host.exitAsked)
            for (const hostcommon::TouchEvent& t : mapper.update(controls, input, gameW, gameH))
                sendTouch(t.phase, t.id, t.x, t.y);

        // By now the touches of the events and of the mapper have been sent, so this frame is the
        // first to see them.
        const int32_t frameResult = tamsk_frame();
        // From here the count includes the frame just made. The frame numbered 0 leaves it at 1,
        // which is why the screenshot test below uses host.frame - 1.
        ++host.frame;
        // The answer serves the next pass, for its clicks and for the mapper. If the query fails,
        // the flags are cleared so that they do not go on describing an earlier screen.
        if (tamsk_controls_query(&controls) != TAMSK_OK)
            controls.flags = 0;
        // State and flags are packed into one number, so that a single comparison tells whether
        // the screen changed and the log needs a line.
        if (controls.state * 256 + controls.flags != lastFlags && host.log) {
            std::fprintf(host.log, "tamsk-play: screen %d%s%s%s\n", controls.state,
                         controls.flags & TAMSK_CONTROLS_LEVEL ? ", level" : "",
                         controls.flags & TAMSK_CONTROLS_SCOPED ? ", scoped" : "",
                         controls.flags & TAMSK_CONTROLS_DEFAULT ? ", default button" : "");
            lastFlags = controls.state * 256 + controls.flags;
        }
        // The pass is still finished, so the last picture is drawn and can be taken as a
        // screenshot; the loop ends at its own test.
        if (frameResult != TAMSK_OK || tamsk_quit_requested())
            running = false;

        int32_t fw = 0, fh = 0, stride = 0;
        const uint8_t* pixels = tamsk_framebuffer(&fw, &fh, &stride);
        // A screen at rest repeats its picture: the texture already holds it. Otherwise only the
        // rows that changed since the picture it holds go up (a moving scope: all of them).
        const uint32_t serial = tamsk_framebuffer_serial();
        // The sizes must agree, since the rows are copied without scaling into a texture of gameW
        // by gameH. A serial of 0 is uploaded each time, because "uploaded" uses 0 for an empty
        // texture.
        if (pixels && fw == gameW && fh == gameH && (serial != uploaded || serial == 0)) {
            int32_t top = 0, bottom = fh;
            // Asks which rows differ from the picture with the serial in "uploaded", so that
            // variable must name what the texture really holds. The whole height is set beforehand
            // as the range.
            tamsk_framebuffer_rows(uploaded, &top, &bottom);
            if (top < bottom) {
                // With top 100, bottom 140 and a stride of 3200 bytes, 40 rows go up, starting at
                // byte 320000.
                const SDL_Rect rows{0, top, fw, bottom - top};
                SDL_UpdateTexture(screen, &rows, pixels + static_cast<size_t>(top) * stride, stride);
            }
            // Also set when no row differed, so that the same picture is not asked about again.
            uploaded = serial;
        }
        // Only the bars need painting: the picture covers the rest.
        SDL_SetRenderDrawBlendMode(sdlRenderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdlRenderer, 0, 0, 0, 255);
        // The fitted picture touches two opposite edges, so there are bars at the sides or above
        // and below, not both. The second bar takes whatever is left: at 1600 wide with x 50 and w
        // 1500 it starts at 1550 and is 50 wide.
        if (view.x > 0) {
            const SDL_Rect bars[2] = {{0, 0, view.x, outH},
                                      {view.x + view.w, 0, outW - view.x - view.w, outH}};
            SDL_RenderFillRects(sdlRenderer, bars, 2);
        } else if (view.y > 0) {
            const SDL_Rect bars[2] = {{0, 0, outW, view.y},
                                      {0, view.y + view.h, outW, outH - view.y - view.h}};
            SDL_RenderFillRects(sdlRenderer, bars, 2);
        }
        // Texture and place normally have the same size; when a resize was refused, SDL scales the
        // old size into the new place.
        const SDL_Rect dst{view.x, view.y, view.w, view.h};
        SDL_RenderCopy(sdlRenderer, screen, nullptr, &dst);
        host.overlay.draw(sdlRenderer, outW, outH, SDL_GetTicks());
        if (backgrounded && !minimised) {
            SDL_SetRenderDrawColor(sdlRenderer, 250, 250, 250, 255);
            // The letters grow with the window: a height of 480 gives cells of 4 pixels, and 200
            // would give 1 and is raised to 2.
            const int cell = outH / 120 > 2 ? outH / 120 : 2;
            const std::string text = "PAUSED: CLICK TO GO ON";
            Overlay::drawText(sdlRenderer, text, (outW - Overlay::textWidth(text, cell)) / 2,
                              outH / 2 - cell * 2, cell);
        }
        // --screenshot is what the window shows (bars, scaling and all), read back before presenting.
        const bool wantShot = !o.screenshot.empty() && !shotTaken &&
                              ((o.shotFrame >= 0 && host.frame - 1 == o.shotFrame) ||
                               (o.shotFrame < 0 && o.frames >= 0 && host.frame >= o.frames));
        // With a frame number N this is the pass that made frame N. Without one it is the last
        // pass of --frames: for 300 the one where the count reaches 300. With neither, the picture
        // is saved after the loop.
        if (wantShot) {
            std::vector<uint8_t> shot(static_cast<size_t>(outW) * outH * 4);
            shotTaken = SDL_RenderReadPixels(sdlRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot.data(),
                                             outW * 4) == 0 &&
                        hostcommon::writePng(o.screenshot, outW, outH, shot.data(), outW * 4);
            if (shotTaken)
                std::printf("tamsk-play: wrote %s\n", o.screenshot.c_str());
            else
                std::fprintf(stderr, "tamsk-play: cannot write %s (%s)\n", o.screenshot.c_str(),
                             SDL_GetError());
            // Emptying the name keeps the block after the loop from trying again, or from saying
            // that the frame was never reached. The failure lives on in the exit status.
            if (!shotTaken)
                o.screenshot.clear(), status = 1;
        }
        // A minimised window shows nothing (and with vsync some systems would hold the frame).
        if (!minimised)
            SDL_RenderPresent(sdlRenderer);
        // Leaves before the sleep, as no further frame has to be kept in step.
        if (o.frames >= 0 && host.frame >= o.frames)
            break;
        // Asleep until the deadline: the steady clock's sleep wakes within a fraction of a
        // millisecond, and the deadline, not the wake, sets the pace (no core spun meanwhile).
        const uint64_t wait = pacer.frameDone(SDL_GetPerformanceCounter());
        if (wait > 0)
            std::this_thread::sleep_for(std::chrono::nanoseconds(
                static_cast<int64_t>(static_cast<double>(wait) * 1e9 / static_cast<double>(SDL_GetPerformanceFrequency()))));
    }

    // Reached with a name still set when the run ended before its screenshot was due. Without a
    // frame number the game's last picture is saved, and as nothing is read from the window, bars
    // and notices are not in it.
    if (!o.screenshot.empty() && !shotTaken) {
        if (o.shotFrame < 0) {
            shotTaken = saveFrame(o.screenshot);
            if (shotTaken)
                std::printf("tamsk-play: wrote %s\n", o.screenshot.c_str());
            else
                std::fprintf(stderr, "tamsk-play: cannot write %s\n", o.screenshot.c_str());
        } else if (!shotTaken) {
            // Another frame is not saved in place of the one asked for; the run reports it and
            // ends with status 1.
            std::fprintf(stderr,
                         "tamsk-play: frame %ld for %s was never reached (the run ended at frame %ld)\n",
                         o.shotFrame, o.screenshot.c_str(), host.frame);
        }
        if (!shotTaken)
            status = 1;
    }
    // Sent while the library still runs and the recording is open, so that both see the mapper's
    // touches end.
    for (const hostcommon::TouchEvent& t : mapper.releaseAll())
        sendTouch(t.phase, t.id, t.x, t.y);
    // Sound and log are closed further down, because the library may use its callbacks until this
    // returns.
    tamsk_shutdown();

    // Settings: written only when the player changed one during the run (or the file was damaged).
    desktop::Settings toSave = settings;
    // An option's value that is still in place was not the player's doing, so the file's value
    // goes back. Started with --size 1000x600 over a stored 800x480, an untouched window saves
    // 800x480, and one dragged to 1100x700 saves that.
    if (o.sizeGiven && toSave.windowW == o.width && toSave.windowH == o.height) {
        toSave.windowW = saved.windowW;
        toSave.windowH = saved.windowH;
    }
    // If the player switched during the run, the value differs from the option and is kept as a
    // choice of their own.
    if (o.fullscreen >= 0 && toSave.fullscreen == (o.fullscreen == 1))
        toSave.fullscreen = saved.fullscreen;
    // Needs no comparison, since nothing in the loop changes vsync.
    if (o.vsync >= 0)
        toSave.vsync = saved.vsync;
    if (o.musicVolume >= 0 && toSave.musicVolume == o.musicVolume)
        toSave.musicVolume = saved.musicVolume;
    if (o.effectsVolume >= 0 && toSave.effectsVolume == o.effectsVolume)
        toSave.effectsVolume = saved.effectsVolume;
    // A damaged file is replaced even when the settings did not change, so that the next start
    // does not warn again.
    if (toSave != saved || settingsDamaged) {
        std::string error;
        if (!settingsFile.save(toSave, &error))
            std::fprintf(stderr, "tamsk-play: %s\n", error.c_str());
    }

    // The last lines may reach the disk only at the close. If that fails the script is incomplete,
    // so the run ends with status 1.
    if (host.record && std::fclose(host.record) != 0) {
        std::fprintf(stderr, "tamsk-play: cannot write %s\n", o.recordPath.c_str());
        status = 1;
    }
    // A closed file must not be written to: with null here recordLine does nothing, and onLog goes
    // to stderr once the log is null as well.
    host.record = nullptr;
    if (host.log)
        std::fclose(host.log);
    host.log = nullptr;
    audio.close();
    for (auto& p : pads)
        SDL_GameControllerClose(p.second);
    // Torn down in the reverse of the order of creation, as the texture belongs to the renderer
    // and the renderer to the window. The pads are closed above while SDL still runs.
    SDL_DestroyTexture(screen);
    SDL_DestroyRenderer(sdlRenderer);
    SDL_DestroyWindow(host.window);
    SDL_Quit();
    return status;
}
