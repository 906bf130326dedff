/*
 * Builds and alters JPEG byte streams for the tests with TurboJPEG. PatternJpeg fills a BGR image
 * from frame_pattern and passes it to Encode, which compresses at quality 90 with 4:2:2
 * subsampling. WithoutHuffmanTables and DamageScan rework an encoded stream. Decode gives the
 * reference pixels that decoded pictures are compared against. Encode and Decode each create and
 * destroy their own TurboJPEG handle, so no call shares state with another.
 */
#include "tests/boards/v4l2/jpeg_frames.h"

#include <turbojpeg.h>

#include <algorithm>
#include <stdexcept>

#include "tests/boards/v4l2/frame_pattern.h"

namespace jpeg_frames {

std::vector<uint8_t> Encode(const std::vector<uint8_t>& bgr, int width, int height) {
  tjhandle compressor = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long bytes = 0;
  // Rows are packed, so the pitch is width * 3 bytes.
  const int failed = tjCompress2(compressor, bgr.data(), width, width * 3, height, TJPF_BGR, &jpeg,
                                 &bytes, TJSAMP_422, 90, 0);
  std::vector<uint8_t> out;
  if (!failed) out.assign(jpeg, jpeg + bytes);
  // The output is freed before any throw, so a failed encode leaks nothing.
  tjFree(jpeg);
  tjDestroy(compressor);
  if (failed) throw std::runtime_error("TurboJPEG could not encode the frame");
  return out;
}

std::vector<uint8_t> WithoutHuffmanTables(const std::vector<uint8_t>& jpeg) {
  constexpr uint8_t kDefineHuffmanTable = 0xC4;
  constexpr uint8_t kStartOfScan = 0xDA;
  // The first two bytes are the start-of-image marker and are always kept.
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  size_t at = 2;
  // Segments up to the scan: each a marker and a length that counts itself.
  while (at + 4 <= jpeg.size() && jpeg[at + 1] != kStartOfScan) {
    // Big-endian length that excludes the two marker bytes: 0x00 0x1F gives 31, so the next
    // segment starts 33 bytes on.
    const size_t length = size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    if (jpeg[at + 1] != kDefineHuffmanTable)
      out.insert(out.end(), jpeg.begin() + static_cast<ptrdiff_t>(at),
                 jpeg.begin() + static_cast<ptrdiff_t>(at + 2 + length));
    at += 2 + length;
  }
  // Everything from the start-of-scan segment to the end is copied unchanged.
  out.insert(out.end(), jpeg.begin() + static_cast<ptrdiff_t>(at), jpeg.end());
  return out;
}

std::vector<uint8_t> PatternJpeg(int input, int width, int height) {
  std::vector<uint8_t> bgr(static_cast<size_t>(width * height * 3));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto pixel = frame_pattern::Bgr(input, y & 1, y >> 1, x);
      std::copy(pixel.begin(), pixel.end(), bgr.begin() + (y * width + x) * 3);
    }
  return Encode(bgr, width, height);
}

void DamageScan(std::vector<uint8_t>& jpeg) {
  // Fills the 40 bytes that start 60 before the end with 0xFF; the 0xC8 that follows makes the
  // last of them a marker.
  for (size_t b = jpeg.size() - 60; b < jpeg.size() - 20; ++b) jpeg[b] = 0xFF;
  jpeg[jpeg.size() - 20] = 0xC8;
}

std::vector<uint8_t> Decode(const std::vector<uint8_t>& jpeg, int width, int height, bool grey) {
  tjhandle decompressor = tjInitDecompress();
  const int bytesPerPixel = grey ? 1 : 3;
  // TurboJPEG scales the decode to fit width x height, so the buffer is sized for that size, not
  // the frame's.
  std::vector<uint8_t> out(static_cast<size_t>(width * height * bytesPerPixel));
  const int failed = tjDecompress2(decompressor, jpeg.data(), jpeg.size(), out.data(), width,
                                   width * bytesPerPixel, height, grey ? TJPF_GRAY : TJPF_BGR, 0);
  tjDestroy(decompressor);
  if (failed) throw std::runtime_error("TurboJPEG could not decode the frame");
  return out;
}

}  // namespace jpeg_frames
