// Probe.h: what the sweep and the soak share: runs in child processes (a crash, a sanitizer report
// or a hang ends only the child), a few at a time, and the check that a save record lost nothing.
// Depends on the headless test host; POSIX only.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace probe {

struct Outcome {
    bool crashed = false;   // ended by a signal (a sanitizer report aborts) or a non-zero exit
    bool hung = false;      // killed after the time limit
    int exitCode = 0;
    int signal = 0;
    long maxRssKb = 0;      // peak resident memory of the child
    double seconds = 0;
    int sanitizerReports = 0; // AddressSanitizer, UndefinedBehaviorSanitizer runtime errors
    int leakReports = 0;      // LeakSanitizer
    std::string output;       // what the child wrote to stdout and stderr
};

struct Job {
    std::string name;
    std::function<void()> prepare; // in the parent, before the child starts
    std::function<int()> body;     // in the child; its result is the exit code
    std::function<void(const Outcome&)> done; // in the parent, after the child ended
};

// Runs the jobs, at most `parallel` children at once, each killed after timeoutSeconds.
void runJobs(std::vector<Job>& jobs, int parallel, int timeoutSeconds);

// The child's resident memory now, in KB (from /proc/self/statm).
long residentKb();

// The heap the program holds now, in KB: blocks allocated and not yet freed. Under the address
// sanitizer freed blocks wait in its quarantine (up to 256 MB) and still count as resident, so
// this, not residentKb, tells whether the game itself grows.
long heapInUseKb();

// The number after name (a line's "probe-... " prefix) in a child's output, or the which-th of
// the numbers that follow it; 0 where there is none.
long field(const std::string& text, const char* name, int which = 0);

// The parts of a save record that only ever grow: level stars, challenge bests, weapons and
// armours owned. The layout follows the record's sections (player 29 bytes, then levels, then
// equipment).
struct Progress {
    size_t size = 0;
    std::vector<int32_t> stars, challenge;
    std::vector<bool> weapons, armours;
};
bool readProgress(const std::string& path, int levels, int weapons, int armours, Progress& out);
// Empty when `after` keeps everything `before` had; else what was lost.
std::string progressLost(const Progress& before, const Progress& after);

// The walk the sweep takes and the soak starts with: past the opening and the login calendar,
// the level map, the armory, the first level with shots, the pause menu and back home.
const char* walkScript();
int walkFrames();

// A good record to start from, made by the game itself in a child: a fresh player walks in, then
// the first levels are passed and a weapon and an armour bought. Writes it to `saveDir` and sets
// the table sizes it was made with; false when the game could not make one.
bool makeGoodRecord(const std::string& resDir, const std::string& saveDir, int& levels, int& weapons,
                    int& armours);

bool readBytes(const std::string& path, std::vector<uint8_t>& out);
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace probe
