/*
 * Turns a FieldSource frame of palette indices into picture-buffer bytes as an ImageGeometry lays
 * them out. SetGeometry must run first: it builds each field's window-to-source column map and
 * bumps the version that cached results are checked against. Each picture row maps through Origin
 * to a field and window row, then through SourceLine to a source line; optional luma smoothing
 * goes through the one shared filtered_ line, and WriteColumns looks each index up in the palette.
 * The caching Write keeps a converted copy and, when the source has advanced exactly one frame,
 * redraws only changed spans, while WriteSnow keeps the whole snow pool converted and copies
 * slices of it.
 */
#include "boards/common/frame_writer.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kLastColumn = FieldSource::kSourceWidth - 1;
// How far the luma low-pass reaches to either side.
constexpr int kFilterReach = 2;
}  // namespace

void FrameWriter::SetGeometry(const ImageGeometry& geometry) {
  geometry_ = geometry;
  // Bumping the version makes the next caching Write see a changed setting and redraw every row.
  ++geometryVersion_;
  for (int f = 0; f < 2; ++f) {
    const ImageGeometry::Field& field = geometry.FieldAt(f);
    FieldColumns& map = fields_[static_cast<size_t>(f)];
    map.Columns = geometry.SourceColumns<int16_t>(f, FieldSource::kSourceWidth);
    map.Contiguous = field.ResX == FieldSource::kSourceWidth;
  }
}

DibRows FrameWriter::RowsOf(uint8_t* buffer, size_t size) const {
  return {buffer, size, geometry_.RowBytes(), geometry_.Height()};
}

int FrameWriter::SourceLine(const FieldSource& source, int field, int windowRow) const {
  const ImageGeometry::Field& f = geometry_.FieldAt(field);
  // Rows of an ungrabbed field, or below the window's height, get no source line.
  if (!f.Grabbed || windowRow >= f.SizeY) return -1;
  const int scaledRow = f.PosY + windowRow;
  if (scaledRow >= f.ResY) return -1;
  const int fieldLines = source.Lines() / 2;
  return 2 * (scaledRow * fieldLines / f.ResY) + field;
}

const PixelIndex* FrameWriter::Filtered(const PixelIndex* line, FieldSource::Span span) {
  // A 1-4-6-4-1 binomial low-pass along the line on luma alone; chroma stays sharp.
  auto smooth = [line](int x, auto luma) {
    // Adding 8 before the shift by 16 rounds: lumas 10, 20, 30, 40, 50 give (10 + 80 + 180 + 160 +
    // 50 + 8) >> 4 = 30.
    const int level =
        (luma(x - 2) + 4 * luma(x - 1) + 6 * luma(x) + 4 * luma(x + 1) + luma(x + 2) + 8) >> 4;
    // The high byte of the index is kept, so only the low, luma byte is replaced.
    return static_cast<PixelIndex>((line[x] & 0xFF00) | level);
  };
  auto inside = [line](int x) { return line[x] & 0xFF; };
  // Near either line end, reads repeat the edge pixel rather than leave the line.
  auto clamped = [line](int x) { return line[std::clamp(x, 0, kLastColumn)] & 0xFF; };
  const int begin = std::max(span.Begin, 0);
  const int end = std::min(span.End, kLastColumn + 1);
  // Columns at least two from both line ends can use unchecked reads; the loop below switches to
  // them on reaching innerBegin and back to clamped reads after innerEnd.
  const int innerBegin = std::max(begin, kFilterReach);
  const int innerEnd = std::min(end, kLastColumn + 1 - kFilterReach);
  PixelIndex* out = filtered_.data();
  for (int x = begin; x < end; ++x) {
    if (x == innerBegin && innerBegin < innerEnd) {
      for (; x < innerEnd; ++x) out[x] = smooth(x, inside);
      // Without the break, the following write would fill out[end], past the array when end is
      // 720.
      if (x == end) break;
    }
    out[x] = smooth(x, clamped);
  }
  return out;
}

void FrameWriter::WriteColumns(const PixelIndex* line, const FieldColumns& map,
                               const VideoPalette& palette, int begin, int end,
                               uint8_t* row) const {
  if (end <= begin) return;
  const int16_t* columns = map.Columns.data();
  // Valid because WriteColumns is reached only with end > begin, so the map has at least one
  // column.
  const PixelIndex* first = line + columns[0];
  if (geometry_.BytesPerPixel() == 3) {
    const uint32_t* colour = palette.Colour();
    // Four bytes per pixel written three apart: the fourth is overwritten by the next
    // pixel, and the last pixel is written byte by byte so nothing passes its end.
    if (map.Contiguous) {
      for (int x = begin; x + 1 < end; ++x) std::memcpy(row + 3 * x, &colour[first[x]], 4);
    } else {
      for (int x = begin; x + 1 < end; ++x) std::memcpy(row + 3 * x, &colour[line[columns[x]]], 4);
    }
    const uint32_t last = colour[line[columns[end - 1]]];
    row[3 * end - 3] = static_cast<uint8_t>(last);
    row[3 * end - 2] = static_cast<uint8_t>(last >> 8);
    row[3 * end - 1] = static_cast<uint8_t>(last >> 16);
  } else {
    const uint8_t* grey = palette.Grey();
    if (map.Contiguous) {
      for (int x = begin; x < end; ++x) row[x] = grey[first[x]];
    } else {
      for (int x = begin; x < end; ++x) row[x] = grey[line[columns[x]]];
    }
  }
}

void FrameWriter::WriteRow(const FieldSource& source, const VideoPalette& palette, bool lumaLowPass,
                           int pictureRow, uint8_t* row) {
  const int rowBytes = geometry_.RowBytes();
  const auto [field, windowRow] = geometry_.Origin(pictureRow);
  const int y = SourceLine(source, field, windowRow);
  int written = 0;
  if (y >= 0) {
    const PixelIndex* line = source.Line(y);
    const FieldColumns& map = fields_[static_cast<size_t>(field)];
    const int visible = static_cast<int>(map.Columns.size());
    if (lumaLowPass && visible > 0)
      line = Filtered(line, {map.Columns.front(), map.Columns.back() + 1});
    WriteColumns(line, map, palette, 0, visible, row);
    written = visible * geometry_.BytesPerPixel();
  }
  // Zeroes the window's columns beyond the scaled image and the padding to RowBytes, or the whole
  // row when it has no source line.
  std::memset(row + written, 0, static_cast<size_t>(rowBytes - written));
}

void FrameWriter::Write(const FieldSource& source, const VideoPalette& palette, bool lumaLowPass,
                        uint8_t* buffer, size_t size) {
  const DibRows rows = RowsOf(buffer, size);
  for (int r = 0; r < rows.Count(); ++r) WriteRow(source, palette, lumaLowPass, r, rows.TopRow(r));
}

void FrameWriter::UpdateChanged(const FieldSource& source, const VideoPalette& palette,
                                bool lumaLowPass, uint8_t* rows) {
  const auto rowBytes = static_cast<size_t>(geometry_.RowBytes());
  // A changed source pixel alters the filtered luma up to two columns away, so the span is widened
  // by that much.
  const int reach = lumaLowPass ? kFilterReach : 0;
  for (int r = 0; r < geometry_.Height(); ++r) {
    const auto [field, windowRow] = geometry_.Origin(r);
    const int y = SourceLine(source, field, windowRow);
    if (y < 0) continue;
    const FieldSource::Span changed = source.Changed(y);
    if (changed.Empty()) continue;
    const FieldColumns& map = fields_[static_cast<size_t>(field)];
    // Binary searches work because Columns never decrease: a changed span {100, 104} widened to
    // [98, 106) selects the window columns whose source columns lie from 98 to 105.
    const auto begin =
        std::lower_bound(map.Columns.begin(), map.Columns.end(), changed.Begin - reach);
    const auto end = std::lower_bound(begin, map.Columns.end(), changed.End + reach);
    if (begin == end) continue;
    const PixelIndex* line = source.Line(y);
    if (lumaLowPass) line = Filtered(line, {*begin, *(end - 1) + 1});
    // Writes straight into the cached top-first rows, which share the buffer's row stride.
    WriteColumns(line, map, palette, static_cast<int>(begin - map.Columns.begin()),
                 static_cast<int>(end - map.Columns.begin()),
                 rows + static_cast<size_t>(r) * rowBytes);
  }
}

void FrameWriter::Write(const FieldSource& source, const VideoPalette& palette, bool lumaLowPass,
                        ConvertedFrame& converted, uint8_t* buffer, size_t size) {
  const auto rowBytes = static_cast<size_t>(geometry_.RowBytes());
  const size_t bytes = rowBytes * static_cast<size_t>(geometry_.Height());
  const bool sameSetting = converted.Source == &source && converted.Rows.size() == bytes &&
                           converted.GeometryVersion == geometryVersion_ &&
                           converted.PaletteVersion == palette.Version() &&
                           converted.LumaLowPass == lumaLowPass;
  // The cache holds exactly the frame before this one, so only reported changes are redrawn.
  if (sameSetting && converted.Serial + 1 == source.Serial()) {
    UpdateChanged(source, palette, lumaLowPass, converted.Rows.data());
  } else if (!sameSetting || converted.Serial != source.Serial()) {
    // vector::resize keeps its capacity, so reallocation happens only when the picture grows.
    converted.Rows.resize(bytes);
    for (int r = 0; r < geometry_.Height(); ++r)
      WriteRow(source, palette, lumaLowPass, r,
               converted.Rows.data() + static_cast<size_t>(r) * rowBytes);
  }
  // Recorded after converting so the next call can decide between redrawing, updating and copying.
  converted.Source = &source;
  converted.Serial = source.Serial();
  converted.GeometryVersion = geometryVersion_;
  converted.PaletteVersion = palette.Version();
  converted.LumaLowPass = lumaLowPass;

  // The buffer may hold fewer rows than the picture, in which case only its rows are copied.
  const DibRows rows = RowsOf(buffer, size);
  for (int r = 0; r < rows.Count(); ++r)
    std::memcpy(rows.TopRow(r), converted.Rows.data() + static_cast<size_t>(r) * rowBytes,
                rowBytes);
}

void FrameWriter::WriteSnow(const SnowSource& snow, const VideoPalette& palette, bool lumaLowPass,
                            ConvertedSnow& converted, uint8_t* buffer, size_t size) {
  // With neither field at full width, no line is a single slice of the pool, so every pixel is
  // converted.
  if (!fields_[0].Contiguous && !fields_[1].Contiguous) {
    Write(snow, palette, lumaLowPass, buffer, size);
    return;
  }
  const int bytesPerPixel = geometry_.BytesPerPixel();
  const std::vector<PixelIndex>& pool = snow.Pool();
  // Geometry is not part of this check, because each pool entry converts the same way whatever
  // window it ends up in.
  if (converted.PaletteVersion != palette.Version() || converted.LumaLowPass != lumaLowPass ||
      converted.BytesPerPixel != bytesPerPixel) {
    converted.Bytes.resize(pool.size() * static_cast<size_t>(bytesPerPixel));
    converted.PaletteVersion = palette.Version();
    converted.LumaLowPass = lumaLowPass;
    converted.BytesPerPixel = bytesPerPixel;
    for (size_t i = 0; i < pool.size(); ++i) {
      int luma = pool[i] & 0xFF;
      // Pool entries within two of the pool's ends keep their unfiltered luma.
      if (lumaLowPass && i >= kFilterReach && i + kFilterReach < pool.size())
        luma = ((pool[i - 2] & 0xFF) + 4 * (pool[i - 1] & 0xFF) + 6 * luma +
                4 * (pool[i + 1] & 0xFF) + (pool[i + 2] & 0xFF) + 8) >>
               4;
      const auto index = static_cast<PixelIndex>((pool[i] & 0xFF00) | luma);
      uint8_t* pixel = converted.Bytes.data() + i * static_cast<size_t>(bytesPerPixel);
      if (bytesPerPixel == 1) {
        *pixel = palette.Grey()[index];
      } else {
        // The colour's low three bytes are stored in order, matching the three-byte layout
        // WriteColumns writes.
        const uint32_t colour = palette.Colour()[index];
        pixel[0] = static_cast<uint8_t>(colour);
        pixel[1] = static_cast<uint8_t>(colour >> 8);
        pixel[2] = static_cast<uint8_t>(colour >> 16);
      }
    }
  }

  const auto rowBytes = static_cast<size_t>(geometry_.RowBytes());
  const DibRows rows = RowsOf(buffer, size);
  for (int r = 0; r < rows.Count(); ++r) {
    uint8_t* row = rows.TopRow(r);
    const auto [field, windowRow] = geometry_.Origin(r);
    const FieldColumns& map = fields_[static_cast<size_t>(field)];
    const int y = SourceLine(snow, field, windowRow);
    // Rows with no source line, and rows of a field that is not at full width, go through the
    // general per-pixel path.
    if (y < 0 || !map.Contiguous) {
      WriteRow(snow, palette, lumaLowPass, r, row);
      continue;
    }
    // The line's offset inside the pool plus the first mapped column locates the row's first
    // converted byte.
    const size_t start = static_cast<size_t>(snow.Line(y) - pool.data()) +
                         static_cast<size_t>(map.Columns.empty() ? 0 : map.Columns[0]);
    const size_t bytes = map.Columns.size() * static_cast<size_t>(bytesPerPixel);
    std::memcpy(row, converted.Bytes.data() + start * static_cast<size_t>(bytesPerPixel), bytes);
    // Everything after the copied pixels up to RowBytes is zeroed.
    std::memset(row + bytes, 0, rowBytes - bytes);
  }
}
