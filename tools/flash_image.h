// Reading a .bin image for the serial flash. The file is read whole, but
// never more than the largest flash can hold: a larger file only has its
// size taken, so a mistaken pick of a huge file costs no memory. A pipe,
// device or folder cannot be opened as an image.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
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
    uint64_t file_size = 0;     // the file's true length, when it could be taken
    std::string error;          // why it could not be opened ("it is a pipe")
};

LoadedImage Read_Image(const std::filesystem::path& path);

}  // namespace zq::flash
