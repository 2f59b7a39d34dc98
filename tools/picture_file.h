// Reads picture files into plain pixel buffers with the depth the file
// really has. The toolkit turns 16-, 24- and 32-bit BMPs alike into one
// 32-bit image, so a BMP's depth is taken from its own header.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>

#include "tools/pixel_encoding.h"

namespace zq::pixels {

enum class PictureKind { Bmp, Jpeg };

struct LoadedPicture {
    PixelBuffer pixels;  // 24-bit and 1-bit pictures carry their pixels
    QImage image;        // the decoded picture as the toolkit shows it
};

struct LoadResult {
    std::optional<LoadedPicture> picture;
    QString error;  // why nothing came, in words for the user
};

// A BMP keeps its own depth (1 and 24 with pixels, others by depth only);
// a JPEG is decoded to 24 bits. A file that cannot be read, is not of the
// kind asked for, or ends early yields an error and no picture.
LoadResult Load_Picture(const QString& path, PictureKind kind);

// The bits per pixel a BMP header gives, or nothing when the bytes do not
// start a BMP file.
std::optional<int> Bmp_Bit_Depth(std::span<const uint8_t> file);

// Whether a BMP, JPEG or PNG file holds its whole picture: the toolkit's
// readers fill in what a cut file lacks and report success. Files of other
// kinds are taken as whole.
bool Picture_Complete(std::span<const uint8_t> file);

// The 24-bit or 1-bit picture as an image to show; a null image otherwise.
QImage To_Image(const PixelBuffer& picture);

}  // namespace zq::pixels
