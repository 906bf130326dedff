#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "acquisition/live_window_port.h"
#include "display/deinterlacer.h"
#include "display/motion_detector.h"

// One grabber's part in a live display, as live start hands it to the live loop.
struct LiveBoard {
  // 0: takes no part; 1 or 2 live windows.
  int16_t WindowCount = 0;
  uint8_t* PictureBuffer = nullptr;
  int16_t Channel1 = 0;
  // 0 when the grabber has one window only.
  int16_t Channel2 = 0;
  std::shared_ptr<LiveWindowPort> LiveWindow1;
  std::shared_ptr<LiveWindowPort> LiveWindow2;
  // What each window shows of a full frame, when it deinterlaces: its own picture and,
  // for motion, its own previous frame.
  std::shared_ptr<Deinterlacer> Deinterlacer1;
  std::shared_ptr<Deinterlacer> Deinterlacer2;
  // Each window's motion detection, on the frame as grabbed; none detects nothing.
  std::shared_ptr<MotionDetector> MotionDetector1 = nullptr;
  std::shared_ptr<MotionDetector> MotionDetector2 = nullptr;
};

// What live start hands the live loop: the boards in the order they are served
// (grabber 4, 3, 2, 1) and the operator's delay before every grab.
struct LiveSelection {
  static constexpr int16_t kServeOrder[4] = {4, 3, 2, 1};

  std::array<LiveBoard, 4> Boards;  // Boards[i] belongs to grabber kServeOrder[i]
  int16_t LiveDelay = 0;            // milliseconds, 0 to 32767

  LiveBoard& ForGrabber(int16_t grabber) { return Boards[static_cast<size_t>(4 - grabber)]; }
  const LiveBoard& ForGrabber(int16_t grabber) const {
    return Boards[static_cast<size_t>(4 - grabber)];
  }
};
