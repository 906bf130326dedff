#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The driver operations that take a grabber number: the ones a configured failure can
// be attached to.
enum class SimOperation : uint8_t {
  Initialize,
  GetPictureBufferAddress,
  Set_Image,
  Set_Color_System,
  Set_Composite,
  Set_LDec,
  Set_Channel,
  Get_Signal_Status,
  Read_Local_DWord,
  Write_Local_DWord,
  Start_Grabber,
  Stop_Grabber,
  Data_Present,
  Set_ColorBars,
  Get_Brightness,
  Get_Contrast,
  Get_Sat_U,
  Get_Sat_V,
  Get_HUE,
  Set_Brightness,
  Set_Contrast,
  Set_Hue,
  Set_Saturation,
};

// The operation exported under `name`, or nothing when no such operation takes a grabber.
std::optional<SimOperation> SimOperationNamed(std::string_view name);
