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

// A full-window opaque backdrop made the way the game makes it (half a texel inside each edge), at
// the window sizes players use: the cost per pixel should not rise at 800 x 480, where the picture
// is shown at 799 / 800 of its size.
void BM_BackdropPerPixel(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    plat::Texture2D picture;
    makeTexture(picture, 800, 480, [](int x, int y, uint8_t* c) {
        c[0] = uint8_t(x * 7 + y); c[1] = uint8_t(y * 3 ^ x); c[2] = uint8_t((x * y) >> 4); c[3] = 255;
    });
    const plat::Quad q = Tamsk::G_Tools::setModule(0, 0, 800, 480, 0, 0, &picture, 0, nullptr, 1, 1);
    plat::SoftwareRenderer r;
    auto draw = [&] {
        r.beginFrame(w, h);
        r.pushMatrix();
        r.multiply(plat::Affine::scaling(w / 800.0f, h / 480.0f));
        r.drawQuads(&picture, &q, 1);
        r.popMatrix();
        r.endFrame();
        benchmark::DoNotOptimize(r.pixels());
    };
    draw();
    for (auto _ : state) draw();
    state.counters["ns_per_px"] =
        benchmark::Counter(double(w) * h, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BackdropPerPixel)->Args({800, 480})->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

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
