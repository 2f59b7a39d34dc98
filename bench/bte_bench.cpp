// The block transfer engine on a full 1024 x 768 window at 16 bits per
// pixel: a memory copy with a raster operation (S0 XOR S1) and an alpha
// blend. Each has to stay under 3 ms of CPU.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "sim/board.h"

namespace {

constexpr uint32_t kPictureBytes = 1024 * 768 * 2;

void Put(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * (bytes - 1 - i)));
}

// S0, S1 and the destination one after the other, each 1024 wide.
std::vector<uint8_t> Block(uint8_t operation, uint8_t rop, uint8_t alpha) {
    std::vector<uint8_t> b(47, 0);
    b[0] = operation;
    for (size_t area = 0; area < 3; ++area) {
        Put(b, 1 + 11 * area, uint32_t(area) * kPictureBytes, 4);
        Put(b, 5 + 11 * area, 1024, 2);
    }
    b[34] = rop;
    Put(b, 35, 1024, 2);
    Put(b, 37, 768, 2);
    b[39] = alpha;
    return b;
}

void Run(benchmark::State& state, const std::vector<uint8_t>& block) {
    zq::sim::SimulatedBoard board(zq::sim::Model::M5198);  // 16 bpp canvas
    for (uint32_t i = 0; i < 2 * kPictureBytes; ++i) board.ram()[i] = uint8_t(i * 7 + (i >> 11));
    for (auto _ : state) {
        zq::sim::Run_Block_Transfer(board, block);
        benchmark::DoNotOptimize(board.ram().data());
        benchmark::ClobberMemory();
    }
}

void BM_RopCopy1024x768(benchmark::State& state) {
    Run(state, Block(1, 6, 0));
}

void BM_AlphaBlend1024x768(benchmark::State& state) {
    Run(state, Block(6, 0, 12));
}

}  // namespace

BENCHMARK(BM_RopCopy1024x768)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AlphaBlend1024x768)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
