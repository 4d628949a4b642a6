// Script.cpp: script lines in and out, and the replay hash.
#include "hosts/headless/lib/Script.h"

#include <cstdio>
#include <sstream>

#include "api/tamsk.h"

namespace headless {
namespace {

// Turns script text into ScriptEvent records and back, and boils a run down to one hash.
// parseScript reads a stream line by line and stops at the first bad line, while formatEvent
// writes an event in the words the parser accepts, so recorded input can be parsed again.
// stateHash feeds pixels, save bytes and frame count through one running Fnv64, whose result
// depends on the order of the adds.
const char* phaseWord(int phase) {
    switch (phase) {
    case TAMSK_TOUCH_BEGAN: return "down";
    case TAMSK_TOUCH_MOVED: return "move";
    case TAMSK_TOUCH_CANCELLED: return "cancel";
    default: return "up";
    }
}

// Nine significant digits are enough for any finite float to survive the trip through text; the
// default six of a stream are not.
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// Reads groups of three until no further id can be read. "0 10 20 1 30 40" gives two fingers, "0
// 10" fails because y is missing, and an empty list fails too.
bool readFingers(std::istringstream& words, std::vector<Finger>& fingers) {
    Finger f;
    while (words >> f.id) {
        if (!(words >> f.x >> f.y)) return false;
        fingers.push_back(f);
    }
    // Stopped at the end of the line, not at a word that is no number.
    return !fingers.empty() && words.eof();
}

} // namespace

bool parseScript(std::istream& in, std::vector<ScriptEvent>& out, std::string* error) {
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string original = line;
        // The comment is cut from the working copy only; the error message quotes the line in
        // full.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        ScriptEvent e;
        std::string verb;
        if (!(words >> e.frame)) {
            // A line with words but no frame number is a mistake, not a blank.
            std::istringstream rest(line);
            std::string any;
            // Blank and comment-only lines end up here with no word left and are skipped, though
            // they still count in lineNo.
            if (!(rest >> any)) continue;
            if (error) *error = "line " + std::to_string(lineNo) + ": cannot read '" + original + "'";
            return false;
        }
        words >> verb;
        // A negative frame parses as a number but is refused here; the branches below can only
        // keep ok or clear it.
        bool ok = e.frame >= 0;
        if (verb == "tap") {
            Finger f;
            ok = ok && static_cast<bool>(words >> f.x >> f.y);
            e.kind = ScriptEvent::Touches;
            e.phase = TAMSK_TOUCH_BEGAN;
            e.fingers = {f};
            out.push_back(e);
            // One tap line becomes two events: "10 tap 5 6" stores a touch at frame 10 here, and
            // the shared push at the end of the loop stores its release at frame 11, same finger
            // and position.
            e.frame += 1;
            e.phase = TAMSK_TOUCH_ENDED;
        } else if (verb == "down" || verb == "move" || verb == "up" || verb == "cancel") {
            e.kind = ScriptEvent::Touches;
            e.phase = verb == "down"   ? TAMSK_TOUCH_BEGAN
                      : verb == "move" ? TAMSK_TOUCH_MOVED
                      : verb == "up"   ? TAMSK_TOUCH_ENDED
                                       : TAMSK_TOUCH_CANCELLED;
            ok = ok && readFingers(words, e.fingers);
        } else if (verb == "key") {
            std::string k;
            words >> k;
            e.kind = ScriptEvent::Key;
            e.key = k == "menu" ? TAMSK_KEY_MENU : TAMSK_KEY_BACK;
            // Any word other than "menu" has already been stored as the back key, so this check is
            // what rejects unknown key names.
            ok = ok && (k == "menu" || k == "back");
        } else if (verb == "background") {
            e.kind = ScriptEvent::Background;
        } else if (verb == "foreground") {
            e.kind = ScriptEvent::Foreground;
        } else if (verb == "focus") {
            int v = 1;
            ok = ok && static_cast<bool>(words >> v);
            e.kind = ScriptEvent::Focus;
            e.focus = v != 0;
        } else if (verb == "exit") {
            e.kind = ScriptEvent::Exit;
        } else if (verb == "size") {
            e.kind = ScriptEvent::Size;
            ok = ok && static_cast<bool>(words >> e.width >> e.height) && e.width > 0 && e.height > 0;
        } else {
            ok = false;
        }
        if (!ok) {
            if (error) *error = "line " + std::to_string(lineNo) + ": cannot read '" + original + "'";
            return false;
        }
        out.push_back(e);
    }
    return true;
}

bool parseScriptText(const std::string& text, std::vector<ScriptEvent>& out, std::string* error) {
    std::istringstream in(text);
    return parseScript(in, out, error);
}

// The frame comes from the parameter, not from e.frame, so a caller can number events by its own
// count. A tap has no form of its own here: it is written as its separate down and up events.
std::string formatEvent(const ScriptEvent& e, int frame) {
    std::string line = std::to_string(frame) + " ";
    switch (e.kind) {
    case ScriptEvent::Touches:
        line += phaseWord(e.phase);
        for (const Finger& f : e.fingers) line += " " + std::to_string(f.id) + " " + number(f.x) + " " + number(f.y);
        break;
    case ScriptEvent::Key: line += e.key == TAMSK_KEY_MENU ? "key menu" : "key back"; break;
    case ScriptEvent::Background: line += "background"; break;
    case ScriptEvent::Foreground: line += "foreground"; break;
    case ScriptEvent::Focus: line += e.focus ? "focus 1" : "focus 0"; break;
    case ScriptEvent::Exit: line += "exit"; break;
    case ScriptEvent::Size: line += "size " + std::to_string(e.width) + " " + std::to_string(e.height); break;
    }
    return line;
}

// The hash carries over from call to call, so adding "ab" equals adding "a" and then "b". Callers
// must therefore add lengths themselves where the boundary between two pieces matters.
void Fnv64::add(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash_ ^= p[i];
        hash_ *= 1099511628211ull;
    }
}

void Fnv64::addU64(uint64_t v) {
    unsigned char bytes[8];
    // Takes the lowest byte first by shifting, so the result does not depend on the machine's byte
    // order: 0x0102 is added as 02, 01 and six zeros.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(v >> (8 * i));
    add(bytes, sizeof bytes);
}

uint64_t stateHash(const TestHost& host) {
    Fnv64 h;
    int32_t w = 0, hgt = 0, stride = 0;
    const uint8_t* px = tamsk_framebuffer(&w, &hgt, &stride);
    // With no picture both sizes become 0, so the row loop below never touches the null pointer
    // and the hash still gets two defined numbers.
    if (!px || w <= 0 || hgt <= 0) w = hgt = 0;
    h.addU64(static_cast<uint64_t>(w));
    h.addU64(static_cast<uint64_t>(hgt));
    // Rows start stride bytes apart but only w * 4 bytes of each are hashed: at width 800 that is
    // 3200 bytes, whatever padding follows.
    for (int y = 0; y < hgt; ++y) h.add(px + static_cast<size_t>(y) * stride, static_cast<size_t>(w) * 4);

    std::vector<char> save;
    // The folder name is joined without a separator because TestHost keeps a trailing slash on it.
    // A file that cannot be opened leaves save empty and hashes like an empty one.
    if (std::FILE* f = std::fopen((host.writableDir() + "record.sav").c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) save.insert(save.end(), buf, buf + n);
        std::fclose(f);
    }
    h.addU64(save.size());
    h.add(save.data(), save.size());

    h.addU64(static_cast<uint64_t>(host.framesRun()));
    return h.value();
}

std::string hashText(uint64_t hash) {
    char buf[20];
    // Zero padding keeps the text at 16 digits, so 255 becomes 00000000000000ff; the buffer also
    // has room for the closing null.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

} // namespace headless
