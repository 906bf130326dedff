/*
 * Fills one grabber's output buffer, either from captured frames or with drawn snow and colour
 * bars. Configure picks the MJPEG decoder or the frame converter by pixel format, and Deliver
 * routes each frame to the chosen one. MJPEG refusals are counted and timed against the last good
 * decode, so Undecodable can report a stream that has decoded nothing for a second.
 */
#include "boards/v4l2/picture_delivery.h"

#include <span>

#include "boards/common/color_bar_source.h"

namespace {

// How long a device may deliver only frames that do not decode before its input counts
// as without signal.
constexpr int64_t kUndecodableMicros = 1'000'000;

}  // namespace

bool PictureDelivery::Configure(const CaptureFormat& format, const ImageGeometry& geometry) {
  const bool mjpeg = format.PixelFormat == V4L2_PIX_FMT_MJPEG;
  const bool configured =
      mjpeg ? mjpeg_.Configure(format, geometry) : converter_.Configure(format, geometry);
  // The path switches only on success, so a failed Configure leaves the last stream's path in use.
  if (configured) mjpegStream_ = mjpeg;
  return configured;
}

void PictureDelivery::StreamStarted(int64_t now) {
  // The stream's start counts as a decode, so the one-second wait runs from the start.
  decodedAt_ = now;
  refusedSinceDecoded_ = false;
}

bool PictureDelivery::Deliver(const CaptureDevice::Frame& frame, uint8_t* buffer, size_t size) {
  if (!mjpegStream_) {
    converter_.Convert(std::span(frame.Planes.data(), static_cast<size_t>(frame.PlaneCount)),
                       buffer, size);
    return true;
  }
  if (mjpeg_.Decode(frame.Data, frame.Bytes, buffer, size)) {
    decodedAt_ = clock_();
    refusedSinceDecoded_ = false;
    return true;
  }
  // The buffer is not touched, so the last good picture stays.
  ++refusedFrames_;
  refusedSinceDecoded_ = true;
  return false;
}

bool PictureDelivery::Undecodable() const {
  // For example, a last decode at 5'000'000 and refusals since then make it true once the clock
  // reads 6'000'000.
  return mjpegStream_ && refusedSinceDecoded_ && clock_() - decodedAt_ >= kUndecodableMicros;
}

void PictureDelivery::DrawBars(int lines, const VideoAdjustments& adjustments, bool lumaLowPass,
                               uint8_t* buffer, size_t size) {
  // Built on first use and shared by every instance.
  static const ColorBarSource kBars576(576);
  static const ColorBarSource kBars480(480);
  palette_.Adjust(adjustments);
  // Exactly 480 lines takes the 480-line bars; any other count takes the 576-line ones.
  writer_.Write(lines == 480 ? kBars480 : kBars576, palette_, lumaLowPass, barFrame_, buffer, size);
}

void PictureDelivery::DrawSnow(int lines, const VideoAdjustments& adjustments, bool lumaLowPass,
                               uint8_t* buffer, size_t size) {
  palette_.Adjust(adjustments);
  // Created on the first snow picture and kept for the following frames.
  if (!snow_) snow_ = std::make_unique<SnowSource>();
  snow_->NextFrame(lines);
  writer_.WriteSnow(*snow_, palette_, lumaLowPass, convertedSnow_, buffer, size);
}
