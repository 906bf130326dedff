/*
 * Maps an operation's exported name to its SimOperation by scanning a fixed table, and answers
 * nothing for a name it does not know. ParseFailures uses it for the operation part of each
 * failure entry.
 */
#include "boards/sim/sim_operation.h"

#include <array>
#include <utility>

std::optional<SimOperation> SimOperationNamed(std::string_view name) {
  using enum SimOperation;
  // The table holds one entry per enumerator, 23 in all. Matching is exact string_view equality,
  // so it is case-sensitive: "set_image" is not found.
  static constexpr std::array<std::pair<std::string_view, SimOperation>, 23> kNames{{
      {"Initialize", Initialize},
      {"GetPictureBufferAddress", GetPictureBufferAddress},
      {"Set_Image", Set_Image},
      {"Set_Color_System", Set_Color_System},
      {"Set_Composite", Set_Composite},
      {"Set_LDec", Set_LDec},
      {"Set_Channel", Set_Channel},
      {"Get_Signal_Status", Get_Signal_Status},
      {"Read_Local_DWord", Read_Local_DWord},
      {"Write_Local_DWord", Write_Local_DWord},
      {"Start_Grabber", Start_Grabber},
      {"Stop_Grabber", Stop_Grabber},
      {"Data_Present", Data_Present},
      {"Set_ColorBars", Set_ColorBars},
      {"Get_Brightness", Get_Brightness},
      {"Get_Contrast", Get_Contrast},
      {"Get_Sat_U", Get_Sat_U},
      {"Get_Sat_V", Get_Sat_V},
      {"Get_HUE", Get_HUE},
      {"Set_Brightness", Set_Brightness},
      {"Set_Contrast", Set_Contrast},
      {"Set_Hue", Set_Hue},
      {"Set_Saturation", Set_Saturation},
  }};
  for (const auto& [known, operation] : kNames)
    if (known == name) return operation;
  return std::nullopt;
}
