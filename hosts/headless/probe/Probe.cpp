// Probe.cpp: child processes with captured output, limits and peak memory; save record progress.
#include "hosts/headless/probe/Probe.h"

#include "Classes/Data/G_HeroData.h"
#include "hosts/headless/lib/Script.h"
#include "hosts/headless/lib/TestHost.h"

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

// The address sanitizer's own count of the heap in use (clang says so by __has_feature).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMSK_PROBE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer by this macro. A compiler that sets both signals defines the name
// twice with the same value, which the preprocessor accepts.
#define TAMSK_PROBE_ASAN 1
#endif
#if defined(TAMSK_PROBE_ASAN)
// The sanitizer runtime's (its header does not ship with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif

namespace probe {
namespace {

// A child that was forked and is not yet reaped. `job` is an index into the caller's vector, and
// `killed` tells a time limit kill from a signal the child brought on itself.
struct Running {
    size_t job;
    pid_t pid;
    std::string logPath;
    std::chrono::steady_clock::time_point start;
    bool killed = false;
};

// Restarts the search one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int count(const std::string& text, const char* what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// mkstemp fills in the X's in place and creates the file, which reserves the name. The descriptor
// is closed because the child opens the log again by its path.
std::string tempLog() {
    char tmpl[] = "/tmp/tamsk-probe-XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd >= 0) close(fd);
    return tmpl;
}

} // namespace

// A single thread does it all: it fills the free slots, then polls each child without blocking.
// prepare and done therefore run one at a time in the caller and may share plain variables.
// Children end in any order, so done need not follow the order of the jobs, and a later job's
// prepare can run after an earlier job's done.
void runJobs(std::vector<Job>& jobs, int parallel, int timeoutSeconds) {
    if (parallel < 1) parallel = 1;
    std::vector<Running> running;
    size_t next = 0;
    // fork copies unwritten stdio text, and the child would then flush it into its own log. This
    // happens once, before the first fork, so a callback that prints to a buffered stream has to
    // flush it itself.
    std::fflush(stdout);
    std::fflush(stderr);
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && static_cast<int>(running.size()) < parallel) {
            Job& job = jobs[next];
            if (job.prepare) job.prepare();
            Running r{next, -1, tempLog(), std::chrono::steady_clock::now()};
            pid_t pid = fork();
            if (pid == 0) {
                // No O_CREAT is needed, as tempLog already made the file. Both streams are
                // duplicates of one descriptor and share its offset, so stdout and stderr append
                // to each other instead of overwriting.
                int fd = open(r.logPath.c_str(), O_WRONLY | O_TRUNC);
                if (fd >= 0) {
                    dup2(fd, 1);
                    dup2(fd, 2);
                    close(fd);
                }
                const int code = job.body ? job.body() : 0;
                std::fflush(stdout);
                std::fflush(stderr);
                std::exit(code); // exit, not _exit: the leak checker runs at exit
            }
            r.pid = pid;
            running.push_back(r);
            ++next;
        }
        bool reaped = false;
        for (size_t i = 0; i < running.size(); ++i) {
            Running& r = running[i];
            int status = 0;
            struct rusage usage {};
            // WNOHANG makes this return 0 while the child still runs. wait4 also gives the usage
            // of this one child, where getrusage would mix all children reaped so far.
            pid_t got = wait4(r.pid, &status, WNOHANG, &usage);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - r.start).count();
            if (got == 0) {
                // The kill is sent once and the child stays in the list; a later pass reaps it and
                // reports the outcome.
                if (!r.killed && seconds > timeoutSeconds) {
                    kill(r.pid, SIGKILL);
                    r.killed = true;
                }
                continue;
            }
            Outcome o;
            o.seconds = seconds;
            o.maxRssKb = usage.ru_maxrss;
            if (got < 0) {
                o.crashed = true;
            } else if (WIFSIGNALED(status)) {
                // `hung` is decided here and not at the kill: a child that finished by itself just
                // before the signal arrived is judged by its exit code below.
                o.signal = WTERMSIG(status);
                o.hung = r.killed;
                o.crashed = !r.killed;
            } else if (WIFEXITED(status)) {
                o.exitCode = WEXITSTATUS(status);
                // A child that ran to its end but returned non-zero counts as crashed as well,
                // such as a body that returns 1 because the host did not start.
                o.crashed = o.exitCode != 0;
            }
            std::vector<uint8_t> text;
            if (readBytes(r.logPath, text)) o.output.assign(text.begin(), text.end());
            std::remove(r.logPath.c_str());
            // The text is counted besides the exit code because undefined behaviour reports do not
            // stop a program by default: a child can exit with 0 and still have reported.
            o.sanitizerReports = count(o.output, "ERROR: AddressSanitizer") + count(o.output, "runtime error:");
            o.leakReports = count(o.output, "ERROR: LeakSanitizer");
            if (jobs[r.job].done) jobs[r.job].done(o);
            // `r` refers into this vector and is dead after the erase. At index 0 the decrement
            // wraps around and the loop's increment brings it back to 0, so the element that moved
            // up is not skipped.
            running.erase(running.begin() + static_cast<long>(i));
            --i;
            reaped = true;
        }
        // Sleeps when no child ended in this pass; otherwise the freed slot is filled at once.
        if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

long residentKb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    // The second number of statm counts pages: with pages of 4096 bytes, 500 pages give 500 * 4 =
    // 2000 KB. If the file cannot be read the result is 0.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long heapInUseKb() {
#if defined(TAMSK_PROBE_ASAN)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    // Large blocks that malloc maps on their own are missing from uordblks, so hblkhd is added.
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
#endif
}

// Reads one number, then `which` more: in "probe-heap 10 20 30" a `which` of 2 reads 10, 20 and 30
// and returns 30. Where no digits follow, strtol returns 0 and leaves the pointer in place. Keep
// the space at the end of a name, as it tells "probe-check " from "probe-checks ".
long field(const std::string& text, const char* name, int which) {
    const size_t at = text.find(name);
    if (at == std::string::npos) return 0;
    const char* p = text.c_str() + at + std::strlen(name);
    long v = std::strtol(p, const_cast<char**>(&p), 10);
    for (int i = 0; i < which; ++i) v = std::strtol(p, const_cast<char**>(&p), 10);
    return v;
}

const char* walkScript() {
    // Recorded from a player's way through the shipped game (frames count from the first).
    return "416 tap 615 300\n"  // the login calendar's collect button
           "433 tap 590 256\n"  // campaign
           "458 tap 170 150\n"  // the first level's icon: the armory
           "483 tap 660 414\n"  // the armory's start button
           "585 tap 400 240\n"  // the loading screen's tap to go on
           "650 tap 200 200\n"  // scope in
           "671 down 1 560 300\n671 up 1 560 300\n"  // the trigger
           "690 down 1 560 300\n691 up 1 560 300\n"
           "700 down 0 100 300\n701 move 0 140 280\n702 move 0 180 260\n703 up 0 180 260\n" // steer
           "706 down 1 560 300\n707 up 1 560 300\n"
           "712 key back\n"     // the pause menu
           "752 tap 400 259\n"  // leave the level
           "777 tap 66 28\n"    // the level map's back button
           "800 background\n810 foreground\n";
}

// The walk's last event is at frame 810, so 30 frames follow it. Raise this when the script grows,
// or its last events are not played.
int walkFrames() { return 840; }

// The child has its own memory, so the table sizes come back through tables.txt in the save
// folder. saveDir has to end in '/', because file names are appended to it directly.
bool makeGoodRecord(const std::string& resDir, const std::string& saveDir, int& levels, int& weapons,
                    int& armours) {
    const std::string sizes = saveDir + "tables.txt";
    std::vector<Job> jobs(1);
    jobs[0].name = "good record";
    jobs[0].body = [&]() {
        headless::TestHost::Options o;
        o.resourceDir = resDir;
        o.saveDir = saveDir;
        headless::TestHost host(o);
        host.setAllMethods(1, 1, 1);
        if (host.start() != TAMSK_OK) return 1;
        std::vector<headless::ScriptEvent> script;
        if (!headless::parseScriptText(walkScript(), script)) return 1;
        host.run(walkFrames(), script);
        Tamsk::G_HeroData* h = Tamsk::G_HeroData::getShared();
        // At most three levels are passed, with a second argument that falls from 3 to 2 to 1. A
        // smaller level table lowers the count.
        const int passed = h->getLevelNum() < 3 ? h->getLevelNum() : 3;
        for (int l = 0; l < passed; ++l) h->applyLevelPass(l, 3 - l);
        if (h->getWeaponNum() > 1) h->getWeapon(1);
        if (h->getArmourNum() > 1) h->getArmour(1);
        // Set after the weapon and armour calls, so the saved amount does not depend on what they
        // do to it.
        h->money = 54321;
        if (!h->saveRecord()) return 1;
        std::ofstream(sizes) << h->getLevelNum() << " " << h->getWeaponNum() << " " << h->getArmourNum() << "\n";
        host.shutdown();
        return 0;
    };
    bool ok = false;
    jobs[0].done = [&ok](const Outcome& o) {
        ok = !o.crashed && !o.hung;
        if (!ok) std::fprintf(stderr, "the good record could not be made:\n%s\n", o.output.c_str());
    };
    runJobs(jobs, 1, 600);
    std::ifstream in(sizes);
    // The sizes are read after the child is known to have succeeded; a short or missing file fails
    // the extraction and the whole call.
    return ok && (in >> levels >> weapons >> armours) && levels > 0;
}

// False means the file could not be opened, and `out` is then left as it was. An empty file gives
// true and an empty vector.
bool readBytes(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool readProgress(const std::string& path, int levels, int weapons, int armours, Progress& out) {
    std::vector<uint8_t> b;
    if (!readBytes(path, b)) return false;
    out = Progress{};
    out.size = b.size();
    // Each level takes 4 bytes of stars and 4 of challenge, each weapon and armour 5. With 10
    // levels, 4 weapons and 3 armours: 124 + 80 + 20 + 15 = 239. The length check also keeps every
    // read below inside the buffer.
    const size_t expected = 124 + 8u * levels + 5u * weapons + 5u * armours;
    if (b.size() != expected) return true; // a record of another length: no sections to compare
    // Most significant byte first: 00 00 01 02 gives 258. The bytes are widened to unsigned before
    // the shift so that a high top bit does not shift into a sign.
    auto i32 = [&b](size_t at) {
        return static_cast<int32_t>((uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) |
                                    uint32_t(b[at + 3]));
    };
    // With 10 levels the stars start at 29, the challenge values at 69 and the weapons at 109. The
    // first of an item's five bytes says whether it is owned; the four bytes between weapons and
    // armours are stepped over.
    size_t at = 29;
    for (int i = 0; i < levels; ++i, at += 4) out.stars.push_back(i32(at));
    for (int i = 0; i < levels; ++i, at += 4) out.challenge.push_back(i32(at));
    for (int i = 0; i < weapons; ++i, at += 5) out.weapons.push_back(b[at] == 1);
    at += 4;
    for (int i = 0; i < armours; ++i, at += 5) out.armours.push_back(b[at] == 1);
    return true;
}

// Reports the first loss found and stops. Both records have to be read with the same table sizes;
// when neither matched the expected length, their sections are empty and the lengths alone are
// compared. Levels are named from 1, weapons and armours from 0.
std::string progressLost(const Progress& before, const Progress& after) {
    if (after.size == 0) return "the record is gone";
    if (after.size != before.size)
        return "the record changed length from " + std::to_string(before.size) + " to " + std::to_string(after.size);
    for (size_t i = 0; i < before.stars.size() && i < after.stars.size(); ++i)
        if (after.stars[i] < before.stars[i]) return "level " + std::to_string(i + 1) + " lost stars";
    for (size_t i = 0; i < before.challenge.size() && i < after.challenge.size(); ++i)
        if (after.challenge[i] < before.challenge[i]) return "challenge " + std::to_string(i + 1) + " lost its best";
    for (size_t i = 0; i < before.weapons.size() && i < after.weapons.size(); ++i)
        if (before.weapons[i] && !after.weapons[i]) return "weapon " + std::to_string(i) + " is no longer owned";
    for (size_t i = 0; i < before.armours.size() && i < after.armours.size(); ++i)
        if (before.armours[i] && !after.armours[i]) return "armour " + std::to_string(i) + " is no longer owned";
    return "";
}

} // namespace probe
