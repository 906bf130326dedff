#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "boards/common/image_geometry.h"
#include "boards/v4l2/capture_format.h"
#include "boards/v4l2/frame_converter.h"

// Decodes the JPEG frames of an MJPEG stream into a picture buffer as the geometry asks,
// through TurboJPEG: grey pictures from the luma alone, colour ones as blue-green-red.
// Where the picture is at most half the frame across and down, the decoder scales down
// while decoding. A picture that takes the decoded frame whole is decoded straight into
// the buffer, bottom-up at its row pitch; any other (windows, fields, other sizes) is
// decoded into a frame of its own and taken from there as from an uncompressed one.
// Frames without Huffman tables decode with the standard tables.
class MjpegDecoder {
 public:
  MjpegDecoder();
  ~MjpegDecoder();
  MjpegDecoder(const MjpegDecoder&) = delete;
  MjpegDecoder& operator=(const MjpegDecoder&) = delete;

  // Once per stream; false when the picture cannot be taken from frames of this size.
  bool Configure(const CaptureFormat& format, const ImageGeometry& geometry);

  // False, and the buffer left as it was, when the frame is no whole JPEG image of the
  // stream's size: cut short, corrupt, or of another size. Where TurboJPEG meets damage
  // only while decoding straight into the buffer, the false comes after part of the
  // buffer has been written.
  bool Decode(const uint8_t* frame, size_t frameBytes, uint8_t* buffer, size_t size);

  // The decoded frame's size: the stream's, or scaled down by TurboJPEG.
  int DecodedWidth() const { return decodedWidth_; }
  int DecodedHeight() const { return decodedHeight_; }

 private:
  struct Handle;
  // The frame's bytes without the padding some devices add after the image, when they end
  // with the end-of-image marker; zero when they do not.
  static size_t ImageBytes(const uint8_t* frame, size_t frameBytes);
  bool DecodeInto(const uint8_t* image, size_t bytes, uint8_t* out, int pitch);

  std::unique_ptr<Handle> handle_;
  CaptureFormat format_;
  ImageGeometry geometry_;
  int decodedWidth_ = 0;
  int decodedHeight_ = 0;
  int pixelFormat_ = 0;
  bool straight_ = false;
  // The decoded frame, and its conversion into the picture, where it is not straight.
  std::vector<uint8_t> scratch_;
  int scratchPitch_ = 0;
  FrameConverter converter_;
};
