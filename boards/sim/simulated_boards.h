#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "boards/common/driver_boards.h"
#include "boards/common/frame_writer.h"
#include "boards/common/image_geometry.h"
#include "boards/common/picture_buffers.h"
#include "boards/common/snow_source.h"
#include "boards/common/video_palette.h"
#include "boards/sim/channel_scene.h"
#include "boards/sim/sim_config.h"

// The simulated frame-grabber boards behind the driver's C interface, with the driver's
// operation names. Boards keep real video timing: a field lasts 20 ms (PAL, AUTO) or
// 1/59.94 s (NTSC), a capture is ready one field (two in full-frame mode) after the start,
// and the ready bit of local register 0 reads busy for the first field after a channel
// switch. Errors are kept for Get_Error, which clears them.
class SimulatedBoards final : public DriverBoards {
 public:
  // Microseconds on a clock that never goes back.
  using Clock = int64_t (*)();

  SimulatedBoards(SimConfig config, Clock clock);

  int16_t Max_Device_Number() override { return static_cast<int16_t>(config_.BoardCount); }
  int16_t Initialize(int16_t grabber) override;
  uint8_t* GetPictureBufferAddress(int16_t grabber, int32_t size) override;
  // `fields` holds the seven values of field 1, then those of field 2.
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
  // A fixed name per board: "simulated board 2".
  std::string DeviceName(int16_t grabber) override;
  // A full frame is woven with the top field first; a field mode has no field order.
  int16_t Get_Field_Order(int16_t grabber) override;

  // How a full frame's two fields are timed.
  enum class Scan {
    // As a camera: the second field one field time after the first.
    Camera,
    // Both at the first field's moment: the progressive picture that deinterlacing aims
    // at, for measuring it.
    Progressive,
  };

  // Delivers the board's picture whose first field is of the moment `micros` into its
  // buffer, as a finished capture does.
  void CaptureFrame(int16_t grabber, int64_t micros, Scan scan = Scan::Camera);

 private:
  struct Board {
    int Number = 0;
    int16_t Channel = 1;
    int16_t ColorSystem = 1;
    bool ColorBars = false;
    bool LumaLowPass = false;
    uint32_t Register0 = 0;
    int64_t BusyUntil = 0;
    int SignalReads = 0;
    bool Running = false;
    bool Captured = false;
    bool FullFrameCapture = false;
    int64_t StartedAt = 0;
    VideoAdjustments Adjustments;
    VideoPalette Palette;
    std::optional<ImageGeometry> Geometry;
    FrameWriter Writer;
    PictureBuffers Buffers;
    std::array<std::unique_ptr<ChannelScene>, SimConfig::kChannels> Scenes;
    std::array<ConvertedFrame, SimConfig::kChannels> SceneFrames;
    ConvertedFrame BarFrame;
    ConvertedSnow Snow;
  };

  // The board for a call of `operation`, or null with the error set: a configured
  // failure, or a grabber that does not exist.
  Board* Enter(SimOperation operation, int16_t grabber);
  // Grabber 1's input type and luma filter are set before the program asks how many
  // boards there are. With none fitted the driver takes them and keeps nothing, so the
  // program goes on to find that there is no board instead of failing on its first call.
  bool TakesInputSettingWithoutBoard(SimOperation operation, int16_t grabber) const;
  int64_t FieldMicros(const Board& board) const;
  int16_t Fail(int16_t code);
  void FinishCapture(Board& board);

  SimConfig config_;
  Clock clock_;
  int16_t error_ = 0;
  std::vector<std::unique_ptr<Board>> boards_;
  std::unique_ptr<SnowSource> snow_;
};
