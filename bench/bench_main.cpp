// bench_main.cpp: the benchmarks' entry point; frames they time are drawn in full every time.
#include <benchmark/benchmark.h>

#include "plat/SoftwareRenderer.h"

int main(int argc, char** argv) {
    // Most benchmarks time one frame drawn again and again, which a renderer would otherwise keep
    // as the frame before at no cost. The whole-run ones turn that back on, as the game has it.
    plat::SoftwareRenderer::setSkipRepeats(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
