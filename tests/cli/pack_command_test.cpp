// `zqtool pack` end to end: pictures of each kind into an image, header and
// map; refusals that leave every output untouched; and the pack programmed
// into the simulated board's flash and copied onto the canvas by DMA.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/flash_command.h"
#include "cli/pack_command.h"
#include "link/requests.h"
#include "sim/board.h"
#include "sim/usb_sim.h"
#include "tests/cli/captured_console.h"
#include "tests/tools/bmp_writer.h"
#include "tools/dma_block.h"
#include "tools/picture_file.h"
#include "tools/picture_pack.h"

namespace zq::cli {
namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened gives an empty string, so it shows up at the caller
// as a map that does not parse or bytes that do not match. Binary mode keeps the bytes as they are
// on disk.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The transparent PNG's pixel: colour from the pattern, alpha running
// across so every level from opaque to clear appears.
QRgb Png_Pixel(int x, int y) {
    // The pattern packs its colour as 0xRRGGBB. The alpha is x * 8 + y cut to eight bits: pixel
    // (0, 0) is clear, (31, 7) gives 248 + 7 = 255 and is opaque, and (32, 0) wraps from 256 back
    // to clear.
    const uint32_t rgb = test::Pattern_Rgb(x, y);
    return qRgba(int(rgb >> 16), int(rgb >> 8 & 0xFF), int(rgb & 0xFF), (x * 8 + y) & 0xFF);
}

// Every test starts with three pictures in a folder of its own: a PNG with alpha, a 24-bit BMP and
// a JPEG. The PNG is lossless, so tests work out its pixels again with Png_Pixel instead of
// reading the file.
class PackCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side apart. Tests within one
        // process run in turn and TearDown removes the folder, so they can share the name.
        dir_ = fs::path(::testing::TempDir()) / ("pack_cli_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // ARGB32 holds colours not multiplied by alpha, so nearly clear pixels keep the exact
        // colour that Png_Pixel gives.
        QImage png(33, 17, QImage::Format_ARGB32);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 33; ++x) png.setPixel(x, y, Png_Pixel(x, y));
        ASSERT_TRUE(png.save(Path("clear.png"), "PNG"));
        test::Write_File(P("wide.bmp"), test::Bmp_Bytes(100, 50, 24, test::Pattern_Rgb));
        QImage photo(64, 64, QImage::Format_RGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) photo.setPixel(x, y, test::Pattern_Rgb(x, y));
        // JPEG loses detail, so the decoded file differs from the pattern. Tests that need its
        // pixels must decode this file and not call Pattern_Rgb.
        ASSERT_TRUE(photo.save(Path("photo.jpg"), "JPEG", 90));
    }
    void TearDown() override { fs::remove_all(dir_); }
    QString Path(const char* name) const { return QString::fromStdString((dir_ / name).string()); }
    std::string P(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(PackCommand, WritesImageHeaderAndMap) {
    test::CapturedConsole c;
    ASSERT_EQ(Run_Pack({"--depth", "16", "--align", "4096", "--start", "0x10000", "--out",
                        P("p.bin"), "--header", P("p.h"), "--map", P("p.csv"), P("clear.png"),
                        P("wide.bmp"), P("photo.jpg")},
                       c.console),
              kExitOk)
        << c.Err();
    const Result<std::vector<pack::Entry>> map = pack::Parse_Map(Slurp(P("p.csv")));
    ASSERT_TRUE(map) << map.reason();
    ASSERT_EQ(map->size(), 3u);
    EXPECT_EQ((*map)[0].name, "clear");
    // The PNG takes 33 x 17 x 2 = 1122 bytes, less than one 4096-byte sector, so the next picture
    // starts one sector after 0x10000.
    EXPECT_EQ((*map)[1].address, 0x11000u);
    EXPECT_EQ((*map)[2].address, 0x14000u);  // 100 x 50 x 2 = 10000 bytes: 3 sectors
    // The image begins at --start and not at flash address 0: the photo lies at 0x14000 - 0x10000
    // = 0x4000 in the file. Its 8192 bytes are two whole sectors, so this size does not tell
    // whether the end is padded.
    EXPECT_EQ(fs::file_size(P("p.bin")), 0x4000u + 64 * 64 * 2);
    EXPECT_NE(Slurp(P("p.h")).find("#define PHOTO_ADDRESS 0x00014000u"), std::string::npos);
}

TEST_F(PackCommand, RefusalsWriteNothing) {
    test::Write_File(P("cut.bmp"), [] {
        auto b = test::Bmp_Bytes(20, 20, 24, test::Pattern_Rgb);
        // The header still promises 20 rows of 60 bytes, but 100 of those 1200 bytes are gone.
        b.resize(b.size() - 100);
        return b;
    }());
    test::Write_File(P("notes.png"), {'h', 'e', 'l', 'l', 'o'});
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* says;
    };
    // The first two cases put a good picture ahead of the bad one, so a tool that wrote as it went
    // would be caught. In the overfull case only 256 bytes are left between 0x3FFFF00 and the end
    // of 64 MiB, and wide.bmp needs 10000.
    const Case cases[] = {
        {"missing picture", {P("clear.png"), P("none.png")}, "none.png"},
        {"a cut picture", {P("clear.png"), P("cut.bmp")}, "cut.bmp ends before"},
        {"not a picture", {P("notes.png")}, "notes.png is not a PNG, BMP or JPEG"},
        {"overfull", {"--start", "0x3FFFF00", P("wide.bmp")}, "past the end of a 512 Mb flash"},
        {"bad depth", {"--depth", "15", P("clear.png")}, "'15'"},
        {"bad colour", {"--background", "#12345", P("clear.png")}, "--background"},
        {"no pictures", {}, "no pictures named"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // An image from before stays as it was; header and map never appear.
        test::Write_File(P("old.bin"), {1, 2, 3});
        std::vector<std::string> args = {"--depth",  "16",       "--out", P("old.bin"),
                                         "--header", P("new.h"), "--map", P("new.csv")};
        args.insert(args.end(), k.args.begin(), k.args.end());
        test::CapturedConsole c;
        EXPECT_EQ(Run_Pack(args, c.console), kExitUsage);
        EXPECT_NE(c.Err().find(k.says), std::string::npos) << c.Err();
        EXPECT_EQ(Slurp(P("old.bin")), std::string("\1\2\3", 3));
        EXPECT_FALSE(fs::exists(P("new.h")));
        EXPECT_FALSE(fs::exists(P("new.csv")));
    }
}

TEST_F(PackCommand, TransparencyIsComposedOverTheBackground) {
    // Black adds nothing to the sum, while the second colour has three different channels, so a
    // swapped channel order or a background left out shows up. The two also cover a colour by name
    // and by hex digits.
    for (const char* colour : {"black", "#20C0F0"}) {
        SCOPED_TRACE(colour);
        test::CapturedConsole c;
        ASSERT_EQ(
            Run_Pack({"--depth", "24", "--background", colour, "--out", P("t.bin"), P("clear.png")},
                     c.console),
            kExitOk)
            << c.Err();
        const std::string image = Slurp(P("t.bin"));
        const int under[3] = {std::string(colour) == "black" ? 0 : 0xF0,
                              std::string(colour) == "black" ? 0 : 0xC0,
                              std::string(colour) == "black" ? 0 : 0x20};  // B, G, R
        for (int y = 0; y < 17; y += 4)
            for (int x = 0; x < 33; x += 3) {
                const QRgb p = Png_Pixel(x, y);
                const int a = qAlpha(p);
                const int want[3] = {qBlue(p), qGreen(p), qRed(p)};
                // Each channel is the picture's share plus the background's share. With alpha 128,
                // a colour of 0 over 0xF0 gives 240 * 127 / 255 = 119.5, and the tolerance of 1
                // accepts rounding either way. The index takes rows of 33 * 3 = 99 bytes with no
                // padding between them.
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(uint8_t(image[size_t(y * 33 + x) * 3 + size_t(k)]),
                                (want[k] * a + under[k] * (255 - a)) / 255.0, 1.0)
                        << x << "," << y;
            }
    }
}

// Pack at 16 bpp a sector apart, program the image with the flash command,
// copy each picture by DMA with the map's values, and compare the canvas with
// what the MPU write tool sends for the same picture.
TEST_F(PackCommand, RoundTripThroughFlashAndDmaOntoTheCanvas) {
    test::CapturedConsole c;
    ASSERT_EQ(Run_Pack({"--depth", "16", "--align", "4096", "--out", P("r.bin"), "--map",
                        P("r.csv"), P("clear.png"), P("wide.bmp"), P("photo.jpg")},
                       c.console),
              kExitOk)
        << c.Err();
    auto usb = sim::SimulatedUsb::With_Board(*sim::Parse_Options("erase-ms=1"));
    // Neither the pack nor these arguments name a start address. The map's addresses are right on
    // the chip only while both commands default to the same one.
    FlashArgs f;
    f.size_index = 1;
    f.chip_select = 1;
    f.image_path = P("r.bin");
    ASSERT_EQ(Flash_On(f, *usb, nullptr, c.console), kExitOk) << c.Err();

    sim::SimulatedBoard& board = *usb->board();
    ControllerSnapshot s;
    // The canvas is 1024 pixels wide at two bytes per pixel. The offsets computed when the RAM is
    // read back below depend on both values.
    s.canvas_image_width = s.main_image_width = 1024;
    s.canvas_depth_code = 1;
    const Result<std::vector<pack::Entry>> map = pack::Parse_Map(Slurp(P("r.csv")));
    ASSERT_TRUE(map) << map.reason();
    ASSERT_EQ(map->size(), 3u);
    // Side by side in row 10 the pictures cover columns 0-32, 40-139 and 150-213, so no copy
    // overwrites another.
    const int at_x[3] = {0, 40, 150};
    for (size_t i = 0; i < 3; ++i) {
        const pack::Entry& e = (*map)[i];
        dma::DmaValues v;
        v.x = at_x[i];
        v.y = 10;
        v.width = e.width;
        v.height = e.height;
        v.source_address = int32_t(e.address);
        // Each picture is stored with its rows back to back, so the source is exactly as wide as
        // the picture.
        v.source_width = e.width;
        v.wide_addresses = pack::Needs_32Bit(e.address, e.length);
        uint8_t block[dma::kBlockLength];
        dma::Lay_Block(s, v, block);
        // The block with the copy's values has to be loaded first; the request after it carries no
        // data and starts the copy.
        ASSERT_EQ(board.control_out(req::kLoadBlock, block, dma::kBlockLength), dma::kBlockLength);
        ASSERT_EQ(board.control_out(req::kDma, nullptr, 0), 0);
    }

    // What the MPU write tool would send: its own loader and encoding for
    // the BMP and the JPEG; the PNG, which it cannot open, over black.
    std::vector<std::vector<uint8_t>> want;
    // No --background was given to the pack, so its default has to match the black used here.
    pixels::PixelBuffer clear = pixels::Make_Picture24(33, 17);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x) {
            const QRgb p = Png_Pixel(x, y);
            const int a = qAlpha(p);
            uint8_t* o = clear.bytes.data() + size_t(y * 33 + x) * 3;
            // Adding 127 before dividing rounds to the nearest value: 200 at alpha 128 gives 25727
            // / 255 = 100, for an exact 100.4. The comparison at the end is exact, so this
            // rounding has to lead to the same 16-bit pixels as the packer's.
            o[0] = uint8_t((qBlue(p) * a + 127) / 255);
            o[1] = uint8_t((qGreen(p) * a + 127) / 255);
            o[2] = uint8_t((qRed(p) * a + 127) / 255);
        }
    want.push_back(*pixels::Encode_Picture(clear, 1));
    for (auto [name, kind] : {std::pair{"wide.bmp", pixels::PictureKind::Bmp},
                              std::pair{"photo.jpg", pixels::PictureKind::Jpeg}}) {
        const pixels::LoadResult r = pixels::Load_Picture(Path(name), kind);
        ASSERT_TRUE(r.picture) << r.error.toStdString();
        want.push_back(*pixels::Encode_Picture(r.picture->pixels, 1));
    }
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE((*map)[i].file);
        const pack::Entry& e = (*map)[i];
        std::vector<uint8_t> shown;
        for (int y = 0; y < e.height; ++y) {
            // Byte offset of the picture's row, with the canvas at the start of RAM: row 0 of the
            // second picture is at (10 * 1024 + 40) * 2 = 20560.
            const size_t row = (size_t(10 + y) * 1024 + size_t(at_x[i])) * 2;
            shown.insert(shown.end(), board.ram().begin() + long(row),
                         board.ram().begin() + long(row + size_t(e.width) * 2));
        }
        // Vectors compare by length too, so a wrong width or height in the map fails here as well
        // as a wrong pixel.
        EXPECT_EQ(shown, want[i]);
    }
}

}  // namespace
}  // namespace zq::cli
