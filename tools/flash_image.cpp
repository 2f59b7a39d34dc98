#include "tools/flash_image.h"

#include <fstream>

namespace zq::flash {

LoadedImage Read_Image(const std::filesystem::path& path) {
    LoadedImage image;
    std::error_code ec;
    // A directory opens as a stream on Linux but never yields bytes.
    if (std::filesystem::is_directory(path, ec)) return image;
    std::ifstream in(path, std::ios::binary);
    if (!in) return image;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (!in || length < 0) return image;

    const auto bytes = static_cast<uint64_t>(length);
    image.size = bytes >= kFailedImageSize ? kFailedImageSize : static_cast<uint32_t>(bytes);
    if (bytes > kLargestFlash) {
        image.status = LoadedImage::Status::TooLarge;
        return image;
    }
    in.seekg(0, std::ios::beg);
    image.data.resize(static_cast<size_t>(bytes));
    in.read(reinterpret_cast<char*>(image.data.data()), static_cast<std::streamsize>(bytes));
    if (static_cast<uint64_t>(in.gcount()) != bytes) {
        image.status = LoadedImage::Status::ReadFailed;
        image.size = kFailedImageSize;
        image.data.clear();
        image.data.shrink_to_fit();
        return image;
    }
    image.status = LoadedImage::Status::Loaded;
    return image;
}

}  // namespace zq::flash
