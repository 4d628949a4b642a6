// soak.cpp: tamsk-soak: the shipped game driven by random input for many frames (taps, most of them
// on the buttons of the forms open at the time, drags, several fingers at once, the back and menu
// keys, background and foreground, focus, the window's size), split over seeds each played in a child process from a
// good save record; prints frames, crashes, sanitizer and leak reports, checks that failed and
// memory at the start and the end of each seed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Classes/Tools/G_Rect.h"
#include "Classes/UI/UI_Block.h"
#include "Classes/UI/UI_Data.h"
#include "Classes/UI/UI_Mgr.h"
#include "hosts/headless/lib/Script.h"
#include "hosts/headless/lib/TestHost.h"
#include "hosts/headless/probe/Probe.h"
#include "plat/Texture2D.h"

namespace fs = std::filesystem;

namespace {

// Returns the exit status for a bad command line, so that main can print and leave in one
// statement.
int usage() {
    std::fprintf(stderr, "usage: tamsk-soak --res DIR --frames N [--seeds K] [--jobs J] [--timeout SECONDS]\n"
                         "  Plays N frames of random input in all, split over K seeds (default: one per 10000\n"
                         "  frames). Exit 1 when a seed crashed, hung, reported, failed a check or lost progress.\n");
    return 2;
}

// Checks the game makes on purpose when the input is odd, not faults: none so far.
const char* const kExpectedChecks[] = {""};

// The input of one seed: each frame may start a gesture, whose later steps wait in `pending`.
class Player {
public:
    // Keeps a reference to the host, so a new host needs a new Player. Equal seeds give equal
    // sequences of picks.
    Player(headless::TestHost& host, uint32_t seed) : host_(host), rng_(seed) {}

    // Delivers the steps that are due, then perhaps queues a new gesture. A gesture queued now
    // starts with the next call: a tap chosen at frame 10 with its release at 11 delivers both in
    // frame 11, in that order, because a multimap keeps entries of equal key in the order they
    // were added.
    void beforeFrame(int frame) {
        for (auto it = pending_.begin(); it != pending_.end() && it->first <= frame;) {
            deliver(it->second);
            it = pending_.erase(it);
        }
        // Nothing new starts while steps are waiting, so gestures do not overlap and a finger id
        // is not pressed twice.
        if (!pending_.empty() || pick(100) >= 30) return; // a gesture about every third frame
        const int what = pick(100);
        // The limits add up, so each share is the difference to the one before: 55 in 100 tap a
        // button, 15 tap anywhere, 10 drag, 7 use several fingers, 6 press back, 2 menu, 3 go to
        // the background, 1 changes focus and 1 the size.
        if (what < 55) tap(frame, button());
        else if (what < 70) tap(frame, anywhere());
        else if (what < 80) drag(frame);
        else if (what < 87) fingers(frame);
        else if (what < 93) key(frame, TAMSK_KEY_BACK);
        else if (what < 95) key(frame, TAMSK_KEY_MENU);
        else if (what < 98) away(frame);
        else if (what < 99) focus(frame);
        else resize(frame);
    }
    int gestures() const { return gestures_; }

private:
    struct Point {
        float x, y;
    };
    // `n` has to be above 0. The plain remainder gives the same pick with every standard library,
    // which std::uniform_int_distribution does not promise.
    int pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
    // Window pixels: design points times the window's scale.
    Point anywhere() { return {(pick(820) - 10) * sx_, (pick(500) - 10) * sy_}; }
    // The centre (or near it) of a block of a form the game has open now, else anywhere.
    Point button() {
        Tamsk::UI_Data* data = Tamsk::UI_Data::getShared();
        Tamsk::UI_Mgr* mgr = Tamsk::UI_Mgr::getShared();
        std::vector<Tamsk::G_Rect> rects;
        for (int f = 0; f < data->getFCnt(); ++f) {
            if (mgr->getFormOpenCount(f) <= 0) continue;
            for (int b = 0; b < data->getBCnt(f); ++b) {
                Tamsk::UI_Block* block = mgr->getBlock(f, b);
                const Tamsk::G_Rect* r = block ? block->getBlockRect() : nullptr;
                // The rectangle is copied into the list. Blocks without an area are left out, as
                // there is nothing to hit.
                if (r && r->getRectW() > 0 && r->getRectH() > 0) rects.push_back(*r);
            }
        }
        if (rects.empty()) return anywhere();
        const Tamsk::G_Rect& r = rects[pick(static_cast<int>(rects.size()))];
        // Lands between 0.30 and 0.69 of the block's width and height. A block at left 100 and 50
        // wide with a pick of 20 gives 100 + 50 * 0.5 = 125, or 200 in a window scaled by 1.6.
        // Braces evaluate left to right, so x is drawn before y.
        return {(r.getRectL() + r.getRectW() * (0.3f + pick(40) / 100.0f)) * sx_,
                (r.getRectT() + r.getRectH() * (0.3f + pick(40) / 100.0f)) * sy_};
    }
    // Queues one touch step under its frame; beforeFrame hands it over once that frame is due.
    void touch(int frame, int phase, std::vector<headless::Finger> f) {
        headless::ScriptEvent e;
        e.frame = frame;
        e.kind = headless::ScriptEvent::Touches;
        e.phase = phase;
        e.fingers = std::move(f);
        pending_.emplace(frame, e);
    }
    void tap(int frame, Point p) {
        ++gestures_;
        touch(frame, TAMSK_TOUCH_BEGAN, {{0, p.x, p.y}});
        // The finger lifts 1 to 3 frames after the press, at the same point.
        touch(frame + 1 + pick(3), TAMSK_TOUCH_ENDED, {{0, p.x, p.y}});
    }
    void drag(int frame) {
        ++gestures_;
        Point p = anywhere();
        const int id = pick(2);
        touch(frame, TAMSK_TOUCH_BEGAN, {{id, p.x, p.y}});
        // 2 to 9 moves of up to 40 pixels sideways and 20 up or down each. Every position is
        // worked out from the start point, so the longest drag covers 9 * 40 = 360 pixels and may
        // leave the window.
        const int steps = 2 + pick(8);
        const float dx = static_cast<float>(pick(81) - 40), dy = static_cast<float>(pick(41) - 20);
        for (int s = 1; s <= steps; ++s) touch(frame + s, TAMSK_TOUCH_MOVED, {{id, p.x + dx * s, p.y + dy * s}});
        // One drag in eight ends as cancelled, the others as a normal release, one frame after the
        // last move and at the same point.
        touch(frame + steps + 1, pick(8) ? TAMSK_TOUCH_ENDED : TAMSK_TOUCH_CANCELLED,
              {{id, p.x + dx * steps, p.y + dy * steps}});
    }
    void fingers(int frame) {
        ++gestures_;
        std::vector<headless::Finger> down;
        // Two to five fingers with ids from 0, the first on a button and the rest anywhere.
        const int n = 2 + pick(4);
        for (int i = 0; i < n; ++i) {
            Point p = i == 0 ? button() : anywhere();
            down.push_back({i, p.x, p.y});
        }
        touch(frame, TAMSK_TOUCH_BEGAN, down);
        // `down` itself is changed, so the releases below happen at the moved positions.
        for (auto& f : down) f.x += 5;
        touch(frame + 1, TAMSK_TOUCH_MOVED, down);
        // The fingers leave one by one or all at once.
        if (pick(2)) {
            // Finger 0 lifts at frame + 2, finger 1 at frame + 3 and so on.
            for (size_t i = 0; i < down.size(); ++i) touch(frame + 2 + static_cast<int>(i), TAMSK_TOUCH_ENDED, {down[i]});
        } else {
            touch(frame + 2, TAMSK_TOUCH_ENDED, down);
        }
    }
    void key(int frame, int code) {
        ++gestures_;
        headless::ScriptEvent e;
        e.kind = headless::ScriptEvent::Key;
        e.key = code;
        // The map's key alone decides when the event is delivered; e.frame is not set for keys,
        // background, focus or size.
        pending_.emplace(frame, e);
    }
    void away(int frame) {
        ++gestures_;
        headless::ScriptEvent e;
        e.kind = headless::ScriptEvent::Background;
        pending_.emplace(frame, e);
        e.kind = headless::ScriptEvent::Foreground;
        // Comes back 1 to 20 frames later. The waiting event keeps beforeFrame from starting
        // another gesture in between. `e` can be reused because the map holds a copy of the first
        // one.
        pending_.emplace(frame + 1 + pick(20), e);
    }
    void focus(int frame) {
        ++gestures_;
        headless::ScriptEvent e;
        e.kind = headless::ScriptEvent::Focus;
        e.focus = false;
        pending_.emplace(frame, e);
        e.focus = true;
        pending_.emplace(frame + 1 + pick(10), e);
    }
    // The window takes another size: large, turned, tiny, of another shape, or back to the start's.
    void resize(int frame) {
        ++gestures_;
        static const int kSizes[][2] = {{800, 480}, {1280, 720}, {480, 800}, {333, 200}, {16, 16}, {1000, 700}};
        // The pick has to match the number of rows in kSizes; change both together.
        const auto& size = kSizes[pick(6)];
        headless::ScriptEvent e;
        e.kind = headless::ScriptEvent::Size;
        e.width = size[0];
        e.height = size[1];
        pending_.emplace(frame, e);
    }
    void deliver(const headless::ScriptEvent& e) {
        // A size goes to resize directly so its result is known, and the scale follows when the
        // host accepted it: 1280 x 720 gives 1.6 and 1.5. With a stale scale, taps would miss the
        // buttons. A refused size falls through to the normal delivery.
        if (e.kind == headless::ScriptEvent::Size && host_.resize(e.width, e.height) == TAMSK_OK) {
            sx_ = e.width / 800.0f;
            sy_ = e.height / 480.0f;
            return;
        }
        host_.deliver(e);
    }

    headless::TestHost& host_;
    std::mt19937 rng_;
    std::multimap<int, headless::ScriptEvent> pending_;
    int gestures_ = 0;
    float sx_ = 1, sy_ = 1; // the window's scale
};

bool expectedCheck(const std::string& line) {
    // Entries without characters are passed over, because find would match them in any line and
    // every failed check would count as expected.
    for (const char* e : kExpectedChecks)
        if (*e && line.find(e) != std::string::npos) return true;
    return false;
}

// One seed in the child: the walk into the game, then random input. Prints its figures as
// "probe-" lines for the parent.
int playSeed(const std::string& res, const std::string& save, int frames, uint32_t seed) {
    headless::TestHost::Options o;
    o.resourceDir = res;
    o.saveDir = save;
    auto host = std::make_unique<headless::TestHost>(o);
    host->setAllMethods(1, 1, 1);
    if (host->start() != TAMSK_OK) return 3;
    auto player = std::make_unique<Player>(*host, seed);
    // Resident memory counts the address sanitizer's quarantine too (freed blocks held back, up to
    // 256 MB): the heap in use and the decoded pictures tell whether the game itself grows.
    long startKb = 0, startHeapKb = 0, peakHeapKb = 0;
    int64_t startTextures = 0, peakTextures = 0;
    int restarts = 0, checks = 0, played = 0, gestures = 0;
    std::map<std::string, int> failed;
    for (int frame = 0; frame < frames; ++frame) {
        player->beforeFrame(frame);
        if (host->step(1) == TAMSK_QUIT) {
            // The game ended (its exit button): a player starts it again.
            ++restarts;
            // The old host is destroyed first; a plain assignment would build the new one while
            // the old still exists. Until it is replaced, the player refers to the dead host, so
            // nothing but its gesture count may be used.
            host.reset();
            host = std::make_unique<headless::TestHost>(o);
            host->setAllMethods(1, 1, 1);
            if (host->start() != TAMSK_OK) return 3;
            gestures += player->gestures();
            // The frame is added to the seed so that the new player does not repeat the input from
            // the beginning: seed 1002 ended at frame 500 goes on with 1502.
            player = std::make_unique<Player>(*host, seed + static_cast<uint32_t>(frame));
        }
        ++played;
        // Peaks are sampled every 100 frames, so a short rise between two samples goes unseen.
        if (frame % 100 == 0) {
            peakHeapKb = std::max(peakHeapKb, probe::heapInUseKb());
            peakTextures = std::max(peakTextures, plat::Texture2D::pixelBytes());
        }
        // The base the end figures are compared with. A share of 30 frames or fewer does not get
        // here, and its start figures stay 0.
        if (frame == 30) {
            startKb = probe::residentKb();
            startHeapKb = probe::heapInUseKb();
            startTextures = plat::Texture2D::pixelBytes();
        }
        for (const std::string& line : host->logLines()) {
            if (line.find("Assert failed") == std::string::npos || expectedCheck(line)) continue;
            ++checks;
            ++failed[line];
        }
        // Emptied every frame: otherwise old lines would be counted again, and the growing lists
        // would show up as heap in use.
        host->clearLog();
        host->clearCalls();
    }
    // Read before the report is built and the host shut down, so neither changes the figures.
    const long endKb = probe::residentKb(), endHeapKb = probe::heapInUseKb();
    std::printf(
        "probe-frames %d\nprobe-gestures %d\nprobe-restarts %d\nprobe-checks %d\nprobe-memory %ld %ld\n"
        "probe-heap %ld %ld %ld\nprobe-textures %ld %ld %ld\n",
        played, gestures + player->gestures(), restarts, checks, startKb, endKb, startHeapKb, endHeapKb,
        std::max(peakHeapKb, endHeapKb), static_cast<long>(startTextures / 1024),
        static_cast<long>(plat::Texture2D::pixelBytes() / 1024),
        static_cast<long>(std::max(peakTextures, plat::Texture2D::pixelBytes()) / 1024));
    // One line for each distinct message with its count. The parent splits it at the first space
    // after the number.
    for (const auto& f : failed) std::printf("probe-check %d %s\n", f.second, f.first.c_str());
    host->shutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string resArg;
    long frames = 0;
    int seeds = 0, parallel = 4, timeout = 1800;
    for (int i = 1; i < argc; ++i) {
        // An option that lacks its value matches none of the branches and ends in the usage text.
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--res") && hasValue) resArg = argv[++i];
        else if (!std::strcmp(argv[i], "--frames") && hasValue) frames = std::atol(argv[++i]);
        else if (!std::strcmp(argv[i], "--seeds") && hasValue) seeds = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--jobs") && hasValue) parallel = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--timeout") && hasValue) timeout = std::atoi(argv[++i]);
        else return usage();
    }
    if (resArg.empty() || frames <= 0) return usage();
    // Rounds up: 25000 frames give (25000 + 9999) / 10000 = 3 seeds.
    if (seeds <= 0) seeds = static_cast<int>(std::max(1L, (frames + 9999) / 10000));
    std::error_code ec;
    const fs::path res = fs::absolute(resArg, ec).lexically_normal();
    const fs::path work = res.parent_path() / "soak";
    // Cleared first, so that no record of an earlier run is taken for a new one.
    fs::remove_all(work, ec);
    fs::create_directories(work / "good", ec);
    const std::string goodDir = (work / "good").string() + "/";
    int levels = 0, weapons = 0, armours = 0;
    if (!probe::makeGoodRecord(res.string() + "/", goodDir, levels, weapons, armours)) return 1;
    std::vector<uint8_t> good;
    probe::Progress before;
    // Kept in memory and written out for each seed, so all seeds start from the same bytes.
    probe::readBytes(goodDir + "record.sav", good);
    probe::readProgress(goodDir + "record.sav", levels, weapons, armours, before);

    long totalFrames = 0, gestures = 0, restarts = 0, checks = 0;
    int crashes = 0, sanitizer = 0, leaks = 0, hangs = 0, lost = 0;
    long peakKb = 0, peakHeapKb = 0, peakPicturesKb = 0;
    std::map<std::string, long> failedChecks;
    std::vector<probe::Job> jobs;
    for (int s = 0; s < seeds; ++s) {
        // The remainder goes to the first seeds: 25 frames over 3 seeds give 9, 8 and 8.
        const int share = static_cast<int>(frames / seeds + (s < frames % seeds ? 1 : 0));
        // Each seed has its own folder, as several children save at the same time.
        const fs::path dir = work / ("seed" + std::to_string(s));
        probe::Job job;
        job.name = "seed " + std::to_string(s);
        job.prepare = [=, &good] {
            std::error_code e;
            fs::create_directories(dir, e);
            probe::writeBytes((dir / "record.sav").string(), good);
        };
        // The random seed depends on the index alone, so a seed gets the same one in each run.
        job.body = [=] { return playSeed(res.string() + "/", dir.string() + "/", share, 1000u + s); };
        // dir, s and share are copied because they are gone when the callback runs; the totals are
        // references and outlive runJobs. The callbacks run one after another in the parent, so
        // the sums need no lock.
        job.done = [&, dir, s, share](const probe::Outcome& o) {
            // A child that ended before its report gives 0 for these figures, so the totals cover
            // the seeds that got to the end.
            const long played = probe::field(o.output, "probe-frames ");
            totalFrames += played;
            gestures += probe::field(o.output, "probe-gestures ");
            restarts += probe::field(o.output, "probe-restarts ");
            checks += probe::field(o.output, "probe-checks ");
            peakKb = std::max(peakKb, o.maxRssKb);
            std::vector<std::string> faults;
            if (o.hung) ++hangs, faults.push_back("hung");
            else if (o.crashed) ++crashes, faults.push_back("crashed (signal " + std::to_string(o.signal) + ", exit " +
                                                            std::to_string(o.exitCode) + ")");
            // Tested apart from the crash, so one seed can add to several totals: a sanitizer
            // report that aborts the child counts as a crash too.
            if (o.sanitizerReports) sanitizer += o.sanitizerReports, faults.push_back("sanitizer report");
            if (o.leakReports) leaks += o.leakReports, faults.push_back("leak report");
            probe::Progress after;
            // When the record is missing, `after` keeps its size of 0 and progressLost reports it
            // as gone.
            probe::readProgress((dir / "record.sav").string(), levels, weapons, armours, after);
            const std::string why = probe::progressLost(before, after);
            if (!why.empty()) ++lost, faults.push_back("record: " + why);
            for (size_t at = o.output.find("probe-check "); at != std::string::npos;
                 at = o.output.find("probe-check ", at + 1)) {
                const size_t end = std::min(o.output.find('\n', at), o.output.size());
                // 12 is the length of "probe-check ". From "probe-check 3 Assert failed x" this
                // keeps "3 Assert failed x"; atol reads the 3, and the text after the space
                // becomes the key, which adds up equal checks over all seeds.
                const std::string line = o.output.substr(at + 12, end - at - 12);
                const size_t space = line.find(' ');
                if (space != std::string::npos) failedChecks[line.substr(space + 1)] += std::atol(line.c_str());
            }
            const long heapPeak = probe::field(o.output, "probe-heap ", 2),
                       picturesPeak = probe::field(o.output, "probe-textures ", 2);
            peakHeapKb = std::max(peakHeapKb, heapPeak);
            peakPicturesKb = std::max(peakPicturesKb, picturesPeak);
            std::printf(
                "tamsk-soak: seed %d: %ld of %d frames; heap in use %ld KB at the start, %ld KB at the end, "
                "%ld KB at most (decoded pictures %ld, %ld, %ld KB); resident %ld KB, %ld KB, peak %ld "
                "KB%s%s\n",
                s, played, share, probe::field(o.output, "probe-heap "), probe::field(o.output, "probe-heap ", 1), heapPeak,
                probe::field(o.output, "probe-textures "), probe::field(o.output, "probe-textures ", 1), picturesPeak,
                probe::field(o.output, "probe-memory "), probe::field(o.output, "probe-memory ", 1), o.maxRssKb,
                faults.empty() ? "" : "; FAULT: ", faults.empty() ? "" : faults[0].c_str());
            // A hang or lost progress alone prints no output. Otherwise the last 4000 bytes are
            // shown, which keeps a long log short.
            if (!faults.empty() && (o.crashed || o.sanitizerReports || o.leakReports)) {
                const size_t from = o.output.size() > 4000 ? o.output.size() - 4000 : 0;
                std::printf("%s\n", o.output.substr(from).c_str());
            }
            // Needed before runJobs forks the next child, which would otherwise copy the buffered
            // text into its own log.
            std::fflush(stdout);
        };
        jobs.push_back(job);
    }
    probe::runJobs(jobs, parallel, timeout);
    for (const auto& f : failedChecks) std::printf("tamsk-soak: check failed %ld times: %s\n", f.second, f.first.c_str());
    // Safe to delete now that runJobs has returned: each done callback has already read its
    // record.
    fs::remove_all(work, ec);
    std::printf(
        "tamsk-soak: %ld frames over %d seeds, %ld gestures, %ld restarts; %d crashes, %d sanitizer reports, "
        "%d leak reports, %d hangs, %ld failed checks, %d records that lost progress; heap in use at most "
        "%.0f MB (decoded pictures %.0f MB); peak resident memory %.0f MB\n",
        totalFrames, seeds, gestures, restarts, crashes, sanitizer, leaks, hangs, checks, lost,
        peakHeapKb / 1024.0, peakPicturesKb / 1024.0, peakKb / 1024.0);
    std::printf(
        "tamsk-soak: (resident memory counts the address sanitizer's quarantine of freed blocks, up to "
        "256 MB unless ASAN_OPTIONS sets quarantine_size_mb; the heap in use does not)\n");
    // The sum is reduced to 0 or 1 because an exit status keeps just 8 bits, and 256 faults would
    // otherwise look like success.
    return (crashes + sanitizer + leaks + hangs + lost + (checks > 0)) ? 1 : 0;
}
