#include "boards/v4l2/frame_converter.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstring>

#include "boards/common/dib_rows.h"

namespace {

bool SingleField(uint32_t field) {
  return field == V4L2_FIELD_TOP || field == V4L2_FIELD_BOTTOM || field == V4L2_FIELD_ALTERNATE;
}
bool Sequential(uint32_t field) {
  return field == V4L2_FIELD_SEQ_TB || field == V4L2_FIELD_SEQ_BT;
}

}  // namespace

int FrameConverter::FieldLines(int field) const {
  const int height = format_.Height;
  if (SingleField(format_.Field)) return height;
  if (Sequential(format_.Field)) return height / 2;
  return field == 0 ? (height + 1) / 2 : height / 2;
}

int FrameConverter::FrameLine(int field, int fieldLine) const {
  const int height = format_.Height;
  switch (format_.Field) {
    case V4L2_FIELD_TOP:
    case V4L2_FIELD_BOTTOM:
    case V4L2_FIELD_ALTERNATE:
      return fieldLine;
    case V4L2_FIELD_SEQ_TB:
      return field == 0 ? fieldLine : height / 2 + fieldLine;
    case V4L2_FIELD_SEQ_BT:
      return field == 1 ? fieldLine : height / 2 + fieldLine;
    default:
      // Interlaced frames, and progressive frames whose even and odd lines stand in for
      // the two fields.
      return 2 * fieldLine + field;
  }
}

bool FrameConverter::Configure(const CaptureFormat& format, const ImageGeometry& geometry) {
  const auto converter = pixel_rows::ConverterFor(format.PixelFormat, geometry.BytesPerPixel());
  if (!converter || format.Width <= 0 || format.Height <= 0) return false;
  format_ = format;
  geometry_ = geometry;
  converter_ = *converter;

  rows_.assign(static_cast<size_t>(geometry.Height()), RowSource{});
  for (int r = 0; r < geometry.Height(); ++r) {
    const auto [field, windowRow] = geometry.Origin(r);
    const ImageGeometry::Field& f = geometry.FieldAt(field);
    RowSource& source = rows_[static_cast<size_t>(r)];
    source.Field = field;
    const int scaledRow = f.PosY + windowRow;
    if (!f.Grabbed || windowRow >= f.SizeY || scaledRow >= f.ResY) continue;
    const auto fieldLine = static_cast<int>(int64_t{scaledRow} * FieldLines(field) / f.ResY);
    const int line = FrameLine(field, fieldLine);
    if (line < format.Height) source.Offset = int64_t{line} * format.BytesPerLine;
  }

  for (int f = 0; f < 2; ++f) {
    const ImageGeometry::Field& field = geometry.FieldAt(f);
    FieldColumns& map = fields_[f];
    map.Columns = geometry.SourceColumns<int32_t>(f, format.Width);
    map.Contiguous = format.Width == field.ResX;
  }
  return true;
}

void FrameConverter::Convert(const uint8_t* frame, size_t frameBytes, uint8_t* buffer,
                             size_t size) const {
  const int rowBytes = geometry_.RowBytes();
  const DibRows rows(buffer, size, rowBytes, geometry_.Height());
  const auto lineBytes = static_cast<size_t>(format_.Width) * converter_.SourceBytes;
  for (int r = 0; r < rows.Count(); ++r) {
    uint8_t* out = rows.TopRow(r);
    const RowSource& source = rows_[static_cast<size_t>(r)];
    int written = 0;
    if (frame && source.Offset >= 0 &&
        static_cast<size_t>(source.Offset) + lineBytes <= frameBytes) {
      const FieldColumns& map = fields_[source.Field];
      const auto count = static_cast<int>(map.Columns.size());
      const uint8_t* line = frame + source.Offset;
      if (count > 0 && map.Contiguous)
        converter_.Contiguous(line, map.Columns[0], count, out);
      else if (count > 0)
        converter_.Gathered(line, map.Columns.data(), count, out);
      written = count * geometry_.BytesPerPixel();
    }
    std::memset(out + written, 0, static_cast<size_t>(rowBytes - written));
  }
}
