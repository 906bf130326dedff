#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// A picture buffer in the DIB layout: rows bottom-up, each padded to a multiple of 4
// bytes. Only the rows that fit wholly within the buffer's size are written; when fewer
// fit than the picture has, the picture's bottom rows are the ones left out, so nothing
// lands past the size asked.
class DibRows {
 public:
  static constexpr int PaddedRowBytes(int width, int bytesPerPixel) {
    return (width * bytesPerPixel + 3) / 4 * 4;
  }

  DibRows(uint8_t* buffer, size_t size, int rowBytes, int height)
      : buffer_(buffer),
        rowBytes_(static_cast<size_t>(rowBytes)),
        count_(buffer && rowBytes > 0
                   ? static_cast<int>(std::min(static_cast<size_t>(height), size / rowBytes_))
                   : 0) {}

  // How many of the picture's rows, counted from its top, fit.
  int Count() const { return count_; }
  // Row `y` of the picture counted from its top, 0 <= y < Count().
  uint8_t* TopRow(int y) const { return buffer_ + static_cast<size_t>(count_ - 1 - y) * rowBytes_; }

 private:
  uint8_t* buffer_;
  size_t rowBytes_;
  int count_;
};
