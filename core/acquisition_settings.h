#pragma once

#include <cstdint>

#include "abi/morvane_abi.h"
#include "core/deinterlace_method.h"

// The driver's pixel formats, colour systems and frame-ready values.
using morvane::kAUTO;
using morvane::kFieldReady;
using morvane::kFrameReady;
using morvane::kGrey8;
using morvane::kNTSC_M;
using morvane::kPAL_BDGHI;
using morvane::kRgb24;

// One video field as the driver receives it, members in the order they are sent.
// Geometry is kept as double: full-frame heights are exact halves (287.5) and typed
// fractions can reach here; consumers convert with RoundHalfEven.
struct FieldGeometry {
  double PosX = 0;
  double PosY = 0;
  double SizeX = 0;
  double SizeY = 0;
  double ResX = 0;
  double ResY = 0;
  int16_t PixelFormat = 0;

  bool operator==(const FieldGeometry&) const = default;
};

// How every grabber digitises video and how the delivered picture is laid out.
struct AcquisitionSettings {
  FieldGeometry Field1;
  FieldGeometry Field2;
  // PAL until the operator chooses otherwise.
  int16_t ColorSystem = kPAL_BDGHI;
  int16_t FullFrame = 0;
  double ImageWidth = 0;
  double ImageHeight = 0;
  int16_t BitsPerPixel = 0;
  // The Data_Present result that tells the frame wait a picture is ready.
  int16_t ReadyStatus1 = 0;
  // The second ready value a commit works out (14 in the field modes, 12 in full frame);
  // kept for completeness, the frame wait compares with ReadyStatus1 only.
  int16_t ReadyStatus2 = 0;
  // How the live windows show a full frame; the recordings keep it woven.
  DeinterlaceMethod Deinterlace = DeinterlaceMethod::MotionAdaptive;
  // "Motion sensitivity", 1 to 100: how much of a live window's picture must move for it
  // to show motion (MotionDetector::RequiredCells). The Recording options keep it
  // (RecordingOptions::MotionSensitivity); the application copies it here at the start and
  // on their OK, and the live loop hands it to the detectors.
  int MotionSensitivity = 50;

  bool operator==(const AcquisitionSettings&) const = default;
};
