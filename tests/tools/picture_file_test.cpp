// Loading pictures with the depth the file really has, and refusing files
// that cannot be read whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>

#include <filesystem>

#include <unistd.h>

#include "tests/tools/bmp_writer.h"
#include "tools/picture_file.h"

using namespace zq;
using namespace zq::pixels;

namespace {

// Feeds files to Load_Picture and checks either the pixels it returns or the reason it gives for
// refusing. The fixture gives each test its own folder, and its helpers put BMP or JPEG bytes, a
// pipe or an oversized sparse file there and return the path to load. The 24-bit and 1-bit BMPs
// are compared pixel by pixel with the patterns they were made from. The last test needs no files
// and calls the header reader on bytes in memory.
class PictureFileTest : public ::testing::Test {
protected:
    std::filesystem::path dir_;

    void SetUp() override {
        // The process id keeps simultaneous runs apart and the test name keeps the tests of one
        // run apart, so TearDown can delete the whole folder.
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("zq_pictures_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    QString Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (dir_ / name).string();
        test::Write_File(path, bytes);
        return QString::fromStdString(path);
    }

    // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
    // loader that opened it would hang the test.
    QString Fifo(const std::string& name) {
        const std::string path = (dir_ / name).string();
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return QString::fromStdString(path);
    }
    QString Sparse(const std::string& name, long long size) {
        const QString path = Write(name, {});
        // Lengthens the file without writing data, so 3 GB takes almost no disk space where the
        // file system supports holes. The size is a long long because 3000000000 does not fit in a
        // 32-bit int.
        EXPECT_EQ(::truncate(path.toStdString().c_str(), size), 0);
        return path;
    }
    // A 24-bit BMP header with no rows after it.
    static std::vector<uint8_t> Bmp_Header(int width, int height) {
        std::vector<uint8_t> b = test::Bmp_Bytes(1, 1, 24, test::Pattern_Rgb);
        // Keeps the 14-byte file header and the 40-byte info header. Width is at offset 18 and
        // height at 22, lowest byte first: 60000 is 0xEA60, written as 60 EA 00 00.
        b.resize(54);
        for (int i = 0; i < 4; ++i) {
            b[18 + i] = uint8_t(width >> (8 * i));
            b[22 + i] = uint8_t(height >> (8 * i));
        }
        return b;
    }

    std::vector<uint8_t> Jpeg_Bytes(const QColor& colour) {
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, "JPEG", 95));
        return {data.begin(), data.end()};
    }
};

}  // namespace

TEST_F(PictureFileTest, TwentyFourBitBmpKeepsEveryPixelTopRowFirst) {
    // A 5-pixel row is 15 bytes, which a BMP pads to 16; the loaded rows must be packed without
    // that byte. Pixel (2, 1) is then at (5 + 2) * 3 = 21, stored blue, green, red.
    const auto path = Write("p24.bmp", test::Bmp_Bytes(5, 3, 24, test::Pattern_Rgb));
    const LoadResult r = Load_Picture(path, PictureKind::Bmp);
    ASSERT_TRUE(r.picture) << r.error.toStdString();
    const PixelBuffer& p = r.picture->pixels;
    EXPECT_EQ(p.depth, 24);
    EXPECT_EQ(p.width, 5);
    EXPECT_EQ(p.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const uint8_t* d = p.bytes.data() + (size_t(y) * 5 + size_t(x)) * 3;
            EXPECT_EQ(uint32_t(d[2]) << 16 | uint32_t(d[1]) << 8 | d[0], test::Pattern_Rgb(x, y))
                << x << "," << y;
        }
}

TEST_F(PictureFileTest, OneBitBmpKeepsItsBits) {
    const auto path = Write("p1.bmp", test::Bmp_Bytes(16, 3, 1, test::Pattern_Bit));
    const LoadResult r = Load_Picture(path, PictureKind::Bmp);
    ASSERT_TRUE(r.picture) << r.error.toStdString();
    const PixelBuffer& p = r.picture->pixels;
    EXPECT_EQ(p.depth, 1);
    // Two bytes a row, without the file's padding, leftmost pixel in the top bit: (10, 1) is in
    // byte 2 + 1 = 3, shifted right by 5. Asserted because the loop below indexes the bytes
    // unchecked.
    ASSERT_EQ(p.bytes.size(), 6u);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ((p.bytes[size_t(y) * 2 + size_t(x) / 8] >> (7 - x % 8)) & 1,
                      int(test::Pattern_Bit(x, y)))
                << x << "," << y;
}

TEST_F(PictureFileTest, OtherBmpDepthsAreKnownButCarryNoPixels) {
    for (int bits : {8, 16, 4}) {
        const auto path =
            Write("p" + std::to_string(bits) + ".bmp",
                  test::Bmp_Bytes(6, 2, bits, [](int x, int) { return uint32_t(x); }));
        const LoadResult r = Load_Picture(path, PictureKind::Bmp);
        ASSERT_TRUE(r.picture) << bits << ": " << r.error.toStdString();
        EXPECT_EQ(r.picture->pixels.depth, bits);
        EXPECT_EQ(r.picture->pixels.width, 6);
        // The load succeeds even so, which means a caller has to look for empty bytes before
        // encoding the picture.
        EXPECT_TRUE(r.picture->pixels.bytes.empty());
        EXPECT_FALSE(r.picture->image.isNull()) << "shown all the same";
    }
}

TEST_F(PictureFileTest, JpegDecodesToTwentyFourBits) {
    const auto path = Write("p.jpg", Jpeg_Bytes(QColor(200, 100, 50)));
    const LoadResult r = Load_Picture(path, PictureKind::Jpeg);
    ASSERT_TRUE(r.picture) << r.error.toStdString();
    const PixelBuffer& p = r.picture->pixels;
    EXPECT_EQ(p.depth, 24);
    EXPECT_EQ(p.width, 24);
    EXPECT_EQ(p.height, 16);
    ASSERT_EQ(p.bytes.size(), 24u * 16 * 3);
    // JPEG is lossy, so even a flat colour may come back a few steps off. Byte 0 is blue, here 50.
    EXPECT_NEAR(p.bytes[2], 200, 4);
    EXPECT_NEAR(p.bytes[1], 100, 4);
    EXPECT_NEAR(p.bytes[0], 50, 4);
}

TEST_F(PictureFileTest, FilesThatCannotBeReadWholeAreRefused) {
    auto truncated = test::Bmp_Bytes(20, 10, 24, test::Pattern_Rgb);
    // A row is 60 bytes, so this removes the last stored row and 40 bytes of the one before, while
    // the headers still promise ten.
    truncated.resize(truncated.size() - 100);
    auto cut_jpeg = Jpeg_Bytes(Qt::red);
    cut_jpeg.resize(cut_jpeg.size() - 12);  // the last scan lines and the end marker
    const std::string text = "not a picture at all\n";
    struct Case {
        const char* name;
        QString path;
        PictureKind kind;
        const char* says;
    };
    const Case cases[] = {
        {"truncated BMP", Write("cut.bmp", truncated), PictureKind::Bmp, "ends before"},
        {"text named .bmp", Write("text.bmp", {text.begin(), text.end()}), PictureKind::Bmp,
         "is not a BMP picture"},
        {"JPEG read as BMP", Write("j.bmp", Jpeg_Bytes(Qt::red)), PictureKind::Bmp,
         "is not a BMP picture"},
        {"BMP read as JPEG", Write("b.jpg", test::Bmp_Bytes(4, 4, 24, test::Pattern_Rgb)),
         PictureKind::Jpeg, "cannot be decoded as a JPEG"},
        {"truncated JPEG", Write("cut.jpg", cut_jpeg), PictureKind::Jpeg, "ends before"},
        {"empty file", Write("empty.bmp", {}), PictureKind::Bmp, "is not a BMP picture"},
        {"missing file", QString::fromStdString((dir_ / "none.bmp").string()), PictureKind::Bmp,
         "Cannot read none.bmp"},
        // Not files: refused at once, before a byte is read.
        {"a pipe", Fifo("pipe.bmp"), PictureKind::Bmp, "Cannot read pipe.bmp: it is a pipe"},
        {"/dev/zero", "/dev/zero", PictureKind::Jpeg, "Cannot read zero: it is a device"},
        {"a folder", QString::fromStdString(dir_.string()), PictureKind::Bmp, "it is a folder"},
        {"3 GB, sparse", Sparse("huge.jpg", 3'000'000'000LL), PictureKind::Jpeg,
         "huge.jpg is 3000000000 bytes, longer than any picture"},
        // Judged by its header: 60000 x 60000 is refused before the rows are read.
        {"a huge picture by its header", Write("wide.bmp", Bmp_Header(60000, 60000)),
         PictureKind::Bmp, "is 60000 x 60000 pixels, larger than any"},
    };
    for (const Case& c : cases) {
        const LoadResult r = Load_Picture(c.path, c.kind);
        EXPECT_FALSE(r.picture) << c.name;
        EXPECT_TRUE(r.error.contains(c.says)) << c.name << ": " << r.error.toStdString();
    }
}

TEST(BmpHeader, BitDepthFromEitherHeaderForm) {
    auto info = test::Bmp_Bytes(2, 2, 24, test::Pattern_Rgb);
    EXPECT_EQ(Bmp_Bit_Depth(info), 24);
    // The old 12-byte header keeps the depth at offset 24.
    std::vector<uint8_t> core(26, 0);
    core[0] = 'B';
    core[1] = 'M';
    core[14] = 12;
    core[24] = 1;
    EXPECT_EQ(Bmp_Bit_Depth(core), 1);
    // A wrong signature is refused although the depth field is still good; below, a right
    // signature is refused because no depth follows it.
    info[0] = 'X';
    EXPECT_FALSE(Bmp_Bit_Depth(info));
    EXPECT_FALSE(Bmp_Bit_Depth(std::vector<uint8_t>{'B', 'M'}));
}
