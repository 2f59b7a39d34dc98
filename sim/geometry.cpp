#include "sim/board.h"

namespace zq::sim {

// The geometry engine: the drawing window's issue fills this in.
void Run_Geometry(SimulatedBoard&, std::span<const uint8_t>) {}

}  // namespace zq::sim
