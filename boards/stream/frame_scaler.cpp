#include "boards/stream/frame_scaler.h"

#include <algorithm>
#include <cstring>

#include "abi/morvane_abi.h"
#include "boards/common/dib_rows.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace {

// The full-range pixel formats libswscale calls deprecated: the same layout, with the
// range said separately.
AVPixelFormat WithoutRange(AVPixelFormat format, bool& fullRange) {
  fullRange = true;
  switch (format) {
    case AV_PIX_FMT_YUVJ420P:
      return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
      return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
      return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
      return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
      return AV_PIX_FMT_YUV411P;
    default:
      return format;
  }
}

// libswscale's corrections in 16.16 fixed point, 1.0 at the decoder's defaults.
int Fixed(int value, int neutral) {
  return static_cast<int>((int64_t{value} << 16) / neutral);
}

}  // namespace

FrameScaler::~FrameScaler() {
  sws_freeContext(context_);
}

void FrameScaler::SetGeometry(const ImageGeometry& geometry) {
  geometry_ = geometry;
  int width = 0, lines = 0;
  for (int f = 0; f < 2; ++f) {
    const ImageGeometry::Field& field = geometry.FieldAt(f);
    if (!field.Grabbed) continue;
    width = std::max(width, field.ResX);
    lines = std::max(lines, field.ResY);
  }
  scaledWidth_ = width;
  scaledLines_ = geometry.FullFrame() ? 2 * lines : lines;
  scaledStride_ = (scaledWidth_ * geometry.BytesPerPixel() + 31) / 32 * 32;
  scaled_.assign(static_cast<size_t>(scaledStride_) * scaledLines_, 0);
}

void FrameScaler::SetAdjustments(const VideoAdjustments& adjustments) {
  adjusted_ = adjusted_ && adjustments == adjustments_;
  adjustments_ = adjustments;
}

bool FrameScaler::Prepare(const AVFrame& frame) {
  bool fullRange = false;
  const AVPixelFormat source = WithoutRange(static_cast<AVPixelFormat>(frame.format), fullRange);
  fullRange = fullRange || frame.color_range == AVCOL_RANGE_JPEG;
  const AVPixelFormat target = geometry_.BytesPerPixel() == 1 ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_BGR24;
  SwsContext* context =
      sws_getCachedContext(context_, frame.width, frame.height, source, scaledWidth_, scaledLines_,
                           target, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!context) {
    context_ = nullptr;
    return false;
  }
  if (context != context_ || !adjusted_) {
    context_ = context;
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(context_, coefficients, fullRange ? 1 : 0, coefficients, 1,
                             Fixed(adjustments_.Brightness, 128), Fixed(adjustments_.Contrast, 216),
                             Fixed(adjustments_.SatU, 254));
    adjusted_ = true;
  }
  return true;
}

bool FrameScaler::Write(const AVFrame& frame, uint8_t* buffer, size_t size) {
  if (scaledLines_ == 0 || frame.width <= 0 || frame.height <= 0 || !Prepare(frame)) return false;
  uint8_t* planes[4] = {scaled_.data(), nullptr, nullptr, nullptr};
  int strides[4] = {scaledStride_, 0, 0, 0};
  if (sws_scale(context_, frame.data, frame.linesize, 0, frame.height, planes, strides) <= 0)
    return false;

  const int bytesPerPixel = geometry_.BytesPerPixel();
  const int rowBytes = geometry_.RowBytes();
  const DibRows rows(buffer, size, rowBytes, geometry_.Height());
  for (int y = 0; y < rows.Count(); ++y) {
    uint8_t* row = rows.TopRow(y);
    const auto [f, windowRow] = geometry_.Origin(y);
    const ImageGeometry::Field& field = geometry_.FieldAt(f);
    const int fieldLine = field.PosY + windowRow;
    const int line = geometry_.FullFrame() ? 2 * fieldLine + f : fieldLine;
    const int visible = std::clamp(field.ResX - field.PosX, 0, field.SizeX);
    int copied = 0;
    if (windowRow < field.SizeY && fieldLine < field.ResY && line < scaledLines_) {
      copied = visible * bytesPerPixel;
      std::memcpy(row,
                  scaled_.data() + static_cast<size_t>(line) * scaledStride_ +
                      static_cast<size_t>(field.PosX) * bytesPerPixel,
                  static_cast<size_t>(copied));
    }
    std::memset(row + copied, 0, static_cast<size_t>(rowBytes - copied));
  }
  return true;
}
