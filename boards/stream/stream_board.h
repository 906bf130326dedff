#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "boards/common/frame_writer.h"
#include "boards/common/image_geometry.h"
#include "boards/common/picture_buffers.h"
#include "boards/common/snow_source.h"
#include "boards/common/video_palette.h"
#include "boards/stream/frame_scaler.h"
#include "boards/stream/stream_reader.h"
#include "boards/stream/stream_sources_file.h"

struct AVFrame;

// One grabber over the network sources of its channels. It never waits for a source: a
// grab takes the newest picture the source's reader holds. A board's timing follows the
// video standard set, as a board's would: a channel switch keeps the ready bit busy for
// a field, and a picture is there a field (a frame for both fields) after
// Start_Grabber. Operations answer 0 or an error code of the driver interface.
class StreamBoard {
 public:
  using Clock = std::chrono::steady_clock;
  // A source has a signal while its newest picture is at most this old.
  static constexpr std::chrono::seconds kSignalAge{2};

  StreamBoard(int number, std::ostream& errors);
  ~StreamBoard();
  StreamBoard(const StreamBoard&) = delete;
  StreamBoard& operator=(const StreamBoard&) = delete;

  // The reader of channel `channel`, 1 to 9.
  void SetSource(int channel, std::unique_ptr<StreamReader> reader);
  const StreamReader* Source(int channel) const;

  // A source needs no preparing: every grabber answers at once.
  int16_t Initialize();
  uint8_t* GetPictureBufferAddress(int32_t size, int16_t& code);
  int16_t Set_Image(const std::array<int16_t, 14>& fields, int16_t colorSystem, int16_t fullFrame);
  int16_t Set_Color_System(int16_t code);
  int16_t Set_LDec(int16_t on);
  int16_t Set_Channel(int16_t channel);
  // Never fails: `code` is left as it is.
  int16_t Get_Signal_Status(int16_t& code);
  int16_t Read_Local_DWord(int16_t offset, uint32_t* value);
  int16_t Write_Local_DWord(int16_t offset, uint32_t value);
  int16_t Start_Grabber();
  int16_t Stop_Grabber();
  // Never fails: `code` is left as it is.
  int16_t Data_Present(int16_t& code);
  int16_t Set_ColorBars(int16_t on);
  const VideoAdjustments& Adjustments() const { return adjustments_; }
  int16_t Set_Brightness(int16_t value);
  int16_t Set_Contrast(int16_t value);
  int16_t Set_Hue(int16_t value);
  int16_t Set_Saturation(int16_t u, int16_t v);

 private:
  // Writes a line naming the grabber and the reason, and answers `code`.
  int16_t Report(int16_t code, const std::string& reason);
  StreamReader* Current() const;
  Clock::duration FieldTime() const;
  Clock::duration CaptureTime() const;
  // Puts the newest picture of the channel into the buffer, or snow when it has no
  // signal, or the colour bars when they are on.
  void Deliver();
  int16_t Adjusted();

  int number_;
  std::ostream& errors_;
  std::array<std::unique_ptr<StreamReader>, StreamSourcesFile::kChannels> sources_;
  int16_t channel_ = 1;
  int16_t colorSystem_;
  std::optional<ImageGeometry> geometry_;
  VideoAdjustments adjustments_;
  bool lumaLowPass_ = false;
  bool colorBars_ = false;
  uint32_t register0_ = 0;
  Clock::time_point busyUntil_{};
  Clock::time_point startedAt_{};
  bool running_ = false;
  bool delivered_ = false;
  PictureBuffers buffers_;

  FrameScaler scaler_;
  AVFrame* frame_;
  FrameWriter writer_;
  VideoPalette palette_;
  ConvertedFrame barFrame_;
  SnowSource snow_;
  ConvertedSnow convertedSnow_;
};
