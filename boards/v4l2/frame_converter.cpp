/*
 * Delivers a captured frame into a bottom-up picture buffer by way of tables built once per format
 * and geometry. Configure builds them: for each picture row, the byte offset of its frame line (or
 * -1 for black), its chroma offset and its field; for each field, the frame column of each visible
 * column; and runs of neighbouring rows that convert alike. Convert finds the luma and chroma
 * planes of the frame and walks those runs. Straight runs go to the pixel converter in one call;
 * other runs go row by row, each checked against the frame's length. Configure must have succeeded
 * before Convert is called.
 */
#include "boards/v4l2/frame_converter.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstring>

#include "boards/common/dib_rows.h"

namespace {

// Formats whose buffer holds a single field, so each of the frame's lines belongs to that field.
bool SingleField(uint32_t field) {
  return field == V4L2_FIELD_TOP || field == V4L2_FIELD_BOTTOM || field == V4L2_FIELD_ALTERNATE;
}
// Both fields stored one after the other in the frame, each taking half its lines.
bool Sequential(uint32_t field) {
  return field == V4L2_FIELD_SEQ_TB || field == V4L2_FIELD_SEQ_BT;
}

}  // namespace

// In an interleaved frame of odd height, field 0 takes the extra line: height 5 gives field 0
// three lines and field 1 two.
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

// Returns false, with the earlier tables left as they were, when no converter matches the pixel
// format and depth or the frame has no area.
bool FrameConverter::Configure(const CaptureFormat& format, const ImageGeometry& geometry) {
  const auto converter = pixel_rows::ConverterFor(format.PixelFormat, geometry.BytesPerPixel());
  if (!converter || format.Width <= 0 || format.Height <= 0) return false;
  format_ = format;
  geometry_ = geometry;
  converter_ = *converter;
  // Cleared first so that a reconfigure to grey, or to a format that is not 4:2:0, drops the
  // previous chroma layout.
  chroma_.reset();
  // Only a three-byte colour picture reads chroma; a grey picture reads the luma plane alone.
  if (geometry.BytesPerPixel() == 3) chroma_ = yuv420_planes::LayoutOf(format.PixelFormat);
  const int chromaBytesPerLine = chroma_ ? yuv420_planes::ChromaBytesPerLine(format, *chroma_) : 0;
  chromaLineBytes_ = chroma_ ? yuv420_planes::ChromaLineBytes(format.Width, *chroma_) : 0;

  for (int f = 0; f < 2; ++f) {
    const ImageGeometry::Field& field = geometry.FieldAt(f);
    FieldColumns& map = fields_[f];
    map.Columns = geometry.SourceColumns<int32_t>(f, format.Width);
    // Contiguous when the frame is exactly as wide as the field's resolution, so the visible
    // columns are neighbouring frame columns.
    map.Contiguous = format.Width == field.ResX;
  }

  const auto height = static_cast<size_t>(geometry.Height());
  // Every row starts black (-1) and keeps that offset if the checks below skip it.
  lineOffsets_.assign(height, -1);
  chromaOffsets_.assign(height, 0);
  rowFields_.assign(height, 0);
  for (int r = 0; r < geometry.Height(); ++r) {
    const auto [field, windowRow] = geometry.Origin(r);
    const ImageGeometry::Field& f = geometry.FieldAt(field);
    rowFields_[static_cast<size_t>(r)] = field;
    const int scaledRow = f.PosY + windowRow;
    // Skipped: a field not grabbed, a row past the window, or a row past the field's resolution.
    if (!f.Grabbed || windowRow >= f.SizeY || scaledRow >= f.ResY) continue;
    const auto fieldLine = static_cast<int>(int64_t{scaledRow} * FieldLines(field) / f.ResY);
    const int line = FrameLine(field, fieldLine);
    // A line beyond the frame's height leaves the row black.
    if (line < format.Height) {
      lineOffsets_[static_cast<size_t>(r)] = int64_t{line} * format.BytesPerLine;
      chromaOffsets_[static_cast<size_t>(r)] = int64_t{line / 2} * chromaBytesPerLine;
    }
  }

  // Rows join a straight run while they take the same columns.
  const auto lineBytes = int64_t{format.Width} * converter_.SourceBytes;
  runs_.clear();
  for (int r = 0; r < geometry.Height(); ++r) {
    const bool straight = Straight(r);
    const auto& columns = fields_[rowFields_[static_cast<size_t>(r)]].Columns;
    // Non-straight rows join any non-straight run, since each is converted alone anyway. Straight
    // rows join only when their column vectors are equal by value.
    const bool joins =
        !runs_.empty() && runs_.back().Straight == straight &&
        (!straight || columns == fields_[rowFields_[static_cast<size_t>(r - 1)]].Columns);
    if (!joins) runs_.push_back({r, 0, straight, 0, 0});
    RowRun& run = runs_.back();
    ++run.Rows;
    if (straight) {
      // End is the furthest byte any of the run's lines reaches, so Convert can check the whole
      // run against the frame with one Holds call.
      run.End = std::max(run.End, lineOffsets_[static_cast<size_t>(r)] + lineBytes);
      run.ChromaEnd =
          std::max(run.ChromaEnd, chromaOffsets_[static_cast<size_t>(r)] + chromaLineBytes_);
    }
  }
  return true;
}

bool FrameConverter::Straight(int r) const {
  const FieldColumns& map = fields_[rowFields_[static_cast<size_t>(r)]];
  // Black rows, and rows whose field has no visible columns, are never straight.
  return lineOffsets_[static_cast<size_t>(r)] >= 0 && map.Contiguous && !map.Columns.empty();
}

bool FrameConverter::Holds(const Source& source, int64_t end, int64_t chromaEnd) const {
  if (!source.Frame || static_cast<size_t>(end) > source.FrameBytes) return false;
  // The chroma planes are checked only where the picture takes colour from a 4:2:0 layout.
  return !chroma_ ||
         (source.ChromaU && source.ChromaV && static_cast<size_t>(chromaEnd) <= source.ChromaBytes);
}

void FrameConverter::ConvertRow(int r, const Source& source, uint8_t* out) const {
  const int64_t offset = lineOffsets_[static_cast<size_t>(r)];
  const int64_t chroma = chromaOffsets_[static_cast<size_t>(r)];
  const auto lineBytes = int64_t{format_.Width} * converter_.SourceBytes;
  int written = 0;
  // A black row, or one whose line or chroma line lies beyond the frame's bytes, writes nothing
  // here and is zeroed whole below.
  if (offset >= 0 && Holds(source, offset + lineBytes, chroma + chromaLineBytes_)) {
    const FieldColumns& map = fields_[rowFields_[static_cast<size_t>(r)]];
    const auto count = static_cast<int>(map.Columns.size());
    const uint8_t* chromaU = chroma_ ? source.ChromaU : nullptr;
    const uint8_t* chromaV = chroma_ ? source.ChromaV : nullptr;
    // The contiguous call converts a single row: the row count is 1 and the output pitch 0.
    if (count > 0 && map.Contiguous)
      converter_.Contiguous(
          {source.Frame, &offset, 1, map.Columns[0], count, out, 0, chromaU, chromaV, &chroma});
    else if (count > 0)
      converter_.Gathered({source.Frame + offset, chromaU ? chromaU + chroma : nullptr,
                           chromaV ? chromaV + chroma : nullptr},
                          map.Columns.data(), count, out);
    // Pixels written; the rest of the row, meaning padding and the area beyond the scaled image,
    // is zeroed next.
    written = count * geometry_.BytesPerPixel();
  }
  std::memset(out + written, 0, static_cast<size_t>(geometry_.RowBytes() - written));
}

void FrameConverter::Convert(const uint8_t* frame, size_t frameBytes, uint8_t* buffer,
                             size_t size) const {
  const FramePlane plane{frame, frameBytes};
  // Wraps the single block as one plane, which Split divides when the format is 4:2:0.
  Convert(std::span(&plane, 1), buffer, size);
}

void FrameConverter::Convert(std::span<const FramePlane> frame, uint8_t* buffer,
                             size_t size) const {
  Source source;
  if (chroma_) {
    // Split divides the planes by the 4:2:0 layout, whether they come in one block or several.
    const auto planes = yuv420_planes::Split(format_, *chroma_, frame);
    source = {planes.Luma.Data, planes.Luma.Bytes, planes.U, planes.V, planes.ChromaBytes};
  } else if (!frame.empty()) {
    // An empty span leaves the source null, so Holds fails and every row comes out black.
    source = {frame[0].Data, frame[0].Bytes};
  }
  const int rowBytes = geometry_.RowBytes();
  const DibRows rows(buffer, size, rowBytes, geometry_.Height());
  for (const RowRun& run : runs_) {
    // A buffer with fewer rows than the picture takes only the rows it has; later runs are
    // dropped.
    if (run.FirstRow >= rows.Count()) break;
    const int count = std::min(run.Rows, rows.Count() - run.FirstRow);
    // Runs that are not straight, or that reach past the frame, go row by row so that each row is
    // checked on its own.
    if (!run.Straight || !Holds(source, run.End, run.ChromaEnd)) {
      for (int r = run.FirstRow; r < run.FirstRow + count; ++r)
        ConvertRow(r, source, rows.TopRow(r));
      continue;
    }
    // The rows lie bottom-up: each next row of the run is a row lower in the buffer.
    const FieldColumns& map = fields_[rowFields_[static_cast<size_t>(run.FirstRow)]];
    const auto width = static_cast<int>(map.Columns.size());
    const auto first = static_cast<size_t>(run.FirstRow);
    // A single call converts the run's `count` rows from the offsets stored next to each other,
    // writing upward through the buffer with a pitch of -rowBytes.
    converter_.Contiguous({source.Frame, &lineOffsets_[first], count, map.Columns[0], width,
                           rows.TopRow(run.FirstRow), -rowBytes, chroma_ ? source.ChromaU : nullptr,
                           chroma_ ? source.ChromaV : nullptr,
                           chroma_ ? &chromaOffsets_[first] : nullptr});
    const int written = width * geometry_.BytesPerPixel();
    // Where the window is narrower than the row, the padding of every row in the run is zeroed.
    if (written < rowBytes)
      for (int r = run.FirstRow; r < run.FirstRow + count; ++r)
        std::memset(rows.TopRow(r) + written, 0, static_cast<size_t>(rowBytes - written));
  }
}
