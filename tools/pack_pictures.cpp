#include "tools/pack_pictures.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>

#include <cstring>
#include <span>
#include <string_view>

#include "files/input_file.h"
#include "files/replace_file.h"
#include "tools/picture_file.h"

namespace zq::pack {

namespace {

// The header of every kind of picture lies in its first bytes (a JPEG's
// size may follow a long Exif block; such a file is then read whole, still
// within the bound below).
constexpr uint64_t kHeaderBytes = 64 * 1024;

// The longest file that can hold a picture of max_pixels: a 16-bit RGBA
// PNG stored without compression has 8 bytes a pixel, with room beside
// them for its chunks.
uint64_t Max_File_Bytes(uint64_t max_pixels) {
    return max_pixels * 8 + (1u << 20);
}

// A picture file opened and judged by its header: kind and size known,
// the first bytes read, the rest not yet.
struct OpenedPicture {
    std::optional<InputFile> file;
    QByteArray bytes;  // the first bytes, or the whole file once read
    QSize size;
    std::string error;  // names the file
};

QSize Size_In(const QByteArray& data, QByteArray* kind) {
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (kind) *kind = reader.format();
    // A BMP stored top-down gives a negative height in its header, and the
    // reader hands it on as it stands; the picture is as tall either way.
    QSize size = reader.size();
    if (size.height() < 0) size.setHeight(-size.height());
    return size;
}

bool Read_Rest(OpenedPicture& p) {
    std::optional<std::string> rest = p.file->Read(p.file->size() + 1 - uint64_t(p.bytes.size()));
    if (!rest) return false;
    p.bytes.append(rest->data(), qsizetype(rest->size()));
    return true;
}

void Open_Picture(const std::string& path, uint64_t max_pixels, OpenedPicture& p) {
    const std::string name = Shown_Name(path);
    p.file.emplace(path);
    if (!p.file->ok()) {
        p.error = "cannot read " + name + ": " + p.file->error();
        return;
    }
    if (p.file->size() > Max_File_Bytes(max_pixels)) {
        p.error = name + " is " + std::to_string(p.file->size()) +
                  " bytes, longer than any picture that fits";
        return;
    }
    const std::optional<std::string> start = p.file->Read(kHeaderBytes);
    if (!start) {
        p.error = "cannot read " + name + ": " + p.file->error();
        return;
    }
    p.bytes = QByteArray(start->data(), qsizetype(start->size()));
    QByteArray kind;
    p.size = Size_In(p.bytes, &kind);
    if (kind != "png" && kind != "bmp" && kind != "jpeg") {
        p.error = name + " is not a PNG, BMP or JPEG picture";
        return;
    }
    if (!p.size.isValid() && uint64_t(p.bytes.size()) < p.file->size()) {
        if (!Read_Rest(p)) {
            p.error = "cannot read " + name + ": " + p.file->error();
            return;
        }
        p.size = Size_In(p.bytes, nullptr);
    }
    if (!p.size.isValid() || p.size.isEmpty()) {
        p.error = name + " cannot be decoded: its header gives no size";
        return;
    }
    if (p.size.width() > 0xFFFF || p.size.height() > 0xFFFF) {
        p.error = name + " is larger than 65535 pixels on a side";
        return;
    }
    if (uint64_t(p.size.width()) * uint64_t(p.size.height()) > max_pixels)
        p.error = name + " is " + std::to_string(p.size.width()) + " x " +
                  std::to_string(p.size.height()) + " pixels, more than fit in a 512 Mb flash";
}

// The most pixels one picture can have at this depth in the largest flash;
// where the pack's start leaves too little room, the plan says so.
uint64_t Max_Pixels(const Options& o) {
    return kFlashBytes / (o.bits_per_pixel >= 8 ? uint64_t(o.bits_per_pixel / 8) : 1);
}

}  // namespace

Result<pixels::PixelBuffer> Read_Picture(const std::string& path, uint32_t background,
                                         uint64_t max_pixels) {
    OpenedPicture opened;
    Open_Picture(path, max_pixels, opened);
    if (!opened.error.empty()) return Failure{opened.error};
    const std::string name = Shown_Name(path);
    if (uint64_t(opened.bytes.size()) < opened.file->size() + 1 && !Read_Rest(opened))
        return Failure{"cannot read " + name + ": " + opened.file->error()};
    if (uint64_t(opened.bytes.size()) != opened.file->size())
        return Failure{name + " changed length while being read"};
    opened.file.reset();
    QByteArray& data = opened.bytes;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(data.constData()),
                                         size_t(data.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull())
        return Failure{name + " cannot be decoded: " + reader.errorString().toStdString()};
    if (!pixels::Picture_Complete(bytes))
        return Failure{name + " ends before the end of its picture"};
    if (image.size() != opened.size)
        return Failure{name + " holds a picture of another size than its header gives"};

    pixels::PixelBuffer p = pixels::Make_Picture24(image.width(), image.height());
    const int br = int(background >> 16 & 0xFF), bg = int(background >> 8 & 0xFF),
              bb = int(background & 0xFF);
    if (image.hasAlphaChannel()) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            uint8_t* out = p.bytes.data() + size_t(y) * p.row_bytes();
            for (int x = 0; x < argb.width(); ++x, out += 3) {
                const int a = qAlpha(line[x]);
                auto over = [a](int c, int under) {
                    return uint8_t((c * a + under * (255 - a) + 127) / 255);
                };
                out[0] = over(qBlue(line[x]), bb);
                out[1] = over(qGreen(line[x]), bg);
                out[2] = over(qRed(line[x]), br);
            }
        }
    } else {
        // The same conversion the MPU write tool makes of its pictures.
        const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
        for (int y = 0; y < bgr.height(); ++y)
            std::memcpy(p.bytes.data() + size_t(y) * p.row_bytes(), bgr.constScanLine(y),
                        p.row_bytes());
    }
    return p;
}

Result<uint32_t> Parse_Colour(const std::string& text) {
    std::string t = text;
    if (t.size() == 8 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        t = "#" + t.substr(2);
    else if (t.size() == 6 && t.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
        t = "#" + t;
    const QColor c = QColor::fromString(QString::fromStdString(t));
    if (!c.isValid()) return Failure{"is not a colour (#RRGGBB or a name)"};
    // Pictures are composed over the background because the flash image
    // has no transparency; a see-through background would be dropped.
    if (c.alpha() != 255) return Failure{"is not opaque; the background cannot be transparent"};
    return uint32_t(c.red()) << 16 | uint32_t(c.green()) << 8 | uint32_t(c.blue());
}

Result<Packed> Pack_Files(const std::vector<std::string>& paths, const Options& options,
                          uint32_t background) {
    // First every picture's size from its header, stopping at the first
    // that is unreadable or does not fit; then each picture is read, placed
    // and let go, so memory holds the image and one picture.
    const uint64_t max_pixels = Max_Pixels(options);
    std::vector<PictureSize> sizes;
    uint64_t end = options.start;
    for (const std::string& path : paths) {
        OpenedPicture opened;
        Open_Picture(path, max_pixels, opened);
        if (!opened.error.empty()) return Failure{opened.error};
        sizes.push_back({Shown_Name(path), opened.size.width(), opened.size.height()});
        end = Picture_End(end, Picture_Bytes(sizes.back(), options.bits_per_pixel),
                          options.alignment);
        if (end > kFlashBytes) break;
    }
    Result<Layout> planned = Plan(sizes, options);
    if (!planned) return Failure{planned.reason()};
    Packed pack{std::move(*planned), {}};
    for (size_t i = 0; i < paths.size(); ++i) pack.layout.entries[i].file = paths[i];
    pack.image.assign(pack.layout.image_size, 0xFF);
    for (size_t i = 0; i < paths.size(); ++i) {
        const Result<pixels::PixelBuffer> read = Read_Picture(paths[i], background, max_pixels);
        if (!read) return Failure{read.reason()};
        if (read->width != sizes[i].width || read->height != sizes[i].height)
            return Failure{Shown_Name(paths[i]) + " changed while being packed"};
        Place_Picture(pack.layout, i, *read, pack.image);
    }
    return pack;
}

Result<> Write_Pack(const Packed& pack, const std::string& image_path,
                    const std::string& header_path, const std::string& map_path) {
    struct Output {
        const std::string& path;
        std::string text;
    };
    std::vector<Output> outputs;
    if (!header_path.empty())
        outputs.push_back({header_path, Header_Text(pack.layout, header_path)});
    if (!map_path.empty()) outputs.push_back({map_path, Map_Text(pack.layout)});
    const std::string_view image(reinterpret_cast<const char*>(pack.image.data()),
                                 pack.image.size());
    std::vector<FileBytes> files{{image_path, image}};
    for (const Output& out : outputs) files.push_back({out.path, out.text});
    if (const SetOutcome o = Replace_Files(files); !o.ok)
        return Failure{"cannot write " + Shown_Name(o.path) + ": " + o.reason +
                       "; nothing written"};
    return {};
}

}  // namespace zq::pack
