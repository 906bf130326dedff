#pragma once

#include <cstdint>
#include <vector>

// JPEG frames for the fake devices and the tests, made and decoded by TurboJPEG.
namespace jpeg_frames {

// A colour JPEG of `bgr` (top-down, `width` x `height`, 4:2:2 as webcams send).
std::vector<uint8_t> Encode(const std::vector<uint8_t>& bgr, int width, int height);

// The same JPEG without its Huffman tables, as many webcams send MJPEG frames.
std::vector<uint8_t> WithoutHuffmanTables(const std::vector<uint8_t>& jpeg);

// The JPEG image of the fake devices' frame pattern of `input`: a progressive frame whose
// even and odd lines are those of the two fields.
std::vector<uint8_t> PatternJpeg(int input, int width, int height);

// Turns bytes of the scan near its end into a marker the decoder meets early.
void DamageScan(std::vector<uint8_t>& jpeg);

// TurboJPEG's own decode, top-down with rows of `width` pixels, scaled to `width` x
// `height`; 1 byte a pixel for grey, 3 for blue-green-red.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& jpeg, int width, int height, bool grey);

}  // namespace jpeg_frames
