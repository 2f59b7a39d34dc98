// The simulated board fed any sequence of transfers: whatever a broken or
// hostile host sends, it answers with a result and never reads or writes
// outside its own memory.
#include <cstdint>
#include <vector>

#include "sim/board.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const zq::sim::Model models[] = {zq::sim::Model::M5199, zq::sim::Model::M5198,
                                     zq::sim::Model::M5194, zq::sim::Model::M5192};
    // One board per model for the whole run: a fresh one would clear tens
    // of megabytes of display RAM per input. State carrying over from one
    // input to the next only widens what the engines see.
    static zq::sim::SimulatedBoard boards[] = {
        zq::sim::SimulatedBoard(models[0]), zq::sim::SimulatedBoard(models[1]),
        zq::sim::SimulatedBoard(models[2]), zq::sim::SimulatedBoard(models[3])};
    zq::sim::SimulatedBoard& board = boards[data[0] % 4];
    board.erase_ms = 1;
    size_t i = 1;
    std::vector<uint8_t> buffer;
    // Each step: kind, request, length, then (for data going out) the bytes.
    while (i + 3 <= size) {
        const uint8_t kind = data[i] % 4;
        const uint8_t request = data[i + 1];
        const int length = data[i + 2];
        i += 3;
        buffer.assign(length, 0);
        if (kind == 0 || kind == 2) {
            for (int k = 0; k < length && i < size; ++k) buffer[k] = data[i++];
        }
        switch (kind) {
            case 0:
                board.control_out(request, buffer.data(), length);
                break;
            case 1:
                board.control_in(request, buffer.data(), length);
                break;
            case 2:
                board.bulk_out(buffer.data(), length);
                break;
            case 3:
                board.bulk_in(buffer.data(), length);
                break;
        }
    }
    return 0;
}
