#pragma once

#include <cstdint>
#include <string>

#include "core/deinterlace_method.h"

// What the Image options dialog remembers from its last OK for its next opening. It lives
// as long as the program; an empty text reads as 0, and every other member starts at 0 or
// false, so a dialog that was only ever cancelled restores its own unchecked state.
struct ImageOptionsMemory {
  std::string ResXText;
  std::string ResYText;
  std::string SizeXText;
  std::string SizeYText;
  std::string PosXText;
  std::string PosYText;
  int16_t CenterValue = 0;
  int16_t ImageWindowValue = 0;
  int16_t LumaValue = 0;
  bool FreeDefinedChosen = false;
  bool Field1Chosen = false;
  bool FullFrameChosen = false;
  bool MonochromeChosen = false;
  // The list's own first choice.
  DeinterlaceMethod Deinterlace = DeinterlaceMethod::MotionAdaptive;
  // Openings of the dialog; only the opening writes it.
  int LoadCount = 0;

  bool operator==(const ImageOptionsMemory&) const = default;
};
