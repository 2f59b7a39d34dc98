/*
 * Runs the flash engine's erase, program, verify and Auto steps over a simulated USB board and
 * checks both what went over the wire and what ended up in the chip. The fixture stacks the engine
 * on a BridgeLink, the link on a recording bus and that on the simulator, so a test can read the
 * traffic or spoil one transfer. A typical test chooses a size, loads an image, runs a step and
 * compares the StepResult, the records and the flash contents. The engine's flash_step_ok carries
 * over from step to step and decides whether Auto may start, so tests set it or call Check_Size
 * first. Records pile up until Clear_Records, which tests that count transfers call beforehand.
 */
#include "tools/flash_engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "link/bridge_link.h"
#include "link/requests.h"
#include "sim/usb_sim.h"

namespace zq::flash {
namespace {

// Forwards to the simulated bus, remembering what went over the wire, and
// can make one chosen bulk transfer fail or come up short.
class RecordingUsb final : public UsbApi {
public:
    // Only a reference is kept, so the wrapped bus must outlive this object.
    explicit RecordingUsb(UsbApi& inner) : inner_(inner) {}
    void init() override { inner_.init(); }
    int find_busses() override { return inner_.find_busses(); }
    int find_devices() override { return inner_.find_devices(); }
    usb_bus* get_busses() override { return inner_.get_busses(); }
    usb_dev_handle* open(struct usb_device* d) override { return inner_.open(d); }
    int claim_interface(usb_dev_handle* h, int i) override { return inner_.claim_interface(h, i); }
    int release_interface(usb_dev_handle* h, int i) override {
        return inner_.release_interface(h, i);
    }
    int close(usb_dev_handle* h) override { return inner_.close(h); }
    int control_msg(usb_dev_handle* h, int type, int request, int value, int index, char* bytes,
                    int size, int timeout) override {
        // Block loads are kept out of this list, so it shows just the execute codes a step issues.
        // Recording comes before the failure below, so a request that is made to fail is still
        // counted.
        if (type == kRequestTypeOut && request != req::kLoadBlock) requests.push_back(request);
        // Each load replaces the one before, so a test sees the block of the latest step only.
        if (request == req::kLoadBlock)
            last_block.assign(reinterpret_cast<uint8_t*>(bytes),
                              reinterpret_cast<uint8_t*>(bytes) + size);
        // A failed request returns here and never reaches the board. The default of -1 matches no
        // request code, so nothing fails until a test asks for it.
        if (fail_request == request) return -32;
        return inner_.control_msg(h, type, request, value, index, bytes, size, timeout);
    }
    int bulk_write(usb_dev_handle* h, int ep, char* bytes, int size, int timeout) override {
        writes.push_back(size);
        const int r = inner_.bulk_write(h, ep, bytes, size, timeout);
        // The transfer itself has already gone through, and only the reported result is replaced.
        // The size was pushed first, so the count is the number of this transfer starting at 1,
        // and a bad_transfer of 0 never matches.
        if (static_cast<int>(writes.size()) == bad_transfer) return bad_result;
        return r;
    }
    int bulk_read(usb_dev_handle* h, int ep, char* bytes, int size, int timeout) override {
        reads.push_back(size);
        const int r = inner_.bulk_read(h, ep, bytes, size, timeout);
        // Reads are numbered apart from writes but share bad_transfer, so a step that did both
        // could have one of each spoiled.
        if (static_cast<int>(reads.size()) == bad_transfer) return bad_result;
        return r;
    }
    std::string last_error() const override { return inner_.last_error(); }

    std::vector<int> requests;  // execute requests, in order
    std::vector<uint8_t> last_block;
    std::vector<int> writes, reads;
    int fail_request = -1;
    int bad_transfer = 0;  // 1-based number of the bulk transfer to spoil
    int bad_result = -110;

private:
    UsbApi& inner_;
};

// A fixed seed gives the same bytes in every run, so a failure can be repeated.
std::vector<uint8_t> Random_Bytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(gen());
    return v;
}

// Erase time-outs long enough that a few status polls of a short erase finish on a loaded
// machine (each poll takes a real millisecond, more when the process waits
// for a core), short enough that a hung erase costs little.
constexpr EraseTimeouts kShortTimeouts = {400, 400, 400, 400, 400};

class FlashEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim_usb = sim::SimulatedUsb::With_Board({});
        // Far below the time-outs of 400, so an ordinary erase finishes unless a test changes this
        // or makes the erase hang.
        board().erase_ms = 5;
        usb = std::make_unique<RecordingUsb>(*sim_usb);
        link = std::make_unique<BridgeLink>(*usb);
        link->Connect();
        ASSERT_EQ(link->bridge_connected, 1);
        engine = std::make_unique<FlashEngine>(*link, kShortTimeouts);
        Callbacks cb;
        cb.finished = [this](const StepResult& r) { results.push_back(r); };
        cb.progress = [this](Step, uint64_t done, uint64_t) { progress.push_back(done); };
        // The engine calls this in the middle of a step. Setting during_events therefore lets a
        // test act while the step runs, which is how the cancel test gets in.
        cb.let_events_run = [this] {
            ++event_runs;
            if (during_events) during_events();
        };
        engine->set_callbacks(std::move(cb));
    }
    sim::SimulatedBoard& board() { return *sim_usb->board(); }
    // Hands the image straight to the engine with no file involved. The size is taken before the
    // vector is moved, since afterwards it could no longer be read from it.
    void Load(std::vector<uint8_t> bytes) {
        LoadedImage image;
        image.status = LoadedImage::Status::Loaded;
        image.size = static_cast<uint32_t>(bytes.size());
        image.data = std::move(bytes);
        engine->Take_Image(std::move(image));
    }
    // Reads the simulated chip directly and not through the link, so looking at the contents adds
    // nothing to the recorded traffic.
    std::vector<uint8_t> Flash_Bytes(int cs, uint32_t address, size_t n) {
        std::vector<uint8_t> v(n);
        for (size_t i = 0; i < n; ++i) v[i] = board().flash(cs).read(address + uint32_t(i));
        return v;
    }
    // Emptying writes and reads also restarts the numbering that bad_transfer counts by. The last
    // block, the board's own executed list and flash_step_ok are not touched.
    void Clear_Records() {
        usb->requests.clear();
        usb->writes.clear();
        usb->reads.clear();
        results.clear();
        progress.clear();
    }

    // Each of these four holds a reference to the one above it. Members are destroyed in reverse
    // order, so the engine goes first and the simulator last; keep the order when adding to it.
    std::unique_ptr<sim::SimulatedUsb> sim_usb;
    std::unique_ptr<RecordingUsb> usb;
    std::unique_ptr<BridgeLink> link;
    std::unique_ptr<FlashEngine> engine;
    std::vector<StepResult> results;
    std::vector<uint64_t> progress;
    int event_runs = 0;
    std::function<void()> during_events;
};

// Leading blanks are skipped and digits are read up to the first other character, so 0x1000 stops
// at the x and gives 0. A negative number or empty text gives 0, and a number too large for 32
// bits gives the largest value instead of wrapping.
TEST(FlashStartAddress, ParsesUnsignedDecimalOnly) {
    const struct {
        const char* text;
        uint32_t value;
    } cases[] = {
        {"4096", 4096},
        {"0x1000", 0},
        {"  12ab", 12},
        {"", 0},
        {"-5", 0},
        {"4294967295", 0xFFFFFFFFu},
        {"99999999999", 0xFFFFFFFFu},
        {"\t7", 7},
    };
    for (const auto& c : cases) EXPECT_EQ(Parse_Start_Address(c.text), c.value) << c.text;
}

TEST_F(FlashEngineTest, SizeCheckAcceptsAnImageUpToTheFlashSize) {
    // Index 0 is 4 MiB, or 4194304 bytes, and index 4 is 64 MiB. An image of exactly the flash
    // size fits and one byte more does not. The size that marks a failed load must exceed even the
    // largest flash.
    const struct {
        int size_index;
        uint32_t image_size;
        SizeCheck check;
        uint8_t step_ok;
    } cases[] = {
        {0, 4194304u, SizeCheck::Fits, 1},
        {0, 4194305u, SizeCheck::Exceeds, 0},
        {4, 67108864u, SizeCheck::Fits, 1},
        {4, kFailedImageSize, SizeCheck::Exceeds, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image_size);
        // The flag starts at the opposite of what is expected, so a check that never wrote it
        // would be caught.
        engine->flash_step_ok = 1 - c.step_ok;
        ASSERT_TRUE(engine->Choose_Size(c.size_index));
        engine->image_size = c.image_size;
        EXPECT_EQ(engine->Check_Size(), c.check);
        EXPECT_EQ(engine->flash_step_ok, c.step_ok);
    }
    // No image: the flag is left alone.
    engine->image_size = 0;
    engine->flash_step_ok = 1;
    EXPECT_EQ(engine->Check_Size(), SizeCheck::NoImage);
    EXPECT_EQ(engine->flash_step_ok, 1);
}

TEST_F(FlashEngineTest, ProgramsIn256BytePiecesAndReadsWhatIsStillExpected) {
    ASSERT_TRUE(engine->Choose_Size(0));
    Load(Random_Bytes(1000, 1));
    EXPECT_EQ(engine->Program(0).outcome, Outcome::Complete);
    // 1000 bytes are three pieces of 256, which make 768, and a last one of 232. Progress is
    // reported after each piece as a running total.
    EXPECT_EQ(usb->writes, (std::vector<int>{256, 256, 256, 232}));
    EXPECT_EQ(progress, (std::vector<uint64_t>{256, 512, 768, 1000}));
    EXPECT_EQ(engine->flash_step_ok, 1);

    // After the leading byte each read asks for the bytes still expected,
    // up to the read piece: the only short packet is the image's last.
    std::vector<int> in_64(15, 64);
    // Fifteen reads of 64 cover 960 bytes, so the sixteenth asks for the 40 that are left.
    in_64.push_back(40);
    const struct {
        int piece;
        size_t image;
        std::vector<int> reads;
    } cases[] = {
        {kReadPiece, 1000, {1000}},
        {64, 1000, in_64},
        {kReadPiece, 40000, {16384, 16384, 7232}},
        {4096, 8192, {4096, 4096}},
        {kReadPiece, 16384, {16384}},
    };
    unsigned seed = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.piece) + " " + std::to_string(c.image));
        ASSERT_TRUE(engine->Set_Read_Piece(c.piece));
        Load(Random_Bytes(c.image, seed++));
        // Programming flash can only turn 1 bits into 0, so the chip is blanked before a new image
        // goes over the old one.
        board().flash(board().chip_select).erase();
        ASSERT_EQ(engine->Program(0).outcome, Outcome::Complete);
        Clear_Records();
        engine->flash_step_ok = 0;
        EXPECT_EQ(engine->Verify(0).outcome, Outcome::Complete);
        // Verify first reads a single leading byte that is not image data. It is in the list of
        // reads but counts neither in the progress calls nor in the bytes of the result.
        std::vector<int> expected{1};
        expected.insert(expected.end(), c.reads.begin(), c.reads.end());
        EXPECT_EQ(usb->reads, expected);
        EXPECT_EQ(progress.size(), c.reads.size());
        EXPECT_EQ(progress.back(), c.image);
        EXPECT_EQ(engine->flash_step_ok, 1);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].bytes, c.image);
    }
}

// The image from a start address must end inside the chosen size, counted
// without a 32-bit wrap.
TEST_F(FlashEngineTest, FitsFromAStartAddress) {
    Load(Random_Bytes(512, 6));
    EXPECT_TRUE(engine->Fits_From(4194048));  // no size chosen: nothing to judge
    ASSERT_TRUE(engine->Choose_Size(0));
    // With 512 bytes loaded the last start that fits in 4 MiB is 4194304 - 512 = 4193792. From
    // 4294967040 a 32-bit sum would wrap round to 256 and seem to fit.
    const struct {
        uint32_t start;
        bool fits;
    } cases[] = {{0, true},        {4193792, true},      {4193793, false},
                 {4194048, false}, {4294967040u, false}, {4294967295u, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(engine->Fits_From(c.start), c.fits);
    }
}

// A piece must be a multiple of 64 from 64 to 16384. 100 is in range but no multiple, while 16448
// is a multiple but one step too large.
TEST(FlashReadPiece, SixtyFourTo16KiBInStepsOf64) {
    EXPECT_TRUE(Is_Read_Piece(64));
    EXPECT_TRUE(Is_Read_Piece(16384));
    EXPECT_TRUE(Is_Read_Piece(4096));
    EXPECT_FALSE(Is_Read_Piece(0));
    EXPECT_FALSE(Is_Read_Piece(32));
    EXPECT_FALSE(Is_Read_Piece(100));
    EXPECT_FALSE(Is_Read_Piece(16448));
}

TEST_F(FlashEngineTest, EachSizeUsesItsRequestCodes) {
    // Sizes 0 to 2 share one set of codes and sizes 3 and 4 another, so choosing a size also
    // chooses the commands for every later step.
    const struct {
        int size_index;
        int erase_setup, program, read;
    } cases[] = {
        {0, 0x34, 0x31, 0x32}, {1, 0x34, 0x31, 0x32}, {2, 0x34, 0x31, 0x32},
        {3, 0x33, 0x29, 0x28}, {4, 0x33, 0x29, 0x28},
    };
    Load(Random_Bytes(300, 2));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size_index);
        ASSERT_TRUE(engine->Choose_Size(c.size_index));
        Clear_Records();
        ASSERT_EQ(engine->Erase(0).outcome, Outcome::Complete);
        // Three requests set the erase going and at least one 0x35 status poll follows. The number
        // of polls depends on timing, so only the last request is checked for being one.
        ASSERT_GE(usb->requests.size(), 4u);
        EXPECT_EQ(usb->requests[0], 0x27);
        EXPECT_EQ(usb->requests[1], c.erase_setup);
        EXPECT_EQ(usb->requests[2], 0x30);
        EXPECT_EQ(usb->requests.back(), 0x35);
        Clear_Records();
        ASSERT_EQ(engine->Program(0).outcome, Outcome::Complete);
        // A single execute request covers the whole image, however many bulk pieces follow it.
        EXPECT_EQ(usb->requests, std::vector<int>{c.program});
        Clear_Records();
        ASSERT_EQ(engine->Verify(0).outcome, Outcome::Complete);
        EXPECT_EQ(usb->requests, std::vector<int>{c.read});
    }
}

TEST_F(FlashEngineTest, BlocksCarryChipSelectStartAddressAndImageSize) {
    ASSERT_TRUE(engine->Choose_Size(0));
    Load(Random_Bytes(1000, 3));
    for (uint8_t cs : {uint8_t(0), uint8_t(1)}) {
        ASSERT_EQ(engine->Erase(cs).outcome, Outcome::Complete);
        EXPECT_EQ(board().executed.front().code, 0x27);
        EXPECT_EQ(board().chip_select, cs);
    }
    usb->last_block.clear();
    board().executed.clear();
    ASSERT_EQ(engine->Erase(0).outcome, Outcome::Complete);
    // The chip-select block is the only block an erase loads.
    EXPECT_EQ(usb->last_block, (std::vector<uint8_t>{0x00}));

    engine->Program(Parse_Start_Address("4096"));
    // The start address goes out in four bytes, high byte first: 4096 is 0x1000, hence 00 00 10
    // 00.
    EXPECT_EQ(usb->last_block, (std::vector<uint8_t>{0x00, 0x00, 0x10, 0x00}));
    engine->Program(Parse_Start_Address("0x1000"));
    EXPECT_EQ(usb->last_block, (std::vector<uint8_t>{0, 0, 0, 0}));
    engine->Verify(0x01020304);
    // Verify sends the image size after the address, and 1000 is 0x3E8. The address lies beyond
    // the 4 MiB chosen, but only the block matters here, so the outcome is not looked at.
    EXPECT_EQ(usb->last_block, (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 0x03, 0xE8}));
}

// Whatever the piece boundaries, the 16 MiB line between 24- and 32-bit
// addressing and the end of the flash, every byte lands where it belongs
// and nothing beside the image changes.
TEST_F(FlashEngineTest, RandomImageReadsBackIdentical) {
    // Start 255 puts the first byte just before a 256-byte boundary. The third case ends exactly
    // at 16 MiB, the fourth starts 300 bytes below that line and runs 700 past it, and the fifth
    // ends on the last byte of the 64 MiB flash.
    const struct {
        int size_index;
        uint32_t start;
        size_t length;
    } cases[] = {
        {0, 0, 1000},
        {1, 255, 513},
        {2, (16u << 20) - 1000, 1000},
        {3, (16u << 20) - 300, 1000},
        {4, (64u << 20) - 777, 777},
        {3, (16u << 20) + 5, 64 * 3},
    };
    unsigned seed = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        ASSERT_TRUE(engine->Choose_Size(c.size_index));
        const auto bytes = Random_Bytes(c.length, seed++);
        Load(bytes);
        ASSERT_EQ(engine->Check_Size(), SizeCheck::Fits);
        ASSERT_EQ(engine->Auto(0, c.start, true).outcome, Outcome::Complete);
        EXPECT_EQ(results.back().step, Step::Verify);
        EXPECT_EQ(Flash_Bytes(0, c.start, c.length), bytes);
        // Auto erases first, so the neighbouring bytes must read 0xFF. An image at 0 has no byte
        // before it, and one that ends at 64 MiB has none after it.
        if (c.start > 0) {
            EXPECT_EQ(board().flash(0).read(c.start - 1), 0xFF);
        }
        if (c.start + c.length < (64u << 20)) {
            EXPECT_EQ(board().flash(0).read(c.start + uint32_t(c.length)), 0xFF);
        }
    }
}

TEST_F(FlashEngineTest, EraseEndsCompleteOrTimesOut) {
    ASSERT_TRUE(engine->Choose_Size(0));
    board().erase_ms = 3;
    engine->flash_step_ok = 0;
    const StepResult done = engine->Erase(1);
    EXPECT_EQ(done.outcome, Outcome::Complete);
    EXPECT_EQ(engine->flash_step_ok, 1);
    // Three busy polls, then the ready one.
    EXPECT_EQ(std::count(usb->requests.begin(), usb->requests.end(), 0x35), 4);

    // A chip that stays busy also times out, but with transfer_failed false. That flag is what
    // tells a slow chip from a broken connection.
    board().erase_hang = true;
    const StepResult hung = engine->Erase(1);
    EXPECT_EQ(hung.outcome, Outcome::TimedOut);
    EXPECT_STREQ(Status_Text(hung.outcome), "TimeOut!!");
    EXPECT_FALSE(hung.transfer_failed);
    EXPECT_EQ(engine->flash_step_ok, 0);
}

TEST_F(FlashEngineTest, EraseTransferFailuresTimeOutWithoutPolling) {
    ASSERT_TRUE(engine->Choose_Size(0));
    // Each request an erase makes is failed in turn. All four give the same time-out outcome, with
    // transfer_failed set to show the cause.
    for (int request : {0x27, 0x34, 0x30, 0x35}) {
        SCOPED_TRACE(request);
        Clear_Records();
        engine->flash_step_ok = 1;
        usb->fail_request = request;
        const StepResult r = engine->Erase(0);
        EXPECT_EQ(r.outcome, Outcome::TimedOut);
        EXPECT_TRUE(r.transfer_failed);
        EXPECT_EQ(engine->flash_step_ok, 0);
        // A failed status request ends the wait at once.
        EXPECT_LE(std::count(usb->requests.begin(), usb->requests.end(), 0x35), 1);
    }
    usb->fail_request = -1;
    sim_usb->fault_readback = true;
    EXPECT_EQ(engine->Erase(0).outcome, Outcome::TimedOut);
}

TEST_F(FlashEngineTest, EraseWithoutSizeIsRefusedBeforeAnyTransfer) {
    const StepResult r = engine->Erase(0);
    EXPECT_EQ(r.outcome, Outcome::Refused);
    EXPECT_FALSE(r.detail.empty());
    // Nothing was cleared in this test, so connecting in SetUp must not have left an execute
    // request in the list either.
    EXPECT_TRUE(usb->requests.empty());
}

TEST_F(FlashEngineTest, FailedOrShortWriteFailsProgram) {
    const struct {
        int bad_write;
        int result;
        // The result names the start of the piece that failed. From 0x100 the fourth write begins
        // at 0x100 + 3 * 256 = 0x400. Its result of 231 is one byte short of the 232 it had to
        // send, and that already counts as a failure.
        uint64_t address;
    } cases[] = {{1, -110, 0x100}, {2, 100, 0x200}, {4, 231, 0x400}};
    ASSERT_TRUE(engine->Choose_Size(0));
    Load(Random_Bytes(1000, 4));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bad_write);
        Clear_Records();
        engine->flash_step_ok = 1;
        usb->bad_transfer = c.bad_write;
        usb->bad_result = c.result;
        const StepResult r = engine->Program(0x100);
        EXPECT_EQ(r.outcome, Outcome::Failed);
        EXPECT_STREQ(Status_Text(r.outcome), "Fail!!");
        EXPECT_EQ(r.address, c.address);
        EXPECT_EQ(engine->flash_step_ok, 0);
        // Nothing more may be written once a piece has failed.
        EXPECT_EQ(usb->writes.size(), size_t(c.bad_write));
    }
    usb->bad_transfer = 0;
    // With the program request itself refused, no image data may follow it.
    usb->fail_request = 0x31;
    Clear_Records();
    EXPECT_EQ(engine->Program(0).outcome, Outcome::Failed);
    EXPECT_TRUE(usb->writes.empty());
}

TEST_F(FlashEngineTest, VerifyNamesTheFirstDifferingByte) {
    ASSERT_TRUE(engine->Choose_Size(0));
    const auto bytes = Random_Bytes(40000, 5);
    Load(bytes);
    ASSERT_EQ(engine->Program(0x2000).outcome, Outcome::Complete);
    // The bad bit keeps bit 0 set: pick a byte whose bit 0 is clear, in
    // the second read.
    uint32_t offset = 20000;
    while (bytes[offset] & 1) ++offset;
    // Program and Verify take no chip select and work on the chip already selected, which is CS1
    // here. The offset is at least 20000, so it lies in the second read, after the first 16384
    // bytes have matched.
    board().flash(1).bad_bit_address = int32_t(0x2000 + offset);
    engine->flash_step_ok = 1;
    const StepResult r = engine->Verify(0x2000);
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_TRUE(r.mismatch);
    EXPECT_EQ(r.address, 0x2000u + offset);
    EXPECT_EQ(r.expected, bytes[offset]);
    EXPECT_EQ(r.read, bytes[offset] | 1);
    EXPECT_NE(Failure_Text(r).find("expected"), std::string::npos);
    // A failed verify leaves the flag as it was.
    EXPECT_EQ(engine->flash_step_ok, 1);
    // Only the piece that matched in full is reported as progress; the one with the bad byte is
    // not.
    EXPECT_EQ(progress.back(), uint64_t(kReadPiece));
}

// Stale bytes from the previous piece are never compared: a read that
// fails or comes short is a failure even though the old buffer would match.
TEST_F(FlashEngineTest, FailedOrShortReadFailsVerify) {
    // Read 1 is the leading byte, so read n starts at (n - 2) pieces: read 17 with a piece of 64
    // fails at 15 * 64 = 960. A failure of the leading byte itself is reported at 0.
    const struct {
        int piece;
        int bad_read;
        int result;
        uint64_t address;
    } cases[] = {{64, 1, -110, 0},           {64, 1, 0, 0},           {64, 3, 10, 64},
                 {64, 17, -5, 960},          {kReadPiece, 2, 999, 0}, {kReadPiece, 3, -110, 16384},
                 {kReadPiece, 4, 100, 32768}};
    ASSERT_TRUE(engine->Choose_Size(0));
    // Identical pieces: stale bytes would pass the comparison.
    Load(std::vector<uint8_t>(40000, 0xFF));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.piece) + " " + std::to_string(c.bad_read));
        ASSERT_TRUE(engine->Set_Read_Piece(c.piece));
        Clear_Records();
        usb->bad_transfer = c.bad_read;
        usb->bad_result = c.result;
        const StepResult r = engine->Verify(0);
        EXPECT_EQ(r.outcome, Outcome::Failed);
        EXPECT_TRUE(r.transfer_failed);
        EXPECT_FALSE(r.mismatch);
        EXPECT_EQ(r.address, c.address);
        EXPECT_EQ(usb->reads.size(), size_t(c.bad_read));
    }
}

TEST_F(FlashEngineTest, ProgramAndVerifyRefuseWithoutUsableImage) {
    ASSERT_TRUE(engine->Choose_Size(0));
    LoadedImage failed;  // could not be opened
    LoadedImage too_large;
    too_large.status = LoadedImage::Status::TooLarge;
    too_large.size = (64u << 20) + 1;
    // The null case has to come first, because it needs an engine that has never been given an
    // image.
    for (LoadedImage* image : {static_cast<LoadedImage*>(nullptr), &failed, &too_large}) {
        if (image) {
            Load(Random_Bytes(100, 6));  // an older image must not stand in
            engine->Take_Image(LoadedImage(*image));
        }
        Clear_Records();
        EXPECT_FALSE(engine->image_usable());
        EXPECT_EQ(engine->Program(0).outcome, Outcome::Refused);
        EXPECT_EQ(engine->Verify(0).outcome, Outcome::Refused);
        EXPECT_TRUE(usb->requests.empty());
        EXPECT_TRUE(usb->writes.empty() && usb->reads.empty());
        // With nothing loaded the steps stop quietly; a failed load is told.
        ASSERT_EQ(results.size(), image ? 2u : 0u);
        if (image) {
            EXPECT_FALSE(results[0].detail.empty());
        }
    }
    EXPECT_EQ(engine->image_size, (64u << 20) + 1);
}

TEST_F(FlashEngineTest, AutoRunsOnlyWhileEachStepSucceeds) {
    ASSERT_TRUE(engine->Choose_Size(0));
    // No image: nothing runs.
    EXPECT_EQ(engine->Auto(0, 0, true).outcome, Outcome::Refused);
    EXPECT_TRUE(usb->requests.empty());

    const auto bytes = Random_Bytes(1000, 7);
    Load(bytes);
    ASSERT_EQ(engine->Check_Size(), SizeCheck::Fits);
    // Without the verify option, Program is the last step and no read request goes out.
    EXPECT_EQ(engine->Auto(1, 0, false).outcome, Outcome::Complete);
    EXPECT_EQ(results.back().step, Step::Program);
    EXPECT_EQ(std::count(usb->requests.begin(), usb->requests.end(), 0x32), 0);

    uint32_t offset = 0;
    while (bytes[offset] & 1) ++offset;
    // The erase and program inside Auto do not cure the bad bit, so its verify finds it. With a
    // start address of 0, the address reported equals the offset in the image.
    board().flash(1).bad_bit_address = int32_t(offset);
    const StepResult r = engine->Auto(1, 0, true);
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.address, offset);
    EXPECT_EQ(engine->flash_step_ok, 0);

    // A failed Auto ends with the flag at 0, though a failed Verify run alone leaves it as it was.
    // The next Auto is then refused without a request or a result, until Check_Size sets the flag
    // to 1 again.
    Clear_Records();
    EXPECT_EQ(engine->Auto(1, 0, true).outcome, Outcome::Refused);
    EXPECT_TRUE(usb->requests.empty());
    EXPECT_TRUE(results.empty());

    // A failed erase stops Auto before Program.
    ASSERT_EQ(engine->Check_Size(), SizeCheck::Fits);
    board().erase_hang = true;
    EXPECT_EQ(engine->Auto(1, 0, true).outcome, Outcome::TimedOut);
    EXPECT_TRUE(usb->writes.empty());
}

// Each step stops at its next piece or poll, says where, and leaves
// flash_step_ok 0 as a failed step does.
TEST_F(FlashEngineTest, CancelStopsAtTheNextPieceOrPoll) {
    const auto image = Random_Bytes(40000, 9);
    struct Case {
        const char* name;
        std::function<StepResult()> step;
        // Events run after each piece, so Program stops after one write of 256 bytes, at 0x100.
        // Verify has made two reads by then, the leading byte and one piece of 16384, and so stops
        // at 0x4000.
        size_t writes, reads;
        const char* detail;
    };
    const std::vector<Case> cases = {
        {"program", [&] { return engine->Program(0); }, 1, 0,
         "Programming was cancelled at 0x00000100."},
        {"verify",
         [&] {
             // The image whole on the chip: only the cancel stops the verify.
             board().flash(board().chip_select).program(0, image.data(), int(image.size()));
             return engine->Verify(0);
         },
         0, 2, "Verifying was cancelled at 0x00004000."},
        {"erase", [&] { return engine->Erase(1); }, 0, 0, "The chip may still be erasing."},
        {"auto", [&] { return engine->Auto(1, 0, true); }, 0, 0, "The chip may still be erasing."},
    };
    ASSERT_TRUE(engine->Choose_Size(0));
    Load(image);
    // Longer than the erase time-outs, so an erase cannot complete before the cancel reaches it.
    board().erase_ms = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear_Records();
        // The case before left the flag at 0, and Auto would be refused without this check putting
        // it back to 1.
        ASSERT_EQ(engine->Check_Size(), SizeCheck::Fits);
        during_events = [&] { engine->Cancel(); };
        const StepResult r = c.step();
        EXPECT_EQ(r.outcome, Outcome::Cancelled);
        EXPECT_STREQ(Status_Text(r.outcome), "Cancelled");
        EXPECT_NE(r.detail.find(c.detail), std::string::npos) << r.detail;
        EXPECT_EQ(usb->writes.size(), c.writes);
        EXPECT_EQ(usb->reads.size(), c.reads);
        EXPECT_EQ(engine->flash_step_ok, 0);
    }
    // A new step starts afresh.
    during_events = nullptr;
    board().erase_ms = 5;
    EXPECT_EQ(engine->Program(0).outcome, Outcome::Complete);
}

TEST(FlashProgressText, SaysBytesDoneRateAndTimeLeft) {
    constexpr uint64_t kMiB = 1024 * 1024;
    // The total picks the unit, so 0 bytes of 3 MiB still reads in MiB. With no time elapsed there
    // is no rate to work out, and both rate and time left are dropped. In the first row 1258291
    // bytes in 1.1 s is about 1.14 million a second, and the 1887437 still to go need 1.65 s,
    // shown as 2.
    const struct {
        uint64_t done, total;
        double seconds;
        const char* text;
    } cases[] = {
        {1258291, 3 * kMiB, 1.1, "1.2 of 3.0 MiB, 1.1 MB/s, 2 s left"},
        {0, 3 * kMiB, 0.0, "0.0 of 3.0 MiB"},
        {512, 1000, 0.0, "0 of 1 KiB"},
        {256 * 1024, 512 * 1024, 0.5, "256 of 512 KiB, 0.5 MB/s, 1 s left"},
        {3 * kMiB, 3 * kMiB, 3.0, "3.0 of 3.0 MiB, 1.0 MB/s, 0 s left"},
    };
    for (const auto& c : cases) EXPECT_EQ(Progress_Text(c.done, c.total, c.seconds), c.text);
}

}  // namespace
}  // namespace zq::flash
