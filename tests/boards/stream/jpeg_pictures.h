#pragma once

#include <string>
#include <vector>

// Small grey JPEG pictures, as an MJPEG camera sends them, made with FFmpeg's encoder.
std::vector<std::string> JpegPictures(int count, int width = 64, int height = 48);
// `jpeg` with its coded picture replaced by bits no decoder reads: its markers stay, so
// that it is still found as a picture, and fails to decode.
std::string Damaged(std::string jpeg);
