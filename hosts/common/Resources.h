// Resources.h: finding the resource folder beside an installed or built program, and telling
// what a folder lacks before the game starts on it.
#pragma once
#include <string>
#include <vector>

namespace hostcommon {

// The folder of the running program (from /proc/self/exe), with a trailing '/'; empty if unknown.
std::string programDir();
// The first folder of the places a program looks by itself that holds a complete resource folder:
// PROGRAM/../share/tamsk/res (installed, as the install rules place it), PROGRAM/../../res (the
// build tree); empty when none does.
std::string findResources(const std::string& programDir);
// What the game cannot start without, missing from dir, as paths relative to it ("GameRes/level.bin").
// Empty when complete.
std::vector<std::string> missingResources(const std::string& dir);

} // namespace hostcommon
