#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "boards/common/grabber_boards.h"
#include "boards/v4l2/v4l2_board.h"
#include "boards/v4l2/v4l2_config.h"
#include "boards/v4l2/video_device_system.h"

// The driver interface over V4L2 capture devices. Grabbers 1..4 are the configured nodes,
// or the capture nodes found under /dev/video*; the devices are found, and opened, on
// first use.
class V4l2Boards final : public GrabberBoards<V4l2Board> {
 public:
  V4l2Boards(VideoDeviceSystem& system, V4l2Config config, std::ostream& errors);

  // The stable name of the grabber's node as it was found, else the node itself.
  std::string DeviceName(int16_t grabber) override;
  int16_t Get_Device_Lost(int16_t grabber) override;
  int16_t Get_Field_Order(int16_t grabber) override;

 private:
  int Count() override;
  V4l2Board& Grabber(int grabber) override;
  void ReportMissing(int16_t grabber) override;
  void FindBoards();

  VideoDeviceSystem& system_;
  V4l2Config config_;
  std::ostream& errors_;
  bool found_ = false;
  std::vector<std::unique_ptr<V4l2Board>> boards_;
};
