#include "boards/stream/frame_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "abi/morvane_abi.h"
#include "boards/common/dib_rows.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace {

// The pixels a scaled line is rounded up to, and the bytes kept after the last line, for
// what libswscale writes beyond a line's end.
constexpr int kWidthAlign = 64;
constexpr size_t kTailBytes = 64;

// The full-range pixel formats libswscale calls deprecated: the same layout, with the
// range said separately. Every other format leaves `fullRange` as it is.
AVPixelFormat WithoutRange(AVPixelFormat format, bool& fullRange) {
  const bool ranged = fullRange;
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
      fullRange = ranged;
      return format;
  }
}

// libswscale's corrections in 16.16 fixed point: `value` over `unit`.
int Fixed(int value, int unit) {
  return static_cast<int>((int64_t{value} << 16) / unit);
}

// Sets how `context` turns YUV of `sourceRange` into its output: brightness, contrast and
// saturation as `adjustments` say, or none. Contrast and saturation are 1.0 at the
// decoder's defaults; the brightness register counts levels, as the simulated boards add
// it, and libswscale's brightness 1.0 is 256 levels.
void SetDetails(SwsContext* context, bool sourceFullRange, const VideoAdjustments* adjustments) {
  const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
  const int neutral = 1 << 16;
  sws_setColorspaceDetails(context, coefficients, sourceFullRange ? 1 : 0, coefficients, 1,
                           adjustments ? Fixed(adjustments->Brightness, 256) : 0,
                           adjustments ? Fixed(adjustments->Contrast, 216) : neutral,
                           adjustments ? Fixed(adjustments->SatU, 254) : neutral);
}

// Turns the colours of full-range chroma planes by the hue's angle, as a decoder's hue
// does: U and V rotate about grey, luma stays.
void TurnHue(const VideoAdjustments& adjustments, uint8_t* u, uint8_t* v, size_t count) {
  const double angle = adjustments.HueRadians();
  const auto cosine = static_cast<int>(std::lround(4096 * std::cos(angle)));
  const auto sine = static_cast<int>(std::lround(4096 * std::sin(angle)));
  for (size_t i = 0; i < count; ++i) {
    const int cb = u[i] - 128;
    const int cr = v[i] - 128;
    u[i] = static_cast<uint8_t>(std::clamp(((cb * cosine - cr * sine + 2048) >> 12) + 128, 0, 255));
    v[i] = static_cast<uint8_t>(std::clamp(((cb * sine + cr * cosine + 2048) >> 12) + 128, 0, 255));
  }
}

}  // namespace

FrameScaler::~FrameScaler() {
  sws_freeContext(context_);
  sws_freeContext(hueContext_);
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
  // libswscale's vector code writes whole blocks of pixels: a line of a width that is no
  // multiple of the block runs past its end (by 16 bytes for 360 pixels of BGR24), into the
  // next line or, for the last, past the buffer. Lines as long as av_frame_get_buffer makes
  // them, and a tail, hold what it writes.
  scaledStride_ =
      (scaledWidth_ + kWidthAlign - 1) / kWidthAlign * kWidthAlign * geometry.BytesPerPixel();
  scaled_.assign(static_cast<size_t>(scaledStride_) * scaledLines_ + kTailBytes, 0);
  yuv_.clear();
}

void FrameScaler::SetAdjustments(const VideoAdjustments& adjustments) {
  adjusted_ = adjusted_ && adjustments == adjustments_;
  adjustments_ = adjustments;
}

bool FrameScaler::TurnsHue() const {
  return geometry_.BytesPerPixel() == 3 && adjustments_.Hue != 0;
}

bool FrameScaler::Prepare(const AVFrame& frame) {
  Conversion conversion;
  conversion.Width = frame.width;
  conversion.Height = frame.height;
  conversion.FullRange = frame.color_range == AVCOL_RANGE_JPEG;
  conversion.Source = WithoutRange(static_cast<AVPixelFormat>(frame.format), conversion.FullRange);
  const bool turned = TurnsHue();
  // A turned hue needs the chroma on its own: the picture is scaled into full-range YUV,
  // turned, and converted to colour with the other adjustments after.
  conversion.Target = geometry_.BytesPerPixel() == 1 ? AV_PIX_FMT_GRAY8
                      : turned                       ? AV_PIX_FMT_YUV444P
                                                     : AV_PIX_FMT_BGR24;
  conversion.ScaledWidth = scaledWidth_;
  conversion.ScaledLines = scaledLines_;
  context_ = sws_getCachedContext(context_, frame.width, frame.height,
                                  static_cast<AVPixelFormat>(conversion.Source), scaledWidth_,
                                  scaledLines_, static_cast<AVPixelFormat>(conversion.Target),
                                  SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (turned)
    hueContext_ = sws_getCachedContext(hueContext_, scaledWidth_, scaledLines_, AV_PIX_FMT_YUV444P,
                                       scaledWidth_, scaledLines_, AV_PIX_FMT_BGR24, SWS_POINT,
                                       nullptr, nullptr, nullptr);
  if (!context_ || (turned && !hueContext_)) {
    // The next picture sets them up afresh.
    conversion_.reset();
    return false;
  }
  // A context made anew has libswscale's own colour details: they are set again whenever
  // the conversion or the adjustments change, whichever context libswscale kept.
  if (conversion_ != conversion || !adjusted_) {
    SetDetails(context_, conversion.FullRange, turned ? nullptr : &adjustments_);
    if (turned) SetDetails(hueContext_, true, &adjustments_);
    conversion_ = conversion;
    adjusted_ = true;
  }
  return true;
}

bool FrameScaler::Scale(const AVFrame& frame) {
  uint8_t* planes[4] = {scaled_.data(), nullptr, nullptr, nullptr};
  int strides[4] = {scaledStride_, 0, 0, 0};
  if (!TurnsHue())
    return sws_scale(context_, frame.data, frame.linesize, 0, frame.height, planes, strides) > 0;

  const int yuvStride = (scaledWidth_ + kWidthAlign - 1) / kWidthAlign * kWidthAlign;
  const size_t plane = static_cast<size_t>(yuvStride) * scaledLines_;
  yuv_.resize(3 * plane + kTailBytes);
  uint8_t* yuv[4] = {yuv_.data(), yuv_.data() + plane, yuv_.data() + 2 * plane, nullptr};
  const int yuvStrides[4] = {yuvStride, yuvStride, yuvStride, 0};
  if (sws_scale(context_, frame.data, frame.linesize, 0, frame.height, yuv, yuvStrides) <= 0)
    return false;
  TurnHue(adjustments_, yuv[1], yuv[2], plane);
  return sws_scale(hueContext_, yuv, yuvStrides, 0, scaledLines_, planes, strides) > 0;
}

bool FrameScaler::Write(const AVFrame& frame, uint8_t* buffer, size_t size) {
  if (scaledLines_ == 0 || frame.width <= 0 || frame.height <= 0 || !Prepare(frame) ||
      !Scale(frame))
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
