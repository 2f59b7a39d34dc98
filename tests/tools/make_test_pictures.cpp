// Writes the picture files the MPU write scenarios load, into the folder
// given as the one argument: BMPs of every depth the loader tells apart, a
// JPEG, a cut-off BMP and a text file named .bmp.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/tools/bmp_writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_test_pictures FOLDER\n");
        return 2;
    }
    QGuiApplication app(argc, argv);  // the JPEG writer is a plugin
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        zq::test::Write_File((dir / name).string(), bytes);
    };
    using zq::test::Bmp_Bytes;
    write("rgb_100x50.bmp", Bmp_Bytes(100, 50, 24, zq::test::Pattern_Rgb));
    write("rgb_3x2.bmp", Bmp_Bytes(3, 2, 24, [](int x, int y) {
              return x == 0 && y == 0 ? 0xFF0000u : 0x000000u + uint32_t(x + 3 * y);
          }));
    write("mono_32x4.bmp", Bmp_Bytes(32, 4, 1, zq::test::Pattern_Bit));
    write("mono_20x4.bmp", Bmp_Bytes(20, 4, 1, zq::test::Pattern_Bit));
    write("palette_8.bmp", Bmp_Bytes(16, 8, 8, [](int x, int y) { return uint32_t(x * 16 + y); }));
    write("rgb_16.bmp", Bmp_Bytes(16, 8, 16, [](int x, int y) { return uint32_t(x << 10 | y); }));
    auto cut = Bmp_Bytes(64, 64, 24, zq::test::Pattern_Rgb);
    cut.resize(cut.size() / 3);
    write("truncated.bmp", cut);
    const std::string text = "This is a text file, not a picture.\n";
    write("text.bmp", {text.begin(), text.end()});

    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(QColor(40, 160, 220));
    if (!photo.save(QString::fromStdString((dir / "photo_40x30.jpg").string()), "JPEG", 95)) {
        std::fprintf(stderr, "make_test_pictures: cannot write a JPEG\n");
        return 1;
    }
    // For picture packs: odd sizes, and a PNG with every level of transparency.
    QImage photo64(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) photo64.setPixel(x, y, zq::test::Pattern_Rgb(x, y));
    QImage clear(33, 17, QImage::Format_ARGB32);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x)
            clear.setPixel(x, y, qRgba(x * 7, y * 15, 200, (x * 8 + y) & 0xFF));
    if (!photo64.save(QString::fromStdString((dir / "photo_64x64.jpg").string()), "JPEG", 90) ||
        !clear.save(QString::fromStdString((dir / "clear_33x17.png").string()), "PNG")) {
        std::fprintf(stderr, "make_test_pictures: cannot write the pack pictures\n");
        return 1;
    }
    return 0;
}
