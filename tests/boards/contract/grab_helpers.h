#pragma once

// Loading a driver library through the program's own binding and grabbing pictures from
// its boards as the live loop does.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "abi/morvane_abi.h"
#include "driver/library_driver.h"

namespace board_test {

using morvane::kFieldReady;
using morvane::kFrameReady;
using morvane::kGrey8;
using morvane::kNTSC_M;
using morvane::kPAL_BDGHI;
using morvane::kRgb24;

inline std::unique_ptr<LibraryDriver> LoadDriver(const std::string& path) {
  std::string error;
  auto driver = LibraryDriver::LoadFrom(path, &error);
  EXPECT_NE(driver, nullptr) << error;
  return driver;
}

inline std::unique_ptr<LibraryDriver> LoadSimulatedBoards() {
  return LoadDriver(MORVANE_LIBRARY_PATH);
}

// Puts the boards back to their start settings: the library stays loaded between the
// tests of one process, and so does what a test set.
inline void ResetBoards(GrabberDriver& driver) {
  for (int16_t grabber = 1; grabber <= driver.Max_Device_Number(); ++grabber) {
    driver.Set_ColorBars(grabber, 0);
    driver.Set_LDec(grabber, 0, 0);
    driver.Set_Brightness(grabber, 0);
    driver.Set_Contrast(grabber, 216);
    driver.Set_Saturation(grabber, 254, 214);
    driver.Set_Hue(grabber, 0);
    driver.Set_Color_System(grabber, kPAL_BDGHI);
  }
  driver.Get_Error();
}

// One field's seven Set_Image values.
struct FieldValues {
  int16_t PosX = 0, PosY = 0, SizeX = 0, SizeY = 0, ResX = 0, ResY = 0, PixelFormat = kGrey8;
};

inline FieldValues Window(int16_t sizeX, int16_t sizeY, int16_t resX, int16_t resY,
                          int16_t pixelFormat) {
  return {0, 0, sizeX, sizeY, resX, resY, pixelFormat};
}
// The unused field as the program sends it in the field modes: six zeros.
inline FieldValues Unused(int16_t pixelFormat) {
  return {0, 0, 0, 0, 0, 0, pixelFormat};
}

inline int16_t SetImage(GrabberDriver& driver, int16_t grabber, FieldValues f1, FieldValues f2,
                        int16_t colorSystem = kPAL_BDGHI, int16_t fullFrame = 0) {
  return driver.Set_Image(grabber, f1.PosX, f1.PosY, f1.SizeX, f1.SizeY, f1.ResX, f1.ResY,
                          f1.PixelFormat, f2.PosX, f2.PosY, f2.SizeX, f2.SizeY, f2.ResX, f2.ResY,
                          f2.PixelFormat, colorSystem, fullFrame, 1);
}

// A delivered picture in the buffer's own layout: rows bottom-up, padded to 4 bytes.
struct Picture {
  int Width = 0;
  int Height = 0;
  int BytesPerPixel = 1;
  std::vector<uint8_t> Bytes;

  int RowBytes() const { return (Width * BytesPerPixel + 3) / 4 * 4; }
  // Row `y` counted from the top of the picture, as a viewer sees it.
  const uint8_t* TopRow(int y) const {
    return Bytes.data() + static_cast<size_t>(Height - 1 - y) * RowBytes();
  }
  // Blue, green, red (or grey three times) of the pixel at (x, y) from the top left.
  std::array<int, 3> Bgr(int x, int y) const {
    const uint8_t* p = TopRow(y) + x * BytesPerPixel;
    if (BytesPerPixel == 1) return {p[0], p[0], p[0]};
    return {p[0], p[1], p[2]};
  }
  double MeanLevel() const {
    double sum = 0;
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width * BytesPerPixel; ++x) sum += TopRow(y)[x];
    return sum / (static_cast<double>(Width) * Height * BytesPerPixel);
  }
};

// Starts the grabber, polls Data_Present every 2 ms until it reports `ready` (1 s at
// most), copies the picture and stops the grabber.
inline Picture Grab(GrabberDriver& driver, int16_t grabber, int width, int height,
                    int bytesPerPixel, int16_t ready = kFieldReady) {
  Picture picture{width, height, bytesPerPixel, {}};
  const size_t size = static_cast<size_t>(picture.RowBytes()) * height;
  uint8_t* buffer = driver.GetPictureBufferAddress(grabber, static_cast<int32_t>(size));
  EXPECT_NE(buffer, nullptr);
  if (!buffer) return picture;
  driver.Start_Grabber(grabber);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (driver.Data_Present(grabber) != ready && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(driver.Data_Present(grabber), ready);
  picture.Bytes.assign(buffer, buffer + size);
  driver.Stop_Grabber(grabber);
  return picture;
}

}  // namespace board_test
