#include "tools/pack_pictures.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cstring>
#include <span>
#include <string_view>

#include "system/replace_file.h"
#include "tools/picture_file.h"

namespace zq::pack {

ReadPicture Read_Picture(const std::string& path, uint32_t background) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, "cannot read " + path + ": " + file.errorString().toStdString()};
    QByteArray data = file.readAll();
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(data.constData()),
                                         size_t(data.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray kind = reader.format();
    if (kind != "png" && kind != "bmp" && kind != "jpeg")
        return {std::nullopt, path + " is not a PNG, BMP or JPEG picture"};
    QImage image = reader.read();
    if (image.isNull())
        return {std::nullopt, path + " cannot be decoded: " + reader.errorString().toStdString()};
    if (!pixels::Picture_Complete(bytes))
        return {std::nullopt, path + " ends before the end of its picture"};
    if (image.width() > 0xFFFF || image.height() > 0xFFFF)
        return {std::nullopt, path + " is larger than 65535 pixels on a side"};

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
    return {std::move(p), {}};
}

std::optional<uint32_t> Parse_Colour(const std::string& text) {
    std::string t = text;
    if (t.size() == 8 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t = "#" + t.substr(2);
    else if (t.size() == 6 && t.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
        t = "#" + t;
    const QColor c = QColor::fromString(QString::fromStdString(t));
    if (!c.isValid()) return std::nullopt;
    return uint32_t(c.red()) << 16 | uint32_t(c.green()) << 8 | uint32_t(c.blue());
}

Packed Pack_Files(const std::vector<std::string>& paths, const Options& options,
                  uint32_t background) {
    std::vector<pixels::PixelBuffer> pictures;
    std::vector<PictureSize> sizes;
    for (const std::string& path : paths) {
        ReadPicture read = Read_Picture(path, background);
        if (!read.pixels) return {std::nullopt, {}, read.error};
        sizes.push_back({path, read.pixels->width, read.pixels->height});
        pictures.push_back(std::move(*read.pixels));
    }
    Planned planned = Plan(sizes, options);
    if (!planned.layout) return {std::nullopt, {}, planned.error};
    std::vector<const pixels::PixelBuffer*> views;
    for (const pixels::PixelBuffer& p : pictures) views.push_back(&p);
    std::vector<uint8_t> image = Build_Image(*planned.layout, views);
    return {std::move(planned.layout), std::move(image), {}};
}

std::string Write_Pack(const Packed& pack, const std::string& image_path,
                       const std::string& header_path, const std::string& map_path) {
    if (!pack.layout) return pack.error;
    struct Output {
        const std::string& path;
        std::string text;
    };
    std::vector<Output> outputs;
    if (!header_path.empty()) outputs.push_back({header_path, Header_Text(*pack.layout, header_path)});
    if (!map_path.empty()) outputs.push_back({map_path, Map_Text(*pack.layout)});
    const std::string_view image(reinterpret_cast<const char*>(pack.image.data()),
                                 pack.image.size());
    if (const ReplaceOutcome o = Replace_File(image_path, image); !o.ok)
        return "cannot write " + image_path + ": " + o.reason + "; nothing written";
    std::string written = image_path;
    for (const Output& out : outputs) {
        if (const ReplaceOutcome o = Replace_File(out.path, out.text); !o.ok)
            return "cannot write " + out.path + ": " + o.reason + "; only " + written +
                   " written";
        written += " and " + out.path;
    }
    return {};
}

}  // namespace zq::pack
