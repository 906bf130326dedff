// A driver library from before Get_Device_Name: every operation the program needs, none
// of the optional ones. Each answers 0.
#include <cstdint>

#define OLDER_EXPORT extern "C" __attribute__((visibility("default")))
#define OPERATION(name, ...)               \
  OLDER_EXPORT int16_t name(__VA_ARGS__) { \
    return 0;                              \
  }

OLDER_EXPORT int16_t Max_Device_Number(void) {
  return 2;
}
OLDER_EXPORT void* GetPictureBufferAddress(int16_t, int32_t) {
  return nullptr;
}
OPERATION(Initialize, int16_t)
OPERATION(Set_Image, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
          int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t)
OPERATION(Set_Color_System, int16_t, int16_t)
OPERATION(Set_Composite, int16_t)
OPERATION(Set_LDec, int16_t, int16_t, int16_t)
OPERATION(Set_Channel, int16_t, int16_t)
OPERATION(Get_Signal_Status, int16_t)
OPERATION(Read_Local_DWord, int16_t, int16_t, uint32_t*)
OPERATION(Write_Local_DWord, int16_t, int16_t, uint32_t)
OPERATION(Start_Grabber, int16_t)
OPERATION(Stop_Grabber, int16_t)
OPERATION(Data_Present, int16_t)
OPERATION(Get_Error, void)
OPERATION(Set_ColorBars, int16_t, int16_t)
OPERATION(Get_Brightness, int16_t)
OPERATION(Get_Contrast, int16_t)
OPERATION(Get_Sat_U, int16_t)
OPERATION(Get_Sat_V, int16_t)
OPERATION(Get_HUE, int16_t)
OPERATION(Set_Brightness, int16_t, int16_t)
OPERATION(Set_Contrast, int16_t, int16_t)
OPERATION(Set_Hue, int16_t, int16_t)
OPERATION(Set_Saturation, int16_t, int16_t, int16_t)
