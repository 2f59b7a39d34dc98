// Reading a .bin image for the serial flash. The file is read whole, but
// never more than the largest flash can hold: a larger file only has its
// size taken, so a mistaken pick of a huge file costs no memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace zq::flash {

// The largest flash the tool programs (512 Mb).
inline constexpr uint64_t kLargestFlash = 64u << 20;
// image_size after a file that could not be opened, sized or read.
inline constexpr uint32_t kFailedImageSize = 0xFFFFFFFFu;

struct LoadedImage {
    enum class Status {
        Loaded,      // data holds the whole file
        CannotOpen,  // could not be opened or sized
        TooLarge,    // larger than the largest flash: size taken, nothing read
        ReadFailed,  // shrank or failed while being read
    };
    Status status = Status::CannotOpen;
    // The file's length, held in 32 bits (a file of 4 GiB or more shows
    // the failure value, which is larger than any flash as well).
    uint32_t size = kFailedImageSize;
    std::vector<uint8_t> data;  // empty unless Loaded
};

LoadedImage Read_Image(const std::filesystem::path& path);

}  // namespace zq::flash
