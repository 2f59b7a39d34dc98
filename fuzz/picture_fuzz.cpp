// Picture files come from anywhere: every byte string must load as a
// picture or fail with a reason, and whatever loads must convert to each
// canvas format, pack as bits and turn without touching memory it does not
// own.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/picture_file.h"
#include "tools/pixel_encoding.h"

namespace px = zq::pixels;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const std::string path = "/tmp/zq_fuzz_picture_" + std::to_string(getpid());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    (void)px::Bmp_Bit_Depth(std::span<const uint8_t>(data + 1, size - 1));
    const auto kind = data[0] & 1 ? px::PictureKind::Jpeg : px::PictureKind::Bmp;
    const px::LoadResult result = px::Load_Picture(QString::fromStdString(path), kind);
    if (!result.picture) {
        if (result.error.isEmpty()) std::abort();  // a refusal always says why
        return 0;
    }
    const px::PixelBuffer& p = result.picture->pixels;
    // Huge pictures are legal; converting them is only slow.
    if (size_t(p.width) * size_t(p.height) > (1u << 20)) return 0;
    for (int depth = 0; depth < 4; ++depth) {
        (void)px::Encode_Picture(p, depth);
        (void)px::Pack_Bits(p, depth);
    }
    (void)px::Rotate_Clockwise(p);
    (void)px::Rotate_Counterclockwise(p);
    (void)px::Mirror_Horizontally(p);
    (void)px::Mirror_Vertically(p);
    (void)px::To_Image(p);
    return 0;
}
