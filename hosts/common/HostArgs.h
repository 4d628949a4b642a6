// HostArgs.h: checked reading of the hosts' command-line values (numbers, sizes, frame:file pairs)
// and the version line every tool prints.
#pragma once
#include <string>

namespace hostcommon {

// A whole decimal number within [min, max]; false for anything else ("12x", "", overflow).
bool parseLong(const std::string& text, long min, long max, long& out);
// "WIDTHxHEIGHT" with both within [min, max].
bool parseSize(const std::string& text, int min, int max, int& width, int& height);

// "PROGRAM VERSION (C ABI N)": what --version prints.
std::string versionLine(const char* program, int abiVersion);

} // namespace hostcommon
