// The files `zqtool pack` reads and writes: no output over an input or over
// another output, nothing that is not a file read or written, pictures
// judged by their headers before their bytes are read, and a pack that
// cannot fit refused at its first misfit with little memory.
#include <gtest/gtest.h>

#include <QImage>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/pack_command.h"
#include "tests/cli/captured_console.h"
#include "tests/system/child_process.h"
#include "tests/tools/bmp_writer.h"
#include "tools/pack_pictures.h"

namespace zq::cli {
namespace {

namespace fs = std::filesystem;

// The check value of a PNG chunk (its name and data).
uint32_t Crc32(const std::string& bytes) {
    // This is the CRC-32 that PNG uses: it starts from all ones, takes the low bit first with the
    // reflected polynomial 0xEDB88320, and is inverted at the end. Readers may reject a chunk
    // whose value does not match.
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// Each test works in a fresh folder with one small PNG and one small BMP. Tests compare the folder
// before and after a refused run, or run the pack in a child process where its time and memory can
// be limited and measured.
class PackFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("pack_files_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown could have left a folder of the same name, and files in
        // it would upset the checks that an output does not exist.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        QImage png(8, 4, QImage::Format_RGB32);
        png.fill(qRgb(10, 20, 30));
        ASSERT_TRUE(png.save(QString::fromStdString(P("a.png")), "PNG"));
        // Rows of 6 x 3 = 18 bytes are padded to 20 in the file, so the reader has to skip the
        // padding.
        test::Write_File(P("b.bmp"), test::Bmp_Bytes(6, 3, 24, test::Pattern_Rgb));
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string P(const std::string& name) const { return (dir_ / name).string(); }

    // What is remembered of one file. The inode is there because a file replaced by a new one with
    // equal bytes would otherwise pass as untouched.
    struct Seen {
        std::string bytes;
        ino_t inode = 0;
        bool operator==(const Seen&) const = default;
    };
    // Every file of the folder: bytes and inode.
    std::vector<std::pair<std::string, Seen>> Files() const {
        std::vector<std::pair<std::string, Seen>> all;
        for (const auto& e : fs::directory_iterator(dir_)) {
            // lstat looks at a link itself and not at its target, so a dangling link is listed too
            // and a link replaced by a real file shows as a new inode.
            struct stat st {};
            ::lstat(e.path().c_str(), &st);
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream s;
            // Only regular files give bytes; links and folders are compared by name and inode with
            // empty bytes.
            if (S_ISREG(st.st_mode)) s << in.rdbuf();
            all.push_back({e.path().filename().string(), {s.str(), st.st_ino}});
        }
        // A directory is listed in no particular order, so two listings can be compared only once
        // sorted.
        std::sort(all.begin(), all.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        return all;
    }

    // Run_Pack in a child (see Run_In_Child); what it printed on its error
    // stream goes to said.
    test::ChildOutcome Pack_In_Child(const std::vector<std::string>& args, unsigned seconds,
                                     std::string& said) const {
        // The text comes back through a file because what the child writes to its own memory does
        // not reach this process. The file stands in the test folder only until it has been read.
        const std::string err = P("err.txt");
        const test::ChildOutcome child = test::Run_In_Child(
            [&] {
                std::FILE* e = std::fopen(err.c_str(), "w");
                std::FILE* out = std::fopen("/dev/null", "w");
                Console console{out, e, false};
                const int code = Run_Pack(args, console);
                // Closing the stream writes out what is still buffered, so it has to happen before
                // the child ends or the message could be lost.
                std::fclose(e);
                std::fclose(out);
                return code;
            },
            seconds);
        std::ifstream in(err);
        said.assign(std::istreambuf_iterator<char>(in), {});
        fs::remove(err);
        return child;
    }

    // count pictures of 1024 x 768 named PREFIXnnn.png: one flat PNG, which
    // compresses to almost nothing, and hard links to it, so they cost no
    // time to make. Their paths are appended to args.
    void Linked_Pictures(const std::string& prefix, int count,
                         std::vector<std::string>& args) const {
        QImage picture(1024, 768, QImage::Format_RGB32);
        picture.fill(qRgb(200, 100, 50));
        const std::string first = P(prefix + "000.png");
        ASSERT_TRUE(picture.save(QString::fromStdString(first), "PNG"));
        // Number 0 is the saved PNG itself and the others are links to it. Hard links are regular
        // files in their own right, so the pack sees count separate pictures, from PREFIX000.png
        // on.
        for (int i = 0; i < count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%03d.png", i);
            if (i > 0) fs::create_hard_link(first, P(prefix + name));
            args.push_back(P(prefix + name));
        }
    }

    fs::path dir_;
};

TEST_F(PackFiles, AnOutputOverAnInputOrAnotherOutputIsRefusedWithNothingWritten) {
    // A good pack first, so there are outputs from before to keep.
    {
        test::CapturedConsole c;
        ASSERT_EQ(Run_Pack({"--depth", "16", "--out", P("x.bin"), "--header", P("y.h"), "--map",
                            P("y.csv"), P("a.png"), P("b.bmp")},
                           c.console),
                  kExitOk)
            << c.Err();
    }
    // Both links are made after the good pack. link.bin leads to an input; dangling.h leads to
    // z.bin, which does not exist yet, so there is no inode to compare and the clash has to be
    // found from the path.
    fs::create_symlink(P("a.png"), P("link.bin"));
    fs::create_symlink(P("z.bin"), P("dangling.h"));
    const std::string cwd = fs::current_path().string();
    // Some cases use relative names such as ./a.png and z.bin, which mean the files of this folder
    // only from inside it. The working directory belongs to the whole process, so it is put back
    // at the end.
    fs::current_path(dir_);
    struct Case {
        const char* what;
        std::vector<std::string> outputs;
        const char* says;
    } cases[] = {
        {"--out is a picture", {"--out", P("a.png")}, "--out"},
        {"--header is a picture", {"--out", P("new.bin"), "--header", P("b.bmp")}, "the picture"},
        {"--map is a picture", {"--out", P("new.bin"), "--map", "./a.png"}, "the picture"},
        {"--header is --out", {"--out", P("x.bin"), "--header", P("x.bin")}, "--header"},
        {"--map is --header",
         {"--out", P("n.bin"), "--header", P("y.h"), "--map", P("y.h")},
         "--map"},
        {"--map is --out", {"--out", P("x.bin"), "--map", P("x.bin")}, "--map"},
        {"--out links to a picture", {"--out", P("link.bin")}, "the picture"},
        {"not yet existing, by folder and name",
         {"--out", "z.bin", "--header", "./z.bin"},
         "--header"},
        {"a dangling link to another output",
         {"--out", P("z.bin"), "--header", P("dangling.h")},
         "--header"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Taken anew for each case, so a change is reported under the case that made it.
        const auto before = Files();
        std::vector<std::string> args = {"--depth", "16"};
        args.insert(args.end(), k.outputs.begin(), k.outputs.end());
        args.push_back(P("a.png"));
        args.push_back(P("b.bmp"));
        test::CapturedConsole c;
        EXPECT_EQ(Run_Pack(args, c.console), kExitUsage);
        // The message has to give the reason, name the option or the picture at fault, and say
        // that nothing was written; the folder comparison below checks that last claim.
        EXPECT_NE(c.Err().find("is the same file as"), std::string::npos) << c.Err();
        EXPECT_NE(c.Err().find(k.says), std::string::npos) << c.Err();
        EXPECT_NE(c.Err().find("nothing written"), std::string::npos) << c.Err();
        EXPECT_TRUE(Files() == before) << "a file changed";
    }
    fs::current_path(cwd);
}

TEST_F(PackFiles, WhatIsNotAFileIsRefusedAtOnceAsPictureOrOutput) {
    // Opening a pipe for reading waits until someone opens it for writing, and nobody does here.
    // The tool has to look at what the name is before it opens it.
    ASSERT_EQ(::mkfifo(P("pipe.png").c_str(), 0600), 0);
    fs::create_directories(P("folder.png"));
    fs::create_directories(P("outdir"));
    int ends[2];
    // Both ends stay open until the loop is over. The link goes through /proc/self, which in the
    // child means the child's own descriptors, and there the inherited write end has the same
    // number.
    ASSERT_EQ(::pipe(ends), 0);
    // /dev/stdout when the output goes on through a pipe.
    fs::create_symlink("/proc/self/fd/" + std::to_string(ends[1]), P("stdout"));
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {"a pipe as picture", {"--out", P("o.bin"), P("pipe.png")}, "pipe.png: it is a pipe"},
        {"/dev/zero as picture", {"--out", P("o.bin"), "/dev/zero"}, "/dev/zero: it is a device"},
        {"a folder as picture", {"--out", P("o.bin"), P("folder.png")}, "it is a folder"},
        {"a pipe as --map",
         {"--out", P("o.bin"), "--map", P("pipe.png"), P("a.png")},
         "it is a pipe"},
        {"a folder as --out", {"--out", P("outdir"), P("a.png")}, "it is a folder"},
        {"/dev/stdout as --header",
         {"--out", P("o.bin"), "--header", P("stdout"), P("a.png")},
         "open stream"},
        {"/dev/full as --map",
         {"--out", P("o.bin"), "--map", "/dev/full", P("a.png")},
         "it is a device"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<std::string> args = {"--depth", "16"};
        args.insert(args.end(), k.args.begin(), k.args.end());
        // In a child, so a read or write that waited would end in the alarm.
        std::string said;
        const test::ChildOutcome child = Pack_In_Child(args, 10, said);
        // This fails when the child was still waiting at the time limit; the exit code and message
        // are then of no use.
        EXPECT_TRUE(child.finished) << "no answer in 10 s";
        EXPECT_EQ(child.code, kExitUsage);
        EXPECT_NE(said.find(k.says), std::string::npos) << said;
        // In the --header and --map cases o.bin itself is a fine output, so its absence shows that
        // every output is judged before the first one is written.
        EXPECT_FALSE(fs::exists(P("o.bin")));
        std::printf("[ figure ] %-24s answered in %.3f s\n", k.what, child.seconds);
    }
    ::close(ends[0]);
    ::close(ends[1]);
}

TEST_F(PackFiles, AHugeSparsePictureIsJudgedByItsHeader) {
    // 3 GB named .png with nothing on disk, and a real PNG header whose
    // size is far past any flash: neither may be read whole.
    std::ofstream(P("sparse.png")).close();
    // Growing an empty file this way leaves a hole: it has a length of 3 GB and reads as zeros but
    // takes almost no disk space.
    ASSERT_EQ(::truncate(P("sparse.png").c_str(), 3'000'000'000LL), 0);
    // Builds one PNG chunk: length, name, data, then the check value with its highest byte first.
    // The check covers name and data but not the length, which the caller passes as four finished
    // bytes.
    auto chunk = [](const std::string& length, const std::string& name_and_data) {
        std::string c = length + name_and_data;
        const uint32_t crc = Crc32(name_and_data);
        for (int shift = 24; shift >= 0; shift -= 8) c += char(crc >> shift & 0xFF);
        return c;
    };
    // The header gives 0x0000FFFF, or 65535, for both width and height, and the data chunk holds
    // only four bytes. Every check value is right, so the size is the reason left for refusing it.
    // The explicit string lengths are needed because a literal would otherwise end at its first
    // zero byte.
    std::ofstream(P("wide.png"), std::ios::binary)
        << std::string("\x89PNG\r\n\x1A\n", 8)
        << chunk(std::string("\0\0\0\x0D", 4),
                 std::string("IHDR\0\0\xFF\xFF\0\0\xFF\xFF\x08\x02\0\0\0", 17))
        << chunk(std::string("\0\0\0\x04", 4), std::string("IDAT\x78\x9C\x03\0", 8))
        << chunk(std::string(4, '\0'), "IEND");
    struct Case {
        const char* what;
        std::string picture;
        const char* says;
    } cases[] = {
        {"3 GB sparse", P("sparse.png"), "longer than any picture that fits"},
        {"65535 x 65535 by its header", P("wide.png"), "65535 x 65535 pixels, more than fit"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const test::ChildOutcome child = test::Run_In_Child(
            [&] {
                // Only the exit code comes back from the child, so the message is checked in
                // there: 0 means refused with the expected words, 1 means packed or refused for
                // another reason.
                const Result<pack::Packed> packed = pack::Pack_Files({k.picture}, {16, 4, 0}, 0);
                return !packed && packed.reason().find(k.says) != std::string::npos ? 0 : 1;
            },
            10);
        EXPECT_TRUE(child.finished);
        EXPECT_EQ(child.code, 0);
        std::printf("[ figure ] %s: %.3f s, %ld KiB more at the peak (getrusage: %ld KiB)\n",
                    k.what, child.seconds, child.peak_kib, child.max_rss_kib);
        // 64 MiB is far below both the 3 GB file and the more than 8 GB that 65535 x 65535 pixels
        // take at 16 bpp, so reading or decoding either picture whole would break the limit.
        if (test::Memory_Is_Measurable()) {
            EXPECT_LT(child.peak_kib, 64 * 1024);
        }
    }
}

TEST_F(PackFiles, APackPastTheFlashStopsAtItsFirstMisfitWithLittleMemory) {
    // 500 pictures of 1024 x 768; at 8 bpp 85 fit in 512 Mb, the 86th does not.
    std::vector<std::string> args = {"--depth", "8", "--out", P("big.bin")};
    // The pictures run from b000.png to b499.png and are packed in that order.
    Linked_Pictures("b", 500, args);
    std::string said;
    const test::ChildOutcome child = Pack_In_Child(args, 60, said);
    ASSERT_TRUE(child.finished);
    EXPECT_EQ(child.code, kExitUsage);
    // One picture takes 1024 x 768 = 786,432 bytes. 85 of them fill 66,846,720 of the 67,108,864
    // bytes, and the 262,144 left are too few for the next. Numbers start at 000, so the 86th
    // picture is b085.
    EXPECT_NE(said.find("b085.png ends at flash address"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(P("big.bin")));
    std::printf(
        "[ figure ] 500 pictures: refused in %.3f s, %ld KiB more at the peak "
        "(getrusage: %ld KiB)\n",
        child.seconds, child.peak_kib, child.max_rss_kib);
    // Holding all 500 pictures decoded at three bytes per pixel would take about 1125 MiB, so the
    // limit fails a pack that loads everything before it checks the size.
    if (test::Memory_Is_Measurable()) {
        EXPECT_LT(child.peak_kib, 300 * 1024);
    }
}

TEST_F(PackFiles, APackThatFitsHoldsTheImageAndOnePictureAtATime) {
    // The point is memory, which the sanitizers and valgrind blur (and
    // valgrind would take long over the decoding).
    if (!test::Memory_Is_Measurable()) GTEST_SKIP() << "memory cannot be measured here";
    // 20 pictures of 1024 x 768 at 8 bpp: a 15 MiB image. Holding every
    // picture's pixels before building would take some 45 MiB more.
    std::vector<std::string> args = {"--depth", "8", "--out", P("fits.bin")};
    Linked_Pictures("p", 20, args);
    std::string said;
    const test::ChildOutcome child = Pack_In_Child(args, 120, said);
    ASSERT_TRUE(child.finished);
    EXPECT_EQ(child.code, kExitOk) << said;
    // A picture of 786,432 bytes ends on an aligned address, so the pictures follow each other
    // without a gap and the size is exactly their sum.
    EXPECT_EQ(fs::file_size(P("fits.bin")), 20u * 1024 * 768);
    std::printf("[ figure ] 20 pictures packed: %.3f s, %ld KiB more at the peak\n", child.seconds,
                child.peak_kib);
    // The 15 MiB image and one decoded picture of about 3 MiB fit well below this limit; the image
    // with all 20 pictures held, some 60 MiB, does not.
    EXPECT_LT(child.peak_kib, 40 * 1024);
}

TEST_F(PackFiles, ABmpStoredTopDownReadsAsTheSamePicture) {
    // The same 6 x 3 picture with its rows stored top to bottom: the header
    // gives the height as -3.
    std::vector<uint8_t> top_down = test::Bmp_Bytes(6, 3, 24, test::Pattern_Rgb);
    // A row of 18 bytes is padded to (18 + 3) / 4 * 4 = 20, and the pixels start after the 14-byte
    // file header and the 40-byte info header.
    const size_t stride = (6 * 3 + 3) / 4 * 4, offset = 14 + 40;
    // The rows are copied out first, since turning them round in place would read rows that had
    // already been overwritten.
    std::vector<uint8_t> rows(top_down.begin() + offset, top_down.end());
    for (size_t r = 0; r < 3; ++r)
        std::copy_n(rows.begin() + std::ptrdiff_t((2 - r) * stride), stride,
                    top_down.begin() + std::ptrdiff_t(offset + r * stride));
    const uint32_t minus_three = uint32_t(-3);
    // The height is the little-endian 32-bit field at byte 22. As -3 is 0xFFFFFFFD, the bytes
    // written are FD FF FF FF.
    for (int i = 0; i < 4; ++i) top_down[22 + size_t(i)] = uint8_t(minus_three >> (8 * i));
    test::Write_File(P("top_down.bmp"), top_down);

    const auto bottom_up = pack::Read_Picture(P("b.bmp"), 0);
    const auto stored_down = pack::Read_Picture(P("top_down.bmp"), 0);
    ASSERT_TRUE(bottom_up) << bottom_up.reason();
    ASSERT_TRUE(stored_down) << stored_down.reason();
    // The minus sign only tells the row order, so the height has to come out as 3.
    EXPECT_EQ(stored_down->height, 3);
    // Equality covers the pixels as well, so a reader that ignored the sign would give the picture
    // upside down and fail.
    EXPECT_TRUE(*stored_down == *bottom_up);
}

TEST_F(PackFiles, NamesAreBytes) {
    // Not UTF-8: the file must be found by its bytes and shown escaped.
    const std::string odd = P("\xFF\xFE.png");
    fs::copy_file(P("a.png"), odd);
    test::CapturedConsole c;
    ASSERT_EQ(
        Run_Pack({"--depth", "16", "--out", P("\xFF.bin"), "--map", P("m.csv"), odd}, c.console),
        kExitOk)
        << c.Err();
    // The output has to be created under the raw byte 0xFF, not under a converted or escaped name.
    EXPECT_TRUE(fs::exists(P("\xFF.bin")));
    // The doubled backslash makes the test look for the four characters \xFF in the printed text,
    // not for the byte itself.
    EXPECT_NE(c.Out().find("\\xFF.bin"), std::string::npos) << c.Out();
    test::CapturedConsole missing;
    EXPECT_EQ(Run_Pack({"--depth", "16", "--out", P("o.bin"), P("\xFE\xFF.png")}, missing.console),
              kExitUsage);
    EXPECT_NE(missing.Err().find("\\xFE\\xFF.png: No such file"), std::string::npos)
        << missing.Err();
}

// These cases go through the argument parser alone, so a.png and the outputs need not exist.
TEST(PackArgs, RepeatedOptionsAndSeeThroughBackgroundsAreRefused) {
    // A repeat counts whether the value is a separate argument or joined with an equals sign, as
    // in the --out case. For the backgrounds, Qt reads eight hex digits as alpha first, so
    // #80ff0000 is red at alpha 0x80, and the named colour transparent has alpha 0.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--depth", "8", "--depth", "16", "--out", "o.bin", "a.png"}, "--depth is given twice"},
        {{"--depth", "8", "--out", "o.bin", "--out=p.bin", "a.png"}, "--out is given twice"},
        {{"--depth", "8", "--align", "4", "--align", "8", "--out", "o.bin", "a.png"},
         "--align is given twice"},
        {{"--depth", "8", "--background", "transparent", "--out", "o.bin", "a.png"},
         "'transparent' is not opaque"},
        {{"--depth", "8", "--background", "#80ff0000", "--out", "o.bin", "a.png"}, "is not opaque"},
    };
    for (const Case& k : cases) {
        const auto p = Parse_Pack_Args(k.args);
        EXPECT_FALSE(p) << k.says;
        EXPECT_NE(p.reason().find(k.says), std::string::npos) << p.reason();
    }
    // The same value twice says nothing new and is taken.
    EXPECT_TRUE(Parse_Pack_Args({"--depth", "8", "--depth", "8", "--out", "o.bin", "a.png"}));
}

}  // namespace
}  // namespace zq::cli
