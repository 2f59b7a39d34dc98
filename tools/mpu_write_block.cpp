/*
 * Decides what a write of the working picture sends, and lays out the window bytes and the code
 * lines that go with it. Plan_Write ends at the first check that fails and leaves the reason in
 * the plan, so a caller tests the refusal before it uses the data or the window width.
 */
#include "tools/mpu_write_block.h"

#include "link/block_bytes.h"

namespace zq::mpu {

void Lay_Window_Block(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* out) {
    Put_Be16(out, x);
    Put_Be16(out + 2, y);
    Put_Be16(out + 4, width);
    Put_Be16(out + 6, height);
}

std::vector<std::string> Listing(int depth_code, int32_t x, int32_t y, int32_t width,
                                 int32_t height) {
    static const char* const kBpp[] = {"8bpp", "16bpp", "24bpp"};
    if (depth_code < 0 || depth_code > 2) return {};
    const std::string bpp = kBpp[depth_code];
    // X and Y print as unsigned, so -1 would read 4294967295; width and height keep their sign.
    return {"MPU8_" + bpp + "_Memory_Write(" + std::to_string(uint32_t(x)) + "," +
                std::to_string(uint32_t(y)) + "," + std::to_string(width) + "," +
                std::to_string(height) + ",*data);",
            "//*data : image 8bit " + bpp + " data"};
}

WritePlan Plan_Write(const pixels::PixelBuffer& picture, int depth_code) {
    WritePlan plan;
    plan.window_height = picture.height;
    if (picture.depth != 24 && picture.depth != 1) {
        plan.refusal = kNotSupportedMessage;
        return plan;
    }
    if (!pixels::Canvas_Bytes_Per_Pixel(depth_code)) {
        plan.refusal = kNoDepthMessage;
        return plan;
    }
    if (picture.depth == 24) {
        plan.data = *pixels::Encode_Picture(picture, depth_code);
        plan.window_width = picture.width;
        plan.listing = true;
        return plan;
    }
    const int divisor = pixels::Bit_Width_Divisor(depth_code);
    // With a divisor of 16, a width of 320 makes a window 20 wide, while 100 leaves 4 over and is
    // refused.
    if (picture.width % divisor != 0) {
        plan.refusal = kWidthMessage + std::to_string(divisor);
        return plan;
    }
    // Colour expansion packs 8 or 16 picture pixels into one memory pixel;
    // a 24-bit memory pixel has no such packing.
    if (depth_code == 2) {
        plan.refusal = kMonoAt24Message;
        return plan;
    }
    plan.data = *pixels::Pack_Bits(picture, depth_code);
    plan.window_width = picture.width / divisor;
    return plan;
}

}  // namespace zq::mpu
