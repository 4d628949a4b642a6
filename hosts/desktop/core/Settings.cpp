// Settings.cpp: "key = value" lines with '#' comments; numbers are checked, unknown keys and bad
// values make the file count as damaged, so a half-read file never mixes with the defaults.
#include "hosts/desktop/core/Settings.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "hosts/common/HostArgs.h"

namespace desktop {

namespace {

// Reads and writes the settings text, and remembers what was last read or written so that a save
// can tell whether there is anything to do. Parsing fills a fresh struct that starts from the
// default keys and hands it over once the last line has passed; formatting writes the same names
// back in the order of the default table. Loading leaves a copy of the settings and a damage flag
// behind, and saving decides by these two. So load comes before save: without it, settings equal
// to the defaults count as already on disk.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r'))
        --b;
    return s.substr(a, b - a);
}

// These six lower-case spellings are the whole list; at any other word out keeps its value and the
// caller refuses the line.
bool parseBool(const std::string& v, bool& out) {
    if (v == "yes" || v == "true" || v == "1")
        return out = true, true;
    if (v == "no" || v == "false" || v == "0")
        return out = false, true;
    return false;
}

// For "/a/b/c.ini" this tries "/a", then "/a/b", and leaves the file's own name alone. The results
// of mkdir are ignored, since a folder that exists fails too; a real failure shows when save opens
// its temporary file.
void makeParents(const std::string& path) {
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0755);
}

} // namespace

const std::vector<std::pair<std::string, std::vector<std::string>>>& Settings::defaultKeys() {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> keys = {
        {"up", {"W", "Up"}},
        {"down", {"S", "Down"}},
        {"left", {"A", "Left"}},
        {"right", {"D", "Right"}},
        {"fire", {"Space"}},
        {"scope", {"Z"}},
        {"reload", {"R"}},
        {"confirm", {"Return", "Keypad Enter"}},
        {"back", {"Escape", "Backspace"}},
        {"menu", {"F1"}},
        {"fullscreen", {"F11"}},
        {"screenshot", {"F12"}},
        {"mute", {"M"}},
        {"volume_down", {"-", "Keypad -"}},
        {"volume_up", {"=", "Keypad +"}},
    };
    return keys;
}

Settings::Settings() {
    // Each action gets an entry here, and parseSettings relies on it: a "key_" line is accepted
    // when its action is already in the map.
    for (const auto& k : defaultKeys())
        keys[k.first] = k.second;
}

bool Settings::operator==(const Settings& o) const {
    // A position left from earlier does not count while both are centred, as formatSettings would
    // not write it either.
    return windowW == o.windowW && windowH == o.windowH && positioned == o.positioned &&
           (!positioned || (windowX == o.windowX && windowY == o.windowY)) && fullscreen == o.fullscreen &&
           vsync == o.vsync && musicVolume == o.musicVolume && effectsVolume == o.effectsVolume && muted == o.muted &&
           keys == o.keys;
}

bool parseSettings(const std::string& text, Settings& out, std::string* error) {
    // A setting without a line in the file keeps its default, and of two lines for one setting the
    // later wins.
    Settings s;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#')
            continue;
        // "key_volume_up = = | Keypad +" splits at the first '=', index 14, which leaves "= |
        // Keypad +" as the value.
        const size_t eq = t.find('=', 1); // a key binding's value may itself be "="
        if (eq == std::string::npos)
            return fail("no '=' in \"" + t + "\"");
        const std::string key = trim(t.substr(0, eq)), value = trim(t.substr(eq + 1));
        long n = 0;
        if (key == "window_size") {
            if (!hostcommon::parseSize(value, 16, 16384, s.windowW, s.windowH))
                return fail("window_size is WIDTHxHEIGHT");
        } else if (key == "window_position") {
            if (value == "centred") {
                s.positioned = false;
                continue;
            }
            // Both halves are trimmed, so "100, 200" is read too. Negative places are real ones,
            // on a screen left of or above the main one.
            const size_t comma = value.find(',');
            long x = 0, y = 0;
            if (comma == std::string::npos ||
                !hostcommon::parseLong(trim(value.substr(0, comma)), -100000, 100000, x) ||
                !hostcommon::parseLong(trim(value.substr(comma + 1)), -100000, 100000, y))
                return fail("window_position is X,Y or centred");
            s.positioned = true;
            s.windowX = static_cast<int>(x);
            s.windowY = static_cast<int>(y);
        } else if (key == "fullscreen") {
            if (!parseBool(value, s.fullscreen))
                return fail("fullscreen is yes or no");
        } else if (key == "vsync") {
            if (!parseBool(value, s.vsync))
                return fail("vsync is yes or no");
        } else if (key == "muted") {
            if (!parseBool(value, s.muted))
                return fail("muted is yes or no");
        } else if (key == "music_volume" || key == "effects_volume") {
            if (!hostcommon::parseLong(value, 0, 100, n))
                return fail(key + " is 0 to 100");
            (key == "music_volume" ? s.musicVolume : s.effectsVolume) = static_cast<int>(n);
        } else if (key.rfind("key_", 0) == 0 && s.keys.count(key.substr(4))) {
            std::vector<std::string> names;
            std::string rest = value;
            // The separator needs its blanks. "W | Up" gives "W" here and "Up" after the loop; an
            // empty value gives one empty name, which is refused below.
            for (size_t bar; (bar = rest.find(" | ")) != std::string::npos; rest = rest.substr(bar + 3))
                names.push_back(trim(rest.substr(0, bar)));
            names.push_back(trim(rest));
            for (const std::string& name : names)
                if (name.empty())
                    return fail(key + " names an empty key");
            // The list replaces the default keys rather than adding to them. Whether SDL knows the
            // names is found out later, in bindKeys.
            s.keys[key.substr(4)] = names;
        } else {
            return fail("unknown setting \"" + key + "\"");
        }
    }
    out = s;
    return true;
}

std::string formatSettings(const Settings& s) {
    std::ostringstream o;
    o << "# tamsk-play settings, rewritten by the game when they change. A line it cannot read\n"
         "# resets them all to the defaults. Keys use SDL's names; several keys: W | Up.\n";
    o << "window_size = " << s.windowW << "x" << s.windowH << "\n";
    if (s.positioned)
        o << "window_position = " << s.windowX << "," << s.windowY << "\n";
    else
        o << "window_position = centred\n";
    o << "fullscreen = " << (s.fullscreen ? "yes" : "no") << "\n";
    o << "vsync = " << (s.vsync ? "yes" : "no") << "\n";
    o << "music_volume = " << s.musicVolume << "\n";
    o << "effects_volume = " << s.effectsVolume << "\n";
    o << "muted = " << (s.muted ? "yes" : "no") << "\n";
    // The table gives the order, as the map would sort by name; an action absent from the map is
    // written with its default keys.
    for (const auto& k : Settings::defaultKeys()) {
        auto it = s.keys.find(k.first);
        const std::vector<std::string>& names = it != s.keys.end() ? it->second : k.second;
        o << "key_" << k.first << " =";
        for (size_t i = 0; i < names.size(); ++i)
            o << (i ? " | " : " ") << names[i];
        o << "\n";
    }
    return o.str();
}

Settings SettingsFile::load(std::string* problem) {
    damaged_ = false;
    // With no file, save then compares against the defaults, so a run that changes nothing writes
    // nothing.
    loaded_ = Settings();
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return loaded_;
    std::ostringstream text;
    text << in.rdbuf();
    const std::string onDisk = text.str();
    Settings s;
    std::string why;
    if (onDisk.size() > 65536)
        why = "larger than any settings file";
    else if (parseSettings(onDisk, s, &why))
        return loaded_ = s;
    damaged_ = true;
    if (problem)
        *problem = path_ + ": " + why + "; using the defaults";
    return Settings();
}

bool SettingsFile::save(const Settings& s, std::string* error) {
    if (s == loaded_ && !damaged_)
        return true;
    const std::string text = formatSettings(s);
    makeParents(path_);
    if (damaged_)
        std::rename(path_.c_str(), (path_ + ".bad").c_str());
    // The temporary file lies in the same folder, hence on the same file system, which rename
    // needs to swap it in as one step.
    const std::string temp = path_ + ".partial";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered bytes may reach the disk only at fclose, so a full disk can show here. It stands
    // before "&& ok" so that the file is closed after a short write too.
    if (f)
        ok = std::fclose(f) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path_.c_str()) == 0;
    // loaded_ and damaged_ stay as they were, so a later save tries again.
    if (!ok) {
        std::remove(temp.c_str());
        if (error)
            *error = "cannot write " + path_;
        return false;
    }
    loaded_ = s;
    damaged_ = false;
    return true;
}

} // namespace desktop
