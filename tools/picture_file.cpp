#include "tools/picture_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cstring>

#include "files/input_file.h"
#include "files/name_bytes.h"

namespace zq::pixels {

namespace {

uint32_t Le16(std::span<const uint8_t> b, size_t at) {
    return b[at] | uint32_t(b[at + 1]) << 8;
}
uint32_t Le32(std::span<const uint8_t> b, size_t at) {
    return Le16(b, at) | Le16(b, at + 2) << 16;
}

constexpr uint32_t kUncompressed = 0;

// A picture's size lies in its first bytes.
constexpr uint64_t kHeaderBytes = 64 * 1024;
// The largest picture the tool writes: 64 Mi pixels, as much as the
// largest display memory holds at 8 bits a pixel; its file (a 32-bit BMP
// at worst) is no longer than kLargestPictureFile.
constexpr uint64_t kLargestPicturePixels = uint64_t(64) << 20;
constexpr uint64_t kLargestPictureFile = kLargestPicturePixels * 4 + (1u << 20);
constexpr uint32_t kBitFields = 3;

struct BmpHeader {
    uint64_t width = 0, height = 0, bits = 0, compression = kUncompressed;
};

// The size, depth and compression a BMP's header gives, from either form.
std::optional<BmpHeader> Bmp_Header_Of(std::span<const uint8_t> f) {
    if (f.size() < 30) return std::nullopt;
    BmpHeader h;
    if (Le32(f, 14) == 12) {
        h.width = Le16(f, 18);
        h.height = Le16(f, 20);
        h.bits = Le16(f, 24);
    } else {
        if (f.size() < 34) return std::nullopt;
        h.width = uint64_t(std::abs(int64_t(int32_t(Le32(f, 18)))));
        h.height = uint64_t(std::abs(int64_t(int32_t(Le32(f, 22)))));
        h.bits = Le16(f, 28);
        h.compression = Le32(f, 30);
    }
    return h;
}

// The toolkit's reader fills the rows a short file lacks and reports
// success, so an uncompressed BMP's length is checked against its header.
bool Bmp_Complete(std::span<const uint8_t> f) {
    const auto h = Bmp_Header_Of(f);
    if (!h) return false;
    const uint64_t offset = Le32(f, 10);
    const uint64_t width = h->width, height = h->height, bits = h->bits;
    if (h->compression != kUncompressed && h->compression != kBitFields) return true;
    const uint64_t stride = (width * bits + 31) / 32 * 4;
    return offset + stride * height <= f.size();
}

// Entropy-coded data escapes every 0xFF, so an end-of-image marker after the
// first start-of-scan can only be the picture's real end; a cut file lacks it.
bool Jpeg_Complete(std::span<const uint8_t> f) {
    size_t i = 0;
    for (; i + 1 < f.size(); ++i)
        if (f[i] == 0xFF && f[i + 1] == 0xDA) break;
    for (; i + 1 < f.size(); ++i)
        if (f[i] == 0xFF && f[i + 1] == 0xD9) return true;
    return false;
}

PixelBuffer Pixels_Of(const QImage& image, int depth) {
    if (depth == 24) {
        const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
        PixelBuffer p = Make_Picture24(bgr.width(), bgr.height());
        for (int y = 0; y < bgr.height(); ++y)
            std::memcpy(p.bytes.data() + size_t(y) * p.row_bytes(), bgr.constScanLine(y),
                        p.row_bytes());
        return p;
    }
    return PixelBuffer{image.width(), image.height(), depth, {}};
}

// The toolkit may swap a 1-bit picture's palette to suit itself and flip
// its bits with it; the controller wants the bits as the file holds them.
std::optional<PixelBuffer> Bits_Of(std::span<const uint8_t> f) {
    if (Le32(f, 14) == 12 || Le32(f, 30) != kUncompressed) return std::nullopt;
    const int32_t width = int32_t(Le32(f, 18));
    const int32_t height = int32_t(Le32(f, 22));
    if (width <= 0 || height == 0) return std::nullopt;
    const int rows = height < 0 ? -height : height;
    PixelBuffer p = Make_Picture1(width, rows);
    const size_t stride = (size_t(width) + 31) / 32 * 4;
    const size_t offset = Le32(f, 10);
    for (int y = 0; y < rows; ++y) {
        const int file_row = height < 0 ? y : rows - 1 - y;  // usually stored bottom-up
        std::memcpy(p.bytes.data() + size_t(y) * p.row_bytes(),
                    f.data() + offset + size_t(file_row) * stride, p.row_bytes());
    }
    return p;
}

}  // namespace

std::optional<int> Bmp_Bit_Depth(std::span<const uint8_t> f) {
    if (f.size() < 26 || f[0] != 'B' || f[1] != 'M') return std::nullopt;
    const uint32_t header = Le32(f, 14);
    if (header == 12) return int(Le16(f, 24));
    if (header < 40 || f.size() < 30) return std::nullopt;
    return int(Le16(f, 28));
}

bool Picture_Complete(std::span<const uint8_t> f) {
    static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (f.size() >= 2 && f[0] == 'B' && f[1] == 'M') return Bmp_Complete(f);
    if (f.size() >= 2 && f[0] == 0xFF && f[1] == 0xD8) return Jpeg_Complete(f);
    if (f.size() >= 8 && std::memcmp(f.data(), kPng, 8) == 0) {
        // The last chunk is IEND: its length, name and check value.
        static const uint8_t kEnd[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D'};
        return f.size() >= 20 && std::memcmp(f.data() + f.size() - 12, kEnd, 8) == 0;
    }
    return true;  // other kinds: the toolkit's reader is the judge
}

LoadResult Load_Picture(const QString& path, PictureKind kind) {
    const QString name = QFileInfo(path).fileName();
    auto refuse = [&name](const std::string& why) {
        return LoadResult{std::nullopt,
                          QString("Cannot read %1: %2.").arg(name, QString::fromStdString(why))};
    };
    InputFile file(Path_Bytes(path));
    if (!file.ok()) return refuse(file.error());
    if (file.size() > kLargestPictureFile)
        return {std::nullopt,
                QString("%1 is %2 bytes, longer than any picture that can be written.")
                    .arg(name)
                    .arg(file.size())};
    // The header first: a picture too large to write is refused before the
    // rest of its file is read.
    std::optional<std::string> start = file.Read(kHeaderBytes);
    if (!start) return refuse(file.error());
    QByteArray data(start->data(), qsizetype(start->size()));
    start.reset();
    uint64_t width = 0, height = 0;
    if (kind == PictureKind::Bmp) {
        const std::span<const uint8_t> head(reinterpret_cast<const uint8_t*>(data.constData()),
                                            size_t(data.size()));
        if (Bmp_Bit_Depth(head))
            if (const auto h = Bmp_Header_Of(head)) width = h->width, height = h->height;
    } else {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        const QSize size = QImageReader(&buffer, "JPEG").size();
        if (size.isValid()) width = uint64_t(size.width()), height = uint64_t(size.height());
    }
    if (width * height > kLargestPicturePixels)
        return {std::nullopt,
                QString("%1 is %2 x %3 pixels, larger than any picture that can be written.")
                    .arg(name)
                    .arg(width)
                    .arg(height)};
    const std::optional<std::string> rest = file.Read(file.size() + 1 - uint64_t(data.size()));
    if (!rest) return refuse(file.error());
    data.append(rest->data(), qsizetype(rest->size()));
    if (uint64_t(data.size()) != file.size()) return refuse("it changed length while being read");
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(data.constData()),
                                         size_t(data.size()));

    if (kind == PictureKind::Bmp) {
        const auto depth = Bmp_Bit_Depth(bytes);
        if (!depth) return {std::nullopt, QString("%1 is not a BMP picture.").arg(name)};
        if (!Bmp_Complete(bytes))
            return {std::nullopt, QString("%1 ends before the last row of its picture.").arg(name)};
        const QImage image = QImage::fromData(data, "BMP");
        if (image.isNull())
            return {std::nullopt, QString("%1 cannot be decoded as a BMP picture.").arg(name)};
        if (*depth != 1) return {LoadedPicture{Pixels_Of(image, *depth), image}, {}};
        auto bits = Bits_Of(bytes);
        if (!bits)
            return {std::nullopt, QString("%1 is a compressed or old-style 1-bit BMP, which "
                                          "cannot be written.")
                                      .arg(name)};
        return {LoadedPicture{std::move(*bits), image}, {}};
    }

    const QImage image = QImage::fromData(data, "JPEG");
    if (image.isNull())
        return {std::nullopt, QString("%1 cannot be decoded as a JPEG picture.").arg(name)};
    if (!Jpeg_Complete(bytes))
        return {std::nullopt, QString("%1 ends before the end of its JPEG picture.").arg(name)};
    PixelBuffer pixels = Pixels_Of(image, 24);
    return {LoadedPicture{pixels, To_Image(pixels)}, {}};
}

QImage To_Image(const PixelBuffer& p) {
    if (p.depth == 24) {
        QImage image(p.width, p.height, QImage::Format_BGR888);
        for (int y = 0; y < p.height; ++y)
            std::memcpy(image.scanLine(y), p.bytes.data() + size_t(y) * p.row_bytes(),
                        p.row_bytes());
        return image;
    }
    if (p.depth == 1) {
        QImage image(p.width, p.height, QImage::Format_Mono);
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        for (int y = 0; y < p.height; ++y)
            std::memcpy(image.scanLine(y), p.bytes.data() + size_t(y) * p.row_bytes(),
                        p.row_bytes());
        return image;
    }
    return {};
}

}  // namespace zq::pixels
