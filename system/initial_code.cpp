/*
 * Writes out a C initialisation routine as text, section by section, from one settings record. The
 * sections hand their lines to a CodeWriter, which gathers them in a single string that is moved
 * out at the end. Register bytes become pairs of command and data writes, list indexes select one
 * of several fixed call lines, and the remaining numbers become decimal arguments. The sections
 * stand in the order of the calls in the generated routine, so moving one here changes the order
 * in which the chip is set up.
 */
#include "system/initial_code.h"

#include <cstdio>
#include <initializer_list>
#include <span>

namespace zq {

namespace {

class CodeWriter {
public:
    void line(const std::string& text) { out_ += text + "\r\n"; }
    void blank() { out_ += "\r\n"; }
    void last(const std::string& text) { out_ += text; }
    // One of two texts by whether a list index is 0.
    void choose(int index, const char* when_zero, const char* otherwise) {
        line(index != 0 ? otherwise : when_zero);
    }
    // The text at a list index; nothing when the list has no such entry.
    void pick(int index, std::initializer_list<const char*> texts) {
        // The cast is reached only for an index of 0 or more, so a negative one cannot wrap round
        // to a huge size_t.
        if (index >= 0 && static_cast<size_t>(index) < texts.size()) line(*(texts.begin() + index));
    }
    // Moves the buffer out, so the writer must not be used for more lines afterwards.
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

std::string Reg(uint8_t value) {
    char buf[8];
    // The width of 4 counts the 0x prefix, so 10 gives 0x0a. For 0 the # flag adds no prefix and
    // the zero padding fills all four places. A byte needs at most four characters plus the
    // terminator, which fits the buffer.
    std::snprintf(buf, sizeof buf, "%#04x", value);
    return buf;
}

std::string Num(int32_t value) {
    return std::to_string(value);
}

// The register list sets how many pairs are written, so values must hold at least as many bytes,
// in the same order. With register 0xE0 and a first byte of 0x29 the lines are LCD_CmdWrite(0xE0);
// and then LCD_DataWrite(0x29);.
void Register_Writes(CodeWriter& w, std::span<const uint8_t> values,
                     std::initializer_list<const char*> registers) {
    size_t i = 0;
    for (const char* reg : registers) {
        w.line(std::string("  LCD_CmdWrite(") + reg + ");");
        w.line("  LCD_DataWrite(" + Reg(values[i++]) + ");");
    }
}

void End_Section(CodeWriter& w) {
    w.line("  /**    **/");
    w.blank();
}

}  // namespace

std::string Generate_Initial_Code(const SystemSettingsRecord& r) {
    CodeWriter w;
    w.line("void ZQ5198_Initial(void)");
    w.line("{");

    w.line("  /** PLL Settings **/");
    Register_Writes(w, r.pll_regs, {"0x05", "0x06", "0x07", "0x08", "0x09", "0x0A"});
    // The new dividers take effect only when the PLL restarts; it needs time
    // to lock before anything else is clocked by it.
    w.line("  delay_ms(1);");
    w.line("  Disable_PLL();");
    w.line("  delay_ms(1);");
    w.line("  Enable_PLL();");
    w.line("  delay_ms(100);");
    End_Section(w);

    w.line("  /** SDRAM Settings **/");
    Register_Writes(w, r.sdram_regs, {"0xE0", "0xE1", "0xE2", "0xE3", "0xE4"});
    w.line("  Check_SDRAM_Ready();");
    End_Section(w);

    const auto& s = r.signal_choices;
    w.line("  /** LCD Signal Polarity Settings **/");
    w.choose(s[kPclkEdge], "  PCLK_Rising();", "  PCLK_Falling();");
    w.choose(s[kHsyncPolarity], "  HSYNC_Low_Active();", "  HSYNC_High_Active();");
    w.choose(s[kVsyncPolarity], "  VSYNC_Low_Active();", "  VSYNC_High_Active();");
    // Index 0 means active high here, the reverse of the two sync lists above, so the texts must
    // not be swapped to match them.
    w.choose(s[kDePolarity], "  DE_High_Active();", "  DE_Low_Active();");
    w.choose(s[kHorizontalScan], "  HSCAN_L_to_R();", "  HSCAN_R_to_L();");
    w.choose(s[kVerticalScan], "  VSCAN_T_to_B();", "  VSCAN_B_to_T();");
    w.pick(s[kOutputSequence], {"  PDATA_Set_RGB();", "  PDATA_Set_RBG();", "  PDATA_Set_GRB();",
                                "  PDATA_Set_GBR();", "  PDATA_Set_BRG();", "  PDATA_Set_BGR();"});
    w.pick(s[kTftOutputWidth], {"  TFT_24bit();", "  TFT_18bit();", "  TFT_16bit();"});
    End_Section(w);

    const auto& t = r.timing;
    w.line("  /** LCD Signal Timing Settings **/");
    // The timing array keeps the horizontal values in slots 0 to 3 and the vertical ones in 4 to
    // 7, so this call takes slots 0 and 4.
    w.line("  LCD_HorizontalWidth_VerticalHeight(" + Num(t[kHdw]) + "," + Num(t[kVdh]) + ");");
    w.line("  LCD_Horizontal_Non_Display(" + Num(t[kHnd]) + ");");
    w.line("  LCD_HSYNC_Start_Position(" + Num(t[kHst]) + ");");
    w.line("  LCD_HSYNC_Pulse_Width(" + Num(t[kHpw]) + ");");
    w.line("  LCD_Vertical_Non_Display(" + Num(t[kVnd]) + ");");
    w.line("  LCD_VSYNC_Start_Position(" + Num(t[kVst]) + ");");
    w.line("  LCD_VSYNC_Pulse_Width(" + Num(t[kVpw]) + ");");
    End_Section(w);

    w.line("  /** MPU I/F Settings **/");
    w.choose(r.host_bus_choice, "  Host_Bus_8bit();", "  Host_Bus_16bit();");
    w.pick(r.data_format_choice,
           {"  Data_Format_8b_8bpp();", "  Data_Format_8b_16bpp();", "  Data_Format_8b_24bpp();",
            "  Data_Format_16b_8bpp();", "  Data_Format_16b_16bpp();",
            "  Data_Format_16b_24bpp_mode1();", "  Data_Format_16b_24bpp_mode2();"});
    End_Section(w);

    const auto& m = r.memory_layout;
    w.line("  /** RAM Configuration **/");
    w.choose(m[kAddressingMode], "  Memory_XY_Mode();", "  Memory_Linear_Mode();");
    w.line("  Canvas_Image_Start_address(" + Num(m[kCanvasStartAddress]) + ");");
    w.line("  Canvas_image_width(" + Num(m[kCanvasImageWidth]) + ");");
    w.pick(m[kCanvasDepth],
           {"  Memory_8bpp_Mode();", "  Memory_16bpp_Mode();", "  Memory_24bpp_Mode();"});
    w.line("  Active_Window_XY(" + Num(m[kActiveWindowX]) + "," + Num(m[kActiveWindowY]) + ");");
    w.line("  Active_Window_WH(" + Num(m[kActiveWindowWidth]) + "," + Num(m[kActiveWindowHeight]) +
           ");");
    w.line("  Main_Image_Start_Address(" + Num(m[kMainImageStartAddress]) + ");");
    w.line("  Main_Image_Width(" + Num(m[kMainImageWidth]) + ");");
    w.pick(m[kMainWindowDepth], {"  Select_Main_Window_8bpp();", "  Select_Main_Window_16bpp();",
                                 "  Select_Main_Window_24bpp();"});
    w.line("  Main_Window_Start_XY(" + Num(m[kMainWindowX]) + "," + Num(m[kMainWindowY]) + ");");
    End_Section(w);

    w.line("  //** LCD Display ON **/");
    w.line("  Display_ON();");
    End_Section(w);
    w.last("}");
    return w.take();
}

}  // namespace zq
