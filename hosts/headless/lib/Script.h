// Script.h: the headless host's input scripts: reading them, writing delivered input back in the
// same form (so a recording replays exactly), and the hash a replay is compared by.
// Depends on TestHost.h; knows nothing of the game beyond its save file's name.
#pragma once
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "hosts/headless/lib/TestHost.h"

namespace headless {

// One event per line, frames counting from 0, '#' starts a comment:
//   FRAME tap X Y                      finger 0 down in FRAME, up in FRAME+1
//   FRAME down|move|up|cancel ID X Y [ID X Y]...  one touch call with one or more fingers
//   FRAME key back|menu | FRAME background | FRAME foreground | FRAME focus 0|1 | FRAME exit
//   FRAME size W H                     the window becomes W x H pixels
// False on the first line it cannot read; *error (when given) names it.
bool parseScript(std::istream& in, std::vector<ScriptEvent>& out, std::string* error = nullptr);
bool parseScriptText(const std::string& text, std::vector<ScriptEvent>& out, std::string* error = nullptr);

// The event as one script line (no newline) that reads back to the same event at that frame.
// Positions are written with enough digits to come back as the same floats.
std::string formatEvent(const ScriptEvent& e, int frame);

// FNV-1a, 64 bits: small, stable everywhere, enough to tell two runs apart.
class Fnv64 {
public:
    void add(const void* data, size_t size);
    void addU64(uint64_t v);
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 14695981039346656037ull;
};

// The state a replay must reproduce: the framebuffer's pixels (its size, then each row without
// padding), the save file's bytes (its length first, 0 when there is none) and the frames run.
uint64_t stateHash(const TestHost& host);
// The hash as 16 hex digits.
std::string hashText(uint64_t hash);

} // namespace headless
