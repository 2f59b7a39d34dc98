/*
 * Holds the table of fourteen block-transfer operations and turns snapshot values into a 47-byte
 * block and a line of C text. Operation codes count from 1 and the table from 0, so lookups
 * subtract one once the code is known to be in range. Nothing here changes shared state: Lay_Block
 * and Listing read the snapshot they are given, and the unit bits in the table tell a window which
 * fields belong to an operation.
 */
#include "graphics/bte_block.h"

#include "fields/value_rules.h"
#include "link/block_bytes.h"
#include "state/layers.h"
#include "state/snapshot.h"

namespace zq::bte {

namespace {

constexpr unsigned kCopyRop = kSource0 | kSource1 | kDestination | kRop;
// The write sets have kPicture where the matching copies have kSource0, and each serves an 8-bit
// and a 16-bit operation.
constexpr unsigned kWriteRop = kPicture | kSource1 | kDestination | kRop;
constexpr unsigned kWriteKey = kPicture | kDestination | kBackground;
constexpr unsigned kWriteCe = kPicture | kDestination | kForeground | kBackground;
constexpr unsigned kWriteCeKey = kPicture | kDestination | kForeground;

// Entry n holds code n + 1, an order that Units_Shown and Listing index by. A routine name ends in
// its opening parenthesis because Listing appends the arguments and the closing ");" directly.
constexpr std::array<Operation, kOperationCount> kOperations{{
    {1, "Copy\nROP", "Memory Copy with ROP", kCopyRop, "BTE_Memory_Copy("},
    {2, "Copy\nChroma\nKey", "Memory COPY with Chroma Key", kSource0 | kDestination | kBackground,
     "BTE_Memory_Copy_Chroma_key("},
    {3, "Copy\nCE", "Memory Copy with Color Expansion",
     kSource0 | kDestination | kForeground | kBackground, "BTE_Memory_Copy_ColorExpansion("},
    {4, "Copy\nCE\nChroma\nKey", "Memory Copy with Color Expansion and Chroma Key",
     kSource0 | kDestination | kForeground, "BTE_Memory_Copy_ColorExpansion_Chroma_key("},
    {5, "Solid\nFill", "Solid Fill", kDestination | kForeground, "BTE_Solid_Fill("},
    {6, "Alpha\nBlending\nPicture\nMode", "Memory Copy with Alpha Blending (Picture Mode)",
     kSource0 | kSource1 | kDestination | kAlpha, "BTE_Alpha_Blending("},
    {7, "Write\nROP\nFor\n8bit data", "", kWriteRop, ""},
    {8, "Write\nROP\nFor\n16bit data", "", kWriteRop, ""},
    {9, "Write\nChroma key\nFor\n8bit data", "", kWriteKey, ""},
    {10, "Write\nChroma key\nFor\n16bit data", "", kWriteKey, ""},
    {11, "Write\nCE\nFor\n8bit data", "", kWriteCe, ""},
    {12, "Write\nCE\nFor\n16bit data", "", kWriteCe, ""},
    {13, "Write\nCE\nChroma key\nFor\n8bit data", "", kWriteCeKey, ""},
    {14, "Write\nCE\nChroma key\nFor\n16bit data", "", kWriteCeKey, ""},
}};

// "\u30FB" is the katakana middle dot the list uses as its AND sign.
constexpr std::array<const char*, 16> kRopItems{{
    "0 ( Blackness )",
    "~S0\u30FB~S1 or ~ ( S0+S1 )",
    "~S0\u30FBS1",
    "~S0",
    "S0\u30FB~S1",
    "~S1",
    "S0^S1",
    "~S0+~S1 or ~ ( S0\u30FBS1 )",
    "S0\u30FBS1",
    "~ ( S0^S1 )",
    "S1",
    "~S0+S1",
    "S0",
    "S0+~S1",
    "S0+S1",
    "1 ( Whiteness )",
}};

// One area's start address, image width, X and Y, laid at its offset with
// its reserved byte skipped.
void Put_Area(uint8_t* out, int32_t start, int32_t width, int32_t x, int32_t y) {
    // An area takes 11 bytes: start in 0 to 3, width in 4 and 5, X in 7 and 8, Y in 9 and 10.
    Put_Be32(out, start);
    Put_Be16(out + 4, width);
    Put_Be16(out + 7, x);
    Put_Be16(out + 9, y);
}

std::string Arguments(std::initializer_list<std::string> items) {
    std::string text;
    // An item may itself be a joined list, so groups flatten into one: "0,800" and "5" give
    // "0,800,5".
    bool first = true;
    for (const std::string& item : items) {
        if (!first) text += ",";
        text += item;
        first = false;
    }
    return text;
}

}  // namespace

const std::array<Operation, kOperationCount>& Operations() {
    return kOperations;
}

unsigned Units_Shown(int code) {
    if (code < 1 || code > kOperationCount) return kAllUnits;
    return kOperations[size_t(code - 1)].units;
}

const std::array<const char*, 16>& Rop_Items() {
    // The index is the ROP code, and its bits form a truth table: 8 stands for S0 AND S1, 4 for S0
    // AND ~S1, 2 for ~S0 AND S1, 1 for ~S0 AND ~S1. So 12 = 8 + 4 is plain S0.
    return kRopItems;
}

std::optional<int> Layer_Of(const std::string& model_text, uint32_t address) {
    return Layer_At(model_text, address);
}

void Lay_Block(const ControllerSnapshot& s, uint8_t* out) {
    out[0] = static_cast<uint8_t>(s.bte_operation_code);
    // After the code in byte 0 the areas start 11 bytes apart, at 1, 12 and 23; the last ends at
    // byte 33.
    Put_Area(out + 1, s.s0_start_address, s.s0_image_width, s.s0_x, s.s0_y);
    Put_Area(out + 12, s.s1_start_address, s.s1_image_width, s.s1_x, s.s1_y);
    Put_Area(out + 23, s.dest_start_address, s.dest_image_width, s.dest_x, s.dest_y);
    out[34] = static_cast<uint8_t>(s.rop_code);
    Put_Be16(out + 35, s.bte_width);
    Put_Be16(out + 37, s.bte_height);
    out[39] = static_cast<uint8_t>(s.alpha_level);
    out[40] = 0;
    // A packed colour is three bytes, so these fill 41 to 43 and 44 to 46, the end of the block.
    Pack_Colour(static_cast<uint32_t>(s.background_colour), out + 41);
    Pack_Colour(static_cast<uint32_t>(s.foreground_colour), out + 44);
}

std::string Listing(const ControllerSnapshot& s, int code, const std::string& fg,
                    const std::string& bg) {
    // Values print as unsigned: a stored -1 is listed as 4294967295.
    auto u = [](int32_t v) { return std::to_string(static_cast<uint32_t>(v)); };
    const std::string s0 =
        Arguments({u(s.s0_start_address), u(s.s0_image_width), u(s.s0_x), u(s.s0_y)});
    const std::string s1 =
        Arguments({u(s.s1_start_address), u(s.s1_image_width), u(s.s1_x), u(s.s1_y)});
    const std::string dest =
        Arguments({u(s.dest_start_address), u(s.dest_image_width), u(s.dest_x), u(s.dest_y)});
    const std::string size = Arguments({u(s.bte_width), u(s.bte_height)});
    std::string args;
    switch (code) {
        case 1:
            args = Arguments({s0, s1, dest, u(s.rop_code), size});
            break;
        case 2:
            args = Arguments({s0, dest, bg, size});
            break;
        case 3:
            args = Arguments({s0, dest, size, fg, bg});
            break;
        case 4:
            args = Arguments({s0, dest, size, fg});
            break;
        case 5:
            // Start 0, width 800, X 10, Y 20, colour text "0xF800" and size 100 by 50 list as
            // BTE_Solid_Fill(0,800,10,20,0xF800,100,50);
            args = Arguments({dest, fg, size});
            break;
        case 6:
            args = Arguments({s0, s1, dest, size, u(s.alpha_level)});
            break;
        default:
            // Leaving here keeps a code outside the table from reaching the lookup below.
            return "";
    }
    return std::string(kOperations[size_t(code - 1)].routine) + args + ");";
}

}  // namespace zq::bte
