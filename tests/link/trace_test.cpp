// The trace stays one text line per entry whatever it is given, and a trace
// that cannot be written says so once instead of ending mid-line.
#include "link/trace.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zq {
namespace {

std::string Read_All(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Read_All(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    return text;
}

TEST(TraceText, ControlCharactersAreEscaped) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        const char* quoted;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\""},
        {"two\nlines\r", "\"two\\nlines\\r\""},
        {"12\0"s
         "34",
         "\"12\\x0034\""},
        {"\x1b[31mred\t\x7f", "\"\\x1b[31mred\\t\\x7f\""},
        {"\xc3\xa9t\xc3\xa9", "\"\xc3\xa9t\xc3\xa9\""},  // UTF-8 is text, kept as it is
    };
    for (const auto& c : cases) EXPECT_EQ(zq::quoted(c.text), c.quoted) << c.quoted;
}

TEST(TraceFile, AnUnquotedLineWithControlCharactersStaysOneLine) {
    const std::string path = ::testing::TempDir() + "escape.trace";
    std::remove(path.c_str());
    Trace trace;
    ASSERT_TRUE(trace.open(path));
    trace.write(std::string("open-url a\nb\0c", 14));
    trace.write("next");
    trace.close();
    EXPECT_EQ(Read_All(path), "open-url a\\nb\\x00c\nnext\n");
}

TEST(TraceFile, APipeIsRefusedWithoutWaitingForAReader) {
    const std::string path = ::testing::TempDir() + "trace_fifo_" + std::to_string(::getpid());
    ::unlink(path.c_str());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    Trace trace;
    // With no reader a blocking open would wait here for ever.
    EXPECT_FALSE(trace.open(path));
    EXPECT_EQ(trace.error(), "it is a pipe");
    // With a reader it is still a pipe, whose reader could stall every transfer.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_FALSE(trace.open(path));
    EXPECT_EQ(trace.error(), "it is a pipe");
    EXPECT_FALSE(trace.enabled());
    ::close(reader);
    ::unlink(path.c_str());
}

TEST(TraceFile, AFullDeviceIsReportedOnceAndEndsTheTrace) {
    std::FILE* report = std::tmpfile();
    ASSERT_NE(report, nullptr);
    Trace trace;
    trace.set_report(report);
    ASSERT_TRUE(trace.open("/dev/full"));
    trace.write("connect found=1");
    trace.write("claim result=0");
    EXPECT_TRUE(trace.failed());
    EXPECT_FALSE(trace.enabled());
    const std::string said = Read_All(report);
    std::fclose(report);
    EXPECT_NE(said.find("cannot write the trace file /dev/full: No space left on device"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("claim"), std::string::npos) << "said more than once: " << said;
}

// A file-size limit stops the write part-way through a line, as a disk that
// fills up does.
TEST(TraceFile, ALineThatDoesNotFitIsTakenBackWhole) {
    const std::string path = ::testing::TempDir() + "full.trace";
    std::remove(path.c_str());
    // The size limit holds for every file the process writes: the report
    // goes into a pipe.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::FILE* report = fdopen(ends[1], "w");
    ASSERT_NE(report, nullptr);
    Trace trace;
    trace.set_report(report);
    ASSERT_TRUE(trace.open(path));
    trace.write("first line");  // 11 bytes with its line break

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* const old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    trace.write("second line, longer than what is left");
    trace.write("third");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_TRUE(trace.failed());
    EXPECT_EQ(Read_All(path), "first line\n");
    std::fclose(report);
    char said[512] = {};
    ASSERT_GT(read(ends[0], said, sizeof said - 1), 0);
    close(ends[0]);
    EXPECT_NE(std::string(said).find("cannot write the trace file"), std::string::npos) << said;
}

}  // namespace
}  // namespace zq
