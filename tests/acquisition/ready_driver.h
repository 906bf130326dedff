#pragma once

#include "core/program_state.h"
#include "driver/grabber_driver.h"

// A board that is always ready: register bit 1 reads clear and every frame is present at
// the first poll. It records nothing and allocates nothing, so it measures the live
// loop's own cost. After `CyclesLeft` grab cycles it stops the display as a closing
// window would.
class ReadyDriver final : public GrabberDriver {
 public:
  ReadyDriver(ProgramState& state, long cycles) : CyclesLeft(cycles), state_(state) {}

  long CyclesLeft;
  long Cycles = 0;

  int16_t Max_Device_Number() override { return 4; }
  int16_t Initialize(int16_t) override { return 0; }
  uint8_t* GetPictureBufferAddress(int16_t, int32_t) override { return nullptr; }
  int16_t Set_Image(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                    int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                    int16_t) override {
    return 0;
  }
  int16_t Set_Color_System(int16_t, int16_t) override { return 0; }
  int16_t Set_Composite(int16_t) override { return 0; }
  int16_t Set_LDec(int16_t, int16_t, int16_t) override { return 0; }
  int16_t Set_Channel(int16_t, int16_t) override { return 0; }
  int16_t Get_Signal_Status(int16_t) override { return 0; }
  int16_t Read_Local_DWord(int16_t, int16_t, uint32_t* value) override {
    *value = 0;
    return 0;
  }
  int16_t Write_Local_DWord(int16_t, int16_t, uint32_t) override { return 0; }
  int16_t Start_Grabber(int16_t) override { return 0; }
  int16_t Stop_Grabber(int16_t) override {
    ++Cycles;
    if (--CyclesLeft == 0) state_.StopLive = -1;
    return 0;
  }
  int16_t Data_Present(int16_t) override { return state_.Settings.ReadyStatus1; }
  int16_t Get_Error() override { return 0; }
  int16_t Set_ColorBars(int16_t, int16_t) override { return 0; }
  int16_t Get_Brightness(int16_t) override { return 0; }
  int16_t Get_Contrast(int16_t) override { return 0; }
  int16_t Get_Sat_U(int16_t) override { return 0; }
  int16_t Get_Sat_V(int16_t) override { return 0; }
  int16_t Get_HUE(int16_t) override { return 0; }
  int16_t Set_Brightness(int16_t, int16_t) override { return 0; }
  int16_t Set_Contrast(int16_t, int16_t) override { return 0; }
  int16_t Set_Hue(int16_t, int16_t) override { return 0; }
  int16_t Set_Saturation(int16_t, int16_t, int16_t) override { return 0; }

 private:
  ProgramState& state_;
};
