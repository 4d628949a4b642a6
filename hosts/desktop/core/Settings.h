// Settings.h: the desktop player's settings (window, fullscreen, vsync, volumes, key bindings) and their
// small readable file in the user's config folder: read once, rewritten only when they change.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace desktop {

struct Settings {
    Settings(); // the defaults

    int windowW = 800, windowH = 480;
    bool positioned = false; // false: the window opens centred
    int windowX = 0, windowY = 0;
    bool fullscreen = false;
    bool vsync = false; // a frame waits for the screen's refresh (no tearing); off: shown at once
    int musicVolume = 100;   // 0 to 100
    int effectsVolume = 100; // 0 to 100
    bool muted = false;
    // Action ("up", "fire", ...) to the names of its keys as SDL names them ("W", "Space").
    std::map<std::string, std::vector<std::string>> keys;

    bool operator==(const Settings& o) const;
    bool operator!=(const Settings& o) const { return !(*this == o); }

    // Every bindable action with its default keys, in the file's order.
    static const std::vector<std::pair<std::string, std::vector<std::string>>>& defaultKeys();
};

// The whole file or nothing: false (with the line and what is wrong in *error) leaves out untouched.
bool parseSettings(const std::string& text, Settings& out, std::string* error);
std::string formatSettings(const Settings& s);

class SettingsFile {
  public:
    explicit SettingsFile(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // The settings in the file, or the defaults when there is none. A damaged file gives the
    // defaults and a message in *problem (it is set aside as PATH.bad when the defaults are saved).
    Settings load(std::string* problem);
    // Writes when the settings differ from those loaded (or the file was damaged), atomically: a
    // temporary file moved into place, folders made as needed. False with *error on failure.
    bool save(const Settings& s, std::string* error);

  private:
    std::string path_;
    Settings loaded_;
    bool damaged_ = false;
};

} // namespace desktop
