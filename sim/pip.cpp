// The PIP engine behind request 0x80: block byte 1 picks the PIP register
// bank, byte 0 switches that PIP on or off, and the rest of the block lands
// in the bank's registers. The panel composes whatever the banks then hold.
#include "sim/block_reader.h"
#include "sim/board.h"

namespace zq::sim {

void Run_Pip(SimulatedBoard& board, std::span<const uint8_t> block) {
    if (block.size() < 20) return;
    const BlockReader r{block};
    const int pip = (block[1] - 1) & 1;  // 1 is PIP 1, 2 is PIP 2
    const uint8_t enable_bit = pip == 0 ? 0x80 : 0x40;
    uint8_t control = board.reg(reg::kMainWindowControl);
    control = static_cast<uint8_t>((control & ~0x10) | (pip << 4));
    control = static_cast<uint8_t>(block[0] ? control | enable_bit : control & ~enable_bit);
    board.set_reg(reg::kMainWindowControl, control);

    board.set_reg32(reg::kPipImageStart, r.u32(2));
    board.set_reg16(reg::kPipImageX, r.u16(6));
    board.set_reg16(reg::kPipImageY, r.u16(8));
    board.set_reg16(reg::kPipImageWidth, r.u16(10));
    board.set_reg16(reg::kPipDisplayX, r.u16(12));
    board.set_reg16(reg::kPipDisplayY, r.u16(14));
    board.set_reg16(reg::kPipWindowWidth, r.u16(16));
    board.set_reg16(reg::kPipWindowHeight, r.u16(18));
}

}  // namespace zq::sim
