// EventScript.cpp: parses the event lines into SDL events once, then replays them by frame.
#include "hosts/desktop/EventScript.h"

#include <fstream>
#include <sstream>

#include "hosts/common/HostArgs.h"

namespace {

// Turns a text script into ready-made SDL events and feeds them to SDL's queue as their frames
// come up. load() strips comments, splits each line into words, builds the events and files them
// in events_ under their frame number. push() then copies out the events of one frame and fills in
// what is known only at run time: the time, the window and the window's size. It leaves events_
// unchanged, so pushing the same frame twice sends its events twice. load() has to run first, and
// it stops at the first line it cannot read, keeping the events of the lines before it.
SDL_Event keyEvent(SDL_Keycode key, bool down, Uint16 mod) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event buttonEvent(bool down, int x, int y, Uint8 button) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Marks a single click; two scripted clicks in quick succession are not joined into a double
    // click.
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

} // namespace

bool EventScript::load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error)
            *error = "cannot read " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so error messages give the line as
        // an editor shows it.
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        // Returns false so that a caller can report and leave load() in one statement. The message
        // reads like "path:12: why".
        auto fail = [&](const char* why) {
            if (error)
                *error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        long frame = 0, x = 0, y = 0, f = 0;
        if (w.size() < 2 || !hostcommon::parseLong(w[0], 0, 100000000, frame))
            return fail("a line starts with its frame");
        const std::string& what = w[1];
        if (what == "key" && w.size() >= 3) {
            // "Keypad Enter" and the like: the name runs until a word the line knows.
            size_t k = 3;
            // The first word is always part of the name, so "key down" means the Down arrow. For
            // "5 key Keypad Enter down" the name starts as "Keypad", gains " Enter" and stops at
            // "down". The stop words match in lower case only, so "Left Shift" stays whole.
            std::string name = w[2];
            while (k < w.size() && w[k] != "down" && w[k] != "up" && w[k] != "shift" && w[k] != "alt" &&
                   w[k] != "ctrl")
                name += " " + w[k++];
            const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
            if (key == SDLK_UNKNOWN)
                return fail("no key of that name");
            int edge = 0; // 0 press, 1 down, 2 up
            Uint16 mod = KMOD_NONE;
            for (; k < w.size(); ++k) {
                if (w[k] == "down")
                    edge = 1;
                else if (w[k] == "up")
                    edge = 2;
                else if (w[k] == "shift")
                    mod |= KMOD_LSHIFT;
                else if (w[k] == "alt")
                    mod |= KMOD_LALT;
                else if (w[k] == "ctrl")
                    mod |= KMOD_LCTRL;
            }
            // A plain press (edge 0) passes both tests: at frame 5 it gives a key down at 5 and a
            // key up at 6. With "down" or "up" only one of the two is filed, on the frame given.
            if (edge != 2)
                events_.emplace(frame, keyEvent(key, true, mod));
            if (edge != 1)
                events_.emplace(edge == 0 ? frame + 1 : frame, keyEvent(key, false, mod));
        } else if (what == "click" && (w.size() == 4 || w.size() == 5) &&
                   hostcommon::parseLong(w[2], -100000, 100000, x) &&
                   hostcommon::parseLong(w[3], -100000, 100000, y)) {
            const Uint8 button = w.size() == 5 && w[4] == "right" ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
            events_.emplace(frame, buttonEvent(true, int(x), int(y), button));
            // The release waits for the next frame so that the button is held for one frame.
            // lastFrame() therefore counts it too.
            events_.emplace(frame + 1, buttonEvent(false, int(x), int(y), button));
        } else if (what == "mouse" && (w.size() == 5 || w.size() == 6) &&
                   hostcommon::parseLong(w[3], -100000, 100000, x) &&
                   hostcommon::parseLong(w[4], -100000, 100000, y)) {
            const Uint8 button = w.size() == 6 && w[5] == "right" ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
            if (w[2] == "down" || w[2] == "up") {
                events_.emplace(frame, buttonEvent(w[2] == "down", int(x), int(y), button));
            } else if (w[2] == "move") {
                SDL_Event e{};
                e.type = SDL_MOUSEMOTION;
                // Only the position is filled in; a button word after a move has no effect.
                e.motion.x = int(x);
                e.motion.y = int(y);
                events_.emplace(frame, e);
            } else {
                return fail("mouse down, up or move");
            }
        } else if (what == "wheel" && w.size() == 3 && hostcommon::parseLong(w[2], -100, 100, x)) {
            SDL_Event e{};
            e.type = SDL_MOUSEWHEEL;
            // x holds the notches here, not a coordinate.
            e.wheel.y = int(x);
            e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            events_.emplace(frame, e);
        } else if (what == "finger" && w.size() == 6 && (w[2] == "down" || w[2] == "move" || w[2] == "up") &&
                   hostcommon::parseLong(w[3], 0, 99, f) && hostcommon::parseLong(w[4], -100000, 100000, x) &&
                   hostcommon::parseLong(w[5], -100000, 100000, y)) {
            // In window points here; SDL's fingers go from 0 to 1 across the window (see push).
            SDL_Event e{};
            e.type = w[2] == "down" ? SDL_FINGERDOWN : w[2] == "move" ? SDL_FINGERMOTION : SDL_FINGERUP;
            // All scripted fingers share one touch device and are told apart by fingerId.
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = f;
            e.tfinger.x = static_cast<float>(x);
            e.tfinger.y = static_cast<float>(y);
            events_.emplace(frame, e);
        } else if (what == "pad" && w.size() == 3 && w[2] == "removed") {
            SDL_Event e{};
            e.type = SDL_CONTROLLERDEVICEREMOVED;
            events_.emplace(frame, e);
        } else if (what == "pad" && w.size() == 4 && (w[3] == "down" || w[3] == "up")) {
            // SDL names the directions "dpup", "dpdown" and so on, so the script's short words get
            // the prefix. The temporary string lives until the end of this full expression, long
            // enough for the lookup.
            const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(
                w[2] == "up" || w[2] == "down" || w[2] == "left" || w[2] == "right" ? ("dp" + w[2]).c_str()
                                                                                    : w[2].c_str());
            if (button == SDL_CONTROLLER_BUTTON_INVALID)
                return fail("no gamepad button of that name");
            SDL_Event e{};
            e.type = w[3] == "down" ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
            e.cbutton.button = static_cast<Uint8>(button);
            e.cbutton.state = w[3] == "down" ? SDL_PRESSED : SDL_RELEASED;
            events_.emplace(frame, e);
        } else if (what == "padaxis" && w.size() == 4 && hostcommon::parseLong(w[3], -32768, 32767, x)) {
            const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(w[2].c_str());
            if (axis == SDL_CONTROLLER_AXIS_INVALID)
                return fail("no gamepad axis of that name");
            SDL_Event e{};
            e.type = SDL_CONTROLLERAXISMOTION;
            e.caxis.axis = static_cast<Uint8>(axis);
            // The bounds given to parseLong are those of Sint16, so the cast loses nothing.
            e.caxis.value = static_cast<Sint16>(x);
            events_.emplace(frame, e);
        } else if (what == "focus" && w.size() == 3 && (w[2] == "0" || w[2] == "1")) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = w[2] == "1" ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
            events_.emplace(frame, e);
        } else if (what == "quit" && w.size() == 2) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            events_.emplace(frame, e);
        } else {
            // Also reached by a known word with the wrong number of words or a number out of
            // range, such as "3 wheel 500".
            return fail("not an event this script knows");
        }
    }
    return true;
}

void EventScript::push(long frame, Uint32 windowId) const {
    // A multimap keeps equal keys in insertion order, so events of one frame are pushed in the
    // order of their lines. A frame without events gives an empty range.
    auto range = events_.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) {
        // Works on a copy, because the finger case below divides the coordinates in place and the
        // stored ones must stay in window points.
        SDL_Event e = it->second;
        e.common.timestamp = SDL_GetTicks();
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            e.key.windowID = windowId;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            e.button.windowID = windowId;
            break;
        case SDL_MOUSEMOTION:
            e.motion.windowID = windowId;
            break;
        case SDL_MOUSEWHEEL:
            e.wheel.windowID = windowId;
            break;
        case SDL_WINDOWEVENT:
            e.window.windowID = windowId;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The size is read at push time, so a window resized during the run still maps
            // correctly: x = 320 in a window 640 wide becomes 0.5. The fallbacks to 1 prevent a
            // division by zero.
            int w = 1, h = 1;
            SDL_GetWindowSize(SDL_GetWindowFromID(windowId), &w, &h);
            e.tfinger.x /= static_cast<float>(w > 0 ? w : 1);
            e.tfinger.y /= static_cast<float>(h > 0 ? h : 1);
            break;
        }
        // Gamepad and quit events carry no window id.
        default:
            break;
        }
        SDL_PushEvent(&e);
    }
}
