// One heavy game frame through the software renderer at 1280 x 720, scaled from design space.
// The frame: a full-screen opaque background, 60 alpha sprites of 64 x 96 from one atlas, a
// full-screen alpha scope mask (opaque black outside a circle), 40 small UI quads, a few turned.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "bench/BenchFrame.h"

namespace {

using namespace tamsk_bench;

// The cost of copying one framebuffer pixel (median of many whole-frame copies), the floor the
// frame's cost per touched pixel is compared with. Measured again in each run, next to the frames
// it is compared with: on a shared machine the speed of both drifts.
double memcpyNsPerPixel() {
    static std::vector<uint32_t> src(size_t(kW) * kH, 0x12345678u), dst(size_t(kW) * kH);
    std::vector<double> t;
    for (int i = 0; i < 61; ++i) {
        const auto a = std::chrono::steady_clock::now();
        std::memcpy(dst.data(), src.data(), src.size() * 4);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
        t.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2] / (double(kW) * kH);
}

void BM_GameFrame1280x720(benchmark::State& state) {
    plat::SoftwareRenderer r;
    const Frame& f = frame();
    const int layers = int(state.range(0));
    f.draw(r, layers);
    const long long touched = r.pixelsTouched();
    const long long shaded = r.pixelsShaded();
    const double copyNs = memcpyNsPerPixel();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        f.draw(r, layers);
        benchmark::DoNotOptimize(r.pixels());
    }
    const double elapsedNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    state.counters["touched_px"] = double(touched);
    // Covered pixels a later opaque pixel hides are not worked out.
    state.counters["shaded_px"] = double(shaded);
    state.counters["ns_per_touched_px"] = benchmark::Counter(
        double(touched), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (touched > 0 && state.iterations() > 0) {
        const double perPx = elapsedNs / double(state.iterations()) / double(touched);
        state.counters["px_cost_over_memcpy"] = perPx / copyNs;
    }
}
// 15: the whole frame; 0: clearing only; 1, 2, 4, 8: one layer alone (background, sprites, mask, UI).
BENCHMARK(BM_GameFrame1280x720)->Arg(15)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// The floor: copying the finished framebuffer once.
void BM_FramebufferMemcpy1280x720(benchmark::State& state) {
    std::vector<uint32_t> src(size_t(kW) * kH, 0x12345678u), dst(size_t(kW) * kH);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * 4);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_px"] = benchmark::Counter(double(kW) * kH,
                                                     benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramebufferMemcpy1280x720)->Unit(benchmark::kMillisecond);

} // namespace
