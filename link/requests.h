// Everything the tool and the bridge board agree on: identity, pipes,
// request codes and the time-outs each window uses with them.
#pragma once

#include <cstdint>

namespace zq {

inline constexpr uint16_t kBridgeVendorId = 0x0483;
inline constexpr uint16_t kBridgeProductId = 0x5740;
inline constexpr int kBridgeInterface = 0;
inline constexpr int kRequestTypeOut = 0x41;  // vendor, interface recipient, host to device
inline constexpr int kRequestTypeIn = 0xC1;   // vendor, interface recipient, device to host
inline constexpr int kBulkOutEndpoint = 0x03;
inline constexpr int kBulkInEndpoint = 0x81;

inline constexpr int kTransferBufferSize = 64;

namespace req {
inline constexpr uint8_t kLoadBlock = 0x01;
inline constexpr uint8_t kReadBack = 0x02;
inline constexpr uint8_t kMpuWriteData = 0x10;
inline constexpr uint8_t kFlashChipSelect = 0x27;
inline constexpr uint8_t kFlashReadLarge = 0x28;
inline constexpr uint8_t kFlashProgramLarge = 0x29;
inline constexpr uint8_t kFlashChipErase = 0x30;
inline constexpr uint8_t kFlashProgram = 0x31;
inline constexpr uint8_t kFlashRead = 0x32;
inline constexpr uint8_t kFlashEraseSetupLarge = 0x33;
inline constexpr uint8_t kFlashEraseSetup = 0x34;
inline constexpr uint8_t kFlashStatus = 0x35;
inline constexpr uint8_t kReadRegisters = 0x36;
inline constexpr uint8_t kIdentity = 0x37;
inline constexpr uint8_t kMpuWindow = 0x40;
inline constexpr uint8_t kMpuStart = 0x41;
inline constexpr uint8_t kTextStart = 0x42;
inline constexpr uint8_t kMpuCursor = 0x43;
inline constexpr uint8_t kMainWindowPosition = 0x45;
inline constexpr uint8_t kLayerSelect = 0x46;
inline constexpr uint8_t kTextAttributes = 0x50;
inline constexpr uint8_t kTextInternalFont = 0x51;
inline constexpr uint8_t kTextFontRom = 0x52;
inline constexpr uint8_t kDma = 0x61;
inline constexpr uint8_t kDraw = 0x65;
inline constexpr uint8_t kBlockTransfer = 0x70;
inline constexpr uint8_t kPip = 0x80;
inline constexpr uint8_t kClearDisplay = 0x90;
}  // namespace req

namespace timeout {
inline constexpr int kDefault = 3000;  // most requests, read-backs and the snapshot
inline constexpr int kShort = 1000;    // text window, RAM view, status window actions
inline constexpr int kLong = 10000;    // flash erase set-up and erase, MPU write bulk data
}  // namespace timeout

}  // namespace zq
