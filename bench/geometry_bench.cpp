// The geometry engine on a full panel at 16 bits per pixel: a filled
// rectangle over the whole 1024 x 768 active window and a filled circle of
// radius 300. Each should take well under a millisecond.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "sim/board.h"

namespace {

std::vector<uint8_t> Block(uint8_t code, const std::vector<int>& points) {
    std::vector<uint8_t> block = {code, 0, 0, 0, 0, 0x04, 0x00, 0x03, 0x00, 0x00, 0xF8, 0x00};
    for (int p : points) {
        block.push_back(uint8_t(p >> 8));
        block.push_back(uint8_t(p));
    }
    return block;
}

void Run(benchmark::State& state, const std::vector<uint8_t>& block) {
    zq::sim::SimulatedBoard board(zq::sim::Model::M5198);  // 1024 x 768, 16 bpp canvas
    for (auto _ : state) {
        zq::sim::Run_Geometry(board, block);
        benchmark::DoNotOptimize(board.ram().data());
        benchmark::ClobberMemory();
    }
}

void BM_FilledRectangle1024x768(benchmark::State& state) {
    Run(state, Block(16, {0, 0, 1023, 767}));
}

void BM_FilledCircleRadius300(benchmark::State& state) {
    Run(state, Block(4, {512, 384, 300}));
}

}  // namespace

BENCHMARK(BM_FilledRectangle1024x768)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilledCircleRadius300)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
