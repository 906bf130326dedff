/*
 * Decodes MJPEG frames into the picture through TurboJPEG. Configure picks the smallest scale of
 * at most one half that still covers the lines the picture needs. It then decides the decode path:
 * straight into the buffer, or into a scratch frame that a FrameConverter delivers as an
 * uncompressed BGR24 or GREY frame. Decode rejects frames that lack the JPEG start and end markers
 * or whose header size differs from the stream's, then takes the chosen path.
 */
#include "boards/v4l2/mjpeg_decoder.h"

#include <linux/videodev2.h>
#include <turbojpeg.h>

#include <algorithm>
#include <utility>

// Owns the decompressor handle; it is null if initialisation fails, and Configure then refuses.
struct MjpegDecoder::Handle {
  tjhandle Decompressor = tjInitDecompress();
  ~Handle() {
    if (Decompressor) tjDestroy(Decompressor);
  }
};

namespace {

constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kEndOfImage = 0xD9;

// The columns and lines of the frame the picture needs: both fields' lines, even in a
// one-field picture, which takes every other line of a progressive frame.
std::pair<int, int> NeededSize(const ImageGeometry& geometry) {
  int columns = 0, lines = 0;
  for (int f = 0; f < 2; ++f) {
    const ImageGeometry::Field& field = geometry.FieldAt(f);
    if (!field.Grabbed) continue;
    columns = std::max(columns, field.ResX);
    // Twice the field's lines: ResY 288 needs 576 frame lines.
    lines = std::max(lines, 2 * field.ResY);
  }
  return {columns, lines};
}

// Both fields whole, unwindowed and of the same size, interleaved into one frame.
bool WholeFrame(const ImageGeometry& geometry) {
  if (!geometry.FullFrame()) return false;
  const ImageGeometry::Field& first = geometry.FieldAt(0);
  for (int f = 0; f < 2; ++f) {
    const ImageGeometry::Field& field = geometry.FieldAt(f);
    if (!field.Grabbed || field.PosX != 0 || field.PosY != 0 || field.SizeX != field.ResX ||
        field.SizeY != field.ResY || field.ResX != first.ResX || field.ResY != first.ResY)
      return false;
  }
  return true;
}

}  // namespace

MjpegDecoder::MjpegDecoder() : handle_(std::make_unique<Handle>()) {}

MjpegDecoder::~MjpegDecoder() = default;

bool MjpegDecoder::Configure(const CaptureFormat& format, const ImageGeometry& geometry) {
  if (!handle_->Decompressor || format.PixelFormat != V4L2_PIX_FMT_MJPEG || format.Width <= 0 ||
      format.Height <= 0)
    return false;
  format_ = format;
  geometry_ = geometry;
  const bool grey = geometry.BytesPerPixel() == 1;
  pixelFormat_ = grey ? TJPF_GRAY : TJPF_BGR;

  // The smallest frame scaled by half or less that still covers the picture.
  decodedWidth_ = format.Width;
  decodedHeight_ = format.Height;
  int count = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&count);
  const auto [columns, lines] = NeededSize(geometry);
  for (int i = 0; factors && i < count; ++i) {
    const tjscalingfactor factor = factors[i];
    // Skips factors above one half, such as 3/4; 1/2 itself passes, since 2 is not more than 2.
    if (2 * factor.num > factor.denom) continue;
    const int width = TJSCALED(format.Width, factor);
    const int height = TJSCALED(format.Height, factor);
    // Example: a 1920x1080 frame for a picture needing 640 columns and 480 lines. At 1/2 it
    // decodes to 960x540, which covers the picture; at 1/4 it decodes to 480x270, which does not.
    if (width >= columns && height >= lines && width * height < decodedWidth_ * decodedHeight_) {
      decodedWidth_ = width;
      decodedHeight_ = height;
    }
  }

  // Straight only when the decoded frame is the picture exactly, with no windows, offsets or field
  // differences.
  straight_ = WholeFrame(geometry) && decodedWidth_ == geometry.Width() &&
              decodedHeight_ == geometry.Height();
  if (straight_) {
    scratch_.clear();
    return true;
  }
  const int bytesPerPixel = grey ? 1 : 3;
  scratchPitch_ = decodedWidth_ * bytesPerPixel;
  scratch_.assign(static_cast<size_t>(scratchPitch_) * static_cast<size_t>(decodedHeight_), 0);
  // Describes the scratch frame as progressive and tightly packed, so the converter reads it as an
  // uncompressed frame.
  const CaptureFormat decoded{grey ? uint32_t{V4L2_PIX_FMT_GREY} : uint32_t{V4L2_PIX_FMT_BGR24},
                              decodedWidth_,
                              decodedHeight_,
                              scratchPitch_,
                              scratch_.size(),
                              V4L2_FIELD_NONE};
  return converter_.Configure(decoded, geometry);
}

size_t MjpegDecoder::ImageBytes(const uint8_t* frame, size_t frameBytes) {
  // The image must begin with the FF D8 start-of-image marker.
  if (!frame || frameBytes < 4 || frame[0] != kMarker || frame[1] != kStartOfImage) return 0;
  size_t end = frameBytes;
  while (end > 2 && frame[end - 1] == 0) --end;
  if (end < 4 || frame[end - 2] != kMarker || frame[end - 1] != kEndOfImage) return 0;
  return end;
}

bool MjpegDecoder::DecodeInto(const uint8_t* image, size_t bytes, uint8_t* out, int pitch) {
  return tjDecompress2(handle_->Decompressor, image, static_cast<unsigned long>(bytes), out,
                       decodedWidth_, pitch, decodedHeight_, pixelFormat_,
                       (straight_ ? TJFLAG_BOTTOMUP : 0) | TJFLAG_STOPONWARNING) == 0;
}

bool MjpegDecoder::Decode(const uint8_t* frame, size_t frameBytes, uint8_t* buffer, size_t size) {
  const size_t bytes = ImageBytes(frame, frameBytes);
  if (bytes == 0) return false;
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  // The header's size must match the stream's format, since the scale and the tables were worked
  // out for it.
  if (tjDecompressHeader3(handle_->Decompressor, frame, static_cast<unsigned long>(bytes), &width,
                          &height, &subsampling, &colorspace) != 0 ||
      width != format_.Width || height != format_.Height)
    return false;
  const int rowBytes = geometry_.RowBytes();
  const DibRows rows(buffer, size, rowBytes, geometry_.Height());
  if (straight_ && rows.Count() == geometry_.Height())
    return DecodeInto(frame, bytes, buffer, rowBytes);
  if (straight_) {
    // A buffer too small for the whole picture takes the rows that fit, through a frame
    // of its own.
    std::vector<uint8_t> whole(static_cast<size_t>(rowBytes) * geometry_.Height());
    if (!DecodeInto(frame, bytes, whole.data(), rowBytes)) return false;
    // The rows are bottom-up, so skipping the first Height minus Count rows drops the picture's
    // lowest rows. Example: height 480 with 400 rows fitting skips 80 rows, and the buffer gets
    // the top 400.
    const size_t skipped = static_cast<size_t>(geometry_.Height() - rows.Count()) * rowBytes;
    std::copy(whole.begin() + static_cast<ptrdiff_t>(skipped), whole.end(), buffer);
    return true;
  }
  // The scratch frame is decoded top-down at its own pitch, then converted row by row into the
  // buffer.
  if (!DecodeInto(frame, bytes, scratch_.data(), scratchPitch_)) return false;
  converter_.Convert(scratch_.data(), scratch_.size(), buffer, size);
  return true;
}
