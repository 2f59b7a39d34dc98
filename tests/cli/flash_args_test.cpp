// The flash command's arguments and the progress it prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/flash_args.h"
#include "cli/progress.h"
#include "tests/cli/captured_console.h"

namespace zq::cli {
namespace {

TEST(FlashArgs, AcceptsWhatABenchScriptWrites) {
    struct Case {
        std::vector<std::string> args;
        int size_index, cs;
        uint32_t start;
        bool verify;
        const char* device;  // nullptr: none
    };
    const Case cases[] = {
        {{"--size", "32Mb", "--cs", "0", "a.bin"}, 0, 0, 0, false, nullptr},
        {{"--size=512mb", "--cs=1", "--start", "0x100", "--verify", "a.bin"}, 4, 1, 0x100, true, nullptr},
        {{"a.bin", "--cs", "1", "--size", "128MB", "--start=4096"}, 2, 1, 4096, false, nullptr},
        {{"--size", "64Mb", "--cs", "0", "--device", "001/004", "a.bin"}, 1, 0, 0, false, "1/4"},
        {{"--size", "256Mb", "--cs", "0", "--simulate=5194,boards=2", "--trace", "t", "a.bin"}, 3, 0, 0, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const ParsedFlashArgs p = Parse_Flash_Args(c.args);
        ASSERT_TRUE(p.args) << p.error;
        EXPECT_EQ(p.args->size_index, c.size_index);
        EXPECT_EQ(p.args->chip_select, c.cs);
        EXPECT_EQ(p.args->start, c.start);
        EXPECT_EQ(p.args->verify, c.verify);
        EXPECT_EQ(p.args->image_path, "a.bin");
        EXPECT_EQ(p.args->device, c.device ? Parse_Device_Address(c.device) : std::nullopt);
    }
}

TEST(FlashArgs, RefusesWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--cs", "0", "a.bin"}, "--size is needed"},
        {{"--size", "32Mb", "a.bin"}, "--cs is needed"},
        {{"--size", "32Mb", "--cs", "0"}, "no image"},
        {{"--size", "16Mb", "--cs", "0", "a.bin"}, "'16Mb' is not"},
        {{"--size", "--cs", "0", "a.bin"}, "'--cs' is not"},
        {{"--size", "32Mb", "--cs", "2", "a.bin"}, "--cs: '2'"},
        {{"--size", "32Mb", "--cs"}, "--cs: ''"},
        {{"--size", "32Mb", "--cs", "0", "--start", "-1", "a.bin"}, "--start: '-1'"},
        {{"--size", "32Mb", "--cs", "0", "--start", "0x100000000", "a.bin"}, "--start"},
        {{"--size", "32Mb", "--cs", "0", "--device", "4", "a.bin"}, "--device: '4'"},
        {{"--size", "32Mb", "--cs", "0", "--simulate=5197", "a.bin"}, "--simulate"},
        {{"--size", "32Mb", "--cs", "0", "--trace", "", "a.bin"}, "--trace needs"},
        {{"--size", "32Mb", "--cs", "0", "--frob", "a.bin"}, "unknown option '--frob'"},
        {{"--size", "32Mb", "--cs", "0", "a.bin", "b.bin"}, "more than one image"},
        {{"--size", "32Mb", "--cs", "0", "--start", "4294967296", "a.bin"}, "'4294967296' is too large"},
        {{"--size", "32Mb", "--cs", "0", "--start", "0x1FFFFFFFF", "a.bin"}, "is too large"},
        // A repeated option with another value: which one was meant?
        {{"--size", "32Mb", "--cs", "0", "--cs", "1", "a.bin"}, "--cs is given twice, as '0' and as '1'"},
        {{"--size", "32Mb", "--size=512Mb", "--cs", "0", "a.bin"}, "--size is given twice"},
        {{"--size", "32Mb", "--cs", "0", "--start", "0", "--start", "4096", "a.bin"}, "--start is given twice"},
        {{"--size", "32Mb", "--cs", "0", "--simulate", "--simulate=5199", "a.bin"}, "--simulate is given twice"},
        {{"--size", "32Mb", "--cs", "0", "--trace", "t.log", "--trace", "u.log", "a.bin"}, "--trace is given twice"},
        // The trace is appended to: over the image it would change the image.
        {{"--size", "32Mb", "--cs", "0", "--trace", "a.bin", "a.bin"}, "--trace a.bin is the image file a.bin"},
        {{"--size", "32Mb", "--cs", "0", "--trace", "./a.bin", "a.bin"}, "is the image file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const ParsedFlashArgs p = Parse_Flash_Args(c.args);
        EXPECT_FALSE(p.args);
        EXPECT_NE(p.error.find(c.says), std::string::npos) << p.error;
    }
}

TEST(FlashProgress, TextGivesRateAndTimeLeft) {
    struct Case {
        uint64_t done, total;
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, 8000000, 0.0, "Program    0%  0.0 of 8.0 MB  -- MB/s  -- s left"},
        {2000000, 8000000, 0.5, "Program   25%  2.0 of 8.0 MB  4.0 MB/s  1.5 s left"},
        {8000000, 8000000, 2.0, "Program  100%  8.0 of 8.0 MB  4.0 MB/s  0.0 s left"},
        {1000, 8000000, 0.0, "Program    0%  0.0 of 8.0 MB  -- MB/s  -- s left"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Progress_Text(flash::Step::Program, c.done, c.total, c.seconds), c.text);
}

std::string Printed(bool terminal, const std::vector<uint64_t>& done_at, const std::vector<double>& times) {
    test::CapturedConsole printed;
    size_t tick = 0;
    ProgressPrinter printer(printed.out, terminal,
                            [&] { return times[std::min(tick, times.size() - 1)]; });
    printer.Started(flash::Step::Verify, 1000);
    for (uint64_t d : done_at) {
        ++tick;
        printer.Progress(flash::Step::Verify, d, 1000);
    }
    flash::StepResult r;
    r.step = flash::Step::Verify;
    r.outcome = flash::Outcome::Failed;
    r.mismatch = true;
    r.address = 0x1234;
    r.expected = 0x5a;
    r.read = 0x5b;
    printer.Finished(r);
    return printed.Out();
}

TEST(FlashProgress, PlainLinesEveryTenthRedrawsOnATerminal) {
    std::vector<uint64_t> done;
    std::vector<double> times = {0};
    for (uint64_t d = 50; d <= 1000; d += 50) {
        done.push_back(d);
        times.push_back(static_cast<double>(d) / 10000.0);  // 0.1 s per 1000 bytes
    }
    const std::string plain = Printed(false, done, times);
    // 0%, 10%, ..., 100%, then the result: one line each, no redraws.
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 12) << plain;
    EXPECT_EQ(plain.find('\r'), std::string::npos);
    EXPECT_NE(plain.find("Verify: Fail!! at 0x00001234: expected 0x5a, read 0x5b\n"), std::string::npos)
        << plain;

    const std::string term = Printed(true, done, times);
    // Redrawn in place at most ten times a second, the last state always.
    EXPECT_EQ(std::count(term.begin(), term.end(), '\n'), 2) << term;
    EXPECT_LT(std::count(term.begin(), term.end(), '\r'), 5) << term;
    EXPECT_NE(term.find("100%"), std::string::npos);
}

}  // namespace
}  // namespace zq::cli
