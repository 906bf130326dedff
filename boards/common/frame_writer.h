#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "boards/common/dib_rows.h"
#include "boards/common/field_source.h"
#include "boards/common/image_geometry.h"
#include "boards/common/snow_source.h"
#include "boards/common/video_palette.h"

// A source's picture as last delivered, top row first, so that the next frame of the
// same source converts only what changed and copies the rest.
struct ConvertedFrame {
  std::vector<uint8_t> Rows;
  const FieldSource* Source = nullptr;
  uint64_t Serial = 0;
  uint64_t GeometryVersion = 0;
  uint64_t PaletteVersion = 0;
  bool LumaLowPass = false;
};

// A snow pool converted with one palette and filter setting.
struct ConvertedSnow {
  std::vector<uint8_t> Bytes;
  uint64_t PaletteVersion = 0;
  bool LumaLowPass = false;
  int BytesPerPixel = 0;
};

// Delivers a source frame into a picture buffer as the geometry asks: each field from
// its lines of the source, scaled, windowed, in the pixel format, rows bottom-up and
// padded to 4 bytes. What lies beyond the scaled image is black. Never writes past the
// buffer's size; when the buffer holds fewer rows than the picture, the bottom rows are
// the ones left out.
class FrameWriter {
 public:
  // Allocates the column maps: once per geometry, not per frame.
  void SetGeometry(const ImageGeometry& geometry);

  // Converts every pixel straight into the buffer.
  void Write(const FieldSource& source, const VideoPalette& palette, bool lumaLowPass,
             uint8_t* buffer, size_t size);
  // Brings `converted` up to date with the source, converting only the columns the
  // source reports changed when it holds the source's previous frame, then copies it
  // into the buffer. `converted` allocates when the picture's size changes only.
  void Write(const FieldSource& source, const VideoPalette& palette, bool lumaLowPass,
             ConvertedFrame& converted, uint8_t* buffer, size_t size);
  // Snow changes everywhere in every frame, but each of its lines is a stretch of one
  // pool: `converted` keeps the pool converted, and a field at full width copies its
  // lines from there. Other geometries convert pixel by pixel.
  void WriteSnow(const SnowSource& snow, const VideoPalette& palette, bool lumaLowPass,
                 ConvertedSnow& converted, uint8_t* buffer, size_t size);

 private:
  struct FieldColumns {
    // Source column of each visible window column, never decreasing; the window's
    // remaining columns lie beyond the scaled image.
    std::vector<int16_t> Columns;
    bool Contiguous = false;
  };

  DibRows RowsOf(uint8_t* buffer, size_t size) const;
  // The source line of a field's window row, or -1 when the row lies beyond the scaled
  // image or the window.
  int SourceLine(const FieldSource& source, int field, int windowRow) const;
  // `line` low-passed, valid for the columns of `span`.
  const PixelIndex* Filtered(const PixelIndex* line, FieldSource::Span span);
  void WriteRow(const FieldSource& source, const VideoPalette& palette, bool lumaLowPass,
                int pictureRow, uint8_t* row);
  void WriteColumns(const PixelIndex* line, const FieldColumns& map, const VideoPalette& palette,
                    int begin, int end, uint8_t* row) const;
  void UpdateChanged(const FieldSource& source, const VideoPalette& palette, bool lumaLowPass,
                     uint8_t* rows);

  ImageGeometry geometry_;
  uint64_t geometryVersion_ = 0;
  std::array<FieldColumns, 2> fields_;
  std::array<PixelIndex, FieldSource::kSourceWidth> filtered_{};
};
