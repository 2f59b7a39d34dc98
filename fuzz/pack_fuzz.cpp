// The picture pack's inputs: its command line, the file names that become C
// names, a map read back by the DMA window, and the picture files. Every
// plan that is accepted must give a header and a map that read back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/pack_command.h"
#include "tools/pack_pictures.h"
#include "tools/picture_pack.h"

namespace {

std::vector<std::string> Split(const std::string& text, char at) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == at)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 4) {
        case 0:
            (void)zq::cli::Parse_Pack_Args(Split(text, '\0'));
            break;
        case 1:
            (void)zq::pack::Parse_Map(text);
            break;
        case 2: {
            // Names, then a plan of pictures of sizes taken from the bytes.
            const auto files = Split(text, '\n');
            const auto names = zq::pack::C_Names(files);
            if (names.size() != files.size()) std::abort();
            std::vector<zq::pack::PictureSize> sizes;
            for (size_t i = 0; i < files.size() && i < 64; ++i)
                sizes.push_back(
                    {files[i], 1 + int(files[i].size() * 37 % 2048), 1 + int(i * 13 % 1024)});
            zq::pack::Options options;
            options.bits_per_pixel = (data[0] >> 2) % 3 == 0   ? 8
                                     : (data[0] >> 2) % 3 == 1 ? 16
                                                               : 24;
            options.alignment = uint64_t(1) << ((data[0] >> 4) % 13);
            options.start = uint64_t(text.size()) << ((data[0] >> 4) % 16);
            const auto planned = zq::pack::Plan(sizes, options);
            if (!planned) break;
            (void)zq::pack::Header_Text(*planned, files[0] + ".h");
            const auto back = zq::pack::Parse_Map(zq::pack::Map_Text(*planned));
            if (!back || back->size() != planned->entries.size()) std::abort();
            break;
        }
        case 3: {
            static const std::string path = "/tmp/zq_fuzz_pack_" + std::to_string(getpid());
            FILE* f = std::fopen(path.c_str(), "wb");
            if (!f) return 0;
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
            (void)zq::pack::Read_Picture(path, 0x102030);
            (void)zq::pack::Parse_Colour(text.substr(0, 16));
            break;
        }
    }
    return 0;
}
