void ZQ5198_Initial(void)
{
  /** PLL Settings **/
  LCD_CmdWrite(0x05);
  LCD_DataWrite(0x06);
  LCD_CmdWrite(0x06);
  LCD_DataWrite(0x33);
  LCD_CmdWrite(0x07);
  LCD_DataWrite(0x04);
  LCD_CmdWrite(0x08);
  LCD_DataWrite(0x33);
  LCD_CmdWrite(0x09);
  LCD_DataWrite(0x04);
  LCD_CmdWrite(0x0A);
  LCD_DataWrite(0x33);
  delay_ms(1);
  Disable_PLL();
  delay_ms(1);
  Enable_PLL();
  delay_ms(100);
  /**    **/

  /** SDRAM Settings **/
  LCD_CmdWrite(0xE0);
  LCD_DataWrite(0x32);
  LCD_CmdWrite(0xE1);
  LCD_DataWrite(0x03);
  LCD_CmdWrite(0xE2);
  LCD_DataWrite(0xf7);
  LCD_CmdWrite(0xE3);
  LCD_DataWrite(0x03);
  LCD_CmdWrite(0xE4);
  LCD_DataWrite(0x01);
  Check_SDRAM_Ready();
  /**    **/

  /** LCD Signal Polarity Settings **/
  PCLK_Falling();
  HSYNC_Low_Active();
  VSYNC_Low_Active();
  DE_High_Active();
  HSCAN_L_to_R();
  VSCAN_T_to_B();
  PDATA_Set_RGB();
  TFT_24bit();
  /**    **/

  /** LCD Signal Timing Settings **/
  LCD_HorizontalWidth_VerticalHeight(1024,768);
  LCD_Horizontal_Non_Display(80);
  LCD_HSYNC_Start_Position(120);
  LCD_HSYNC_Pulse_Width(120);
  LCD_Vertical_Non_Display(18);
  LCD_VSYNC_Start_Position(10);
  LCD_VSYNC_Pulse_Width(10);
  /**    **/

  /** MPU I/F Settings **/
  Host_Bus_16bit();
  Data_Format_16b_8bpp();
  /**    **/

  /** RAM Configuration **/
  Memory_XY_Mode();
  Canvas_Image_Start_address(0);
  Canvas_image_width(1024);
  Memory_16bpp_Mode();
  Active_Window_XY(0,0);
  Active_Window_WH(1024,768);
  Main_Image_Start_Address(0);
  Main_Image_Width(1024);
  Select_Main_Window_16bpp();
  Main_Window_Start_XY(0,0);
  /**    **/

  //** LCD Display ON **/
  Display_ON();
  /**    **/

}