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

  for (int f = 0; f < 2; ++f) {
    const ImageGeometry::Field& field = geometry.FieldAt(f);
    FieldColumns& map = fields_[f];
    map.Columns = geometry.SourceColumns<int32_t>(f, format.Width);
    map.Contiguous = format.Width == field.ResX;
  }

  const auto height = static_cast<size_t>(geometry.Height());
  lineOffsets_.assign(height, -1);
  rowFields_.assign(height, 0);
  for (int r = 0; r < geometry.Height(); ++r) {
    const auto [field, windowRow] = geometry.Origin(r);
    const ImageGeometry::Field& f = geometry.FieldAt(field);
    rowFields_[static_cast<size_t>(r)] = field;
    const int scaledRow = f.PosY + windowRow;
    if (!f.Grabbed || windowRow >= f.SizeY || scaledRow >= f.ResY) continue;
    const auto fieldLine = static_cast<int>(int64_t{scaledRow} * FieldLines(field) / f.ResY);
    const int line = FrameLine(field, fieldLine);
    if (line < format.Height)
      lineOffsets_[static_cast<size_t>(r)] = int64_t{line} * format.BytesPerLine;
  }

  // Rows join a straight run while they take the same columns.
  const auto lineBytes = int64_t{format.Width} * converter_.SourceBytes;
  runs_.clear();
  for (int r = 0; r < geometry.Height(); ++r) {
    const bool straight = Straight(r);
    const auto& columns = fields_[rowFields_[static_cast<size_t>(r)]].Columns;
    const bool joins =
        !runs_.empty() && runs_.back().Straight == straight &&
        (!straight || columns == fields_[rowFields_[static_cast<size_t>(r - 1)]].Columns);
    if (!joins) runs_.push_back({r, 0, straight, 0});
    RowRun& run = runs_.back();
    ++run.Rows;
    if (straight) run.End = std::max(run.End, lineOffsets_[static_cast<size_t>(r)] + lineBytes);
  }
  return true;
}

bool FrameConverter::Straight(int r) const {
  const FieldColumns& map = fields_[rowFields_[static_cast<size_t>(r)]];
  return lineOffsets_[static_cast<size_t>(r)] >= 0 && map.Contiguous && !map.Columns.empty();
}

void FrameConverter::ConvertRow(int r, const uint8_t* frame, size_t frameBytes,
                                uint8_t* out) const {
  const int64_t offset = lineOffsets_[static_cast<size_t>(r)];
  const auto lineBytes = static_cast<size_t>(format_.Width) * converter_.SourceBytes;
  int written = 0;
  if (frame && offset >= 0 && static_cast<size_t>(offset) + lineBytes <= frameBytes) {
    const FieldColumns& map = fields_[rowFields_[static_cast<size_t>(r)]];
    const auto count = static_cast<int>(map.Columns.size());
    if (count > 0 && map.Contiguous)
      converter_.Contiguous({frame, &offset, 1, map.Columns[0], count, out, 0});
    else if (count > 0)
      converter_.Gathered(frame + offset, map.Columns.data(), count, out);
    written = count * geometry_.BytesPerPixel();
  }
  std::memset(out + written, 0, static_cast<size_t>(geometry_.RowBytes() - written));
}

void FrameConverter::Convert(const uint8_t* frame, size_t frameBytes, uint8_t* buffer,
                             size_t size) const {
  const int rowBytes = geometry_.RowBytes();
  const DibRows rows(buffer, size, rowBytes, geometry_.Height());
  for (const RowRun& run : runs_) {
    if (run.FirstRow >= rows.Count()) break;
    const int count = std::min(run.Rows, rows.Count() - run.FirstRow);
    if (!run.Straight || !frame || static_cast<size_t>(run.End) > frameBytes) {
      for (int r = run.FirstRow; r < run.FirstRow + count; ++r)
        ConvertRow(r, frame, frameBytes, rows.TopRow(r));
      continue;
    }
    // The rows lie bottom-up: each next row of the run is a row lower in the buffer.
    const FieldColumns& map = fields_[rowFields_[static_cast<size_t>(run.FirstRow)]];
    const auto width = static_cast<int>(map.Columns.size());
    converter_.Contiguous({frame, &lineOffsets_[static_cast<size_t>(run.FirstRow)], count,
                           map.Columns[0], width, rows.TopRow(run.FirstRow), -rowBytes});
    const int written = width * geometry_.BytesPerPixel();
    if (written < rowBytes)
      for (int r = run.FirstRow; r < run.FirstRow + count; ++r)
        std::memset(rows.TopRow(r) + written, 0, static_cast<size_t>(rowBytes - written));
  }
}
