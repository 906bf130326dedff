#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "boards/common/image_geometry.h"
#include "boards/v4l2/capture_format.h"
#include "boards/v4l2/pixel_rows.h"
#include "boards/v4l2/yuv420_planes.h"

// Delivers a captured frame into a picture buffer as the geometry asks: each field from
// its lines of the frame, scaled to the field's resolution where the device could not,
// windowed, converted to grey or blue-green-red, rows bottom-up and padded to 4 bytes.
// What lies beyond the scaled image is black. Never writes past the buffer's size nor
// reads past the frame's bytes.
//
// In the 4:2:0 formats the picture row from line L of the frame takes chroma line L / 2 of
// the frame, whatever the field order: a field of an interlaced frame shares its chroma
// lines with the other field, as the device subsampled the frame. A row whose chroma the
// frame lacks is black in colour; grey reads the luma plane alone.
class FrameConverter {
 public:
  // Works out the line and column of the frame for every picture row and column: once per
  // format and geometry, not per frame. False when the format cannot be converted.
  bool Configure(const CaptureFormat& format, const ImageGeometry& geometry);

  // A frame in one block of memory, however many planes its format has.
  void Convert(const uint8_t* frame, size_t frameBytes, uint8_t* buffer, size_t size) const;
  // A frame of the multi-planar interface, in one block per buffer plane.
  void Convert(std::span<const FramePlane> frame, uint8_t* buffer, size_t size) const;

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
    // The frame bytes a straight run's lines reach to, and its chroma lines.
    int64_t End = 0;
    int64_t ChromaEnd = 0;
  };
  // Where the lines of a frame are, and how many bytes are there.
  struct Source {
    const uint8_t* Frame = nullptr;
    size_t FrameBytes = 0;
    // The chroma planes, where the picture takes colour from a 4:2:0 frame.
    const uint8_t* ChromaU = nullptr;
    const uint8_t* ChromaV = nullptr;
    size_t ChromaBytes = 0;
  };

  // The frame line holding line `fieldLine` of field `field`.
  int FrameLine(int field, int fieldLine) const;
  int FieldLines(int field) const;
  // True when picture row `r` takes a run of neighbouring columns of its frame line.
  bool Straight(int r) const;
  void ConvertRow(int r, const Source& source, uint8_t* out) const;
  // Whether `source` holds the lines row `r` takes (frame bytes below `end`, chroma bytes
  // below `chromaEnd`).
  bool Holds(const Source& source, int64_t end, int64_t chromaEnd) const;

  CaptureFormat format_;
  ImageGeometry geometry_;
  pixel_rows::Converter converter_{};
  // The 4:2:0 layout where the picture takes its colour from one.
  std::optional<yuv420_planes::Layout> chroma_;
  int64_t chromaLineBytes_ = 0;
  // For each picture row from the top: the byte offset of its frame line, or -1 for a
  // black row, and its field.
  std::vector<int64_t> lineOffsets_;
  // For each picture row of a 4:2:0 colour picture: the byte offset of its chroma line.
  std::vector<int64_t> chromaOffsets_;
  std::vector<int> rowFields_;
  std::vector<RowRun> runs_;
  FieldColumns fields_[2];
};
