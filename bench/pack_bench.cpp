// Packing 64 MiB of pictures (32 pictures of 1024 x 1024 at 16 bpp), in
// bytes of image out per second; the target is 200 MB/s. Two figures:
// the pack itself from decoded pictures (place, encode, header and map),
// and the whole command from 24-bit BMP files to the three files on disk.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/pack_pictures.h"
#include "tools/picture_pack.h"

namespace {

constexpr int kSide = 1024;
constexpr int kPictures = 32;

zq::pixels::PixelBuffer Picture(int seed) {
    zq::pixels::PixelBuffer p = zq::pixels::Make_Picture24(kSide, kSide);
    // Each byte keeps the low eight bits of the sum. The product alone repeats every 256 bytes,
    // which would make all 3072-byte rows alike; i >> 9 shifts the pattern by one every 512 bytes,
    // and seed sets the pictures apart. With seed 1, byte 0 is 1 and byte 512 is 67072 + 1 + 1,
    // cut down to 2.
    for (size_t i = 0; i < p.bytes.size(); ++i)
        p.bytes[i] = uint8_t(i * 131 + (i >> 9) + size_t(seed));
    return p;
}

void BM_PackDecoded(benchmark::State& state) {
    std::vector<zq::pixels::PixelBuffer> pictures;
    std::vector<zq::pack::PictureSize> sizes;
    for (int i = 0; i < kPictures; ++i) {
        pictures.push_back(Picture(i));
        sizes.push_back({"picture" + std::to_string(i) + ".png", kSide, kSide});
    }
    // These pointers borrow from pictures, so they are taken only once that vector has stopped
    // growing; a later push_back could move its elements and leave them dangling. Entry i here and
    // entry i of sizes describe the same picture.
    std::vector<const zq::pixels::PixelBuffer*> views;
    views.reserve(pictures.size());
    for (const auto& p : pictures) views.push_back(&p);
    uint64_t out = 0;
    for (auto _ : state) {
        const zq::Result<zq::pack::Layout> plan = zq::pack::Plan(sizes, {16, 4096, 0});
        const std::vector<uint8_t> image = zq::pack::Build_Image(*plan, views);
        const std::string header = zq::pack::Header_Text(*plan, "pictures.h");
        const std::string map = zq::pack::Map_Text(*plan);
        benchmark::DoNotOptimize(image.data());
        benchmark::DoNotOptimize(header.data());
        benchmark::DoNotOptimize(map.data());
        // Summed over the iterations because SetBytesProcessed takes the total for the whole run.
        out += image.size();
    }
    state.SetBytesProcessed(int64_t(out));
}
BENCHMARK(BM_PackDecoded)->Unit(benchmark::kMillisecond);

// A 24-bit BMP with rows stored top-down, written directly.
void Write_Bmp(const std::string& path, const zq::pixels::PixelBuffer& p) {
    std::vector<uint8_t> h(54, 0);
    // Stores the low byte first, as BMP requires: the file size 54 + 3145728 is 0x300036 and is
    // laid down as 36 00 30 00.
    auto u32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) h[at + size_t(k)] = uint8_t(v >> (8 * k));
    };
    h[0] = 'B';
    h[1] = 'M';
    u32(2, uint32_t(54 + p.bytes.size()));
    u32(10, 54);
    u32(14, 40);
    u32(18, uint32_t(p.width));
    // A negative height marks the rows as top-down; -1024 is stored as 0xFFFFFC00.
    u32(22, uint32_t(-p.height));
    h[26] = 1;
    h[28] = 24;
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(h.data()), std::streamsize(h.size()));
    // BMP rows must fill a multiple of four bytes. At 1024 pixels a row is 3072 bytes, so the
    // buffer can go out in one piece with no padding.
    f.write(reinterpret_cast<const char*>(p.bytes.data()), std::streamsize(p.bytes.size()));
}

void BM_PackFiles(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zq_pack_bench";
    std::filesystem::create_directories(dir);
    std::vector<std::string> paths;
    const zq::pixels::PixelBuffer picture = Picture(0);
    for (int i = 0; i < kPictures; ++i) {
        paths.push_back((dir / ("picture" + std::to_string(i) + ".bmp")).string());
        Write_Bmp(paths.back(), picture);
    }
    uint64_t out = 0;
    for (auto _ : state) {
        const zq::Result<zq::pack::Packed> packed = zq::pack::Pack_Files(paths, {16, 4096, 0}, 0);
        // A failed pack becomes a failed Result<> with the same reason, so the one check below
        // covers packing and writing, and its break keeps packed from being dereferenced without a
        // value.
        const zq::Result<> written =
            packed ? zq::pack::Write_Pack(*packed, (dir / "pack.bin").string(),
                                          (dir / "pack.h").string(), (dir / "pack.csv").string())
                   : zq::Result<>(zq::Failure{packed.reason()});
        if (!written) {
            state.SkipWithError(written.reason().c_str());
            break;
        }
        out += packed->image.size();
    }
    state.SetBytesProcessed(int64_t(out));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PackFiles)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
