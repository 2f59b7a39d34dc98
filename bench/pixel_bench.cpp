// Converting a 1024 x 768 24-bit picture to each canvas format, as the MPU
// write tool does before its one bulk write, in bytes of input per second.
// The target is 500 MB/s; the bulk pipe it feeds carries about 1.2 MB/s, so
// the conversion must never be what the user waits for. Also the 1-bit
// packing and a quarter turn of the same picture.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "tools/pixel_encoding.h"

namespace {

using zq::pixels::PixelBuffer;

PixelBuffer Picture() {
    PixelBuffer p = zq::pixels::Make_Picture24(1024, 768);
    for (size_t i = 0; i < p.bytes.size(); ++i) p.bytes[i] = uint8_t(i * 131 + (i >> 9));
    return p;
}

void BM_EncodePicture(benchmark::State& state) {
    const PixelBuffer p = Picture();
    const int code = int(state.range(0));
    for (auto _ : state) {
        auto out = zq::pixels::Encode_Picture(p, code);
        benchmark::DoNotOptimize(out->data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.bytes.size()));
    state.SetLabel(code == 0 ? "8 bpp" : code == 1 ? "16 bpp" : "24 bpp");
}
BENCHMARK(BM_EncodePicture)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PackBits16bpp(benchmark::State& state) {
    PixelBuffer p = zq::pixels::Make_Picture1(1024, 768);
    for (size_t i = 0; i < p.bytes.size(); ++i) p.bytes[i] = uint8_t(i);
    for (auto _ : state) {
        auto out = zq::pixels::Pack_Bits(p, 1);
        benchmark::DoNotOptimize(out->data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.bytes.size()));
}
BENCHMARK(BM_PackBits16bpp)->Unit(benchmark::kMicrosecond);

void BM_RotateClockwise(benchmark::State& state) {
    const PixelBuffer p = Picture();
    for (auto _ : state) {
        PixelBuffer out = zq::pixels::Rotate_Clockwise(p);
        benchmark::DoNotOptimize(out.bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.bytes.size()));
}
BENCHMARK(BM_RotateClockwise)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
