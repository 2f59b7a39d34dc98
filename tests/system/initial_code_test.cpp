/*
 * Checks the C source text that Generate_Initial_Code writes from a SystemSettingsRecord. Defaults
 * supplies the base record: its output is compared byte for byte with a stored file, while other
 * tests change a few entries of a fresh copy and look at single lines by their number. Those
 * numbers rest on the 80 lines of the default output, so a line added to the generator or taken
 * from it shifts the expectations that come after it. The last test hands the output to a real C
 * compiler.
 */
#include "system/initial_code.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace zq {
namespace {

// What every step records with the window's defaults.
SystemSettingsRecord Defaults() {
    SystemSettingsRecord r;
    r.pll_regs = {0x06, 0x33, 0x04, 0x33, 0x04, 0x33};
    r.sdram_regs = {0x32, 0x03, 0xF7, 0x03, 0x01};
    r.signal_choices = {1, 0, 0, 0, 0, 0, 0, 0};
    r.timing = {1024, 80, 120, 120, 768, 18, 10, 10};
    r.host_bus_choice = 1;
    r.data_format_choice = 3;
    // Filled by position, while the variants below reach single entries through index constants
    // such as kCanvasDepth, so the order here has to agree with those constants.
    r.memory_layout = {0, 0, 1024, 1, 0, 0, 1024, 768, 0, 1024, 1, 0, 0};
    return r;
}

// Reads in binary so that CR LF pairs arrive unchanged. A file that can't be opened gives an empty
// string, which the caller has to check for.
std::string Read_File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lines without their CR LF; the last one has none.
std::vector<std::string> Lines(const std::string& bytes) {
    // Splits at CR LF only, so a bare LF or CR stays inside its line. The rest after the last CR
    // LF is always added, even when empty, so 79 line ends give 80 lines.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    lines.push_back(bytes.substr(start));
    return lines;
}

TEST(GeneratorFile, DefaultsMatchTheHandWrittenFile) {
    const std::string expected = Read_File(ZQ_TEST_DATA "/system/initial_code_defaults.c");
    // Stops here if the stored file was not found, instead of reporting the whole generated text
    // as a difference.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Generate_Initial_Code(Defaults()), expected);
}

TEST(GeneratorFile, LineEndings) {
    const std::string bytes = Generate_Initial_Code(Defaults());
    // The text ends with the closing brace itself, with no line end after it.
    EXPECT_EQ(bytes.back(), '}');
    size_t crlf = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            // Keeps the look back at i - 1 inside the string when the very first byte is an LF.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(bytes[i - 1], '\r') << "bare LF at " << i;
            ++crlf;
        } else if (bytes[i] == '\r') {
            ASSERT_LT(i + 1, bytes.size());
            EXPECT_EQ(bytes[i + 1], '\n') << "bare CR at " << i;
        }
    }
    EXPECT_EQ(crlf, 79u);
}

struct Variant {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    void (*change)(SystemSettingsRecord&);
    int line;  // counted from 1
    // The whole line with its indent, without CR LF.
    const char* text;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const Variant& c, std::ostream* os) {
    *os << c.name;
}

class GeneratorVariant : public testing::TestWithParam<Variant> {};

TEST_P(GeneratorVariant, ChangesItsLine) {
    SystemSettingsRecord r = Defaults();
    GetParam().change(r);
    const auto lines = Lines(Generate_Initial_Code(r));
    // The count shows that the change replaced a line and did not add or drop one; it also keeps
    // the index below in range.
    ASSERT_EQ(lines.size(), 80u);
    EXPECT_EQ(lines[static_cast<size_t>(GetParam().line - 1)], GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratorVariant,
    testing::Values(
        // printf's "%#04x" gives no prefix for 0: four zeros.
        Variant{"ZeroRegister", [](auto& r) { r.pll_regs[4] = 0; }, 13, "  LCD_DataWrite(0000);"},
        Variant{"OneDigitRegister", [](auto& r) { r.sdram_regs[4] = 5; }, 33,
                "  LCD_DataWrite(0x05);"},
        Variant{"TopRegister", [](auto& r) { r.pll_regs[0] = 0xFF; }, 5, "  LCD_DataWrite(0xff);"},
        Variant{"PclkRising", [](auto& r) { r.signal_choices[kPclkEdge] = 0; }, 38,
                "  PCLK_Rising();"},
        Variant{"HsyncHigh", [](auto& r) { r.signal_choices[kHsyncPolarity] = 1; }, 39,
                "  HSYNC_High_Active();"},
        Variant{"VsyncHigh", [](auto& r) { r.signal_choices[kVsyncPolarity] = 1; }, 40,
                "  VSYNC_High_Active();"},
        Variant{"DeLow", [](auto& r) { r.signal_choices[kDePolarity] = 1; }, 41,
                "  DE_Low_Active();"},
        Variant{"RightToLeft", [](auto& r) { r.signal_choices[kHorizontalScan] = 1; }, 42,
                "  HSCAN_R_to_L();"},
        Variant{"BottomToTop", [](auto& r) { r.signal_choices[kVerticalScan] = 1; }, 43,
                "  VSCAN_B_to_T();"},
        Variant{"SequenceGbr", [](auto& r) { r.signal_choices[kOutputSequence] = 3; }, 44,
                "  PDATA_Set_GBR();"},
        Variant{"SequenceBgr", [](auto& r) { r.signal_choices[kOutputSequence] = 5; }, 44,
                "  PDATA_Set_BGR();"},
        Variant{"Tft16", [](auto& r) { r.signal_choices[kTftOutputWidth] = 2; }, 45,
                "  TFT_16bit();"},
        Variant{"Timing", [](auto& r) { r.timing = {800, 88, 40, 48, 480, 32, 13, 3}; }, 49,
                "  LCD_HorizontalWidth_VerticalHeight(800,480);"},
        Variant{"Bus8", [](auto& r) { r.host_bus_choice = 0; }, 59, "  Host_Bus_8bit();"},
        Variant{"FormatMode2", [](auto& r) { r.data_format_choice = 6; }, 60,
                "  Data_Format_16b_24bpp_mode2();"},
        Variant{"LinearMode", [](auto& r) { r.memory_layout[kAddressingMode] = 1; }, 64,
                "  Memory_Linear_Mode();"},
        Variant{"NegativeAddress", [](auto& r) { r.memory_layout[kCanvasStartAddress] = -4; }, 65,
                "  Canvas_Image_Start_address(-4);"},
        Variant{"Canvas8bpp", [](auto& r) { r.memory_layout[kCanvasDepth] = 0; }, 67,
                "  Memory_8bpp_Mode();"},
        Variant{"MainWindow24bpp", [](auto& r) { r.memory_layout[kMainWindowDepth] = 2; }, 72,
                "  Select_Main_Window_24bpp();"},
        Variant{"MainWindowXY",
                [](auto& r) {
                    r.memory_layout[kMainWindowX] = 1024;
                    r.memory_layout[kMainWindowY] = 600;
                },
                73, "  Main_Window_Start_XY(1024,600);"}),
    [](const testing::TestParamInfo<Variant>& row) { return row.param.name; });

// Sequence 6 and depth -1 have no text to go with them. Their lines are left out entirely, not
// written blank, which takes the count from 80 to 78.
TEST(GeneratorFile, IndexWithoutTextWritesNoLine) {
    SystemSettingsRecord r = Defaults();
    r.signal_choices[kOutputSequence] = 6;
    r.memory_layout[kCanvasDepth] = -1;
    const auto lines = Lines(Generate_Initial_Code(r));
    ASSERT_EQ(lines.size(), 78u);
    EXPECT_EQ(lines[43], "  TFT_24bit();");
    // The canvas width moves up one line, from 66 to 65. The depth line after it is gone as well,
    // so Active_Window_XY moves up two, from 68 to 66.
    EXPECT_EQ(lines[64], "  Canvas_image_width(1024);");
    EXPECT_EQ(lines[65], "  Active_Window_XY(0,0);");
    EXPECT_EQ(lines.back(), "}");
}

// The file has to build in a product's firmware: compile it as C against
// a header that declares only the driver routines it calls.
TEST(GeneratorFile, CompilesAsC) {
    if (std::system("command -v cc >/dev/null 2>&1") != 0) GTEST_SKIP() << "no C compiler";
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "zq_initial_code_compiles";
    // Clears what an interrupted earlier run may have left, so that old files can't mix with the
    // new ones.
    fs::remove_all(dir);
    fs::create_directories(dir);

    SystemSettingsRecord other = Defaults();  // every other branch, so every routine is named
    other.signal_choices = {0, 1, 1, 1, 1, 1, 1, 1};
    other.host_bus_choice = 0;
    other.memory_layout[kAddressingMode] = 1;
    const std::pair<const char*, SystemSettingsRecord> files[] = {{"defaults", Defaults()},
                                                                  {"others", other}};
    for (const auto& [name, record] : files) {
        const fs::path source = dir / (std::string(name) + ".c");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the compiler opens it.
        std::ofstream(source, std::ios::binary) << Generate_Initial_Code(record);
        // The -include option puts the driver declarations ahead of the generated text without
        // changing it. With -Werror, a call to a routine that the header doesn't declare fails the
        // build instead of only giving a warning. The single quotes keep paths with spaces in one
        // piece for the shell.
        const std::string command =
            "cc -std=c99 -Wall -Werror -include '" ZQ_TEST_DATA "/system/zq_driver.h' -c '" +
            source.string() + "' -o '" + (dir / (std::string(name) + ".o")).string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace zq
