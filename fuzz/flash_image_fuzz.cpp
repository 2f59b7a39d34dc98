// A .bin image is whatever file the user picks; its bytes must come back
// exactly, its size always right.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/flash_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/zq_fuzz_image_" + std::to_string(getpid());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    const zq::flash::LoadedImage image = zq::flash::Read_Image(path);
    using Status = zq::flash::LoadedImage::Status;
    if (image.status != Status::Loaded || image.size != size || image.data.size() != size ||
        (size && std::memcmp(image.data.data(), data, size) != 0))
        std::abort();
    return 0;
}
