// sweep.cpp: tamsk-sweep: every file of a built resource folder deleted, cut to half and with bytes
// flipped, one at a time, each copy played through the walk (menus, level map, armory, a level with
// shots) in a child process over a good save record; prints runs, crashes, sanitizer reports,
// hangs, records that lost progress and peak memory.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hosts/headless/lib/Script.h"
#include "hosts/headless/lib/TestHost.h"
#include "hosts/headless/probe/Probe.h"

namespace fs = std::filesystem;

namespace {

// The values index kDamageNames and are also made by a cast from a remainder by 3 in sample mode,
// so the order here, the names and that divisor have to change together.
enum Damage { DELETE, HALF, FLIP };
const char* const kDamageNames[] = {"deleted", "cut to half", "bytes flipped"};

// Filled by the done callback of each job. A run adds at most one to crashes or hangs, but
// sanitizer and leaks grow by the number of reports, so they can exceed runs.
struct Totals {
    int runs = 0, crashes = 0, sanitizer = 0, leaks = 0, hangs = 0, recordsLost = 0;
    long peakKb = 0, heapKb = 0;
    int mostLogLines = 0;
    std::string mostLogLinesRun;
};

int usage() {
    std::fprintf(stderr,
                 "usage: tamsk-sweep --res DIR [--sample] [--jobs N] [--timeout SECONDS] [--only TEXT] [--work DIR]\n"
                 "  Damages every file of DIR in turn (deleted, cut to half, bytes flipped) and plays the walk\n"
                 "  over each copy. --sample takes one file and one damage per file kind; --only keeps the\n"
                 "  files whose path contains TEXT. Exit 1 when any run crashed, hung, reported or lost progress.\n");
    return 2;
}

// The same bytes changed in the same places every sweep: half the flips among the first bytes,
// where counts and lengths live, the rest spread over the file.
std::vector<uint8_t> flipped(std::vector<uint8_t> bytes, uint32_t seed) {
    // An empty file has no byte to flip, and the remainders below would divide by zero.
    if (bytes.empty()) return bytes;
    // The added 1 gives seed 0, the first case, a nonzero starting state of 1.
    uint32_t state = seed * 2654435761u + 1;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The low bits of a generator that wraps at a power of two repeat after very few steps, so
        // they are dropped; 24 bits remain.
        return state >> 8;
    };
    // One flip for every 256 bytes, but at least four: a file of 10000 bytes gets 39, one of 600
    // bytes gets 4.
    const size_t flips = std::max<size_t>(4, bytes.size() / 256);
    for (size_t i = 0; i < flips; ++i) {
        const size_t head = std::min<size_t>(bytes.size(), 64);
        const size_t at = (i & 1) ? next() % bytes.size() : next() % head;
        // The mask runs from 1 to 255 and is never 0, so each flip really changes the byte it
        // lands on.
        bytes[at] ^= static_cast<uint8_t>(1 + next() % 255);
    }
    return bytes;
}

// A copy of the folder in which only `file` differs: links to the shipped files (cheap), the
// damaged one written anew so the original stays as it was.
bool makeCopy(const fs::path& res, const fs::path& copy, const std::string& file, Damage damage, uint32_t seed) {
    std::error_code ec;
    fs::remove_all(copy, ec);
    fs::create_directories(copy.parent_path(), ec);
    // Hard links work only within one file system that supports them; on an error the block below
    // makes a plain copy instead.
    fs::copy(res, copy, fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
    if (ec) {
        ec.clear();
        // The failed attempt may have left part of the tree, and a copy without an overwrite
        // option reports an error on files that already exist.
        fs::remove_all(copy, ec);
        fs::copy(res, copy, fs::copy_options::recursive, ec);
        if (ec) return false;
    }
    const fs::path target = copy / file;
    std::vector<uint8_t> bytes;
    if (!probe::readBytes(target.string(), bytes)) return false;
    // The target may be a hard link to the shipped file. Removing it drops only this name, whereas
    // writing through it would change the original, so the bytes are read first and then written
    // to a new file.
    fs::remove(target, ec);
    if (damage == DELETE) return true;
    // Rounds down: 5 bytes become 2, and a file of one byte becomes empty.
    if (damage == HALF) bytes.resize(bytes.size() / 2);
    if (damage == FLIP) bytes = flipped(bytes, seed);
    return probe::writeBytes(target.string(), bytes);
}

} // namespace

int main(int argc, char** argv) {
    std::string resArg, workArg, only;
    bool sample = false;
    int parallel = 4, timeout = 300;
    for (int i = 1; i < argc; ++i) {
        // An option that needs a value but comes last matches no branch below and ends in the
        // usage text.
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--res") && hasValue) resArg = argv[++i];
        else if (!std::strcmp(argv[i], "--work") && hasValue) workArg = argv[++i];
        else if (!std::strcmp(argv[i], "--only") && hasValue) only = argv[++i];
        else if (!std::strcmp(argv[i], "--jobs") && hasValue) parallel = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--timeout") && hasValue) timeout = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--sample")) sample = true;
        else return usage();
    }
    if (resArg.empty()) return usage();
    std::error_code ec;
    const fs::path res = fs::absolute(resArg, ec).lexically_normal();
    const fs::path work = workArg.empty() ? res.parent_path() / "sweep" : fs::absolute(workArg, ec);
    // Whatever the work folder held is deleted here, and the folder itself goes after the runs, so
    // --work must not name a folder with anything to keep.
    fs::remove_all(work, ec);
    fs::create_directories(work / "good", ec);

    // Every file, in a fixed order; the sample keeps the first of each kind (its extension).
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(res, ec))
        if (e.is_regular_file()) files.push_back(fs::relative(e.path(), res).string());
    // Directory iteration has no promised order. Sorting fixes each case's index, which names its
    // run folder and seeds its flips.
    std::sort(files.begin(), files.end());
    if (!only.empty())
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [&](const std::string& f) { return f.find(only) == std::string::npos; }),
                    files.end());
    struct Case {
        std::string file;
        Damage damage;
    };
    std::vector<Case> cases;
    std::set<std::string> kinds;
    for (const std::string& f : files) {
        const std::string kind = fs::path(f).extension().string();
        if (sample) {
            if (!kinds.insert(kind).second) continue;
            // The size already counts the new kind, so damages rotate: the first kind is cut to
            // half, the second has bytes flipped, the third is deleted, the fourth is cut again.
            cases.push_back({f, static_cast<Damage>(kinds.size() % 3)});
        } else {
            for (Damage d : {DELETE, HALF, FLIP}) cases.push_back({f, d});
        }
    }

    const std::string goodDir = (work / "good").string() + "/";
    int levels = 0, weapons = 0, armours = 0;
    if (!probe::makeGoodRecord(res.string() + "/", goodDir, levels, weapons, armours)) return 1;
    std::vector<uint8_t> good;
    probe::Progress before;
    probe::readBytes(goodDir + "record.sav", good);
    // The baseline that each run's record is compared with, read with the same three counts as the
    // later reading.
    probe::readProgress(goodDir + "record.sav", levels, weapons, armours, before);
    std::printf("tamsk-sweep: %zu runs over %zu files of %s; good record of %zu bytes (%d levels, %d weapons, "
                "%d armours)\n",
                cases.size(), files.size(), res.c_str(), good.size(), levels, weapons, armours);
    // Redirected output is held in a buffer, so without a flush this line could stay unseen while
    // the runs go on.
    std::fflush(stdout);

    // Parsed once and captured by reference in each job, as are the good record, the baseline and
    // the totals; all must outlive runJobs.
    std::vector<headless::ScriptEvent> walk;
    headless::parseScriptText(probe::walkScript(), walk);
    Totals t;
    std::vector<probe::Job> jobs;
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case c = cases[k];
        // A folder for each case keeps jobs that run side by side from touching each other's
        // resources or saves.
        const fs::path dir = work / ("run" + std::to_string(k));
        const std::string what = c.file + " " + kDamageNames[c.damage];
        probe::Job job;
        job.name = what;
        // The copied captures keep this case's path, name and index after the loop has moved on.
        // The index is the flip seed, so a file gets the same flips again only when the list of
        // cases is the same.
        job.prepare = [=, &good] {
            if (!makeCopy(res, dir / "res", c.file, c.damage, static_cast<uint32_t>(k)))
                std::fprintf(stderr, "tamsk-sweep: cannot make the copy for %s\n", what.c_str());
            std::error_code e;
            fs::create_directories(dir / "save", e);
            // Each run starts from its own fresh copy of the record, since the walk may rewrite it
            // and done then looks for lost progress.
            probe::writeBytes((dir / "save" / "record.sav").string(), good);
        };
        job.body = [=, &walk] {
            headless::TestHost::Options o;
            o.resourceDir = (dir / "res").string() + "/";
            o.saveDir = (dir / "save").string() + "/";
            headless::TestHost host(o);
            host.setAllMethods(1, 1, 1);
            if (host.start() != TAMSK_OK) return 0; // refused to start: no fault of the content's
            host.run(probe::walkFrames(), walk);
            // These figures reach the done callback as text: it finds them in the output by their
            // labels, so the wording must match there. The heap is measured before shutdown, while
            // the game is still loaded.
            std::printf("probe-log-lines %zu\nprobe-heap %ld\n", host.logLines().size(),
                        probe::heapInUseKb());
            host.shutdown();
            return 0;
        };
        job.done = [=, &t, &before, &cases](const probe::Outcome& o) {
            ++t.runs;
            t.peakKb = std::max(t.peakKb, o.maxRssKb);
            std::vector<std::string> faults;
            // A run marked as both hung and crashed counts only as hung.
            if (o.hung) ++t.hangs, faults.push_back("hung");
            else if (o.crashed) ++t.crashes, faults.push_back("crashed (signal " + std::to_string(o.signal) +
                                                              ", exit " + std::to_string(o.exitCode) + ")");
            if (o.sanitizerReports) t.sanitizer += o.sanitizerReports, faults.push_back("sanitizer report");
            if (o.leakReports) t.leaks += o.leakReports, faults.push_back("leak report");
            probe::Progress after;
            // Must happen before the run's folder is removed below, as the record lies inside it.
            probe::readProgress((dir / "save" / "record.sav").string(), levels, weapons, armours, after);
            const std::string lost = probe::progressLost(before, after);
            if (!lost.empty()) ++t.recordsLost, faults.push_back("record: " + lost);
            const int lines = static_cast<int>(probe::field(o.output, "probe-log-lines "));
            // The strict comparison keeps the first run to finish among those with equal counts.
            if (lines > t.mostLogLines) t.mostLogLines = lines, t.mostLogLinesRun = what;
            t.heapKb = std::max(t.heapKb, probe::field(o.output, "probe-heap "));
            if (!faults.empty()) {
                std::string all;
                for (const auto& f : faults) all += (all.empty() ? "" : ", ") + f;
                std::printf("tamsk-sweep: FAULT %s: %s\n", what.c_str(), all.c_str());
                if (o.crashed || o.sanitizerReports || o.leakReports) {
                    // Keeps the last 3000 bytes: output of 5000 bytes is printed from offset 2000,
                    // shorter output whole.
                    const size_t from = o.output.size() > 3000 ? o.output.size() - 3000 : 0;
                    std::printf("%s\n", o.output.substr(from).c_str());
                }
                std::fflush(stdout);
            }
            std::error_code e;
            // Removed as soon as the run is judged, so copies don't pile up over the sweep; where
            // files are hard links, the shipped ones keep their own names and data.
            fs::remove_all(dir, e);
            if (t.runs % 100 == 0) {
                std::printf("tamsk-sweep: %d of %zu runs, %d crashes, %d sanitizer reports, %d hangs, %d records "
                            "that lost progress so far\n",
                            t.runs, cases.size(), t.crashes, t.sanitizer, t.hangs, t.recordsLost);
                std::fflush(stdout);
            }
        };
        jobs.push_back(job);
    }
    // The summary and the exit code below rest on the totals that the done callbacks have gathered
    // by the time this returns.
    probe::runJobs(jobs, parallel, timeout);
    fs::remove_all(work, ec);
    std::printf(
        "tamsk-sweep: %d runs, %d crashes, %d sanitizer reports, %d leak reports, %d hangs, %d records "
        "that lost progress; peak memory %.0f MB resident (the address sanitizer's quarantine of freed "
        "blocks included), heap in use at the end of a walk at most %.0f MB; most log lines in one run %d "
        "(%s)\n",
        t.runs, t.crashes, t.sanitizer, t.leaks, t.hangs, t.recordsLost, t.peakKb / 1024.0, t.heapKb / 1024.0,
        t.mostLogLines, t.mostLogLinesRun.c_str());
    return (t.crashes + t.sanitizer + t.leaks + t.hangs + t.recordsLost) ? 1 : 0;
}
