// frametime_bench.cpp: frame-thread time of whole runs of the shipped game as a window's host sees
// it (the test host's timer around each frame and its input): the replay route and a four-level
// campaign, paced at 30 frames a second and drawn at 800 x 480 (the route also at 1800 x 1080, what
// a fullscreen 1920 x 1080 screen draws); the worst frames and where they fell, the time from
// tamsk_init to the first painted frame, and the decoded picture memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/States/C_GameStateMgr.h"
#include "plat/SoftwareRenderer.h"
#include "plat/Texture2D.h"
#include "tests/scenario/CampaignPlayer.h"
#include "tests/scenario/ReplayRoute.h"

namespace {

using tamsk_test::GameRun;

constexpr double kBudgetMs = 16.0;

const char* stateName(int id) {
    static const char* const names[] = {"none",      "cg",     "logo",    "menu",
                                        "level map", "armory", "loading", "running"};
    return id >= 0 && id < 8 ? names[id] : "?";
}

double mib(int64_t bytes) {
    return double(bytes) / (1024.0 * 1024.0);
}

// Frames keep the pixels of the frame before where their draws are the same, as in the game, for
// one run (the other benchmarks draw every frame they time).
struct SkipRepeats {
    explicit SkipRepeats(bool on) { plat::SoftwareRenderer::setSkipRepeats(on); }
    ~SkipRepeats() { plat::SoftwareRenderer::setSkipRepeats(false); }
};

struct Series {
    double worst = 0, p99 = 0, median = 0;
    long over = 0;
};

// Prints one measure of the run's frames with its worst frames and where they fell.
Series printSeries(const char* what, const std::vector<float>& ms, const GameRun& run) {
    std::vector<size_t> order(ms.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ms[a] > ms[b]; });
    std::vector<float> sorted(ms.begin(), ms.end());
    std::sort(sorted.begin(), sorted.end());
    const auto pct = [&](double p) {
        return sorted.empty() ? 0.0 : double(sorted[size_t(p * (sorted.size() - 1))]);
    };
    Series s;
    s.worst = sorted.empty() ? 0.0 : double(sorted.back());
    s.p99 = pct(0.99);
    s.median = pct(0.5);
    s.over = long(std::count_if(ms.begin(), ms.end(), [](float m) { return m > kBudgetMs; }));
    std::printf("  %s: worst %.2f ms, 99th %.2f ms, median %.2f ms, %ld over %.0f ms; worst frames:", what,
                s.worst, s.p99, s.median, s.over, kBudgetMs);
    for (size_t k = 0; k < std::min<size_t>(6, order.size()); ++k) {
        const size_t f = order[k];
        const int st = f < run.stateOfFrame.size() ? run.stateOfFrame[f] : -1;
        std::printf(" %.1f (%zu, %s)", double(ms[f]), f, stateName(st));
    }
    std::printf("\n");
    return s;
}

// Prints the run's frame times, in wall time (what a player sees, waits included) and in the
// frame thread's processor time (what the frames cost, whatever else loads the machine).
void report(benchmark::State& state, const char* route, const GameRun& run, long long repeatedBefore,
            long long partBefore) {
    std::printf("%s: %zu frames, hash %s\n", route, run.host->frameMs().size(),
                headless::hashText(run.hash()).c_str());
    const Series wall = printSeries("wall", run.host->frameMs(), run);
    const Series cpu = printSeries("cpu ", run.host->frameCpuMs(), run);
    // Per screen: what its frames cost in the frame thread (most repeat or change in part).
    std::printf("  cpu by screen (median / 99th / worst ms, frames):");
    for (int st = 0; st < 8; ++st) {
        std::vector<float> ms;
        for (size_t f = 0; f < run.host->frameCpuMs().size() && f < run.stateOfFrame.size(); ++f)
            if (run.stateOfFrame[f] == st)
                ms.push_back(run.host->frameCpuMs()[f]);
        if (ms.empty())
            continue;
        std::sort(ms.begin(), ms.end());
        std::printf(" %s %.2f / %.2f / %.2f (%zu);", stateName(st), double(ms[ms.size() / 2]),
                    double(ms[size_t(0.99 * double(ms.size() - 1))]), double(ms.back()), ms.size());
    }
    std::printf("\n");
    double cpuTotal = 0;
    for (float ms : run.host->frameCpuMs())
        cpuTotal += ms;
    const long long repeated = plat::SoftwareRenderer::repeatedFrames() - repeatedBefore;
    const long long part = plat::SoftwareRenderer::partFrames() - partBefore;
    std::printf("  cpu in all: %.0f ms; %lld frames kept the picture of the frame before, %lld drew again only around "
                "what changed\n",
                cpuTotal, repeated, part);
    state.counters["cpu_total_ms"] = cpuTotal;
    state.counters["repeated_frames"] = double(repeated);
    state.counters["part_frames"] = double(part);
    std::printf("  decoded pictures: peak %.1f MiB, %.1f MiB at the end\n",
                mib(plat::Texture2D::peakPixelBytes()), mib(plat::Texture2D::pixelBytes()));
    state.counters["frames"] = double(run.host->frameMs().size());
    state.counters["worst_ms"] = wall.worst;
    state.counters["p99_ms"] = wall.p99;
    state.counters["over_16ms"] = double(wall.over);
    state.counters["worst_cpu_ms"] = cpu.worst;
    state.counters["peak_MiB"] = mib(plat::Texture2D::peakPixelBytes());
}

// From tamsk_init to the end of the first frame that paints (the second: the first only enters
// the logo), in a fresh run each time; min and median.
void BM_TimeToFirstFrame(benchmark::State& state) {
    const SkipRepeats game(true);
    std::vector<double> t;
    for (auto _ : state) {
        GameRun run;
        if (!run.start()) {
            state.SkipWithError("the game did not start");
            return;
        }
        run.step(2);
        const std::vector<float>& ms = run.host->frameMs();
        t.push_back(run.host->initMs() + ms[0] + ms[1]);
        state.SetIterationTime(t.back() / 1000.0);
    }
    std::sort(t.begin(), t.end());
    state.counters["min_ms"] = t.front();
    state.counters["median_ms"] = t[t.size() / 2];
}
BENCHMARK(BM_TimeToFirstFrame)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_ReplayRouteFrames(benchmark::State& state) {
    const SkipRepeats game(state.range(1) != 0);
    for (auto _ : state) {
        plat::Texture2D::resetPeakPixelBytes();
        const long long repeated = plat::SoftwareRenderer::repeatedFrames();
        const long long part = plat::SoftwareRenderer::partFrames();
        GameRun run;
        run.host->setPaced(state.range(0) != 0);
        if (!run.start()) {
            state.SkipWithError("the game did not start");
            return;
        }
        std::vector<int> seen;
        tamsk_test::replay_route::playThrough(run, &seen);
        const std::string name = std::string("replay route, ") + (state.range(0) ? "paced" : "flat out") +
                                 (state.range(1) ? "" : ", every frame drawn");
        report(state, name.c_str(), run, repeated, part);
    }
}
// The last: what keeping repeated frames saves, flat out.
BENCHMARK(BM_ReplayRouteFrames)
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The route at larger windows, paced: 1280 x 720 and the size a fullscreen 1920 x 1080 screen
// draws (1800 x 1080, the game's shape); played at 800 x 480 for its script, then replayed with
// every position scaled.
void BM_ReplayRouteFramesAtSize(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const SkipRepeats game(true);
    for (auto _ : state) {
        std::vector<headless::ScriptEvent> script;
        int frames = 0;
        {
            GameRun run;
            std::vector<int> seen;
            if (!run.start()) {
                state.SkipWithError("the game did not start");
                return;
            }
            tamsk_test::replay_route::playThrough(run, &seen);
            script = run.script;
            frames = run.frame();
        }
        plat::Texture2D::resetPeakPixelBytes();
        const long long repeated = plat::SoftwareRenderer::repeatedFrames();
        const long long part = plat::SoftwareRenderer::partFrames();
        GameRun run(width, height);
        run.host->setPaced(true);
        if (!run.start()) {
            state.SkipWithError("the game did not start");
            return;
        }
        size_t next = 0;
        for (int f = 0; f < frames; ++f) {
            for (; next < script.size() && script[next].frame == f; ++next) {
                headless::ScriptEvent e = script[next];
                for (headless::Finger& finger : e.fingers) {
                    finger.x *= float(width) / 800.f;
                    finger.y *= float(height) / 480.f;
                }
                run.host->deliver(e);
            }
            run.step(1);
        }
        const std::string name =
            "replay route at " + std::to_string(width) + " x " + std::to_string(height) + ", paced";
        report(state, name.c_str(), run, repeated, part);
    }
}
BENCHMARK(BM_ReplayRouteFramesAtSize)->Args({1280, 720})->Args({1800, 1080})->Iterations(1)->Unit(benchmark::kSecond);

void BM_CampaignFrames(benchmark::State& state) {
    using namespace Tamsk;
    const int levels = int(state.range(0));
    const SkipRepeats game(true);
    for (auto _ : state) {
        plat::Texture2D::resetPeakPixelBytes();
        const long long repeated = plat::SoftwareRenderer::repeatedFrames();
        const long long part = plat::SoftwareRenderer::partFrames();
        tamsk_test::campaign::CampaignPlayer p;
        p.start(true);
        if (!p.run) {
            state.SkipWithError("the game did not start");
            return;
        }
        p.run->host->setPaced(state.range(1) != 0);
        p.reachMenu();
        // The armory buys the gear the balance model holds in each level, as the scenario does.
        p.plan = tamsk_test::planCampaign(tamsk_test::campaign::CampaignPlayer::hero());
        if (testing::Test::HasFatalFailure() || p.plan.broke) {
            state.SkipWithError("the campaign could not start");
            return;
        }
        p.run->tapButton(tamsk_test::campaign::state<ST_MainMenu>(GAME_STATE_MAINMENU)
                             ->getButton(ST_MainMenu::BUTTON_START),
                         "campaign");
        for (int level = 0; level < levels && !testing::Test::HasFatalFailure(); ++level) {
            p.enterLevel(level);
            if (testing::Test::HasFatalFailure())
                break;
            const auto outcome = p.playLevel(level);
            if (!outcome.passed) {
                std::printf("level %d not won: %s\n", level + 1, outcome.why.c_str());
                break;
            }
            p.run->step(20);
            p.run->tapBlock(Popup_Pass::FORM, 9);
        }
        p.run->stepUntilState(GAME_STATE_SELECTLV, 200);
        p.run->step(20);
        const std::string name =
            "campaign, " + std::to_string(levels) + " levels, " + (state.range(1) ? "paced" : "flat out");
        report(state, name.c_str(), *p.run, repeated, part);
    }
}
// Paced: the figure a player sees. Flat out: frames back to back, a quick look at the whole game's
// frame cost (the whole campaign too); its loading frames also wait for pictures a decoder
// cannot finish in time.
BENCHMARK(BM_CampaignFrames)
    ->Args({4, 1})
    ->Args({4, 0})
    ->Args({16, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
