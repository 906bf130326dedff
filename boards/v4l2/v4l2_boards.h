#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "boards/common/driver_boards.h"
#include "boards/v4l2/v4l2_board.h"
#include "boards/v4l2/v4l2_config.h"
#include "boards/v4l2/video_device_system.h"
#include "driver/morvane_abi.h"

// The driver interface over V4L2 capture devices, with the driver's operation names.
// Grabbers 1..4 are the configured nodes, or the capture nodes found under /dev/video*;
// the devices are found, and opened, on first use. Errors are kept for Get_Error, which
// clears them.
class V4l2Boards final : public DriverBoards {
 public:
  V4l2Boards(VideoDeviceSystem& system, V4l2Config config, std::ostream& errors);

  int16_t Max_Device_Number() override;
  int16_t Initialize(int16_t grabber) override;
  uint8_t* GetPictureBufferAddress(int16_t grabber, int32_t size) override;
  int16_t Set_Image(int16_t grabber, const std::array<int16_t, 14>& fields, int16_t colorSystem,
                    int16_t fullFrame) override;
  int16_t Set_Color_System(int16_t grabber, int16_t code) override;
  int16_t Set_Composite(int16_t grabber) override;
  int16_t Set_LDec(int16_t grabber, int16_t on) override;
  int16_t Set_Channel(int16_t grabber, int16_t channel) override;
  int16_t Get_Signal_Status(int16_t grabber) override;
  int16_t Read_Local_DWord(int16_t grabber, int16_t offset, uint32_t* value) override;
  int16_t Write_Local_DWord(int16_t grabber, int16_t offset, uint32_t value) override;
  int16_t Start_Grabber(int16_t grabber) override;
  int16_t Stop_Grabber(int16_t grabber) override;
  int16_t Data_Present(int16_t grabber) override;
  int16_t Get_Error() override;
  int16_t Set_ColorBars(int16_t grabber, int16_t on) override;
  int16_t Get_Brightness(int16_t grabber) override;
  int16_t Get_Contrast(int16_t grabber) override;
  int16_t Get_Sat_U(int16_t grabber) override;
  int16_t Get_Sat_V(int16_t grabber) override;
  int16_t Get_HUE(int16_t grabber) override;
  int16_t Set_Brightness(int16_t grabber, int16_t value) override;
  int16_t Set_Contrast(int16_t grabber, int16_t value) override;
  int16_t Set_Hue(int16_t grabber, int16_t value) override;
  int16_t Set_Saturation(int16_t grabber, int16_t u, int16_t v) override;

 private:
  void FindBoards();
  // The board for a call, or null with the error set when the grabber does not exist.
  V4l2Board* Enter(int16_t grabber, int16_t missingCode = morvane::kCantFindGrabber);
  // Keeps `code` for Get_Error and answers the failure value when it is an error.
  int16_t Result(int16_t code);
  // Grabber 1's input type and luma filter are set before the program asks how many
  // boards there are. With none found they are taken and kept nowhere, so the program
  // goes on to find that there is no board instead of failing on its first call.
  bool TakesInputSettingWithoutBoard(int16_t grabber);

  VideoDeviceSystem& system_;
  V4l2Config config_;
  std::ostream& errors_;
  bool found_ = false;
  std::vector<std::unique_ptr<V4l2Board>> boards_;
  int16_t error_ = 0;
};
