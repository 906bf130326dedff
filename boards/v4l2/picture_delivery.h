#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "boards/common/frame_writer.h"
#include "boards/common/image_geometry.h"
#include "boards/common/snow_source.h"
#include "boards/common/video_palette.h"
#include "boards/v4l2/capture_device.h"
#include "boards/v4l2/capture_format.h"
#include "boards/v4l2/frame_converter.h"
#include "boards/v4l2/mjpeg_decoder.h"

// Puts one grabber's picture into the program's buffer: a captured frame converted, or
// decoded where the stream is MJPEG, or a picture the library draws itself (snow, colour
// bars). Counts the MJPEG frames that do not decode, and tells when a stream has brought
// nothing decodable for a second.
class PictureDelivery {
 public:
  // Microseconds on the clock the device's frames are taken by.
  using Clock = std::function<int64_t()>;

  explicit PictureDelivery(Clock clock) : clock_(std::move(clock)) {}

  // The picture the library draws: once per geometry.
  void SetGeometry(const ImageGeometry& geometry) { writer_.SetGeometry(geometry); }
  // Prepares for frames of `format` into pictures of `geometry`; false when the library
  // cannot take the picture from them, and the stream's last format stays.
  bool Configure(const CaptureFormat& format, const ImageGeometry& geometry);
  // A stream started at `now`: no frame of it refused yet.
  void StreamStarted(int64_t now);

  // Converts or decodes `frame` into the buffer. False for an MJPEG frame that does not
  // decode: it is skipped and counted, and the picture of the last good one stays.
  bool Deliver(const CaptureDevice::Frame& frame, uint8_t* buffer, size_t size);
  // The MJPEG frames skipped so far.
  int64_t SkippedFrames() const { return refusedFrames_; }
  // An MJPEG stream whose frames have not decoded for a second since the last one that
  // did (or since it started).
  bool Undecodable() const;

  void DrawBars(int lines, const VideoAdjustments& adjustments, bool lumaLowPass, uint8_t* buffer,
                size_t size);
  void DrawSnow(int lines, const VideoAdjustments& adjustments, bool lumaLowPass, uint8_t* buffer,
                size_t size);

 private:
  Clock clock_;
  bool mjpegStream_ = false;
  FrameConverter converter_;
  MjpegDecoder mjpeg_;
  int64_t decodedAt_ = 0;
  bool refusedSinceDecoded_ = false;
  int64_t refusedFrames_ = 0;

  FrameWriter writer_;
  VideoPalette palette_;
  ConvertedFrame barFrame_;
  std::unique_ptr<SnowSource> snow_;
  ConvertedSnow convertedSnow_;
};
