// The pack's plain logic: names from file names, where pictures land, the
// 24/32-bit DMA form, the image bytes, and the header and map texts.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tools/picture_pack.h"

namespace zq::pack {
namespace {

TEST(PicturePack, CNamesFromAwkwardFileNames) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"plain", {"pics/Logo.png"}, {"logo"}},
        {"space and leading digit", {"1 logo.png"}, {"picture_1_logo"}},
        {"same name, other kinds", {"logo.bmp", "logo.png"}, {"logo_bmp", "logo_png"}},
        {"same file twice", {"a/logo.png", "b/logo.png"}, {"logo_png", "logo_png_2"}},
        {"case only differs", {"Logo.png", "logo.PNG"}, {"logo_png", "logo_png_2"}},
        {"a clash made by cleaning", {"a-b.png", "a_b.png"}, {"a_b_png", "a_b_png_2"}},
        {"hidden file, accents", {".png", "caf\xc3\xa9.jpg"}, {"picture_png", "caf__"}},
        {"number suffix already taken",
         {"x.png", "x.png", "x_png_2.bmp"},
         {"x_png", "x_png_2", "x_png_2_2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(C_Names(c.files), c.names);
    }
}

TEST(PicturePack, PlacesPicturesByAlignmentAndStart) {
    // 3 x 1 at 16 bpp is 6 bytes, 2 x 2 is 8.
    const std::vector<PictureSize> two = {{"a.png", 3, 1}, {"b.png", 2, 2}};
    struct Case {
        const char* what;
        Options options;
        uint64_t first, second, size;
    };
    const Case cases[] = {
        {"default alignment", {16, 4, 0}, 0, 8, 16},
        {"byte alignment packs tight", {16, 1, 0}, 0, 6, 14},
        {"a sector each", {16, 4096, 0}, 0, 4096, 4104},
        {"start on the alignment", {16, 4096, 0x10000}, 0x10000, 0x11000, 4104},
        {"start off the alignment: gap first", {16, 4096, 0x10001}, 0x11000, 0x12000, 0x2007},
        {"alignment not a power of two", {24, 10, 3}, 10, 20, 29},
        {"8 bpp", {8, 4, 0}, 0, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<Layout> p = Plan(two, c.options);
        ASSERT_TRUE(p) << p.reason();
        EXPECT_EQ(p->entries[0].address, c.first);
        EXPECT_EQ(p->entries[1].address, c.second);
        EXPECT_EQ(p->image_size, c.size);
        EXPECT_EQ(p->entries[1].length, 4u * uint64_t(c.options.bits_per_pixel / 8));
    }
}

TEST(PicturePack, RefusesUnusableOptionsAndAnOverfullPack) {
    const std::vector<PictureSize> one = {{"big.png", 4096, 4096}};  // 32 MiB at 16 bpp
    struct Case {
        const char* what;
        std::vector<PictureSize> pictures;
        Options options;
        const char* says;
    };
    const Case cases[] = {
        {"exactly fills", {{"a.png", 4096, 4096}, {"b.png", 4096, 4096}}, {16, 4, 0}, nullptr},
        {"one byte over",
         {{"a.png", 4096, 4096}, {"b.png", 4096, 4096}},
         {16, 4, 1},
         "b.png ends at flash address 0x04000004"},
        {"alignment pushes it over",
         {{"a.png", 1, 1}, {"b.png", 4096, 4096}},
         {16, 0x2000000, 0x2000000},
         "b.png ends"},
        {"no alignment", one, {16, 0, 0}, "alignment"},
        {"odd depth", one, {32, 4, 0}, "depth"},
        {"start past the flash", one, {16, 4, 64u << 20}, "start address"},
        {"no pictures", {}, {16, 4, 0}, "no pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<Layout> p = Plan(c.pictures, c.options);
        if (!c.says) {
            EXPECT_TRUE(p) << p.reason();
            continue;
        }
        EXPECT_FALSE(p);
        EXPECT_NE(p.reason().find(c.says), std::string::npos) << p.reason();
    }
}

TEST(PicturePack, The32BitFormBeginsWhereAPictureEndsPast16MiB) {
    struct Case {
        uint64_t address, length;
        bool wide;
    };
    const Case cases[] = {
        {0, 0x1000000, false}, {0xFFFFFF, 1, false},     {0xFFFFFF, 2, true},
        {0x1000000, 1, true},  {0xFFF000, 0x2000, true},  // starts below, ends above
    };
    for (const Case& c : cases)
        EXPECT_EQ(Needs_32Bit(c.address, c.length), c.wide) << std::hex << c.address;
}

TEST(PicturePack, APictureIsRefusedOnACanvasOfAnotherDepth) {
    struct Case {
        int picture_bpp, canvas_code;
        const char* refusal;
    };
    const Case cases[] = {
        {16, 1, ""},
        {8, 0, ""},
        {24, 2, ""},
        {24, 1, "This picture is 24 bpp; the canvas is 16 bpp."},
        {8, 2, "This picture is 8 bpp; the canvas is 24 bpp."},
    };
    for (const Case& c : cases) {
        Entry e;
        e.bits_per_pixel = c.picture_bpp;
        const Result<> fits = Depth_Fits(e, c.canvas_code);
        EXPECT_EQ(fits.ok(), std::string(c.refusal).empty()) << c.picture_bpp;
        EXPECT_EQ(fits.reason(), c.refusal) << c.picture_bpp;
    }
}

TEST(PicturePack, ImageHoldsEachPictureEncodedAndErasedGaps) {
    pixels::PixelBuffer a = pixels::Make_Picture24(2, 1);
    a.bytes = {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00};  // red, blue (B, G, R)
    pixels::PixelBuffer b = pixels::Make_Picture24(1, 1);
    b.bytes = {0x00, 0xFF, 0x00};  // green
    const Result<Layout> p = Plan({{"a.png", 2, 1}, {"b.png", 1, 1}}, {16, 8, 2});
    ASSERT_TRUE(p);
    const std::vector<uint8_t> image = Build_Image(*p, {&a, &b});
    // From flash 2: gap to 8, red and blue 5-6-5 low byte first, gap to 16, green.
    const std::vector<uint8_t> want = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xF8,
                                       0x1F, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xE0, 0x07};
    EXPECT_EQ(image, want);
}

std::string Upper_Name(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

Layout Sample_Layout() {
    Options o{16, 4096, 0xFFF000};
    Result<Layout> p = Plan({{"pics/*/1 logo.png", 33, 17}, {"a*/odd, \"name\".bmp", 100, 50}}, o);
    return *p;
}

TEST(PicturePack, HeaderCarriesDefinesAndTheDmaLines) {
    const std::string h = Header_Text(Sample_Layout(), "out/my-pictures.h");
    for (const char* line : {
             "#ifndef MY_PICTURES_H_INCLUDED",
             "#define PACK_START 0x00FFF000u",
             "#define PACK_TOTAL_SIZE 14096u",  // the second at 0x1000000, 10000 bytes
             "#define PICTURE_1_LOGO_ADDRESS 0x00FFF000u",
             "#define PICTURE_1_LOGO_WIDTH 33",
             "#define PICTURE_1_LOGO_HEIGHT 17",
             "#define PICTURE_1_LOGO_DEPTH 16",
             "#define PICTURE_1_LOGO_LENGTH 1122u",
             "/* DMA_24bit(1,0,0,0,33,17,33,16773120); */",
             "/* switch_24bits_to_32bits(1); */",
             "/* DMA_32bit(1,0,0,0,100,50,100,16777216); */",
             "/* a*_odd, \"name\".bmp */",
             "/* pics/_/1 logo.png */",
         })
        EXPECT_NE(h.find(line), std::string::npos) << line << "\n" << h;
}

TEST(PicturePack, HeaderCompilesAsC99) {
    const std::string dir = ::testing::TempDir();
    const std::string header = dir + "pack_test_pictures.h";
    const std::string source = dir + "pack_test_use.c";
    std::ofstream(header) << Header_Text(Sample_Layout(), header);
    std::ofstream(source)
        << "#include \"pack_test_pictures.h\"\n#include \"pack_test_pictures.h\"\n"
           "unsigned long a = PICTURE_1_LOGO_ADDRESS + ODD___NAME__WIDTH"
           " + PACK_TOTAL_SIZE;\n";
    const std::string cmd = "cc -std=c99 -Wall -Werror -c -o /dev/null " + source + " 2>&1";
    if (std::system("cc --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no C compiler";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << Header_Text(Sample_Layout(), header);
    std::remove(header.c_str());
    std::remove(source.c_str());
}

TEST(PicturePack, HeaderCompilesForHostileNames) {
    if (std::system("cc --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no C compiler";
    const std::string dir = ::testing::TempDir();
    struct Case {
        const char* what;
        std::string picture;  // as given on the command line
        std::string header;   // the header's file name
    } cases[] = {
        // In a comment, backslash-newline splices "*" and "/" into its end.
        {"backslash-newline before /", "pics/a*\\\n/b.png", "hostile1.h"},
        // "??/" is a backslash in C99, so this too is backslash-newline.
        {"trigraph then newline",
         "pics/x*?"
         "?/\n/y.png",
         "hostile2.h"},
        // The guard made from this name would be a macro the header defines.
        {"header named as a macro", "pics/start.png", "PACK_START"},
        {"not UTF-8, with control bytes", "pics/\xFF\x01*\r/.png", "hostile4.h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<Layout> p = Plan({{c.picture, 4, 2}}, Options{16, 4, 0});
        ASSERT_TRUE(p) << p.reason();
        const std::string header = dir + c.header;
        const std::string source = dir + "hostile_use.c";
        const std::string text = Header_Text(*p, header);
        std::ofstream(header) << text;
        std::ofstream(source) << "#include \"" << c.header << "\"\n#include \"" << c.header
                              << "\"\nunsigned long a = PACK_START + PACK_TOTAL_SIZE + "
                              << Upper_Name(p->entries[0].name) << "_WIDTH;\n";
        const std::string cmd =
            "cc -std=c99 -Wall -Werror -c -o /dev/null -I" + dir + " " + source + " 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << text;
        std::remove(header.c_str());
        std::remove(source.c_str());
    }
}

TEST(PicturePack, MapErrorsNameTheirCause) {
    const std::string head = "name,file,address,width,height,depth,length\n";
    struct Case {
        std::string line;
        const char* says;
    } cases[] = {
        {"a,a.png,0x0,4,2,16", "line 2 is not a picture of a map: it has 6 fields, not 7"},
        {"a,\"a.png,0x0,4,2,16,16", "a quote is not closed"},
        {"a,a.png,0xZZ,4,2,16,16", "the address '0xZZ' is not a number"},
        {"a,a.png,0x0,0,2,16,16", "the width '0' is not from 1 to 65535"},
        {"a,a.png,0x0,4,65536,16,16", "the height '65536'"},
        {"a,a.png,0x0,4,2,32,16", "the depth '32' is not 8, 16 or 24"},
        {"a,a.png,0x0,4,2,16,x", "the length 'x'"},
        {"a,a.png,0x4000000,4,2,16,16", "lies beyond 512 Mb"},
    };
    for (const Case& c : cases) {
        const Result<std::vector<Entry>> m = Parse_Map(head + c.line + "\n");
        EXPECT_FALSE(m);
        EXPECT_NE(m.reason().find(c.says), std::string::npos) << m.reason();
    }
}

TEST(PicturePack, MapReadsBackAsWritten) {
    const Layout layout = Sample_Layout();
    const std::string text = Map_Text(layout);
    EXPECT_EQ(text.substr(0, text.find('\n')), "name,file,address,width,height,depth,length");
    EXPECT_NE(text.find("picture_1_logo,pics/*/1 logo.png,0x00FFF000,33,17,16,1122\n"),
              std::string::npos)
        << text;
    const Result<std::vector<Entry>> back = Parse_Map(text);
    ASSERT_TRUE(back) << back.reason();
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1].file, "a*/odd, \"name\".bmp");
    EXPECT_EQ((*back)[1].address, 0x1000000u);
    EXPECT_EQ((*back)[1].length, 10000u);
}

TEST(PicturePack, MapLinesThatCannotBeReadAreNamed) {
    const std::string head = "name,file,address,width,height,depth,length\n";
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"only the column names", head, "no pictures"},
        {"a field short", head + "a,a.png,0x0,1,1,16\n", "line 2"},
        {"not a number", head + "a,a.png,0x0,1,1,16,2\nb,b.png,zz,1,1,16,2\n", "line 3"},
        {"zero width", head + "a,a.png,0,0,1,16,0\n", "line 2"},
        {"bad depth", head + "a,a.png,0,1,1,12,0\n", "line 2"},
        {"open quote", head + "a,\"a.png,0,1,1,16,2\n", "line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<std::vector<Entry>> m = Parse_Map(c.text);
        EXPECT_FALSE(m);
        EXPECT_NE(m.reason().find(c.says), std::string::npos) << m.reason();
    }
    // Windows line ends and a last line without one are read.
    const Result<std::vector<Entry>> crlf = Parse_Map("n,f,a,w,h,d,l\r\nx,x.png,4096,2,3,8,6");
    ASSERT_TRUE(crlf) << crlf.reason();
    ASSERT_EQ(crlf->size(), 1u);
    EXPECT_EQ((*crlf)[0].address, 4096u);
}

}  // namespace
}  // namespace zq::pack
