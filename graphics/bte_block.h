// The block transfer window without any widget: the operations and the
// fields each one uses, the raster-operation list, the 47-byte block laid
// from the snapshot's block-transfer fields, and the one listing line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zq {
struct ControllerSnapshot;
}

namespace zq::bte {

// The units of the window that an operation shows or hides together.
enum Unit : unsigned {
    kSource0 = 1u << 0,
    kSource1 = 1u << 1,
    kDestination = 1u << 2,
    kRop = 1u << 3,
    kAlpha = 1u << 4,
    kForeground = 1u << 5,
    kBackground = 1u << 6,
    kPicture = 1u << 7,
    kAllUnits = (1u << 8) - 1,
};

struct Operation {
    int code;             // the button's tag, byte 0 of the block
    const char* caption;  // "\n" between the lines
    const char* hint;     // "" where the button has none
    unsigned units;       // Unit bits
    const char* routine;  // "" for the operations that list nothing
};
inline constexpr int kOperationCount = 14;
inline constexpr int kListedOperations = 6;  // codes 1 to 6 are offered and listed

// Code 1 first.
const std::array<Operation, kOperationCount>& Operations();

// The units an operation shows; every unit for a code outside 1 to 14.
unsigned Units_Shown(int code);

// The ComboBox1 items in code order, UTF-8.
const std::array<const char*, 16>& Rop_Items();

inline constexpr const char* kLegend =
    "Copy : Memory Copy\nWrite : MCU Write\nCE : Color Expansion";

// The layer (1 to 3) whose start address on this model is address.
std::optional<int> Layer_Of(const std::string& model_text, uint32_t address);

inline constexpr int kBlockLength = 47;

// Lays the block for bte_operation_code and the snapshot's block-transfer
// fields and colours from byte 0 of out (at least kBlockLength bytes).
// Bytes 7, 18 and 29 are left as out held them: the bridge ignores them.
void Lay_Block(const ControllerSnapshot& s, uint8_t* out);

// The listing line of the operation, or "" for codes outside 1 to 6.
// Numbers come from the snapshot, colours as their fields' texts.
std::string Listing(const ControllerSnapshot& s, int code, const std::string& foreground_text,
                    const std::string& background_text);

}  // namespace zq::bte
