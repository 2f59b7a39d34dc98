/*
 * Simulates the USB bridge and what hangs on it in memory: flash chips, a register file, display
 * RAM and the requests that drive them. A request normally goes in steps: control_out loads a
 * block, a second control_out executes a request on it, and then bulk_out, bulk_in or control_in
 * moves the data. Executing a request changes registers or pixels at once, fills reply_, or
 * installs a sink or source that the later bulk calls run through. Note_Request watches the
 * control transfers, so a sequence broken by another request fails when its data or status poll
 * comes. A refused call returns a negative code and leaves its reason in why_.
 */
#include "sim/board.h"
#include "sim/text_engine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "link/requests.h"
#include "sim/block_reader.h"
#include "state/model_traits.h"

namespace zq::sim {

namespace {

// What execute() checks before it runs a request. A code without a rule is refused as unknown.
struct RequestRule {
    uint8_t code;
    // Block lengths the request accepts; empty: it needs no block. A single
    // 0 means any length from 1 to 64.
    std::vector<int> lengths;
};

// A new request needs a row here before its case in execute() can be reached. The table is built
// on the first call and stays, so the pointers Find_Rule hands out remain valid.
const std::vector<RequestRule>& Request_Rules() {
    namespace r = zq::req;
    static const std::vector<RequestRule> rules = {
        {r::kMpuWriteData, {}},   {r::kFlashChipSelect, {1}},     {r::kFlashReadLarge, {8}},
        {r::kFlashRead, {8}},     {r::kFlashProgramLarge, {4}},   {r::kFlashProgram, {4}},
        {r::kFlashChipErase, {}}, {r::kFlashEraseSetupLarge, {}}, {r::kFlashEraseSetup, {}},
        {r::kFlashStatus, {}},    {r::kReadRegisters, {0}},       {r::kIdentity, {}},
        {r::kMpuWindow, {8}},     {r::kMpuCursor, {4}},           {r::kMpuStart, {}},
        {r::kTextStart, {}},      {r::kTextAttributes, {21}},     {r::kTextInternalFont, {1}},
        {r::kTextFontRom, {3}},   {r::kMainWindowPosition, {4}},  {r::kLayerSelect, {8}},
        {r::kDma, {33}},          {r::kDraw, {18, 20, 24}},       {r::kBlockTransfer, {47}},
        {r::kPip, {20}},          {r::kClearDisplay, {}},
    };
    return rules;
}

const RequestRule* Find_Rule(int code) {
    for (const auto& rule : Request_Rules())
        if (rule.code == code) return &rule;
    return nullptr;
}

std::string Hex2(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "0x%02x", v & 0xFF);
    return b;
}

}  // namespace

// Codes other than 0 and 1 count as 24-bit, so a stray depth code still gives a usable pixel size.
int Bytes_Per_Pixel(int depth_code) {
    switch (depth_code) {
        case 0:
            return 1;
        case 1:
            return 2;
        default:
            return 3;
    }
}

// --- serial flash ----------------------------------------------------------

uint8_t SerialFlash::read(uint32_t address) const {
    // Addresses wrap at the end of the chip. The mask needs kSize to be a power of two.
    address &= kSize - 1;
    const auto it = pages_.find(address / kPage);
    // Pages exist only once something was programmed into them; a missing one reads as erased
    // flash, 0xFF.
    uint8_t v = it == pages_.end() ? 0xFF : it->second[address % kPage];
    // The faulty bit is forced on while reading, not stored, so neither programming nor erasing
    // can clear it. A negative bad_bit_address matches no address and turns the fault off.
    if (static_cast<int64_t>(address) == bad_bit_address) v |= 1;
    return v;
}

// Programming can only clear bits, as in real NOR flash: writing 0x3C over 0xF0 leaves 0x30.
// Getting a 1 back takes an erase.
void SerialFlash::program(uint32_t address, uint8_t value) {
    address &= kSize - 1;
    auto [it, inserted] = pages_.try_emplace(address / kPage);
    // A new page must start as erased 0xFF, or the AND below would lose the data.
    if (inserted) it->second.fill(0xFF);
    it->second[address % kPage] &= value;
}

void SerialFlash::program(uint32_t address, const uint8_t* data, int n) {
    while (n > 0) {
        address &= kSize - 1;
        // Each run stops at the page's end, so the page is looked up once per run rather than once
        // per byte. With 10 bytes left in the page and n = 25, the first run takes 10.
        const int run = std::min<int>(n, static_cast<int>(kPage - address % kPage));
        auto [it, inserted] = pages_.try_emplace(address / kPage);
        if (inserted) it->second.fill(0xFF);
        uint8_t* page = it->second.data() + address % kPage;
        for (int i = 0; i < run; ++i) page[i] &= data[i];
        address += uint32_t(run);
        data += run;
        n -= run;
    }
}

void SerialFlash::read(uint32_t address, uint8_t* out, int n) const {
    // Kept aside because address moves on in the loop, and the bad bit is placed relative to where
    // the read began.
    const uint32_t first = address & (kSize - 1);
    for (int done = 0; done < n;) {
        address &= kSize - 1;
        const int run = std::min<int>(n - done, static_cast<int>(kPage - address % kPage));
        const auto it = pages_.find(address / kPage);
        if (it == pages_.end())
            std::memset(out + done, 0xFF, size_t(run));
        else
            std::memcpy(out + done, it->second.data() + address % kPage, size_t(run));
        address += uint32_t(run);
        done += run;
    }
    if (bad_bit_address >= 0) {
        // The distance is taken modulo the chip size, so a read that wraps past the end still
        // meets the bad bit. Starting at kSize - 2 with the bad bit at address 1, the offset is 3.
        const uint32_t offset = (uint32_t(bad_bit_address) - first) & (kSize - 1);
        if (offset < uint32_t(n)) out[offset] |= 1;
    }
}

void SerialFlash::erase() {
    // Dropping the pages is the whole erase, since missing pages read as 0xFF.
    pages_.clear();
}

// --- registers ---------------------------------------------------------------

SimulatedBoard::SimulatedBoard(Model model) : model_(model) {
    reset();
}

// Puts registers, display RAM and transfer state back to start-up values for the model. The flash
// contents are not touched. Depth is written before the colours, because set_foreground and
// set_background unpack their value at the canvas depth.
void SimulatedBoard::reset() {
    sequence_code_ = 0;
    sequence_intruder_ = -1;
    regs_.fill(0);
    for (auto& bank : pip_bank_) bank.fill(0);
    // Every model the board takes is in the table.
    const ModelTraits& traits = *Model_Traits(Model_Digits(model_));
    const int width = traits.panel_width, height = traits.panel_height;
    const uint32_t ram_size = traits.ram_bytes, start = traits.first_layer_address;
    // A fresh zeroed block rather than writing zeros over the old one.
    ram_ = DisplayRam(ram_size);
    // The picture has changed with the new block, so the generation must move on even though no
    // pixel was put.
    ++ram_generation_;
    // The width is stored less 8, split into units of 8 and a remainder; panel_width() reverses
    // it. A width of 1366 gives 1358, stored as 169 and 6, and 169 * 8 + 6 + 8 is 1366 again.
    set_reg(reg::kPanelWidthCoarse, static_cast<uint8_t>((width - 8) / 8));
    set_reg(reg::kPanelWidthFine, static_cast<uint8_t>((width - 8) % 8));
    set_reg16(reg::kPanelHeight, static_cast<uint32_t>(height - 1));
    set_reg(reg::kCanvasDepth, 1);
    // Bit 4 stays clear here, so reg() and set_reg() address the first PIP bank after a reset.
    set_reg(reg::kMainWindowControl, 1 << 2);
    set_reg32(reg::kCanvasStart, start);
    set_reg32(reg::kMainImageStart, start);
    set_reg16(reg::kCanvasWidth, width);
    set_reg16(reg::kMainImageWidth, width);
    set_reg(reg::kBteDepths, (1 << 5) | (1 << 2) | 1);
    set_reg16(reg::kS0Width, width);
    set_reg16(reg::kS1Width, width);
    set_reg16(reg::kDestWidth, width);
    for (int pip = 0; pip < 2; ++pip) {
        // Written straight into both banks, because set_reg would reach only the selected one. Low
        // byte first, as set_reg16 does.
        pip_bank_[pip][reg::kPipImageWidth - reg::kPipFirst] = static_cast<uint8_t>(width);
        pip_bank_[pip][reg::kPipImageWidth + 1 - reg::kPipFirst] = static_cast<uint8_t>(width >> 8);
    }
    set_active_window(0, 0, width, height);
    set_foreground(0xFFFF);
    set_background(0);
    block_.clear();
    block_loaded_ = false;
    reply_.clear();
    // Without a sink or source, bulk transfers are refused until a request installs one again.
    bulk_out_sink = nullptr;
    bulk_in_source = nullptr;
    erasing = false;
    chip_select = 1;
}

// The PIP registers are two banks behind one range of numbers, and bit 4 of kMainWindowControl
// picks the bank. Other registers exist once.
uint8_t SimulatedBoard::reg(uint8_t n) const {
    if (n >= reg::kPipFirst && n <= reg::kPipLast) {
        const int sel = (regs_[reg::kMainWindowControl] >> 4) & 1;
        return pip_bank_[sel][n - reg::kPipFirst];
    }
    return regs_[n];
}

// Reads either bank by number without touching the selection bit, where reg() follows it.
uint8_t SimulatedBoard::pip_reg(int pip, uint8_t n) const {
    if (n >= reg::kPipFirst && n <= reg::kPipLast) return pip_bank_[pip & 1][n - reg::kPipFirst];
    return regs_[n];
}

// A write to kMainWindowControl can switch the bank, so it has to come before the PIP writes meant
// for that bank.
void SimulatedBoard::set_reg(uint8_t n, uint8_t v) {
    if (n >= reg::kPipFirst && n <= reg::kPipLast) {
        const int sel = (regs_[reg::kMainWindowControl] >> 4) & 1;
        pip_bank_[sel][n - reg::kPipFirst] = v;
        return;
    }
    regs_[n] = v;
}

// The lower register number holds the low byte. Going through reg() keeps the PIP bank selection
// in force for wide values too.
uint32_t SimulatedBoard::reg16(uint8_t low) const {
    return reg(low) | (uint32_t(reg(static_cast<uint8_t>(low + 1))) << 8);
}

uint32_t SimulatedBoard::reg32(uint8_t low) const {
    return reg16(low) | (reg16(static_cast<uint8_t>(low + 2)) << 16);
}

void SimulatedBoard::set_reg16(uint8_t low, uint32_t v) {
    set_reg(low, static_cast<uint8_t>(v));
    set_reg(static_cast<uint8_t>(low + 1), static_cast<uint8_t>(v >> 8));
}

// 0x00123456 ends up as 56, 34, 12, 00 in four successive registers.
void SimulatedBoard::set_reg32(uint8_t low, uint32_t v) {
    set_reg16(low, v & 0xFFFF);
    set_reg16(static_cast<uint8_t>(low + 2), v >> 16);
}

int SimulatedBoard::panel_width() const {
    return reg(reg::kPanelWidthCoarse) * 8 + reg(reg::kPanelWidthFine) + 8;
}

int SimulatedBoard::panel_height() const {
    return static_cast<int>(reg16(reg::kPanelHeight)) + 1;
}

Picture SimulatedBoard::canvas() const {
    return {reg32(reg::kCanvasStart), static_cast<int32_t>(reg16(reg::kCanvasWidth)),
            canvas_depth()};
}

Rect SimulatedBoard::writable_part(const Picture& p, const Rect& r) const {
    // A picture with no width or starting beyond the RAM has nothing to write; this also keeps the
    // division below from dividing by zero.
    if (p.width <= 0 || p.start >= ram_.size()) return {};
    const int64_t row_bytes = int64_t(p.width) * Bytes_Per_Pixel(p.depth);
    // The extra row covers a last row that fits only in part: 1000 bytes left and 300 per row give
    // 4 rows, the last with 100 bytes. put_pixel drops the pixels of that row that do not fit.
    const int64_t rows = int64_t(ram_.size() - p.start) / row_bytes + 1;
    const int64_t x0 = std::max<int64_t>(r.x, 0), y0 = std::max<int64_t>(r.y, 0);
    // Summed in 64 bits, since x + w from a caller could overflow 32.
    const int64_t x1 = std::min<int64_t>(int64_t(r.x) + r.w, p.width);
    const int64_t y1 = std::min<int64_t>(int64_t(r.y) + r.h, rows);
    if (x1 <= x0 || y1 <= y0) return {};
    return {int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
}

Rect SimulatedBoard::active_window() const {
    return {static_cast<int32_t>(reg16(reg::kActiveWindowX)),
            static_cast<int32_t>(reg16(reg::kActiveWindowY)),
            static_cast<int32_t>(reg16(reg::kActiveWindowWidth)),
            static_cast<int32_t>(reg16(reg::kActiveWindowHeight))};
}

void SimulatedBoard::set_active_window(int32_t x, int32_t y, int32_t w, int32_t h) {
    set_reg16(reg::kActiveWindowX, static_cast<uint32_t>(x));
    set_reg16(reg::kActiveWindowY, static_cast<uint32_t>(y));
    set_reg16(reg::kActiveWindowWidth, static_cast<uint32_t>(w));
    set_reg16(reg::kActiveWindowHeight, static_cast<uint32_t>(h));
}

// Keeps the high bits of each channel: 3-3-2 at depth 0, 5-6-5 at depth 1, otherwise all 24 bits.
// Red 0xFF, green 0x80, blue 0x40 pack to 0xF1 and to 0xFC08.
uint32_t SimulatedBoard::Pack(int depth, uint8_t r, uint8_t g, uint8_t b) {
    switch (depth) {
        case 0:
            return (r & 0xE0u) | ((g & 0xE0u) >> 3) | ((b & 0xC0u) >> 6);
        case 1:
            return ((r & 0xF8u) << 8) | ((g & 0xFCu) << 3) | ((b & 0xF8u) >> 3);
        default:
            return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    }
}

namespace {
// Undoes Pack but leaves the lost low bits zero, so packing the result again at the same depth
// gives the same value. To_Rgb888 fills those bits for showing.
void Expand(int depth, uint32_t v, uint8_t& r, uint8_t& g, uint8_t& b) {
    switch (depth) {
        case 0:
            r = v & 0xE0;
            g = (v << 3) & 0xE0;
            b = (v << 6) & 0xC0;
            break;
        case 1:
            r = (v >> 8) & 0xF8;
            g = (v >> 3) & 0xFC;
            b = (v << 3) & 0xF8;
            break;
        default:
            r = (v >> 16) & 0xFF;
            g = (v >> 8) & 0xFF;
            b = v & 0xFF;
    }
}
}  // namespace

uint32_t SimulatedBoard::To_Rgb888(uint32_t v, int depth) {
    uint8_t r, g, b;
    Expand(depth, v, r, g, b);
    switch (depth) {
        case 0:  // 3-3-2 widened by repeating the high bits
            // Full red 0xE0 becomes 0xE0 | 0x1C | 0x03 = 0xFF, so the brightest value shows as
            // full white level, not a shade below.
            r = r | (r >> 3) | (r >> 6);
            g = g | (g >> 3) | (g >> 6);
            b = b | (b >> 2) | (b >> 4) | (b >> 6);
            break;
        case 1:
            // Five bits need their top three repeated, 0xF8 | 0x07 = 0xFF; green has six and needs
            // only two.
            r = r | (r >> 5);
            g = g | (g >> 6);
            b = b | (b >> 5);
            break;
        default:
            break;
    }
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

// The registers hold 8 bits per channel and are packed on each call, so the value follows a change
// of canvas depth.
uint32_t SimulatedBoard::foreground() const {
    return Pack(canvas_depth(), reg(reg::kForegroundRed), reg(reg::kForegroundRed + 1),
                reg(reg::kForegroundRed + 2));
}

uint32_t SimulatedBoard::background() const {
    return Pack(canvas_depth(), reg(reg::kBackgroundRed), reg(reg::kBackgroundRed + 1),
                reg(reg::kBackgroundRed + 2));
}

// The value must be packed at the current canvas depth; in another depth its bits would land in
// the wrong channels.
void SimulatedBoard::set_foreground(uint32_t packed) {
    uint8_t r, g, b;
    Expand(canvas_depth(), packed, r, g, b);
    set_reg(reg::kForegroundRed, r);
    set_reg(reg::kForegroundRed + 1, g);
    set_reg(reg::kForegroundRed + 2, b);
}

void SimulatedBoard::set_background(uint32_t packed) {
    uint8_t r, g, b;
    Expand(canvas_depth(), packed, r, g, b);
    set_reg(reg::kBackgroundRed, r);
    set_reg(reg::kBackgroundRed + 1, g);
    set_reg(reg::kBackgroundRed + 2, b);
}

// --- display RAM -------------------------------------------------------------

void SimulatedBoard::put_pixel(const Picture& p, const Rect& clip, int32_t x, int32_t y,
                               uint32_t value) {
    // Pixels outside the picture or the clip are dropped without an error. The height is bounded
    // only by the clip and the end of the RAM.
    if (x < 0 || y < 0 || x >= p.width || !clip.contains(x, y)) return;
    const int bpp = Bytes_Per_Pixel(p.depth);
    // Rows follow each other without padding: at width 1024 and 2 bytes per pixel, x = 3, y = 2
    // lies (2048 + 3) * 2 = 4102 bytes after the start.
    const uint64_t at = p.start + (uint64_t(y) * uint64_t(p.width) + uint64_t(x)) * bpp;
    // The whole pixel must fit, or a 2- or 3-byte one could run past the end of the RAM.
    if (at + bpp > ram_.size()) return;
    // Raised only for pixels really written, after the checks above.
    ++ram_generation_;
    uint8_t* d = ram_.data() + at;
    switch (bpp) {
        case 1:
            d[0] = static_cast<uint8_t>(value);
            break;
        case 2:  // low byte first
            d[0] = static_cast<uint8_t>(value);
            d[1] = static_cast<uint8_t>(value >> 8);
            break;
        default:  // B, G, R
            d[0] = static_cast<uint8_t>(value);
            d[1] = static_cast<uint8_t>(value >> 8);
            d[2] = static_cast<uint8_t>(value >> 16);
    }
}

// Outside the picture or the RAM this gives 0, which a caller can't tell from a black pixel. No
// clip applies to reading.
uint32_t SimulatedBoard::get_pixel(const Picture& p, int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= p.width) return 0;
    const int bpp = Bytes_Per_Pixel(p.depth);
    const uint64_t at = p.start + (uint64_t(y) * uint64_t(p.width) + uint64_t(x)) * bpp;
    if (at + bpp > ram_.size()) return 0;
    const uint8_t* d = ram_.data() + at;
    switch (bpp) {
        case 1:
            return d[0];
        case 2:
            return d[0] | (uint32_t(d[1]) << 8);
        default:
            return d[0] | (uint32_t(d[1]) << 8) | (uint32_t(d[2]) << 16);
    }
}

// --- requests ----------------------------------------------------------------

int SimulatedBoard::fail(int code, std::string why) {
    why_ = std::move(why);
    return code;
}

namespace {
// These requests are owed something afterwards: bulk data, or status polls for the chip erase.
// Executing another request does not end the sequence they opened.
bool Begins_Sequence(int code) {
    switch (code) {
        case req::kMpuWriteData:
        case req::kTextInternalFont:
        case req::kTextFontRom:
        case req::kFlashChipErase:
        case req::kFlashProgram:
        case req::kFlashProgramLarge:
            return true;
        default:
            return false;
    }
}

// Flash sequences are the strict ones: other requests between are intrusions even if they only
// read, and a bulk write does not close them, so a long program can come in several writes.
bool Is_Flash_Sequence(int code) {
    return code == req::kFlashChipErase || code == req::kFlashProgram ||
           code == req::kFlashProgramLarge;
}

// Requests that only read: the text window refreshes the status between its
// request and its bulk data, which the bridge must take.
bool Only_Reads(int code) {
    return code == req::kLoadBlock || code == req::kReadBack || code == req::kReadRegisters ||
           code == req::kIdentity;
}
}  // namespace

void SimulatedBoard::Note_Request(int code) {
    // Only notes the intruder; the failure comes later, when the owed data or poll arrives.
    // Repeating the sequence's own request is no intrusion.
    if (sequence_code_ == 0 || code == sequence_code_) return;
    // An erase is watched by a status request and the read-back that fetches its answer, so those
    // two belong to it.
    if (sequence_code_ == req::kFlashChipErase &&
        (code == req::kFlashStatus || code == req::kReadBack))
        return;
    if (!Is_Flash_Sequence(sequence_code_) && Only_Reads(code)) return;
    // The first request that acts names the intrusion; a bare load is named
    // only when nothing else came.
    if (sequence_intruder_ < 0 || sequence_intruder_ == req::kLoadBlock ||
        sequence_intruder_ == req::kReadBack)
        sequence_intruder_ = code;
}

int SimulatedBoard::Broken_Sequence(const char* what) {
    // The sequence stays open after this, so further data fails too until a request begins a new
    // sequence or the board is reset.
    return fail(-32, std::string(what) + " of request " + Hex2(sequence_code_) + " after request " +
                         Hex2(sequence_intruder_) + " came between them");
}

int SimulatedBoard::control_out(int request, const uint8_t* data, int len) {
    // Noted before any check, so a request that is then refused still counts as an intrusion.
    Note_Request(request);
    if (request == req::kLoadBlock) {
        if (len < 1 || len > 64)
            return fail(-32, "block of " + std::to_string(len) + " bytes (1 to 64 allowed)");
        // The block stays loaded after a request has used it, so several requests can run on one
        // load. A refused load leaves the earlier block in place.
        block_.assign(data, data + len);
        block_loaded_ = true;
        return len;
    }
    if (len != 0) return fail(-32, "execute request with a data stage");
    return execute(request);
}

int SimulatedBoard::execute(int code) {
    // An erase has no bulk data to fail, so its broken sequence shows at the next status poll.
    if (code == req::kFlashStatus && sequence_code_ == req::kFlashChipErase &&
        sequence_intruder_ >= 0)
        return Broken_Sequence("status poll");
    const RequestRule* rule = Find_Rule(code);
    if (!rule) return fail(-32, "unknown request " + Hex2(code));
    if (!rule->lengths.empty()) {
        const int n = static_cast<int>(block_.size());
        if (!block_loaded_) return fail(-32, "request " + Hex2(code) + " without a loaded block");
        const bool any = rule->lengths.size() == 1 && rule->lengths[0] == 0;
        if (!any && std::find(rule->lengths.begin(), rule->lengths.end(), n) == rule->lengths.end())
            return fail(
                -32, "request " + Hex2(code) + " with a block of " + std::to_string(n) + " bytes");
    }
    // Recorded after the checks, so the list holds accepted requests only. A request that needs no
    // block is listed with length 0, whatever is loaded.
    executed.push_back({code, rule->lengths.empty() ? 0 : static_cast<int>(block_.size())});
    // Pages are counted from the program request; any other request but a
    // status poll ends the programming.
    if (code == req::kFlashProgram || code == req::kFlashProgramLarge) {
        // busy_until_us is left alone: a page still being written from the last program delays the
        // first data of this one.
        pages.programming = true;
        pages.into_page = 0;
    } else if (code != req::kFlashStatus) {
        pages.programming = false;
    }
    if (Begins_Sequence(code)) {
        // Starting afresh also clears the intruder, which may be no more than the block load that
        // led up to this request.
        sequence_code_ = code;
        sequence_intruder_ = -1;
    }

    const std::span<const uint8_t> b(block_);
    // The reader checks no bounds; the lengths in the rule table keep these reads inside the
    // block.
    const BlockReader r{b};
    // The large-size requests always take 32-bit addresses; the others follow
    // the chip's address mode, where a 24-bit address sees its low 24 bits.
    auto flash_address = [&](bool large_request) {
        const bool wide = large_request || flash(chip_select).four_byte_mode;
        // In 24-bit mode 0x01234567 addresses 0x234567.
        return wide ? r.u32(0) : r.u32(0) & 0xFFFFFF;
    };
    // Set by requests that change the picture at once. MPU and text requests leave it clear, as
    // their engine reports the change when the data comes.
    bool display_changed = false;

    switch (code) {
        case req::kIdentity: {
            const char* digits = Model_Digits(model_);
            // The model's digits go out as numbers 0 to 9, not as characters.
            reply_ = {uint8_t(digits[0] - '0'),
                      uint8_t(digits[1] - '0'),
                      uint8_t(digits[2] - '0'),
                      uint8_t(digits[3] - '0'),
                      1,
                      3};
            break;
        }
        case req::kReadRegisters:
            reply_.clear();
            // Each byte of the block is a register number, and the reply keeps their order,
            // repeats included. PIP numbers read the selected bank.
            for (uint8_t n : block_) reply_.push_back(reg(n));
            break;
        case req::kMainWindowPosition:
            set_reg16(reg::kMainWindowX, r.u16(0));
            set_reg16(reg::kMainWindowY, r.u16(2));
            display_changed = true;
            break;
        case req::kLayerSelect:
            set_reg32(reg::kCanvasStart, r.u32(0));
            set_reg32(reg::kMainImageStart, r.u32(4));
            display_changed = true;
            break;
        case req::kClearDisplay: {
            const Rect w = active_window();
            const Picture c = canvas();
            const uint32_t bg = background();
            // Cut down first, so a huge active window does not loop over pixels put_pixel would
            // refuse anyway.
            const Rect part = writable_part(c, w);
            for (int32_t y = part.y; y < part.y + part.h; ++y)
                for (int32_t x = part.x; x < part.x + part.w; ++x) put_pixel(c, w, x, y, bg);
            display_changed = true;
            break;
        }
        case req::kDraw:
            Run_Geometry(*this, b);
            display_changed = true;
            break;
        case req::kDma:
            Run_Dma(*this, b);
            display_changed = true;
            break;
        case req::kMpuWindow:
        case req::kMpuCursor:
        case req::kMpuStart:
        case req::kMpuWriteData:
            Run_Memory_Write(*this, code, b);
            break;
        case req::kBlockTransfer:
            Run_Block_Transfer(*this, b);
            display_changed = true;
            break;
        case req::kPip:
            Run_Pip(*this, b);
            display_changed = true;
            break;
        case req::kTextStart:
        case req::kTextAttributes:
        case req::kTextInternalFont:
        case req::kTextFontRom:
            Run_Text(*this, code, b);
            break;
        case req::kFlashChipSelect:
            chip_select = b[0] & 1;
            break;
        case req::kFlashEraseSetup:
            // The mode belongs to the selected chip and lasts beyond the erase: later small-size
            // reads and programs on that chip take their address width from it.
            flash(chip_select).four_byte_mode = false;
            break;
        case req::kFlashEraseSetupLarge:
            flash(chip_select).four_byte_mode = true;
            break;
        case req::kFlashChipErase:
            // The contents go at once; only the busy time is played out afterwards through the
            // status polls.
            flash(chip_select).erase();
            erasing = true;
            erase_ends_at = clock_ms + static_cast<uint64_t>(erase_ms);
            if (On_Bench_Clock()) erase_ends_at_us = bench->now_us() + 1000.0 * erase_ms;
            break;
        case req::kFlashStatus: {
            // Without a host profile a status request costs a millisecond of
            // real time and moves the board's clock by one, so an erase of
            // N ms is busy for N polls. Under one the poll's transfers are
            // charged by the bus and the erase runs on the bench's clock.
            bool busy = false;
            if (On_Bench_Clock()) {
                busy = erasing && (erase_hang || bench->now_us() < erase_ends_at_us);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                // Compared before the clock moves: with erase_ms = 3 the first three polls say
                // busy and the fourth says done.
                busy = erasing && (erase_hang || clock_ms < erase_ends_at);
            }
            if (!busy) erasing = false;
            ++clock_ms;
            // The host fetches this byte with a read-back; the status request itself returns no
            // data.
            reply_ = {uint8_t(busy ? 1 : 0)};
            break;
        }
        case req::kFlashProgram:
        case req::kFlashProgramLarge: {
            uint32_t address = flash_address(code == req::kFlashProgramLarge);
            // The chip is captured by value, so a later chip select does not redirect the data.
            // The address lives in the sink and moves on, so the next bulk write continues where
            // this one stopped.
            bulk_out_sink = [this, address, cs = chip_select](const uint8_t* d, int n) mutable {
                flash(cs).program(address, d, n);
                address += uint32_t(n);
                return n;
            };
            break;
        }
        case req::kFlashRead:
        case req::kFlashReadLarge: {
            uint32_t address = flash_address(code == req::kFlashReadLarge);
            bool first = true;
            bulk_in_source = [this, address, first, cs = chip_select](uint8_t* d, int n) mutable {
                int i = 0;
                if (first && n > 0) {
                    d[i++] = 0x00;  // the bridge sends one leading byte first
                    first = false;
                    // The first call delivers this byte alone, however much was asked for; flash
                    // data starts with the second call.
                    return 1;
                }
                flash(cs).read(address, d + i, n - i);
                address += uint32_t(n - i);
                return n;
            };
            break;
        }
        default:
            break;  // accepted and recorded; its engine comes with its window
    }
    // Told once per request, after the last pixel, rather than for each pixel.
    if (display_changed && on_display_changed) on_display_changed();
    return 0;
}

int SimulatedBoard::control_in(int request, uint8_t* data, int len) {
    Note_Request(request);
    if (request != req::kReadBack) return fail(-32, "device-to-host request " + Hex2(request));
    // The reply is not used up by reading, so a second read-back gets the same bytes from the
    // start.
    if (reply_.empty()) return fail(-32, "read-back with no reply prepared");
    const int n = std::min<int>(len, static_cast<int>(reply_.size()));
    if (n <= 0) return 0;  // a zero-length read takes nothing, and may carry no buffer
    std::memcpy(data, reply_.data(), static_cast<size_t>(n));
    return n;
}

int SimulatedBoard::bulk_out(uint8_t* data, int len) {
    if (!bulk_out_sink) return fail(-32, "bulk data with no request expecting it");
    // The chip erase is left out because it is owed polls, not data.
    if (sequence_code_ != 0 && sequence_code_ != req::kFlashChipErase && sequence_intruder_ >= 0)
        return Broken_Sequence("bulk data");
    // An MPU write or a text request takes one bulk write: after it nothing
    // is owed.
    if (!Is_Flash_Sequence(sequence_code_)) sequence_code_ = 0;
    // Checked after the sequence was closed, so an empty or refused write also counts as the one
    // bulk write of an MPU or text request.
    if (len < 0) return fail(-22, "bulk write of a negative length");
    if (len == 0) return 0;  // an empty packet moves nothing
    // The engine behind the sink tells on_display_changed itself: flash
    // programming changes nothing the panel shows.
    return bulk_out_sink(data, len);
}

// Reads are not checked for intruders: the source goes on from its own address until another
// request or a reset replaces it.
int SimulatedBoard::bulk_in(uint8_t* data, int len) {
    if (!bulk_in_source) return fail(-32, "bulk read with no request preparing data");
    if (len < 0) return fail(-22, "bulk read of a negative length");
    if (len == 0) return 0;  // an empty packet moves nothing
    return bulk_in_source(data, len);
}

}  // namespace zq::sim
