/*
 * Checks how recorded window operations are kept, summarised and turned into C source or a replay
 * script. Small builders make RecordEntry values; these go through an OperationRecord or straight
 * to Entry_Summary, Record_As_C or Record_As_Script, and the text that comes back is compared. A
 * failed entry is still shown in a summary but is left out of both the C file and the script. The
 * C file tests also cover how an entry's bytes become a named array and how that name replaces the
 * placeholder in its call.
 */
#include "record/operation_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zq {
namespace {

// Fields not set here keep the defaults of RecordEntry, so a test that needs a failed, unsaved or
// titled entry changes the copy it gets back.
RecordEntry Entry(std::string window, std::vector<std::string> listing,
                  std::vector<std::string> replay = {}) {
    RecordEntry e;
    e.window = std::move(window);
    e.listing = std::move(listing);
    e.replay = std::move(replay);
    return e;
}

// The first listing line is the call under test, the second the legend for its *data placeholder.
// The C output puts the name of the byte array in place of *data.
RecordEntry Picture(std::string file, std::vector<uint8_t> bytes, std::string listing) {
    RecordEntry e =
        Entry("TMPUWriteForm1", {std::move(listing), "//*data : image 8bit 16bpp data"});
    e.data = RecordData::Picture;
    e.data_name = std::move(file);
    e.bytes = std::move(bytes);
    return e;
}

// The x and $ prefixes become 0x while the digits keep their case. A prefix counts when it starts
// a word and hex digits follow to the word's end, so xy1, x12g and the x1 inside Set_x1 stay.
TEST(RecordNumbers, UserSpellingsBecomeC) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Draw_Line(xF800,1,2,3,4);", "Draw_Line(0xF800,1,2,3,4);"},
        {"Draw_Line($f800,1,2,3,4);", "Draw_Line(0xf800,1,2,3,4);"},
        {"Draw_Line(XF8,0x1F, $00);", "Draw_Line(0xF8,0x1F, 0x00);"},
        // Names and numbers that only look alike stay as they are.
        {"Foreground_color_65k(0xFFFF);", "Foreground_color_65k(0xFFFF);"},
        {"Goto_Text_XY(x,y);", "Goto_Text_XY(x,y);"},
        {"Set_x1(xy1);", "Set_x1(xy1);"},
        {"Draw(x12g);", "Draw(x12g);"},
        // The comment is the window's own text.
        {"SPI_Clock_Period(2);  //SPI_clock= $F / ((Divisor+1)x2)",
         "SPI_Clock_Period(2);  //SPI_clock= $F / ((Divisor+1)x2)"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(C_Numbers(c.in), c.out) << c.in;
}

// Directories are dropped and other characters become underscores byte by byte: the two UTF-8
// bytes of the accented letter and the dot give three. A pic_ prefix is added where the result
// would start with a digit or underscore or be a C keyword.
TEST(RecordNames, FileNamesBecomeIdentifiers) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"rgb_100x50.bmp", "rgb_100x50_bmp"},
        {"/home/me/my pic.jpg", "my_pic_jpg"},
        {"1.bmp", "pic_1_bmp"},
        {"int", "pic_int"},
        {"_x.bmp", "pic__x_bmp"},
        {"caf\xc3\xa9.bmp", "caf___bmp"},
        {"", "picture"},
    };
    for (const auto& c : cases) EXPECT_EQ(Identifier_From(c.in), c.out) << c.in;
}

TEST(RecordList, AddRemoveClearKeepTheWholeRun) {
    OperationRecord record;
    int changes = 0;
    // Two adds make 2 notifications and the Remove past the end adds none. One valid Remove and
    // one Clear then bring the count to 4.
    record.changed = [&] { ++changes; };
    record.Add(Entry("TDrawForm1", {"Draw_Line(0,1,2,3,4);"}));
    record.Add(Picture("a.bmp", {1, 2, 3}, "W(*data);"));
    record.Remove(5);  // nothing there
    EXPECT_EQ(changes, 2);
    record.Remove(0);
    ASSERT_EQ(record.entries().size(), 1u);
    EXPECT_EQ(record.entries()[0].bytes, (std::vector<uint8_t>{1, 2, 3}));
    record.Clear();
    EXPECT_TRUE(record.entries().empty());
    EXPECT_EQ(changes, 4);
    // The whole run outlives Remove and Clear, without the bytes.
    ASSERT_EQ(record.whole_run().size(), 2u);
    // Index 1 is the picture that was added with three bytes, so an empty vector here means they
    // were dropped.
    EXPECT_TRUE(record.whole_run()[1].bytes.empty());
}

// After the window name comes the first listing line, or the note if there is no listing, or a
// fixed phrase if there is neither. A title replaces window and line together, and the failure
// mark goes last in both forms.
TEST(RecordList, SummaryShowsWindowFirstLineAndFailure) {
    RecordEntry e = Entry("TTextForm1", {"Text_Mode();", "Show_String(*str);"});
    EXPECT_EQ(Entry_Summary(e), "TTextForm1  Text_Mode();");
    e.failed = true;
    EXPECT_EQ(Entry_Summary(e), "TTextForm1  Text_Mode();  [failed]");
    EXPECT_EQ(Entry_Summary(Entry("TStatusForm1", {})), "TStatusForm1  (no listing)");
    RecordEntry flash = Entry("TFlashForm1", {});
    flash.note = "Erase Complete";
    EXPECT_EQ(Entry_Summary(flash), "TFlashForm1  Erase Complete");
    // A title says the window and what the operation did.
    RecordEntry circle = Entry("TDrawForm1", {"Active_Window_XY(0,0);", "Draw_Circle(1,2,3,4);"});
    circle.title = "Draw Function: Circle: Center 2,3 Radius 4";
    circle.failed = true;
    EXPECT_EQ(Entry_Summary(circle), "Draw Function: Circle: Center 2,3 Radius 4  [failed]");
}

class RecordCFile : public ::testing::Test {
protected:
    // The fixed board name and date keep the output the same on each run, so tests can compare
    // exact text.
    std::string C(const std::vector<RecordEntry>& entries, std::string init = {}) {
        return Record_As_C(entries, {"5198", "2026-12-16", std::move(init)});
    }
};

TEST_F(RecordCFile, ListingsInOrderWithTheirWindows) {
    RecordEntry failed = Entry("TBTEForm2", {"BTE_Solid_Fill(1);"});
    failed.failed = true;
    RecordEntry flash = Entry("TFlashForm1", {"Flash();"});
    // This entry lists code and did not fail; being unsaved is the one reason it is missing from
    // the expected text.
    flash.saved = false;
    const std::string c =
        C({Entry("TDrawForm1", {"Draw_Line(xF800,1,2,3,4);"}), failed, flash,
           Entry("TStatusForm1", {}), Entry("TDrawForm1", {"Draw_Circle($1F,5,6,7);"})});
    EXPECT_NE(c.find("5198"), std::string::npos);
    EXPECT_NE(c.find("2026-12-16"), std::string::npos);
    EXPECT_EQ(c.find("#include"), std::string::npos);
    const size_t body = c.find("void zq_record(void)\n{\n");
    ASSERT_NE(body, std::string::npos);
    // Compares from the function header to the end of the file, so a stray entry, a changed order
    // or text after the closing brace fails. Of five entries two remain.
    EXPECT_EQ(c.substr(body),
              "void zq_record(void)\n{\n"
              "    /* TDrawForm1 */\n    Draw_Line(0xF800,1,2,3,4);\n"
              "    /* TDrawForm1 */\n    Draw_Circle(0x1F,5,6,7);\n}\n");
}

TEST_F(RecordCFile, PicturesAndTextsBecomeArrays) {
    RecordEntry text = Entry("TTextForm1", {"Show_String(*str);", "//*str : font code"});
    text.data = RecordData::Text;
    text.bytes = {'A', 'B'};
    RecordEntry one_bit = Picture("mono.bmp", {0xFF}, "");
    one_bit.listing.clear();  // a 1-bit write lists nothing
    // Three writes share the name rgb.bmp. The first two have equal bytes and use rgb_bmp[3]; the
    // third has a different single byte and gets rgb_bmp_2[1]. Matching by name alone would make
    // the third call send the wrong picture.
    const std::string c = C({Picture("rgb.bmp", {0x00, 0xAB, 0x10}, "W(1,2,*data);"), one_bit, text,
                             Picture("rgb.bmp", {0x00, 0xAB, 0x10}, "W(3,4,*data);"),
                             Picture("rgb.bmp", {0x01}, "W(5,6,*data);")});
    EXPECT_NE(c.find("static const unsigned char rgb_bmp[3] = {\n    0x00, 0xAB, 0x10\n};"),
              std::string::npos);
    // The same bytes again share the array; other bytes under the same name get their own.
    EXPECT_NE(c.find("static const unsigned char rgb_bmp_2[1] = {\n    0x01\n};"),
              std::string::npos);
    EXPECT_NE(c.find("    W(1,2,rgb_bmp);\n"), std::string::npos);
    EXPECT_NE(c.find("    W(3,4,rgb_bmp);\n"), std::string::npos);
    EXPECT_NE(c.find("    W(5,6,rgb_bmp_2);\n"), std::string::npos);
    EXPECT_NE(c.find("static const unsigned char text_1[3] = {\n    0x41, 0x42, 0x00\n};"),
              std::string::npos);
    // The placeholder is replaced in the call, star included, while the legend below it keeps its
    // own *str.
    EXPECT_NE(c.find("    Show_String(text_1);\n    //*str : font code\n"), std::string::npos);
    // With neither a listing nor code of its own, the 1-bit picture must not leave even an unused
    // array behind.
    EXPECT_EQ(c.find("mono"), std::string::npos);
    EXPECT_EQ(c.find("static const unsigned char rgb_bmp_3"), std::string::npos);
}

TEST_F(RecordCFile, TextsEndWithOneZeroCodeUnitCountedInTheirSize) {
    // The terminator is as wide as one code: two bytes at unit 2 grow to size 4, two bytes at unit
    // 1 to size 3. An empty text still gets its terminator, which avoids an array of size zero,
    // not allowed in C.
    const struct {
        int unit;
        std::vector<uint8_t> bytes;
        const char* array;
    } cases[] = {
        {1, {'A', 'B'}, "text_1[3] = {\n    0x41, 0x42, 0x00\n};"},
        {2, {0x00, 'A'}, "text_1[4] = {\n    0x00, 0x41, 0x00, 0x00\n};"},
        {1, {}, "text_1[1] = {\n    0x00\n};"},
    };
    for (const auto& c : cases) {
        RecordEntry text = Entry("TTextForm1", {"Show_String(*str);"});
        text.data = RecordData::Text;
        text.bytes = c.bytes;
        text.text_unit = c.unit;
        const std::string file = C({text});
        EXPECT_NE(file.find(std::string("static const unsigned char ") + c.array),
                  std::string::npos)
            << file;
    }
}

TEST_F(RecordCFile, OperationsWithoutCodeAreCommentsAtTheirPlace) {
    RecordEntry clear = Entry("TStatusForm1", {});
    clear.title = "Status: Clear Display Window";
    clear.no_code = "no call for it";
    RecordEntry refresh = Entry("TStatusForm1", {});  // changes nothing: left out
    refresh.title = "Status: Refresh";
    RecordEntry failed_move = Entry("TRAMViewForm1", {});
    failed_move.no_code = "moved";
    // Failure outweighs no_code: a move that did not happen must not be noted as one.
    failed_move.failed = true;
    RecordEntry odd = Entry("TRAMViewForm1", {});
    odd.title = "View: a */ b\nc";  // must not end the comment or the line
    odd.no_code = "why */";
    RecordEntry line = Entry("TDrawForm1", {"Draw_Line(0,1,2,3,4);"});
    line.title = "Draw Function: Line";
    const std::vector<RecordEntry> entries = {line, clear, refresh, failed_move, odd};
    const std::string c = C(entries);
    EXPECT_EQ(c.substr(c.find("void zq_record(void)")),
              "void zq_record(void)\n{\n"
              "    /* Draw Function: Line */\n    Draw_Line(0,1,2,3,4);\n"
              "    /* Status: Clear Display Window: no call for it */\n"
              "    /* View: a * / b c: why * / */\n}\n");
    // Counts clear and odd. The line entry gives code, refresh has no reason to show, and
    // failed_move is skipped, which agrees with the two comment-only lines above.
    EXPECT_EQ(Operations_As_Comments(entries), 2u);
}

TEST_F(RecordCFile, OwnCodeTakesThePlaceOfTheListing) {
    // A 1-bit write lists nothing in its window; its code is the memory
    // write of the packed bytes.
    RecordEntry one_bit = Picture("mono.bmp", {0x0F, 0xF0}, "");
    one_bit.listing.clear();
    // These lines stand in for the empty listing, and *data in them is filled in as it would be in
    // a listing.
    one_bit.code = {"// packed", "MPU8_8bpp_Memory_Write(0,0,2,1,*data);"};
    const std::string c = C({one_bit});
    EXPECT_NE(c.find("static const unsigned char mono_bmp[2] = {\n    0x0F, 0xF0\n};"),
              std::string::npos);
    EXPECT_NE(c.find("    // packed\n    MPU8_8bpp_Memory_Write(0,0,2,1,mono_bmp);\n"),
              std::string::npos);
    EXPECT_EQ(Operations_As_Comments({one_bit}), 0u);
}

TEST_F(RecordCFile, LongArraysBreakEverySixteenBytes) {
    // One byte more than a full row, so the second row holds a single byte with no comma after it.
    std::vector<uint8_t> bytes(17, 0x5A);
    const std::string c = C({Picture("p.bmp", bytes, "W(*data);")});
    EXPECT_NE(
        c.find("p_bmp[17] = {\n    0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, "
               "0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A,\n    0x5A\n};"),
        std::string::npos)
        << c;
}

TEST_F(RecordCFile, InitialisationCodeComesFirstWithPlainLineBreaks) {
    // The input has carriage returns and no line break after its last brace. The expected text
    // gains that break, so the next function cannot start on the same line.
    const std::string c = C({Entry("TDrawForm1", {"Draw_Line(0,1,2,3,4);"})},
                            "void ZQ_Initial(void)\r\n{\r\n  Write(0x05);\r\n}");
    const size_t init = c.find("void ZQ_Initial(void)\n{\n  Write(0x05);\n}\n");
    ASSERT_NE(init, std::string::npos);
    EXPECT_LT(init, c.find("void zq_record(void)"));
    EXPECT_EQ(c.find('\r'), std::string::npos);
    EXPECT_EQ(C({}).find("ZQ_Initial"), std::string::npos);
}

TEST(RecordScript, KeptEntriesReplayInOrder) {
    // The failed entry has a replay line of its own, so its absence below is due to the failure
    // and not to having nothing to replay.
    RecordEntry failed = Entry("TTextForm1", {"x"}, {"click TTextForm1.Button1"});
    failed.failed = true;
    const std::string script = Record_As_Script(
        {Entry("TDrawForm1", {"a"}, {"set TDrawForm1.Edit9 xF800", "click TDrawForm1.Button2"}),
         Entry("TDrawForm1", {"b"}, {"click TDrawForm1.Button5"}), failed,
         Entry("TPIPForm1", {}, {}),  // a drag: listed, not replayed
         Entry("TStatusForm1", {}, {"click TStatusForm1.Button2"}),
         Entry("TDrawForm1", {"c"}, {"click TDrawForm1.Button2"})},
        "5198");
    // TDrawForm1 is opened once, before its first line, and not again when it returns after
    // TStatusForm1. The window TStatusForm1 has no open line at all.
    EXPECT_EQ(script,
              "# Recorded by zqtool on the 5198 board; replay it with --script on the same "
              "model.\n"
              "open TDrawForm1\nset TDrawForm1.Edit9 xF800\nclick TDrawForm1.Button2\n"
              "click TDrawForm1.Button5\n"
              "click TStatusForm1.Button2\n"
              "click TDrawForm1.Button2\n");
}

}  // namespace
}  // namespace zq
