// What each window's operation puts on the wire, in order: the blocks it
// loads, its requests, the lengths of its bulk writes and reads, the
// time-out of each, and the snapshot re-read that ends it. Run through the
// real bridge link against the simulated bus.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/bte_block.h"
#include "tools/dma_block.h"
#include "graphics/bte_operation.h"
#include "graphics/draw_operation.h"
#include "graphics/pip_operation.h"
#include "link/bridge_link.h"
#include "link/requests.h"
#include "sim/usb_sim.h"
#include "state/snapshot.h"
#include "state/status_operations.h"
#include "tests/sim/wire_recorder.h"
#include "text/text_encoding.h"
#include "text/text_operation.h"
#include "tools/dma_operation.h"
#include "tools/mpu_write_operation.h"
#include "tools/ram_view_operation.h"

namespace zq {
namespace {

using Wire = std::vector<std::string>;

// The digits are lower case because the rows spell their expected blocks that way and the
// comparison is on exact text.
std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    for (uint8_t b : bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

// Leaves out the transfer's result, so a failed transfer reads the same as one that worked; the
// rows about failures rely on this and check transfers_ok instead. A read shows its length but not
// its request code, and a bulk transfer does not show its endpoint.
std::string Describe(const test::WireTransfer& t) {
    char head[48];
    switch (t.kind) {
        case test::WireTransfer::kControlOut:
            // A block can be far longer than the small buffer used for the other kinds, so this
            // text is built as a string.
            if (t.request == req::kLoadBlock)
                return "load[" + std::to_string(t.length) + "] " + Hex(t.block) + " @" +
                       std::to_string(t.timeout);
            std::snprintf(head, sizeof head, "req 0x%02x @%d", t.request, t.timeout);
            return head;
        case test::WireTransfer::kControlIn:
            std::snprintf(head, sizeof head, "read %d @%d", t.length, t.timeout);
            return head;
        case test::WireTransfer::kBulkOut:
            std::snprintf(head, sizeof head, "bulk-out %d @%d", t.length, t.timeout);
            return head;
        case test::WireTransfer::kBulkIn:
            std::snprintf(head, sizeof head, "bulk-in %d @%d", t.length, t.timeout);
            return head;
    }
    return "?";
}

// Expected transfers, written as Describe writes them.
std::string Load(const std::string& hex, int timeout) {
    // Two hex digits make one byte, so "02" at 1000 becomes "load[1] 02 @1000".
    return "load[" + std::to_string(hex.size() / 2) + "] " + hex + " @" + std::to_string(timeout);
}
// A block whose bytes its builder's own tests pin down: only its length.
std::string Load_Of_Length(int length, int timeout) {
    // The result has a single space where a full load has two, and that is how Matches tells the
    // two forms apart.
    return "load[" + std::to_string(length) + "] @" + std::to_string(timeout);
}

// Takes what was sent first and what is wanted second; only the wanted side may leave out the
// bytes.
bool Matches(const std::string& sent, const std::string& want) {
    if (sent == want) return true;
    // "load[N] @T" stands for any N bytes at that time-out.
    const size_t space = want.find(' ');
    // Only a load with exactly one space may match loosely. A full load that differed in its bytes
    // has a second space and fails here.
    if (want.rfind("load[", 0) != 0 || want.find(' ', space + 1) != std::string::npos) return false;
    // Wanted "load[33] @3000" is cut at its space. Its front must equal the sent text up to the
    // first space, and its " @3000" the sent text from the last space, so length and time-out
    // still count.
    return sent.substr(0, space) == want.substr(0, space) &&
           sent.substr(sent.rfind(' ')) == want.substr(space);
}
std::string Load(const std::vector<uint8_t>& block, int timeout) {
    return Load(Hex(block), timeout);
}
std::string Req(int code, int timeout) {
    char text[32];
    std::snprintf(text, sizeof text, "req 0x%02x @%d", code, timeout);
    return text;
}
std::string Bulk(size_t length, int timeout) {
    return "bulk-out " + std::to_string(length) + " @" + std::to_string(timeout);
}

// The re-read every operation ends with: identity, then the four register
// lists, all at the default time-out.
Wire Refresh() {
    // Gives 14 transfers: two for the identity and three for each of the four lists. A change to
    // what the snapshot reads must be mirrored here, or nearly all rows fail.
    const int t = timeout::kDefault;
    Wire w = {Req(req::kIdentity, t), "read 6 @3000"};
    // The register numbers go out as a block, the request runs on them, and one byte comes back
    // for each number.
    auto list = [&](std::span<const uint8_t> registers) {
        w.push_back(Load(std::vector<uint8_t>(registers.begin(), registers.end()), t));
        w.push_back(Req(req::kReadRegisters, t));
        w.push_back("read " + std::to_string(registers.size()) + " @3000");
    };
    list(kRegisterList1);
    list(kRegisterList2);
    list(kRegisterList3);
    list(kRegisterList4);
    return w;
}

// Takes the first part by value, so it can be extended and returned without touching the caller's
// copy. Calls nest to join longer sequences.
Wire Then(Wire first, const Wire& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A block as a builder lays it into a scratch buffer.
std::vector<uint8_t> Laid(int length, const std::function<void(uint8_t*)>& lay) {
    // Starts from zeros, so a byte the builder does not set compares as 0.
    uint8_t buffer[kTransferBufferSize] = {};
    lay(buffer);
    return {buffer, buffer + length};
}

// The same values feed both the operation and the expected block, so a row compares what Send
// loads with what the block builder lays for equal input.
text::TextValues Text_Values() {
    text::TextValues v;
    v.x = 8;
    v.y = 16;
    v.width = 200;
    v.height = 100;
    v.character_height = 24;
    v.foreground = 0xFFFF;
    v.foreground_text = "0xFFFF";
    v.background_text = "0x00";
    return v;
}

pip::PipSettings Pip_Settings() {
    pip::PipSettings s;
    s.start_address = 0x1000;
    s.image_width = 1024;
    s.window_width = 64;
    s.window_height = 32;
    s.display_x = 100;
    s.display_y = 60;
    return s;
}

// The recorder holds a reference to the simulated USB, and the link is built on the recorder.
// Members are destroyed in reverse order, so the link goes first and the USB last; keep this order
// when adding fields.
struct Board {
    std::unique_ptr<sim::SimulatedUsb> usb;
    std::unique_ptr<test::WireRecorder> wire;
    std::unique_ptr<BridgeLink> link;
    ControllerSnapshot snapshot;
    OperationBus bus() { return {*link, snapshot}; }
};

// The last two fields have defaults, so a row names them only when it expects a failed transfer or
// needs another model.
struct OperationCase {
    const char* name;
    // Run on a connected board whose snapshot was just read; what it
    // returns is checked against the rest of the row.
    std::function<OperationResult(Board&)> run;
    Wire wire;
    // The number of lines in the operation's listing; 0 stands for an operation that lists
    // nothing.
    size_t listing_lines;
    bool transfers_ok = true;
    sim::Model model = sim::Model::M5198;
};

// In the first row these become 16-bit values, high byte first: 1024 is 0400, 768 is 0300, 100 is
// 0064 and 250 is 00fa. The colour goes out as the three bytes 12 34 56.
const draw::DrawValues kLine{0, 0, 1024, 768, 0x123456, {100, 100, 250, 250}};
// Two bytes for each pixel of a picture 16 wide and 2 high, 64 bytes in all.
const std::vector<uint8_t> kMpuPixels(2 * 16 * 2, 0x5A);
const std::u16string kTwoLetters = u"AB";

// Built on first use: the rows call builders whose tables other files
// initialise.
const std::vector<OperationCase>& Cases() {
    static const std::vector<OperationCase> cases = {
    {"draw Run: the figure's block, 0x65, re-read",
     [](Board& b) { return draw::Run(b.bus(), draw::Figure::Line, false, kLine, "0x123456"); },
     Then({Load("00" "0000000004000300" "123456" "0064006400fa00fa", 3000), Req(0x65, 3000)},
          Refresh()),
     3},
    {"block transfer Run: the 47-byte block from the snapshot, 0x70, re-read",
     [](Board& b) {
         // The row overwrites snapshot fields after the snapshot was read from the board, so the
         // operation sees these values and not the board's.
         b.snapshot.bte_operation_code = 2;
         b.snapshot.bte_width = 64;
         return bte::Run(b.bus(), "0xFF", "0x00");
     },
     Then({Load_Of_Length(bte::kBlockLength, 3000), Req(0x70, 3000)}, Refresh()), 1},
    {"block transfer Run of an operation without a listing",
     [](Board& b) {
         // The same load and request go out as for code 2; only the listing stays empty.
         b.snapshot.bte_operation_code = 12;
         return bte::Run(b.bus(), "0xFF", "0x00");
     },
     Then({Load_Of_Length(bte::kBlockLength, 3000), Req(0x70, 3000)}, Refresh()), 0},
    {"PIP ON of PIP 2: the block says on and PIP 2",
     [](Board& b) { return pip::Switch_On(b.bus(), 1, Pip_Settings()); },
     Then({Load(Laid(pip::kBlockLength,
                     [](uint8_t* o) { pip::Lay_Block(true, 2, Pip_Settings(), o); }),
                3000),
           Req(0x80, 3000)},
          Refresh()),
     1},
    {"PIP OFF of PIP 1: the block says off and PIP 1",
     [](Board& b) { return pip::Switch_Off(b.bus(), 0, Pip_Settings()); },
     Then({Load(Laid(pip::kBlockLength,
                     [](uint8_t* o) { pip::Lay_Block(false, 1, Pip_Settings(), o); }),
                3000),
           Req(0x80, 3000)},
          Refresh()),
     1},
    {"PIP Set: the selected PIP, on as the snapshot has it",
     [](Board& b) {
         // The selection counts from 0 while the block counts from 1, so 1 here means PIP 2 and
         // its own enabled field decides the on state.
         b.snapshot.selected_pip = 1;
         b.snapshot.pip2_enabled = 1;
         return pip::Set(b.bus(), Pip_Settings());
     },
     Then({Load(Laid(pip::kBlockLength,
                     [](uint8_t* o) { pip::Lay_Block(true, 2, Pip_Settings(), o); }),
                3000),
           Req(0x80, 3000)},
          Refresh()),
     1},
    {"PIP drag step: the display position moved, nothing else",
     [](Board& b) {
         b.snapshot.selected_pip = 0;
         b.snapshot.pip1_enabled = 1;
         return pip::Drag_Step(b.bus(), Pip_Settings(), {400, 300});
     },
     Then({Load(Laid(pip::kBlockLength,
                     [](uint8_t* o) {
                         // The expected block comes from the same settings with only the two
                         // display coordinates replaced, so a drag that altered another field
                         // would show as a different byte.
                         pip::PipSettings moved = Pip_Settings();
                         moved.display_x = 400;
                         moved.display_y = 300;
                         pip::Lay_Block(true, 1, moved, o);
                     }),
                3000),
           Req(0x80, 3000)},
          Refresh()),
     1},
    {"text Send, internal: set-up, re-read, the text in bulk, re-read",
     [](Board& b) {
         // The board is re-read twice: once after the attributes and font are set, and again after
         // the text, which moves the cursor. The internal font part 2 travels as the one-byte
         // block 02.
         return text::Send(b.bus(), {true, Text_Values(), 2, {}, kTwoLetters}).operation;
     },
     Then(Then(Then({Req(0x42, 1000),
                     Load(Laid(text::kAttributeBlockLength,
                               [](uint8_t* o) { text::Lay_Attribute_Block(Text_Values(), o); }),
                          1000),
                     Req(0x50, 1000), Load("02", 1000), Req(0x51, 1000)},
                    Refresh()),
               {Bulk(text::Encode_Internal(2, kTwoLetters)->size(), 1000)}),
          Refresh()),
     text::Internal_Listing(Text_Values(), 2).size()},
    {"text Send, font ROM, empty text: the set-up and one re-read only",
     [](Board& b) {
         // With no text there is nothing to send in bulk, and the second re-read falls away with
         // it.
         return text::Send(b.bus(), {false, Text_Values(), 0, {1, 4, 2}, u""}).operation;
     },
     Then({Req(0x42, 1000),
           Load(Laid(text::kAttributeBlockLength,
                     [](uint8_t* o) { text::Lay_Attribute_Block(Text_Values(), o); }),
                1000),
           Req(0x50, 1000),
           Load(Laid(text::kFontRomBlockLength,
                     [](uint8_t* o) { text::Lay_Font_Rom_Block({1, 4, 2}, o); }),
                1000),
           Req(0x52, 1000)},
          Refresh()),
     0},
    {"text Send, font ROM separator: the set-up goes out, the text does not",
     [](Board& b) {
         // A separator in the list of character sets has no encoding, which Send finds out without
         // holding back the set-up. The refusal is told by not_encoded; transfers_ok stays true
         // because no transfer failed.
         const text::SendResult r =
             text::Send(b.bus(), {false, Text_Values(), 0, {1, text::kSeparatorItem, 0},
                                  kTwoLetters});
         EXPECT_TRUE(r.not_encoded);
         EXPECT_FALSE(r.text_sent);
         return r.operation;
     },
     Then({Req(0x42, 1000), Load_Of_Length(text::kAttributeBlockLength, 1000), Req(0x50, 1000),
           Load(Laid(text::kFontRomBlockLength,
                     [](uint8_t* o) {
                         text::Lay_Font_Rom_Block({1, text::kSeparatorItem, 0}, o);
                     }),
                1000),
           Req(0x52, 1000)},
          Refresh()),
     0},
    {"DMA Run: the 33-byte block, 0x61, re-read",
     [](Board& b) {
         dma::DmaValues v;
         v.chip_select_index = 0;
         return dma::Run(b.bus(), v);
     },
     Then({Load_Of_Length(dma::kBlockLength, 3000), Req(0x61, 3000)}, Refresh()), 1},
    {"MPU Write: window, cursor, start, write, pixels in bulk, re-read",
     [](Board& b) {
         // The window block holds 5, 7, 16 and 2 as 16-bit values, and the cursor block repeats 5
         // and 7. The last member is an empty progress callback, so the write must work without
         // one. The pixels get a longer time-out, 10000 against 3000 for the requests.
         mpu::WritePlan plan{kMpuPixels, 16, 2, true, ""};
         const OperationResult r = mpu::Write(b.bus(), plan, {5, 7, 2, 16, 2, {}});
         EXPECT_TRUE(plan.data.empty());  // the pixels are let go once sent
         return r;
     },
     Then({Load("0005000700100002", 3000), Req(0x40, 3000), Load("00050007", 3000),
           Req(0x43, 3000), Req(0x41, 3000), Req(0x10, 3000), Bulk(kMpuPixels.size(), 10000)},
          Refresh()),
     mpu::Listing(2, 5, 7, 16, 2).size()},
    {"MPU Write of a picture that lists nothing",
     [](Board& b) {
         mpu::WritePlan plan{kMpuPixels, 16, 2, false, ""};
         return mpu::Write(b.bus(), plan, {0, 0, 1, 16, 2, {}});
     },
     Then({Load("0000000000100002", 3000), Req(0x40, 3000), Load("00000000", 3000),
           Req(0x43, 3000), Req(0x41, 3000), Req(0x10, 3000), Bulk(kMpuPixels.size(), 10000)},
          Refresh()),
     0},
    {"MPU Write of a large picture: 64 KiB pieces, the last one short",
     [](Board& b) {
         // 300 * 250 pixels of two bytes make 150000 bytes. Two pieces of 65536 leave 150000 -
         // 131072 = 18928 for the last.
         mpu::WritePlan plan{std::vector<uint8_t>(150000, 0x5a), 300, 250, false, ""};
         std::vector<uint64_t> told;
         const OperationResult r =
             mpu::Write(b.bus(), plan, {0, 0, 1, 300, 250, [&told](uint64_t sent, uint64_t total) {
                                            EXPECT_EQ(total, 150000u);
                                            told.push_back(sent);
                                            return true;
                                        }});
         // The callback gets the running total after a piece has gone out, not the size of that
         // piece, and the last call reports the full size.
         EXPECT_EQ(told, (std::vector<uint64_t>{65536, 131072, 150000}));
         return r;
     },
     Then({Load("00000000012c00fa", 3000), Req(0x40, 3000), Load("00000000", 3000),
           Req(0x43, 3000), Req(0x41, 3000), Req(0x10, 3000), Bulk(65536, 10000),
           Bulk(65536, 10000), Bulk(18928, 10000)},
          Refresh()),
     0},
    {"MPU Write stopped after its first piece: the rest is not sent",
     [](Board& b) {
         // Returning false ends the write after the piece just sent. The re-read still follows,
         // and transfers_ok stays true because a stop asked for by the caller is not a failed
         // transfer.
         mpu::WritePlan plan{std::vector<uint8_t>(150000, 0x5a), 300, 250, false, ""};
         return mpu::Write(b.bus(), plan,
                           {0, 0, 1, 300, 250, [](uint64_t, uint64_t) { return false; }});
     },
     Then({Load("00000000012c00fa", 3000), Req(0x40, 3000), Load("00000000", 3000),
           Req(0x43, 3000), Req(0x41, 3000), Req(0x10, 3000), Bulk(65536, 10000)},
          Refresh()),
     0},
    {"RAM view move: X rounded down to a multiple of 4",
     [](Board& b) { return ramview::Move(b.bus(), 1023, 5); },
     Then({Load("03fc0005", 1000), Req(0x45, 1000)}, Refresh()), 0},
    {"RAM view scroll tick to the right",
     [](Board& b) {
         // X goes from 7 to 8, which is already a multiple of 4 and so is sent unchanged as 0008.
         const auto tick = ramview::Scroll_Tick(b.bus(), {true, 7, 100, false, 3, 100});
         EXPECT_EQ(tick.step, ramview::Scroll::Right);
         EXPECT_EQ(tick.x, 8);
         EXPECT_EQ(tick.y, 3);
         return tick.operation;
     },
     Then({Load("00080003", 1000), Req(0x45, 1000)}, Refresh()), 0},
    {"RAM view scroll tick down",
     [](Board& b) {
         // Only Y moves, from 3 to 4. X stays at 7 but still passes through the rounding of a
         // move, so the block carries 0004 for it.
         const auto tick = ramview::Scroll_Tick(b.bus(), {false, 7, 100, true, 3, 100});
         EXPECT_EQ(tick.step, ramview::Scroll::Down);
         EXPECT_EQ(tick.y, 4);
         return tick.operation;
     },
     Then({Load("00040004", 1000), Req(0x45, 1000)}, Refresh()), 0},
    {"RAM view scroll tick at the end: stops, sends nothing",
     [](Board& b) {
         // X already equals its limit of 100, so there is no move and not even a re-read; the
         // expected wire is empty and the result still counts as good.
         const auto tick = ramview::Scroll_Tick(b.bus(), {true, 100, 100, false, 3, 100});
         EXPECT_EQ(tick.step, ramview::Scroll::Stop);
         EXPECT_EQ(tick.x, 100);
         return tick.operation;
     },
     {}, 0},
    {"status Refresh: the re-read alone",
     [](Board& b) { return status::Refresh(b.bus()); }, Refresh(), 0},
    {"status Clear Display Window: 0x90 with no block",
     [](Board& b) { return status::Clear_Display_Window(b.bus()); },
     Then({Req(0x90, 1000)}, Refresh()), 0},
    {"status layer choice on a layered model: the layer's start twice",
     [](Board& b) { return status::Select_Layer(b.bus(), "5194", 2); },
     Then({Load("0038000000380000", 1000), Req(0x46, 1000)}, Refresh()), 0, true,
     sim::Model::M5194},
    {"status layer choice on a model without layers: the addresses it has",
     [](Board& b) {
         // Two different addresses show the order in the block, canvas first and main image
         // second. The layer number 2 has no effect on this model.
         b.snapshot.canvas_start_address = 0x1234;
         b.snapshot.main_image_start_address = 0x5678;
         return status::Select_Layer(b.bus(), "5198", 2);
     },
     Then({Load("0000123400005678", 1000), Req(0x46, 1000)}, Refresh()), 0},
    {"a board that has left: every transfer fails, the sequence still runs",
     [](Board& b) {
         // Unplugged only after the snapshot was read, so the link still takes itself for
         // connected and keeps sending. The recorder notes failed transfers too, which lets the
         // full sequence be compared.
         b.usb->unplug();
         return ramview::Move(b.bus(), 0, 0);
     },
     Then({Load("00000000", 1000), Req(0x45, 1000)}, Refresh()), 0, false},
    {"a failed read-back in the closing re-read counts as a failed transfer",
     [](Board& b) {
         b.usb->fault_readback = true;
         return status::Clear_Display_Window(b.bus());
     },
     Then({Req(0x90, 1000)}, Refresh()), 0, false},
    };
    return cases;
}

// GoogleTest finds this by argument lookup and prints the row's name in place of the raw bytes of
// the struct.
void PrintTo(const OperationCase& c, std::ostream* os) {
    *os << c.name;
}

class OperationWire : public testing::TestWithParam<OperationCase> {};

TEST_P(OperationWire, SendsItsSequenceAndEndsWithTheReRead) {
    const OperationCase& c = GetParam();
    Board b;
    sim::Options options;
    options.model = c.model;
    b.usb = sim::SimulatedUsb::With_Board(options);
    // The recorder sits between the link and the simulated bus, so it sees the calls as the real
    // link makes them.
    b.wire = std::make_unique<test::WireRecorder>(*b.usb);
    b.link = std::make_unique<BridgeLink>(*b.wire);
    b.link->Connect();
    ASSERT_EQ(b.link->bridge_connected, 1);
    // Must come before the row runs, since rows change single snapshot fields and a later read
    // would overwrite them.
    Get_ZQ5198_Settings(*b.link, b.snapshot);
    // Drops the transfers of connecting and of the first snapshot, leaving just those of the
    // operation.
    b.wire->Clear();
    const OperationResult result = c.run(b);

    Wire sent;
    for (const test::WireTransfer& t : b.wire->transfers) sent.push_back(Describe(t));
    // Stops the test when the counts differ, because the loop below indexes the expected list by
    // the sent one. The message prints the whole sent sequence to show where it parted.
    ASSERT_EQ(sent.size(), c.wire.size()) << testing::PrintToString(sent);
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_PRED2(Matches, sent[i], c.wire[i]) << "transfer " << i;
    EXPECT_EQ(result.listing.size(), c.listing_lines);
    EXPECT_EQ(result.transfers_ok, c.transfers_ok);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, OperationWire, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<OperationCase>& row) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, so other characters become underscores. The row's index at
                             // the end keeps two names apart that turn out equal.
                             std::string name;
                             for (const char* p = row.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             // Adding or moving a row shifts the index in the names of the rows
                             // after it, which matters to a test filter that spells one out.
                             return name + "_" + std::to_string(row.index);
                         });

// With no bridge connected the DMA window lays its block but sends nothing.
TEST(OperationWireDisconnected, DmaRunLaysTheBlockAndSendsNothing) {
    auto usb = sim::SimulatedUsb::With_Board({});
    test::WireRecorder wire(*usb);
    // Connect is not called, which is what leaves the bridge disconnected.
    BridgeLink link(wire);
    ControllerSnapshot snapshot;
    dma::DmaValues v;
    // A source address with four different bytes, so a buffer that was left untouched would not
    // pass for the laid block.
    v.source_address = 0x12345678;
    const OperationResult result = dma::Run({link, snapshot}, v);
    EXPECT_TRUE(wire.transfers.empty());
    EXPECT_TRUE(result.listing.empty());
    // Stays true because nothing was tried, so this flag alone does not tell that the block was
    // sent.
    EXPECT_TRUE(result.transfers_ok);
    // The link's own transfer buffer must hold the same bytes that the builder lays from the same
    // snapshot and values.
    EXPECT_EQ(Laid(dma::kBlockLength, [&](uint8_t* o) { dma::Lay_Block(snapshot, v, o); }),
              std::vector<uint8_t>(link.transfer_buffer, link.transfer_buffer + dma::kBlockLength));
}

}  // namespace
}  // namespace zq
