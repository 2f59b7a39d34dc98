/* The driver routines that the generated ZQ5198_Initial calls, declared as
   a product's firmware would provide them; the test compiles the generated
   file against these alone. */
#ifndef ZQ_DRIVER_H
#define ZQ_DRIVER_H

/* Lets one generated C function compile as a client of a board driver, by giving plain C
   prototypes for the entry point and for what it may call. The defaults listing uses them in a
   fixed sequence: register writes and a PLL restart, memory setup with a ready check, display
   settings, then switching on. No state is declared here, so the order of calls rests with the
   caller. */
void ZQ5198_Initial(void);

void LCD_CmdWrite(unsigned char cmd);
void LCD_DataWrite(unsigned char data);
void delay_ms(unsigned int ms);

/* The defaults listing writes its PLL registers first, then disables, waits 1 ms, enables and
   waits 100 ms before it touches the SDRAM registers. */
void Disable_PLL(void);
void Enable_PLL(void);
void Check_SDRAM_Ready(void);

/* Settings without an argument come as one function per choice: the defaults call PCLK_Falling and
   leave PCLK_Rising alone. */
void PCLK_Rising(void);
void PCLK_Falling(void);
void HSYNC_Low_Active(void);
void HSYNC_High_Active(void);
void VSYNC_Low_Active(void);
void VSYNC_High_Active(void);
void DE_Low_Active(void);
void DE_High_Active(void);
void HSCAN_L_to_R(void);
void HSCAN_R_to_L(void);
void VSCAN_T_to_B(void);
void VSCAN_B_to_T(void);
void PDATA_Set_RGB(void);
void PDATA_Set_RBG(void);
void PDATA_Set_GRB(void);
void PDATA_Set_GBR(void);
void PDATA_Set_BRG(void);
void PDATA_Set_BGR(void);
void TFT_24bit(void);
void TFT_18bit(void);
void TFT_16bit(void);

void LCD_HorizontalWidth_VerticalHeight(unsigned short width, unsigned short height);
void LCD_Horizontal_Non_Display(unsigned short pixels);
void LCD_HSYNC_Start_Position(unsigned short pixels);
void LCD_HSYNC_Pulse_Width(unsigned short pixels);
void LCD_Vertical_Non_Display(unsigned short lines);
void LCD_VSYNC_Start_Position(unsigned short lines);
void LCD_VSYNC_Pulse_Width(unsigned short lines);

void Host_Bus_8bit(void);
void Host_Bus_16bit(void);
void Data_Format_8b_8bpp(void);
void Data_Format_8b_16bpp(void);
void Data_Format_8b_24bpp(void);
void Data_Format_16b_8bpp(void);
void Data_Format_16b_16bpp(void);
void Data_Format_16b_24bpp_mode1(void);
void Data_Format_16b_24bpp_mode2(void);

void Memory_XY_Mode(void);
void Memory_Linear_Mode(void);
/* The address is an unsigned long, at least 32 bits in C, while the widths are unsigned short,
   certain to hold values only up to 65535. */
void Canvas_Image_Start_address(unsigned long address);
void Canvas_image_width(unsigned short width);
void Memory_8bpp_Mode(void);
void Memory_16bpp_Mode(void);
void Memory_24bpp_Mode(void);
void Active_Window_XY(unsigned short x, unsigned short y);
void Active_Window_WH(unsigned short width, unsigned short height);
void Main_Image_Start_Address(unsigned long address);
void Main_Image_Width(unsigned short width);
void Select_Main_Window_8bpp(void);
void Select_Main_Window_16bpp(void);
void Select_Main_Window_24bpp(void);
void Main_Window_Start_XY(unsigned short x, unsigned short y);

void Display_ON(void);

#endif
