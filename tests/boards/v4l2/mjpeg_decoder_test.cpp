// Decoding MJPEG frames into pictures: every geometry gives TurboJPEG's own decode of the
// frame, scaled by TurboJPEG where the picture is at most half the frame, taken row by row
// and column by column as from an uncompressed frame; frames without Huffman tables
// decode alike; damaged frames are refused and leave the picture as it was.
#include "boards/v4l2/mjpeg_decoder.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "abi/morvane_abi.h"
#include "boards/common/image_geometry.h"
#include "tests/boards/v4l2/jpeg_frames.h"

namespace {

// Smooth colours, so that the JPEG keeps them near and a wrong row or column shows.
std::vector<uint8_t> Picture(int width, int height) {
  // Blue rises across and green down; red follows x + y at half strength. With width 64 and x =
  // 32, blue is 32 * 255 / 64 = 127.
  std::vector<uint8_t> bgr(static_cast<size_t>(width * height * 3));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &bgr[static_cast<size_t>((y * width + x) * 3)];
      p[0] = static_cast<uint8_t>(x * 255 / width);
      p[1] = static_cast<uint8_t>(y * 255 / height);
      p[2] = static_cast<uint8_t>((x + y) * 127 / (width + height));
    }
  return bgr;
}

// One geometry per case. FrameWidth x FrameHeight is the encoded JPEG; RowsShort takes that many
// rows off the destination size given to Decode.
struct DecodeCase {
  const char* Name;
  bool Grey;
  int FrameWidth, FrameHeight;
  // The window of the fields, in fields scaled to ResX x ResY; one field or both.
  int PosX, SizeX, ResX, ResY;
  bool FullFrame;
  // The size TurboJPEG decodes the frame at.
  int DecodedWidth, DecodedHeight;
  bool WithoutHuffmanTables;
  int RowsShort;
  friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.Name; }
};

// Each field is {posX, 0, sizeX, resY, resX, resY, format}. Full frame copies it as the second
// field and passes 1; one field leaves a zero second field of the same format. The case values
// must give a geometry that FromDriverValues accepts, because the result is dereferenced.
ImageGeometry GeometryOf(int posX, int sizeX, int resX, int resY, bool fullFrame, bool grey) {
  const int16_t format = grey ? morvane::kGrey8 : morvane::kRgb24;
  const auto p = static_cast<int16_t>(posX), s = static_cast<int16_t>(sizeX),
             r = static_cast<int16_t>(resX), l = static_cast<int16_t>(resY);
  const std::array<int16_t, 7> second = fullFrame
                                            ? std::array<int16_t, 7>{p, 0, s, l, r, l, format}
                                            : std::array<int16_t, 7>{0, 0, 0, 0, 0, 0, format};
  return *ImageGeometry::FromDriverValues({p, 0, s, l, r, l, format, second[0], second[1],
                                           second[2], second[3], second[4], second[5], second[6]},
                                          fullFrame ? 1 : 0);
}

class MjpegDecoderTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(MjpegDecoderTest, DeliversTurboJpegsDecode) {
  const DecodeCase& c = GetParam();
  const ImageGeometry geometry = GeometryOf(c.PosX, c.SizeX, c.ResX, c.ResY, c.FullFrame, c.Grey);
  auto jpeg =
      jpeg_frames::Encode(Picture(c.FrameWidth, c.FrameHeight), c.FrameWidth, c.FrameHeight);
  // The reference comes from the frame with its tables, so a stripped frame must decode to the
  // same pixels.
  const auto reference = jpeg_frames::Decode(jpeg, c.DecodedWidth, c.DecodedHeight, c.Grey);
  if (c.WithoutHuffmanTables) {
    const size_t withTables = jpeg.size();
    jpeg = jpeg_frames::WithoutHuffmanTables(jpeg);
    // Four standard tables take up well over 400 bytes, so a smaller drop means nothing was
    // stripped.
    ASSERT_LT(jpeg.size() + 400, withTables) << "the four standard tables are gone";
    // Devices pad their buffers past the image.
    jpeg.resize(jpeg.size() + 100, 0);
  }

  MjpegDecoder decoder;
  // The buffer size is the frame's byte count, padding included.
  ASSERT_TRUE(decoder.Configure(
      {V4L2_PIX_FMT_MJPEG, c.FrameWidth, c.FrameHeight, 0, jpeg.size(), V4L2_FIELD_NONE},
      geometry));
  EXPECT_EQ(decoder.DecodedWidth(), c.DecodedWidth);
  EXPECT_EQ(decoder.DecodedHeight(), c.DecodedHeight);

  const int rowBytes = geometry.RowBytes();
  // With RowsShort 3 and a 16-row field pair (32 rows), only 29 rows fit the size passed to
  // Decode.
  const int rows = geometry.Height() - c.RowsShort;
  const size_t size = static_cast<size_t>(rowBytes) * static_cast<size_t>(rows);
  // Eight guard bytes of 0xA5 past the size let the check at the end catch writes beyond the size
  // asked.
  std::vector<uint8_t> buffer(size + 8, 0xA5);
  ASSERT_TRUE(decoder.Decode(jpeg.data(), jpeg.size(), buffer.data(), size));

  const int bytesPerPixel = c.Grey ? 1 : 3;
  for (int r = 0; r < rows; ++r) {
    // Rows lie bottom-up; a field is every other line of the decoded frame.
    const int field = c.FullFrame ? r & 1 : 0;
    const int fieldRow = c.FullFrame ? r >> 1 : r;
    const int fieldLines = field == 0 ? (c.DecodedHeight + 1) / 2 : c.DecodedHeight / 2;
    // ColourWholeFrame, r = 5: field 1, fieldRow 2, fieldLines 16, ResY 16, so line = 2 * 2 + 1 =
    // 5. In OneFieldHalfWidthDecodedWhole only even lines are read: r = 3 gives 2 * (3 * 32 / 32)
    // = 6.
    const int line = 2 * (fieldRow * fieldLines / c.ResY) + field;
    // Picture rows lie bottom-up, so row r sits rows - 1 - r rows into the buffer.
    const uint8_t* row = buffer.data() + static_cast<size_t>((rows - 1 - r) * rowBytes);
    for (int x = 0; x < rowBytes / bytesPerPixel; ++x) {
      // Columns past SizeX are the row's padding, and columns past ResX lie outside the field;
      // both must be 0.
      const bool visible = x < c.SizeX && c.PosX + x < c.ResX;
      // In MoreThanHalfIsNotScaled, x = 59 maps to 59 * 96 / 60 = 94 of the 96-wide decode.
      const int column = (c.PosX + x) * c.DecodedWidth / c.ResX;
      for (int b = 0; b < bytesPerPixel; ++b) {
        const uint8_t expected = visible
                                     ? reference[static_cast<size_t>(
                                           (line * c.DecodedWidth + column) * bytesPerPixel + b)]
                                     : uint8_t{0};
        ASSERT_EQ(row[x * bytesPerPixel + b], expected)
            << "row " << r << " column " << x << " byte " << b;
      }
    }
  }
  for (size_t b = size; b < buffer.size(); ++b)
    ASSERT_EQ(buffer[b], 0xA5) << "written past the size asked at " << b;
}

// ColourHalfSize decodes a 128 x 64 frame at 64 x 32 and GreyQuarterSize decodes 256 x 128 at the
// same 64 x 32. A 60 x 32 picture is more than half of 96 x 64, so that frame is decoded whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, MjpegDecoderTest,
    ::testing::Values(
        DecodeCase{"ColourWholeFrame", false, 64, 32, 0, 64, 64, 16, true, 64, 32, false, 0},
        DecodeCase{"GreyWholeFrame", true, 64, 32, 0, 64, 64, 16, true, 64, 32, false, 0},
        DecodeCase{"ColourHalfSize", false, 128, 64, 0, 64, 64, 16, true, 64, 32, false, 0},
        DecodeCase{"GreyQuarterSize", true, 256, 128, 0, 64, 64, 16, true, 64, 32, false, 0},
        DecodeCase{"ColourWithoutHuffmanTables", false, 64, 32, 0, 64, 64, 16, true, 64, 32, true,
                   0},
        DecodeCase{"GreyWithoutHuffmanTables", true, 128, 64, 0, 64, 64, 16, true, 64, 32, true, 0},
        DecodeCase{"WindowWithPaddedRows", false, 64, 32, 5, 30, 64, 16, true, 64, 32, false, 0},
        DecodeCase{"OneField", true, 64, 32, 0, 64, 64, 16, false, 64, 32, false, 0},
        // Half the frame across, but its lines are every other line of the whole frame.
        DecodeCase{"OneFieldHalfWidthDecodedWhole", true, 128, 64, 0, 64, 64, 32, false, 128, 64,
                   false, 0},
        DecodeCase{"MoreThanHalfIsNotScaled", false, 96, 64, 0, 60, 60, 16, true, 96, 64, false, 0},
        DecodeCase{"WholeFrameBufferThreeRowsShort", false, 64, 32, 0, 64, 64, 16, true, 64, 32,
                   false, 3},
        DecodeCase{"WindowBufferThreeRowsShort", true, 64, 32, 5, 30, 64, 16, true, 64, 32, false,
                   3}),
    [](const auto& info) { return std::string(info.param.Name); });

struct DamageCase {
  const char* Name;
  void (*Damage)(std::vector<uint8_t>& jpeg);
  // Refused before anything is decoded into the picture.
  bool BufferUntouched;
  friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.Name; }
};

class MjpegDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(MjpegDamageTest, RefusesTheFrame) {
  const DamageCase& c = GetParam();
  // Each case runs once grey and once colour, with a fresh decoder configured for the undamaged 64
  // x 32 frame.
  for (const bool grey : {true, false}) {
    const ImageGeometry geometry = GeometryOf(0, 64, 64, 16, true, grey);
    auto jpeg = jpeg_frames::Encode(Picture(64, 32), 64, 32);
    MjpegDecoder decoder;
    ASSERT_TRUE(
        decoder.Configure({V4L2_PIX_FMT_MJPEG, 64, 32, 0, jpeg.size(), V4L2_FIELD_NONE}, geometry));
    // The damage comes after Configure, so the decoder expects the good frame's size.
    c.Damage(jpeg);
    const auto size = static_cast<size_t>(geometry.RowBytes() * geometry.Height());
    std::vector<uint8_t> buffer(size, 0x5A);
    EXPECT_FALSE(decoder.Decode(jpeg.data(), jpeg.size(), buffer.data(), size));
    // A corrupt scan is found only while decoding, so rows may already be written; for that case
    // only the refusal is checked.
    if (c.BufferUntouched) {
      EXPECT_EQ(buffer, std::vector<uint8_t>(size, 0x5A)) << (grey ? "grey" : "colour");
    }
  }
}

// OtherSize is a valid JPEG, but 32 x 32 does not match the 64 x 32 the decoder was configured
// for, so it must be refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, MjpegDamageTest,
    ::testing::Values(
        DamageCase{"CutShort", [](std::vector<uint8_t>& j) { j.resize(j.size() * 2 / 3); }, true},
        DamageCase{"Empty", [](std::vector<uint8_t>& j) { j.clear(); }, true},
        DamageCase{"NotAJpeg", [](std::vector<uint8_t>& j) { j.assign(j.size(), 0x42); }, true},
        DamageCase{
            "OtherSize",
            [](std::vector<uint8_t>& j) { j = jpeg_frames::Encode(Picture(32, 32), 32, 32); },
            true},
        DamageCase{"CorruptScan", [](std::vector<uint8_t>& j) { jpeg_frames::DamageScan(j); },
                   false}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
