// Every reply the board sends is decoded into the snapshot; a board with bad
// firmware can send any bytes at all.
#include <cstdint>
#include <cstring>
#include <span>

#include "state/snapshot.h"

namespace {

template <size_t N>
bool Take(const uint8_t*& data, size_t& size, std::array<uint8_t, N>& out) {
    if (size < N) return false;
    std::memcpy(out.data(), data, N);
    data += N;
    size -= N;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zq::ControllerSnapshot s;
    std::array<uint8_t, 6> identity{};
    std::array<uint8_t, 44> display{};
    std::array<uint8_t, 3> font{};
    std::array<uint8_t, 37> bte{};
    std::array<uint8_t, 19> pip{};
    // Replies in any order and number, chosen by a leading byte each.
    while (size > 0) {
        const uint8_t which = *data++;
        --size;
        bool ok = false;
        switch (which % 5) {
            case 0:
                ok = Take(data, size, identity) && (zq::Decode_Identity(identity, s), true);
                break;
            case 1:
                ok = Take(data, size, display) && (zq::Decode_Display(display, s), true);
                break;
            case 2:
                ok = Take(data, size, font) && (zq::Decode_Font(font, s), true);
                break;
            case 3:
                ok = Take(data, size, bte) && (zq::Decode_Bte(bte, s), true);
                break;
            case 4:
                ok = Take(data, size, pip) && (zq::Decode_Pip(pip, s), true);
                break;
        }
        if (!ok) break;
    }
    return 0;
}
