#pragma once

#include <chrono>
#include <string>

#include "acquisition/live_window_port.h"

// A live window without a window: counts the frames painted onto its screen and those of
// them that show a picture (more than one level of grey or colour in the buffer), so a
// console run can tell that pictures arrived.
class CountingLiveWindow : public LiveWindowPort {
 public:
  explicit CountingLiveWindow(std::string caption) : caption_(std::move(caption)) {}

  bool IsOpen() const override { return true; }
  int PaintFrame(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                 int height) override;
  int KeepFrame(const DisplayBitmapInfo&, const uint8_t* bits, int width, int height) override {
    return bits && width > 0 ? height : 0;
  }

  const std::string& Caption() const { return caption_; }
  int Frames() const { return frames_; }
  int Pictures() const { return pictures_; }
  // Frames a second from the second frame painted to the last: the rate the live loop
  // keeps once every board of it streams, without the live start and the first pass,
  // which starts the streams; 0 before three frames.
  double FramesPerSecond() const;

 private:
  std::string caption_;
  int frames_ = 0;
  int pictures_ = 0;
  std::chrono::steady_clock::time_point second_;
  std::chrono::steady_clock::time_point last_;
};
