/*
 * Checks Set_Image's fourteen raw field values and its full-frame flag into an ImageGeometry, then
 * derives from it the delivered picture's size and which field row feeds each picture row. Width,
 * Height and Origin read only the grabbed flags, windows and full-frame flag that FromDriverValues
 * sets.
 */
#include "boards/common/image_geometry.h"

#include <algorithm>

#include "abi/morvane_abi.h"

using morvane::kGrey8;
using morvane::kRgb24;

std::optional<ImageGeometry> ImageGeometry::FromDriverValues(const std::array<int16_t, 14>& values,
                                                             int16_t fullFrame) {
  ImageGeometry geometry;
  geometry.fullFrame_ = fullFrame != 0;
  bool anyGrabbed = false;
  for (size_t f = 0; f < 2; ++f) {
    const int16_t* v = values.data() + 7 * f;
    Field& field = geometry.fields_[f];
    field = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], false};
    if (std::any_of(v, v + 6, [](int16_t x) { return x < 0; })) return std::nullopt;
    const bool empty = std::all_of(v, v + 6, [](int16_t x) { return x == 0; });
    // Outside full-frame mode only the first non-empty field is grabbed; a later non-empty one is
    // stored but skipped.
    field.Grabbed = !empty && (geometry.fullFrame_ || !anyGrabbed);
    if (!field.Grabbed) continue;
    if (field.ResX < 1 || field.ResX > kMaxResX || field.ResY < 1 || field.ResY > kMaxResY)
      return std::nullopt;
    if (field.PixelFormat != kGrey8 && field.PixelFormat != kRgb24) return std::nullopt;
    // Bytes per pixel come from the first grabbed field only.
    if (!anyGrabbed) geometry.bytesPerPixel_ = field.PixelFormat == kRgb24 ? 3 : 1;
    anyGrabbed = true;
  }
  if (!anyGrabbed) return std::nullopt;
  return geometry;
}

int ImageGeometry::Width() const {
  int width = 0;
  for (const Field& field : fields_)
    if (field.Grabbed) width = std::max(width, field.SizeX);
  return width;
}

int ImageGeometry::Height() const {
  int height = 0;
  for (const Field& field : fields_)
    if (field.Grabbed) height = std::max(height, field.SizeY);
  return fullFrame_ ? 2 * height : height;
}

std::array<int, 2> ImageGeometry::Origin(int row) const {
  // Full frame alternates fields by row: row 5 comes from field 1, window row 2.
  if (fullFrame_) return {row & 1, row >> 1};
  return {fields_[0].Grabbed ? 0 : 1, row};
}
