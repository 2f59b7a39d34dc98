// Reading the flash back and verifying it alone, against the simulated bus:
// what was written comes back, nothing is erased or written on the board,
// and the output file is whole or not there.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/flash_command.h"
#include "cli/read_command.h"
#include "link/trace.h"
#include "sim/usb_sim.h"
#include "tests/cli/captured_console.h"
#include "tests/cli/command_test_files.h"

namespace zq::cli {
namespace {

using sim::SimulatedUsb;

class ReadCommand : public test::CommandTestFiles {
protected:
    ReadCommand() : CommandTestFiles("read_cli_") {}
    static ReadArgs Read(const std::string& out, uint32_t start, std::optional<uint32_t> length,
                         int cs = 0) {
        ReadArgs r;
        r.size_index = 0;  // 32Mb
        r.chip_select = cs;
        r.start = start;
        r.length = length;
        r.out_path = out;
        r.quiet = true;
        return r;
    }
    static FlashArgs Flash(const std::string& image, uint32_t start, int cs = 0) {
        FlashArgs f;
        f.size_index = 0;
        f.chip_select = cs;
        f.start = start;
        f.image_path = image;
        f.quiet = true;
        return f;
    }
};

TEST_F(ReadCommand, GivesBackWhatFlashWroteOnTheSameBus) {
    const auto bytes = Random_Bytes(70000, 11);
    const std::string image = Write_File("image.bin", bytes);
    const std::string out = Path("back.bin");
    auto usb = Bus("erase-ms=1");
    test::CapturedConsole c;
    ASSERT_EQ(Flash_On(Flash(image, 0x1234, 1), *usb, nullptr, c.console), kExitOk) << c.Err();
    ASSERT_EQ(Read_On(Read(out, 0x1234, uint32_t(bytes.size()), 1), *usb, nullptr, c.console),
              kExitOk)
        << c.Err();
    EXPECT_EQ(File_Bytes(out), bytes);
    // The other chip select was never written.
    const std::string other = Path("other.bin");
    ASSERT_EQ(Read_On(Read(other, 0x1234, 4096, 0), *usb, nullptr, c.console), kExitOk) << c.Err();
    EXPECT_EQ(File_Bytes(other), std::vector<uint8_t>(4096, 0xFF));
    // Quiet: the report is empty, only errors would show.
    EXPECT_EQ(c.Out(), "");
}

// The done line's seconds, after "Read: 1.0 MiB in "; and what follows them.
std::pair<double, std::string> Done_Seconds(const std::string& out) {
    const std::string head = "Read: 1.0 MiB in ";
    const auto at = out.find(head);
    if (at == std::string::npos) return {-1, out};
    size_t used = 0;
    const double seconds = std::stod(out.substr(at + head.size()), &used);
    const auto end = out.find('\n', at);
    return {seconds, out.substr(at + head.size() + used, end - at - head.size() - used)};
}

// On a modelled bench the summary gives the modelled time and says so. Reads
// of the bytes still expected come near the bus's limit (1 MiB: 0.86 s);
// with --read-piece 64 every packet pays the host's round trip (16,384 x
// 0.18 ms); the bytes are the same.
TEST_F(ReadCommand, AModelledBenchReportsItsTimeAndTheReadPieceSetsIt) {
    const struct {
        const char* piece;
        double seconds;
    } cases[] = {{"16384", 0.87}, {"64", 2.99}};
    std::vector<std::vector<uint8_t>> read;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        const std::string out = Path(std::string("modelled") + c.piece + ".bin");
        test::CapturedConsole console;
        ASSERT_EQ(Run_Read({"--simulate=5198,host=xhci,model-time", "--size", "32Mb", "--cs", "0",
                            "--length", "1048576", "--read-piece", c.piece, out},
                           console.console),
                  kExitOk)
            << console.Err();
        const auto [seconds, rest] = Done_Seconds(console.Out());
        EXPECT_NEAR(seconds, c.seconds, 0.006) << console.Out();
        EXPECT_EQ(rest.substr(0, 24), " s (modelled, host=xhci)") << console.Out();
        read.push_back(File_Bytes(out));
    }
    EXPECT_EQ(read[0], std::vector<uint8_t>(1u << 20, 0xFF));
    EXPECT_EQ(read[0], read[1]);
}

TEST_F(ReadCommand, AFreshFlashReadsErasedToTheEndAndSendsNoEraseNorData) {
    const std::string out = Path("fresh.bin");
    const std::string trace_path = Path("fresh_trace.txt");
    auto usb = Bus("");
    test::CapturedConsole c;
    {
        Trace trace;
        ASSERT_TRUE(trace.open(trace_path));
        // No --length: from the start to the end of the 4 MiB flash.
        ASSERT_EQ(Read_On(Read(out, (4u << 20) - 5000, std::nullopt), *usb, &trace, c.console),
                  kExitOk)
            << c.Err();
    }
    EXPECT_EQ(File_Bytes(out), std::vector<uint8_t>(5000, 0xFF));
    const std::string trace = File_Text(trace_path);
    // The chip is chosen as an erase chooses it, then read; 0x30 (erase) and
    // bulk-out (program data) never go.
    const auto select = trace.find("req=0x27");
    const auto setup = trace.find("req=0x34");
    const auto read = trace.find("req=0x32");
    ASSERT_NE(select, std::string::npos) << trace;
    ASSERT_NE(setup, std::string::npos) << trace;
    ASSERT_NE(read, std::string::npos) << trace;
    EXPECT_LT(select, setup);
    EXPECT_LT(setup, read);
    EXPECT_EQ(trace.find("req=0x30"), std::string::npos);
    EXPECT_EQ(trace.find("bulk-out"), std::string::npos);
}

// Reading the wrong board's flash into a file would pass for the right one.
TEST_F(ReadCommand, SeveralBoardsAndNoneChosenAreRefused) {
    auto usb = Bus("boards=2");
    test::CapturedConsole c;
    const std::string out = Path("which.bin");
    EXPECT_EQ(Read_On(Read(out, 0, 64), *usb, nullptr, c.console), kExitUsage);
    EXPECT_NE(c.Err().find("zqtool read: 2 bridge boards are on the bus"), std::string::npos)
        << c.Err();
    EXPECT_EQ(usb->transfers, 0);
    EXPECT_FALSE(std::ifstream(out).good());
    ReadArgs chosen = Read(out, 0, 64);
    chosen.port = "1-2";
    EXPECT_EQ(Read_On(chosen, *usb, nullptr, c.console), kExitOk) << c.Err();
}

TEST_F(ReadCommand, ARangePastTheEndStopsBeforeAnyTransfer) {
    struct Case {
        const char* name;
        uint32_t start;
        std::optional<uint32_t> length;
    };
    const Case cases[] = {
        {"start at the end", 4u << 20, std::nullopt},
        {"one byte too long", 16, (4u << 20) - 15},
        {"length beyond 32 bits from the start", 0xFFFFFFF0u, 0x100},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto usb = Bus("");
        test::CapturedConsole c;
        const std::string out = Path("past.bin");
        EXPECT_EQ(Read_On(Read(out, k.start, k.length), *usb, nullptr, c.console), kExitUsage);
        EXPECT_NE(c.Err().find("past the end of the 32Mb (4MB) flash"), std::string::npos)
            << c.Err();
        EXPECT_EQ(usb->transfers, 0);
        EXPECT_FALSE(std::ifstream(out).good());
    }
}

TEST_F(ReadCommand, AFailedReadLeavesNoFileAndKeepsAnOlderOne) {
    const std::string out = Write_File("kept.bin", {1, 2, 3});
    auto usb = Bus("unplug-after=8");
    test::CapturedConsole c;
    EXPECT_EQ(Read_On(Read(out, 0, 64 * 1024), *usb, nullptr, c.console), kExitFailed);
    EXPECT_EQ(File_Bytes(out), (std::vector<uint8_t>{1, 2, 3}));
    const std::string err = c.Err();
    EXPECT_NE(err.find("zqtool read: read stopped: reading 16384 bytes at 0x00008000"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("Fail!!"), std::string::npos) << err;
}

// The flash was read, but its bytes have nowhere to go: the run fails naming
// the file, and what stands at that name is left as it was.
TEST_F(ReadCommand, AnOutputThatCannotBeWrittenFailsTheRunAndNamesIt) {
    const std::string folder = Path("folder_target");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string missing_folder = Path("no_such_folder") + "/out.bin";
    for (const std::string& out : {folder, missing_folder}) {
        SCOPED_TRACE(out);
        auto usb = Bus("");
        test::CapturedConsole c;
        EXPECT_EQ(Read_On(Read(out, 0, 4096), *usb, nullptr, c.console), kExitFailed);
        EXPECT_NE(c.Err().find("zqtool read: cannot write " + out + ": "), std::string::npos)
            << c.Err();
        EXPECT_TRUE(std::filesystem::is_directory(folder));
    }
}

TEST_F(ReadCommand, VerifyOnlyComparesWithoutErasingOrWriting) {
    const auto bytes = Random_Bytes(5000, 12);
    const std::string image = Write_File("verify.bin", bytes);
    auto usb = Bus("erase-ms=1");
    test::CapturedConsole c;
    ASSERT_EQ(Flash_On(Flash(image, 0x100), *usb, nullptr, c.console), kExitOk) << c.Err();

    FlashArgs same = Flash(image, 0x100);
    same.verify_only = true;
    test::CapturedConsole ok;
    EXPECT_EQ(Flash_On(same, *usb, nullptr, ok.console), kExitOk) << ok.Err();

    auto differing = bytes;
    differing[3000] ^= 0x10;
    const std::string other = Write_File("differs.bin", differing);
    const std::string trace_path = Path("verify_trace.txt");
    FlashArgs f = Flash(other, 0x100);
    f.verify_only = true;
    test::CapturedConsole bad;
    {
        Trace trace;
        ASSERT_TRUE(trace.open(trace_path));
        EXPECT_EQ(Flash_On(f, *usb, &trace, bad.console), kExitFailed);
    }
    char said[128];
    std::snprintf(
        said, sizeof said,
        "zqtool flash: verify found a difference at 0x%08x: expected 0x%02x, found 0x%02x.\n",
        0x100 + 3000, differing[3000], bytes[3000]);
    EXPECT_EQ(bad.Err(), said);
    const std::string trace = File_Text(trace_path);
    EXPECT_NE(trace.find("req=0x27"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("req=0x30"), std::string::npos);
    EXPECT_EQ(trace.find("bulk-out"), std::string::npos);
    // The flash still holds what was programmed.
    std::vector<uint8_t> held(bytes.size());
    usb->board()->flash(0).read(0x100, held.data(), int(held.size()));
    EXPECT_EQ(held, bytes);
}

}  // namespace
}  // namespace zq::cli
