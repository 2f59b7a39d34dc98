/*
 * Checks what Read_Image returns for a file it loads, a path it cannot open and a file above
 * kLargestFlash, looking at status, size and data together. The fixture makes a folder for the
 * running test and removes it afterwards, and Write puts a file there whose path goes straight to
 * Read_Image. An oversized file must leave data empty, while size still tells how large it was
 * where 32 bits can hold that.
 */
#include "tools/flash_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zq::flash {
namespace {

namespace fs = std::filesystem;

class FlashImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir =
            fs::temp_directory_path() /
            ("zq_flash_image_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const char* name, const std::vector<uint8_t>& bytes) {
        const fs::path p = dir / name;
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before the path is used.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p;
    }
    fs::path dir;
};

TEST_F(FlashImageTest, ReadsTheWholeFile) {
    const std::vector<uint8_t> bytes = {0, 1, 0xFF, 0x80, 0x0A, 0x0D, 0x1A};
    const LoadedImage image = Read_Image(Write("a.bin", bytes));
    EXPECT_EQ(image.status, LoadedImage::Status::Loaded);
    EXPECT_EQ(image.size, bytes.size());
    EXPECT_EQ(image.data, bytes);

    const LoadedImage empty = Read_Image(Write("empty.bin", {}));
    EXPECT_EQ(empty.status, LoadedImage::Status::Loaded);
    EXPECT_EQ(empty.size, 0u);
}

TEST_F(FlashImageTest, UnopenableFileGivesTheFailureValue) {
    // The second path is the folder itself, which exists but cannot be read as a file.
    for (const fs::path& p : {dir / "missing.bin", dir}) {
        const LoadedImage image = Read_Image(p);
        EXPECT_EQ(image.status, LoadedImage::Status::CannotOpen) << p;
        EXPECT_EQ(image.size, kFailedImageSize);
        EXPECT_TRUE(image.data.empty());
    }
}

// Sparse files: the size is taken without reading or allocating the bytes.
TEST_F(FlashImageTest, FileLargerThanAnyFlashIsSizedButNotRead) {
    // 5 GiB is 5368709120, past the 4294967295 a uint32_t holds, so shown is kFailedImageSize
    // there.
    const struct {
        uint64_t size;
        LoadedImage::Status status;
        uint32_t shown;
    } cases[] = {
        {kLargestFlash, LoadedImage::Status::Loaded, uint32_t(kLargestFlash)},
        {kLargestFlash + 1, LoadedImage::Status::TooLarge, uint32_t(kLargestFlash + 1)},
        {5ull << 30, LoadedImage::Status::TooLarge, kFailedImageSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const fs::path p = Write("big.bin", {});
        fs::resize_file(p, c.size);
        const LoadedImage image = Read_Image(p);
        EXPECT_EQ(image.status, c.status);
        EXPECT_EQ(image.size, c.shown);
        EXPECT_EQ(image.data.size(), c.status == LoadedImage::Status::Loaded ? c.size : 0u);
    }
}

}  // namespace
}  // namespace zq::flash
