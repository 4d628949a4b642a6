// XdgDirs.h: the user's folders as the XDG base directory and user-dirs conventions name them,
// the screenshot file names, the game's log file kept with its previous run, and the lock that
// keeps a save folder to one game.
#pragma once
#include <cstdio>
#include <ctime>
#include <string>

namespace desktop {

// $XDG_CONFIG_HOME or ~/.config, $XDG_DATA_HOME or ~/.local/share; then "/tamsk".
std::string configDir();
std::string dataDir();
// XDG_PICTURES_DIR from $XDG_CONFIG_HOME/user-dirs.dirs ("$HOME/..." expanded), else ~/Pictures.
std::string picturesDir();
// "tamsk-YYYYMMDD-HHMMSS.png" in dir, with "-2", "-3"... when taken in the same second.
std::string screenshotPath(const std::string& dir, std::time_t when);
// Makes the folder and its parents; false when it cannot exist.
bool makeDirs(const std::string& path);
// Whether a file can be created in the folder (tried, then removed).
bool canWriteIn(const std::string& dir);

// Holds the folder for this process: an advisory lock on DIR/.tamsk-lock, let go when the process
// ends, however it ends. The lock's descriptor (kept open), kFolderBusy when another process holds
// it, kFolderUnlockable when no lock can be taken there (then nothing is held).
constexpr int kFolderBusy = -1, kFolderUnlockable = -2;
int holdFolder(const std::string& dir);

// Moves PATH to PATH.1 (the previous run's log) and opens a new PATH, line-buffered so a killed
// game leaves whole lines. Null when it cannot be opened.
std::FILE* openRotatedLog(const std::string& path);

} // namespace desktop
