#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "boards/common/image_geometry.h"
#include "boards/v4l2/capture_format.h"
#include "boards/v4l2/pixel_rows.h"

// Delivers a captured frame into a picture buffer as the geometry asks: each field from
// its lines of the frame, scaled to the field's resolution where the device could not,
// windowed, converted to grey or blue-green-red, rows bottom-up and padded to 4 bytes.
// What lies beyond the scaled image is black. Never writes past the buffer's size nor
// reads past the frame's bytes.
class FrameConverter {
 public:
  // Works out the line and column of the frame for every picture row and column: once per
  // format and geometry, not per frame. False when the format cannot be converted.
  bool Configure(const CaptureFormat& format, const ImageGeometry& geometry);

  void Convert(const uint8_t* frame, size_t frameBytes, uint8_t* buffer, size_t size) const;

 private:
  struct FieldColumns {
    // Frame column of each visible window column; the window's remaining columns lie
    // beyond the scaled image.
    std::vector<int32_t> Columns;
    bool Contiguous = false;
  };
  // Picture rows next to each other that are converted alike: all from the same columns
  // of their frame lines in one call, or each on its own (black rows, scaled columns).
  struct RowRun {
    int FirstRow = 0;
    int Rows = 0;
    bool Straight = false;
    // The frame bytes a straight run's lines reach to.
    int64_t End = 0;
  };

  // The frame line holding line `fieldLine` of field `field`.
  int FrameLine(int field, int fieldLine) const;
  int FieldLines(int field) const;
  // True when picture row `r` takes a run of neighbouring columns of its frame line.
  bool Straight(int r) const;
  void ConvertRow(int r, const uint8_t* frame, size_t frameBytes, uint8_t* out) const;

  CaptureFormat format_;
  ImageGeometry geometry_;
  pixel_rows::Converter converter_{};
  // For each picture row from the top: the byte offset of its frame line, or -1 for a
  // black row, and its field.
  std::vector<int64_t> lineOffsets_;
  std::vector<int> rowFields_;
  std::vector<RowRun> runs_;
  FieldColumns fields_[2];
};
