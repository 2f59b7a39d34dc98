/*
 * Loads a whole image file into memory or says why it could not, leaving early on a failed open,
 * an oversized file or a read of the wrong length.
 */
#include "tools/flash_image.h"

#include "files/input_file.h"

namespace zq::flash {

LoadedImage Read_Image(const std::filesystem::path& path) {
    LoadedImage image;
    InputFile file(path.native());
    if (!file.ok()) {
        image.error = file.error();
        return image;
    }
    const uint64_t bytes = file.size();
    image.file_size = bytes;
    // Only smaller lengths reach the cast, so a 5 GiB file shows the failure value, not a wrapped
    // 1 GiB.
    image.size = bytes >= kFailedImageSize ? kFailedImageSize : static_cast<uint32_t>(bytes);
    if (bytes > kLargestFlash) {
        image.status = LoadedImage::Status::TooLarge;
        return image;
    }
    // One byte more than the length shows a file that grew meanwhile.
    const std::optional<std::string> read = file.Read(bytes + 1);
    if (!read || read->size() != bytes) {
        image.status = LoadedImage::Status::ReadFailed;
        image.size = kFailedImageSize;
        image.error = read ? "it changed length while being read" : file.error();
        return image;
    }
    image.data.assign(read->begin(), read->end());
    image.status = LoadedImage::Status::Loaded;
    return image;
}

}  // namespace zq::flash
