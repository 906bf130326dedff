#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "boards/common/dib_rows.h"

// What Set_Image asks for: per field the window of SizeX x SizeY taken at (PosX, PosY)
// from the field scaled to ResX x ResY, the pixel format, and one field or both
// interleaved.
class ImageGeometry {
 public:
  static constexpr int kMaxResX = 720;
  static constexpr int kMaxResY = 576;

  struct Field {
    int PosX = 0;
    int PosY = 0;
    int SizeX = 0;
    int SizeY = 0;
    int ResX = 0;
    int ResY = 0;
    int16_t PixelFormat = 0;
    bool Grabbed = false;
  };

  // The geometry of Set_Image's fourteen field values (seven per field) and its
  // full-frame flag, or nothing when it cannot be delivered: both fields empty (six
  // zeros: the program names the field it wants that way), a negative value, a
  // resolution outside 1..720 x 1..576 or a pixel format other than 6 and 1 for a
  // grabbed field. In the field modes the first non-empty field is grabbed.
  static std::optional<ImageGeometry> FromDriverValues(const std::array<int16_t, 14>& values,
                                                       int16_t fullFrame);

  const Field& FieldAt(int index) const { return fields_[static_cast<size_t>(index)]; }
  bool FullFrame() const { return fullFrame_; }
  int BytesPerPixel() const { return bytesPerPixel_; }
  // The delivered picture: the widest grabbed window; in full-frame mode twice the
  // taller window's lines.
  int Width() const;
  int Height() const;
  // A picture row's bytes, padded to a multiple of 4.
  int RowBytes() const { return DibRows::PaddedRowBytes(Width(), bytesPerPixel_); }
  // Which field row `row` of the picture comes from, as (field index, window row).
  std::array<int, 2> Origin(int row) const;
  // The source column each visible column of field `index`'s window comes from, in a
  // source `sourceWidth` pixels wide that the field's resolution scales; none when the
  // field is not grabbed.
  template <typename Column>
  std::vector<Column> SourceColumns(int index, int sourceWidth) const {
    const Field& field = FieldAt(index);
    if (!field.Grabbed) return {};
    const int visible = std::clamp(field.ResX - field.PosX, 0, field.SizeX);
    std::vector<Column> columns(static_cast<size_t>(visible));
    for (int x = 0; x < visible; ++x)
      columns[static_cast<size_t>(x)] =
          static_cast<Column>(int64_t{field.PosX + x} * sourceWidth / field.ResX);
    return columns;
  }

 private:
  std::array<Field, 2> fields_;
  bool fullFrame_ = false;
  int bytesPerPixel_ = 1;
};
