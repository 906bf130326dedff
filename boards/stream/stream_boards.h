#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "boards/common/driver_boards.h"
#include "boards/stream/stream_board.h"
#include "boards/stream/stream_reader.h"
#include "boards/stream/stream_sources_file.h"
#include "driver/morvane_abi.h"

// The driver interface over network cameras and files, with the driver's operation names.
// The grabbers are 1 up to the highest the sources name; every source starts reading when
// the boards are made and keeps reading until they go. Errors are kept for Get_Error, which
// clears them.
class StreamBoards final : public DriverBoards {
 public:
  StreamBoards(const std::vector<StreamSourcesFile::Source>& sources,
               StreamReader::Settings settings, std::ostream& trace, std::ostream& errors);

  // Whether every local file among the sources has delivered its first picture.
  bool FilesHavePictures() const;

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
  // The board for a call, or null with the error set when the grabber does not exist.
  StreamBoard* Enter(int16_t grabber, int16_t missingCode = morvane::kCantFindGrabber);
  // Keeps `code` for Get_Error and answers the failure value when it is an error.
  int16_t Result(int16_t code);
  template <typename Change>
  int16_t Adjust(int16_t grabber, Change change);

  std::ostream& errors_;
  std::vector<std::unique_ptr<StreamBoard>> boards_;
  int16_t error_ = 0;
};
