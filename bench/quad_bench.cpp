// Quad building cost: one module per call, as every sprite of every frame does.
#include <benchmark/benchmark.h>

#include "Classes/Tools/G_Tools.h"

static void BM_SetModuleMoveRotate(benchmark::State& state) {
    plat::Texture2D tex;
    tex.initWithPixels(256, 256, std::vector<uint8_t>(256 * 256 * 4, 0));
    Tamsk::rotateParam rp({400, 240}, 0.3f);
    int code = 0;
    for (auto _ : state) {
        plat::Quad q = Tamsk::G_Tools::setModule(10, 20, 32, 48, 64, 64, &tex, code++ & 7, nullptr, 1, 1);
        Tamsk::G_Tools::moveQuad(&q, 5, 7);
        Tamsk::G_Tools::rotateQuad(&q, &rp);
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(BM_SetModuleMoveRotate);
