// Saving a sitting's record: 1,000 operations, one of them a 1024 x 768
// picture at 24 bpp, written as one C file through the file writer and as a
// script. The target is under 200 ms for the C file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "record/operation_record.h"
#include "files/replace_file.h"

namespace {

std::vector<zq::RecordEntry> Sitting() {
    std::vector<zq::RecordEntry> entries;
    // These 999 drawings and the picture below make up the 1,000 entries; i goes into the listing
    // so that the Draw_Line texts differ.
    for (int i = 0; i < 999; ++i) {
        zq::RecordEntry e;
        e.window = "TDrawForm1";
        e.listing = {"Active_Window_XY(0,0);", "Active_Window_WH(1024,768);",
                     "Draw_Line(xF800," + std::to_string(i) + ",100,250,250);"};
        e.replay = {"set TDrawForm1.Edit9 xF800", "click TDrawForm1.Button2"};
        entries.push_back(std::move(e));
    }
    zq::RecordEntry picture;
    picture.window = "TMPUWriteForm1";
    picture.listing = {"MPU8_24bpp_Memory_Write(0,0,1024,768,*data);",
                       "//*data : image 8bit 24bpp data"};
    picture.data = zq::RecordData::Picture;
    picture.data_name = "photo_1024x768.bmp";
    // Three bytes for each of 1024 x 768 pixels give 2,359,296 bytes, far more than the text of
    // all the other entries together.
    picture.bytes.resize(size_t(1024) * 768 * 3);
    for (size_t i = 0; i < picture.bytes.size(); ++i)
        picture.bytes[i] = uint8_t(i * 131 + (i >> 9));
    // Index 500 leaves 500 drawings before the picture and 499 after it, so the large data sits in
    // the middle of the record.
    entries.insert(entries.begin() + 500, std::move(picture));
    return entries;
}

void BM_SaveAsC(benchmark::State& state) {
    const std::vector<zq::RecordEntry> entries = Sitting();
    const std::string path =
        (std::filesystem::temp_directory_path() / "zq_record_bench.c").string();
    size_t bytes = 0;
    for (auto _ : state) {
        // Making the text and writing the file are both timed; building the entries and removing
        // the file stay outside the loop.
        const std::string c = zq::Record_As_C(entries, {"5198", "2026-12-16", {}});
        if (!zq::Replace_File(path, c).ok) state.SkipWithError("the C file could not be written");
        bytes = c.size();
    }
    std::filesystem::remove(path);
    state.counters["file_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_SaveAsC)->Unit(benchmark::kMillisecond);

void BM_SaveAsScript(benchmark::State& state) {
    const std::vector<zq::RecordEntry> entries = Sitting();
    // No Replace_File here, so the time is that of making the script alone, without the file write
    // that BM_SaveAsC includes.
    for (auto _ : state) benchmark::DoNotOptimize(zq::Record_As_Script(entries, "5198"));
}
BENCHMARK(BM_SaveAsScript)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
