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

// Options may stand before or after the image, take their value after "=" or as the next argument,
// and the unit of --size is read in any of the three spellings used here.
TEST(FlashArgs, AcceptsWhatABenchScriptWrites) {
    // size_index counts the sizes upward from 32Mb: 32, 64, 128, 256 and 512 give 0 to 4. device
    // is text that the loop parses again, so a row can name the same address in another spelling.
    struct Case {
        std::vector<std::string> args;
        int size_index, cs;
        uint32_t start;
        bool verify, verify_only;
        const char* device;  // nullptr: none
        const char* port;
        const char* image;
    };
    const Case cases[] = {
        {{"--size", "32Mb", "--cs", "0", "a.bin"}, 0, 0, 0, false, false, nullptr, "", "a.bin"},
        {{"--size=512mb", "--cs=1", "--start", "0x100", "--verify", "a.bin"},
         4,
         1,
         0x100,
         true,
         false,
         nullptr,
         "",
         "a.bin"},
        {{"a.bin", "--cs", "1", "--size", "128MB", "--start=4096"},
         2,
         1,
         4096,
         false,
         false,
         nullptr,
         "",
         "a.bin"},
        {{"--size", "64Mb", "--cs", "0", "--device", "001/004", "a.bin"},
         1,
         0,
         0,
         false,
         false,
         "1/4",
         "",
         "a.bin"},
        {{"--size", "64Mb", "--cs", "0", "--device=1-1.4", "--verify-only", "a.bin"},
         1,
         0,
         0,
         false,
         true,
         nullptr,
         "1-1.4",
         "a.bin"},
        {{"--size", "256Mb", "--cs", "0", "--simulate=5194,boards=2", "--trace", "t", "--quiet",
          "a.bin"},
         3,
         0,
         0,
         false,
         false,
         nullptr,
         "",
         "a.bin"},
        // "--" ends the options: a file may start with "-".
        {{"--size", "32Mb", "--cs", "0", "--", "--verify"},
         0,
         0,
         0,
         false,
         false,
         nullptr,
         "",
         "--verify"},
        {{"--size", "32Mb", "--cs", "0", "-"}, 0, 0, 0, false, false, nullptr, "", "-"},
    };
    for (const auto& c : cases) {
        // Reads the first two arguments unchecked, so a new row needs at least two.
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " ... " + c.args.back());
        const auto p = Parse_Flash_Args(c.args);
        ASSERT_TRUE(p) << p.reason();
        EXPECT_EQ(p->size_index, c.size_index);
        EXPECT_EQ(p->chip_select, c.cs);
        EXPECT_EQ(p->start, c.start);
        EXPECT_EQ(p->verify, c.verify);
        EXPECT_EQ(p->verify_only, c.verify_only);
        EXPECT_EQ(p->image_path, c.image);
        // Both sides are compared as parsed addresses: "001/004" on the command line must equal
        // "1/4" in the table, so leading zeros do not matter. Without --device, or with a port
        // path, the address must be empty.
        EXPECT_EQ(p->device, c.device ? Parse_Device_Address(c.device) : std::nullopt);
        EXPECT_EQ(p->port, c.port);
    }
}

// Reading shares --size, --cs and --start with flashing but has its own --length, and its one file
// name is the output.
TEST(ReadArgs, TakesTheRangeAndTheOutputFile) {
    const auto ok = Parse_Read_Args(
        {"--size", "32Mb", "--cs", "1", "--start", "0x100", "--length=4096", "--quiet", "out.bin"});
    ASSERT_TRUE(ok) << ok.reason();
    EXPECT_EQ(ok->start, 0x100u);
    EXPECT_EQ(ok->length, 4096u);
    EXPECT_EQ(ok->out_path, "out.bin");
    EXPECT_TRUE(ok->quiet);
    const auto whole = Parse_Read_Args({"--size", "32Mb", "--cs", "0", "out.bin"});
    ASSERT_TRUE(whole) << whole.reason();
    // An absent length stays empty rather than becoming 0, so the caller can tell "no length
    // given" from a number. A 0 typed by the user is refused in the table below.
    EXPECT_FALSE(whole->length);
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // --verify is a flash option, so the read parser must call it unknown.
    const Case cases[] = {
        {{"--size", "32Mb", "--cs", "0", "--length", "0", "o.bin"}, "--length: '0'"},
        {{"--size", "32Mb", "--cs", "0", "--length", "x", "o.bin"}, "--length: 'x'"},
        {{"--size", "32Mb", "--cs", "0"}, "no output file"},
        {{"--size", "32Mb", "--cs", "0", "--verify", "o.bin"}, "unknown option '--verify'"},
        // Two lengths would read one range and leave the user guessing which.
        {{"--size", "32Mb", "--cs", "0", "--length", "1", "--length", "2", "o.bin"},
         "--length is given twice, as '1' and as '2'"},
        // A forgotten file name: no trace file called "--quiet".
        {{"--size", "32Mb", "--cs", "0", "--trace", "--quiet", "o.bin"},
         "--trace needs a file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const auto p = Parse_Read_Args(c.args);
        EXPECT_FALSE(p);
        EXPECT_NE(p.reason().find(c.says), std::string::npos) << p.reason();
    }
}

// Both parsers are tried here, since flash and read each accept --read-piece and must agree on its
// default and its form. Hexadecimal works too: 0x1000 is 4096, which is 64 steps of 64.
TEST(FlashArgs, ReadPieceFromSixtyFourTo16KiB) {
    const auto flash = Parse_Flash_Args({"--size", "32Mb", "--cs", "0", "a.bin"});
    ASSERT_TRUE(flash);
    EXPECT_EQ(flash->read_piece, 16384);
    const auto small = Parse_Read_Args({"--size", "32Mb", "--cs", "0", "--read-piece", "64", "o"});
    ASSERT_TRUE(small) << small.reason();
    EXPECT_EQ(small->read_piece, 64);
    const auto hex = Parse_Flash_Args({"--read-piece=0x1000", "--size", "32Mb", "--cs", "0", "a"});
    ASSERT_TRUE(hex) << hex.reason();
    EXPECT_EQ(hex->read_piece, 4096);
    // Each value breaks the rule in its own way: 0 and 32 are under the minimum, 100 is in range
    // but no multiple of 64, 16448 is a multiple but one step over 16384, and the last two are no
    // numbers. The reason is compared whole, so the empty value must still show as ''.
    for (const char* bad : {"0", "32", "100", "16448", "x", ""}) {
        SCOPED_TRACE(bad);
        const auto p = Parse_Read_Args({"--size", "32Mb", "--cs", "0", "--read-piece", bad, "o"});
        ASSERT_FALSE(p);
        EXPECT_EQ(p.reason(), std::string("--read-piece: '") + bad +
                                  "' is not a read size of 64 to 16384 bytes in steps of 64");
    }
}

TEST(FlashArgs, RefusesWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // --size and --cs take whatever comes next as their value, so a forgotten size is reported as
    // '--cs' being no size, and a --cs at the end as ''. --trace differs: it refuses with its own
    // message about a missing file name. Numbers over 32 bits must be called too large, not
    // malformed. The test creates neither a.bin nor ./a.bin, yet the two spellings must count as
    // one file.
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
        {{"--size", "32Mb", "--cs", "0", "--start", "4294967296", "a.bin"},
         "'4294967296' is too large"},
        {{"--size", "32Mb", "--cs", "0", "--start", "0x1FFFFFFFF", "a.bin"}, "is too large"},
        // A repeated option with another value: which one was meant?
        {{"--size", "32Mb", "--cs", "0", "--cs", "1", "a.bin"},
         "--cs is given twice, as '0' and as '1'"},
        {{"--size", "32Mb", "--size=512Mb", "--cs", "0", "a.bin"}, "--size is given twice"},
        {{"--size", "32Mb", "--cs", "0", "--start", "0", "--start", "4096", "a.bin"},
         "--start is given twice"},
        {{"--size", "32Mb", "--cs", "0", "--simulate", "--simulate=5199", "a.bin"},
         "--simulate is given twice"},
        {{"--size", "32Mb", "--cs", "0", "--trace", "t.log", "--trace", "u.log", "a.bin"},
         "--trace is given twice"},
        // The trace is appended to: over the image it would change the image.
        {{"--size", "32Mb", "--cs", "0", "--trace", "a.bin", "a.bin"},
         "--trace a.bin is the image file a.bin"},
        {{"--size", "32Mb", "--cs", "0", "--trace", "./a.bin", "a.bin"}, "is the image file"},
        {{"--size", "32Mb", "--cs", "0", "--device", "1-", "a.bin"}, "--device: '1-'"},
        {{"--size", "32Mb", "--cs", "0", "--device", "1-1..4", "a.bin"}, "--device: '1-1..4'"},
        {{"--size", "32Mb", "--cs", "0", "--verify", "--verify-only", "a.bin"},
         "exclude each other"},
    };
    // Only a part of the reason is compared, so the wording around it may change. That part should
    // still name the option or value at fault, or a refusal for another cause would pass
    // unnoticed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const auto p = Parse_Flash_Args(c.args);
        EXPECT_FALSE(p);
        EXPECT_NE(p.reason().find(c.says), std::string::npos) << p.reason();
    }
}

TEST(FlashProgress, SizesAndRatesInBytesKiBOrMiB) {
    struct Case {
        uint64_t bytes;
        const char* size;
    };
    // The pair near 1 MiB guards the rounding. 1048524 / 1024 is 1023.949, shown as 1023.9 KiB,
    // while 1048575 / 1024 is 1023.999 and would round to "1024.0 KiB", so it must move up to 1.0
    // MiB.
    const Case cases[] = {
        {0, "0 bytes"},        {1000, "1000 bytes"},    {1023, "1023 bytes"},
        {1024, "1.0 KiB"},     {1048524, "1023.9 KiB"}, {1048575, "1.0 MiB"},
        {8u << 20, "8.0 MiB"}, {64u << 20, "64.0 MiB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Size_Text(c.bytes), c.size);
        // Over one second the rate has the same number as the size. Zero is left out because a
        // rate without bytes is "--/s", checked below along with zero time, which would otherwise
        // divide by zero.
        if (c.bytes) {
            EXPECT_EQ(Rate_Text(c.bytes, 1.0), std::string(c.size) + "/s");
        }
    }
    EXPECT_EQ(Rate_Text(0, 1.0), "--/s");
    EXPECT_EQ(Rate_Text(100, 0.0), "--/s");
}

TEST(FlashProgress, TextGivesRateAndTimeLeft) {
    struct Case {
        uint64_t done, total;
        double seconds;
        const char* text;
    };
    // In the second row 2 MiB in 0.5 s is 4.0 MiB/s, and the 6 MiB left take 1.5 s. Done and total
    // share the total's unit, so 1000 bytes of 8 MiB read as 0.0. With no time elapsed there is no
    // rate and so no time left. The percentage is padded to three places, which keeps the text
    // after it from shifting.
    const Case cases[] = {
        {0, 8u << 20, 0.0, "Program    0%  0.0 of 8.0 MiB  --/s  -- s left"},
        {2u << 20, 8u << 20, 0.5, "Program   25%  2.0 of 8.0 MiB  4.0 MiB/s  1.5 s left"},
        {8u << 20, 8u << 20, 2.0, "Program  100%  8.0 of 8.0 MiB  4.0 MiB/s  0.0 s left"},
        {1000, 8u << 20, 0.0, "Program    0%  0.0 of 8.0 MiB  --/s  -- s left"},
        // A small image in bytes and a slow rate in bytes per second, never
        // "0.0 of 0.0 MB" nor "0.0 MB/s".
        {500, 1000, 1.0, "Program   50%  500 of 1000 bytes  500 bytes/s  1.0 s left"},
        {20480, 40960, 2.0, "Program   50%  20.0 of 40.0 KiB  10.0 KiB/s  2.0 s left"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Progress_Text(flash::Step::Program, c.done, c.total, c.seconds), c.text);
}

TEST(FlashProgress, FailuresAreSentencesWithoutTheWindowsStatusWords) {
    // A mismatch carries no detail text: its sentence is built from the address, shown as eight
    // hex digits, and the two bytes.
    flash::StepResult mismatch;
    mismatch.step = flash::Step::Verify;
    mismatch.outcome = flash::Outcome::Failed;
    mismatch.mismatch = true;
    mismatch.address = 0x1234;
    mismatch.expected = 0x5a;
    mismatch.read = 0x5b;
    auto with = [](flash::Step step, flash::Outcome outcome, const char* detail) {
        flash::StepResult r;
        r.step = step;
        r.outcome = outcome;
        r.detail = detail;
        return r;
    };
    struct Case {
        flash::StepResult result;
        const char* sentence;
    };
    // A detail is written as a sentence of its own, so its first letter is lowered to follow
    // "erase stopped: ". The cancelled row gets no such lead-in, because its detail already says
    // what happened.
    const Case cases[] = {
        {mismatch, "verify found a difference at 0x00001234: expected 0x5a, found 0x5b."},
        {with(flash::Step::Erase, flash::Outcome::TimedOut,
              "The flash stayed busy past the erase time-out."),
         "erase stopped: the flash stayed busy past the erase time-out."},
        {with(flash::Step::Erase, flash::Outcome::Cancelled,
              "The erase was cancelled; the chip may still be erasing."),
         "the erase was cancelled; the chip may still be erasing."},
        {with(flash::Step::Program, flash::Outcome::Failed,
              "Writing 256 bytes at 0x00000100 failed (result -19)."),
         "program stopped: writing 256 bytes at 0x00000100 failed (result -19)."},
    };
    for (const auto& c : cases) {
        const std::string said = Failure_Sentence(c.result);
        EXPECT_EQ(said, c.sentence);
        // The search is case-sensitive: "cancelled" inside a sentence is fine, the capitalised
        // status word is not.
        for (const char* word : {"Fail!!", "TimeOut!!", "Cancelled"})
            EXPECT_EQ(said.find(word), std::string::npos);
    }
}

// Runs a printer through one Verify step of 1000 bytes and returns what it printed. times[0] is
// the clock at the start and times[i + 1] the clock at done_at[i], so times must never be empty
// and is normally one longer than done_at.
std::string Printed(bool terminal, const std::vector<uint64_t>& done_at,
                    const std::vector<double>& times, flash::Outcome outcome) {
    test::CapturedConsole printed;
    size_t tick = 0;
    // The clock looks up tick at each call, so tick has to move before Progress is called. The min
    // holds the last time for later calls, such as the one that ends the run.
    ProgressPrinter printer(printed.out, terminal,
                            [&] { return times[std::min(tick, times.size() - 1)]; });
    printer.Started(flash::Step::Verify, 1000);
    for (uint64_t d : done_at) {
        ++tick;
        printer.Progress(flash::Step::Verify, d, 1000);
    }
    flash::StepResult r;
    r.step = flash::Step::Verify;
    r.outcome = outcome;
    r.bytes = 1000;
    r.seconds = 5;  // the engine's own timing; the printer keeps to its clock
    printer.Finished(r);
    return printed.Out();
}

TEST(FlashProgress, DoneLinesSayWhenTheirTimeIsModelled) {
    // 16 MiB over 13.93 s is 1.149 MiB/s, shown as 1.1. The note goes in brackets straight after
    // the time it qualifies.
    EXPECT_EQ(Done_Text(flash::Step::Read, 16u << 20, 13.93, "modelled, host=xhci"),
              "Read: 16.0 MiB in 13.93 s (modelled, host=xhci), 1.1 MiB/s");
    // With 0 bytes the line says "done" and leaves out size and rate.
    EXPECT_EQ(Done_Text(flash::Step::Erase, 0, 40.0, "modelled, host=frame"),
              "Erase: done in 40.00 s (modelled, host=frame)");
    // Without a note there are no brackets. 1000 bytes in 0.1 s is 10000 bytes/s, or 9.77 KiB/s,
    // shown as 9.8.
    EXPECT_EQ(Done_Text(flash::Step::Verify, 1000, 0.1), "Verify: 1000 bytes in 0.10 s, 9.8 KiB/s");
}

// The same run is printed three times: to a plain stream, to a plain stream with a failed result,
// and to a terminal.
TEST(FlashProgress, PlainLinesEveryTenthRedrawsOnATerminal) {
    std::vector<uint64_t> done;
    std::vector<double> times = {0};
    // Twenty reports, one for each 5 %, so every second one reaches a new tenth and the others
    // must print nothing on a plain stream.
    for (uint64_t d = 50; d <= 1000; d += 50) {
        done.push_back(d);
        times.push_back(static_cast<double>(d) / 10000.0);  // 0.1 s per 1000 bytes
    }
    const std::string plain = Printed(false, done, times, flash::Outcome::Complete);
    // 0%, 10%, ..., 100%, then the result: one line each, no redraws.
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 12) << plain;
    // Neither a carriage return nor an escape may reach a plain stream, where they would end up as
    // stray characters in a log file.
    EXPECT_EQ(plain.find('\r'), std::string::npos);
    EXPECT_EQ(plain.find('\033'), std::string::npos);
    // The rate at 100 % and at the end agree.
    EXPECT_NE(plain.find("Verify   100%  1000 of 1000 bytes  9.8 KiB/s  0.0 s left\n"
                         "Verify: 1000 bytes in 0.10 s, 9.8 KiB/s\n"),
              std::string::npos)
        << plain;
    // A failure is the command's to say, on the error output.
    const std::string failed = Printed(false, done, times, flash::Outcome::Failed);
    // One line fewer than the complete run: the eleven progress lines stay and the result line is
    // missing.
    EXPECT_EQ(std::count(failed.begin(), failed.end(), '\n'), 11) << failed;

    const std::string term = Printed(true, done, times, flash::Outcome::Complete);
    // Redrawn in place at most ten times a second, the last state always.
    EXPECT_EQ(std::count(term.begin(), term.end(), '\n'), 2) << term;
    // The whole run lasts 0.1 s on the test's clock, so twenty reports may cause only a handful of
    // redraws.
    EXPECT_LT(std::count(term.begin(), term.end(), '\r'), 5) << term;
    // The final state must be drawn even if it comes too soon after the previous redraw.
    EXPECT_NE(term.find("100%"), std::string::npos);
}

}  // namespace
}  // namespace zq::cli
