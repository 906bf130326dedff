/*
 * Tests the conversion of device-independent bitmaps into top-down 32-bit pixels whose top byte is
 * 0xff. The bitmaps are either 8-bit, read through a colour table, or 24-bit, stored
 * blue-green-red. Small hand-made bitmaps pin down row padding, bottom-up row order and table
 * lookup, and PaintedExtent cases pin down how a requested paint size is clipped or refused.
 * Parameterised suites then run each VectorSet over many row widths and over rectangular parts of
 * a picture. Their results are checked against a pixel-by-pixel reading of the bitmap or against a
 * whole conversion.
 */
#include "display/dib_frame.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "core/display_bitmap_info.h"

namespace {

// Sets only the width, height and depth, plus a colour table whose entry i is grey level i. An
// 8-bit value v therefore converts to 0xff000000 | v * 0x010101 unless a test overrides its entry.
DisplayBitmapInfo Header(int width, int height, int bitCount) {
  DisplayBitmapInfo info;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biBitCount = static_cast<uint16_t>(bitCount);
  for (int i = 0; i < 256; ++i) {
    const auto level = static_cast<uint8_t>(i);
    info.bmiColors[i] = {level, level, level, 0};
  }
  return info;
}

std::vector<uint32_t> Convert(const DisplayBitmapInfo& info, const std::vector<uint8_t>& bits,
                              FrameExtent extent) {
  // The output is tightly packed, extent.Width * 4 bytes a row with no padding, so pixel (x, y) is
  // pixels[y * Width + x] with y counted from the top.
  std::vector<uint32_t> pixels(static_cast<size_t>(extent.Width * extent.Height));
  ConvertDibToXrgb32(info, bits.data(), extent, reinterpret_cast<uint8_t*>(pixels.data()),
                     extent.Width * 4);
  return pixels;
}

TEST(DibFrameTest, RowsArePaddedToFourBytes) {
  // Rows round up to a multiple of 4 bytes: 3 grey pixels take 3 bytes, padded to 4; 5 colour
  // pixels take 15, padded to 16; 720 colour pixels take 2160, already a multiple.
  EXPECT_EQ(DibRowBytes(3, 8), 4);
  EXPECT_EQ(DibRowBytes(4, 8), 4);
  EXPECT_EQ(DibRowBytes(3, 24), 12);
  EXPECT_EQ(DibRowBytes(5, 24), 16);
  EXPECT_EQ(DibRowBytes(720, 24), 2160);
}

TEST(DibFrameTest, GreyPixelsGoThroughTheColourTableBottomRowLast) {
  // Three pixels a row, one byte of padding; the buffer's first row is the picture's
  // bottom line.
  const std::vector<uint8_t> bits = {1, 2, 3, 0xEE, 10, 20, 30, 0xEE};
  DisplayBitmapInfo info = Header(3, 2, 8);
  info.bmiColors[30] = {0x01, 0x02, 0x03, 0};  // blue, green, red
  // The top output row comes from the buffer's second row. Levels 10 and 20 map through the grey
  // table, while 30 hits the overridden entry, whose red 03, green 02 and blue 01 pack as
  // 0xff030201. The 0xEE padding never appears.
  EXPECT_EQ(Convert(info, bits, {3, 2}),
            (std::vector<uint32_t>{0xff0a0a0a, 0xff141414, 0xff030201, 0xff010101, 0xff020202,
                                   0xff030303}));
}

TEST(DibFrameTest, ColourPixelsAreStoredBlueGreenRed) {
  // Two pixels a row (6 bytes), padded to 8.
  const std::vector<uint8_t> bits = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xEE, 0xEE,
                                     0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0xEE, 0xEE};
  // Bytes 0x11 0x12 0x13 are blue, green, red, so they pack as 0xff131211. The second buffer row
  // becomes the top output row, and the 0xEE padding is skipped.
  EXPECT_EQ(Convert(Header(2, 2, 24), bits, {2, 2}),
            (std::vector<uint32_t>{0xff131211, 0xff161514, 0xff030201, 0xff060504}));
}

// One PaintedExtent case: the header's size and depth, the size asked to paint, and the extent
// expected back.
struct ExtentCase {
  const char* Name;
  int HeaderWidth, HeaderHeight, BitCount;
  int Width, Height;
  FrameExtent Expected;
  friend void PrintTo(const ExtentCase& c, std::ostream* os) { *os << c.Name; }
};

class PaintedExtentTest : public testing::TestWithParam<ExtentCase> {};

TEST_P(PaintedExtentTest, NeverReachesBeyondTheBitmapTheHeaderDescribes) {
  const ExtentCase& c = GetParam();
  const FrameExtent extent =
      PaintedExtent(Header(c.HeaderWidth, c.HeaderHeight, c.BitCount), c.Width, c.Height);
  EXPECT_EQ(extent.Width, c.Expected.Width);
  EXPECT_EQ(extent.Height, c.Expected.Height);
}

// Each side is the smaller of the ask and the header, but a zero or negative side, a header with
// no size, or a depth of 16 gives {0, 0} for both sides.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaintedExtentTest,
    testing::Values(ExtentCase{"Whole", 720, 576, 24, 720, 576, {720, 576}},
                    ExtentCase{"LargerAskClipped", 640, 480, 8, 720, 576, {640, 480}},
                    ExtentCase{"SmallerAsk", 640, 480, 8, 320, 240, {320, 240}},
                    ExtentCase{"EmptySize", 640, 480, 8, 0, 480, {0, 0}},
                    ExtentCase{"NegativeSize", 640, 480, 8, 640, -1, {0, 0}},
                    ExtentCase{"HeaderNeverPrepared", 0, 0, 0, 640, 480, {0, 0}},
                    ExtentCase{"UnknownDepth", 640, 480, 16, 640, 480, {0, 0}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DibFrameTest, AShorterPaintStartsAtTheBitmapsBottomRow) {
  // A 1x3 grey bitmap painted 1x2: the bottom two rows, the upper of them on top.
  const std::vector<uint8_t> bits = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
  // The buffer rows, bottom first, hold 1, 2, 3. A 2-row paint reads the first two buffer rows and
  // drops the bitmap's top row, so the output is 2 above 1.
  EXPECT_EQ(Convert(Header(1, 3, 8), bits, {1, 2}),
            (std::vector<uint32_t>{0xff020202, 0xff010101}));
}

// Rows wide enough for every vector loop and its tail, through each instruction set,
// against a pixel-by-pixel reading of the bitmap.
struct WideRowCase {
  VectorSet Vectors;
  int BitCount;
  int Width;
  friend void PrintTo(const WideRowCase& c, std::ostream* os) {
    *os << c.BitCount << "-bit, width " << c.Width;
  }
};

class WideRowTest : public testing::TestWithParam<WideRowCase> {};

TEST_P(WideRowTest, EveryPixelMatchesTheBitmap) {
  const auto [vectors, bitCount, width] = GetParam();
  constexpr int kHeight = 3;
  const int stride = DibRowBytes(width, bitCount);
  // The buffer holds exactly the padded rows. The fill i * 37 + 11 wraps modulo 256 and differs
  // from byte to byte, padding included, so a byte read from the wrong place shows as a wrong
  // value.
  std::vector<uint8_t> bits(static_cast<size_t>(stride * kHeight));
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i * 37 + 11);
  const DisplayBitmapInfo info = Header(width, kHeight, bitCount);
  std::vector<uint32_t> pixels(static_cast<size_t>(width * kHeight));
  ConvertDibToXrgb32(info, bits.data(), {width, kHeight}, reinterpret_cast<uint8_t*>(pixels.data()),
                     width * 4, vectors);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < width; ++x) {
      // Output row y comes from buffer row kHeight - 1 - y because the bitmap is bottom-up; with
      // kHeight 3, output row 0 reads buffer row 2.
      const uint8_t* row = bits.data() + (kHeight - 1 - y) * stride;
      uint32_t expected;
      // Grey expects the level repeated in all three channels through the identity table; colour
      // takes red from byte 3x + 2, green from 3x + 1 and blue from 3x.
      if (bitCount == 8)
        expected = 0xff000000u | row[x] * 0x010101u;
      else
        expected = 0xff000000u | uint32_t{row[3 * x + 2]} << 16 | uint32_t{row[3 * x + 1]} << 8 |
                   row[3 * x];
      // ASSERT ends the test at the first mismatch instead of reporting up to width times height
      // failures.
      ASSERT_EQ(pixels[static_cast<size_t>(y * width + x)], expected) << "at " << x << "," << y;
    }
}

std::vector<WideRowCase> WideRowCases() {
  std::vector<WideRowCase> cases;
  // Four vector sets, two depths and nine widths give 72 cases, from a single pixel up to a full
  // 720-pixel row.
  for (VectorSet vectors :
       {VectorSet::Portable, VectorSet::Ssse3, VectorSet::Avx2, VectorSet::Avx512})
    for (int bitCount : {8, 24})
      for (int width : {1, 5, 9, 10, 11, 16, 17, 37, 720})
        cases.push_back({vectors, bitCount, width});
  return cases;
}

std::string WideRowName(const testing::TestParamInfo<WideRowCase>& info) {
  // kSets is indexed by VectorSet's underlying value, so its order must follow the enum's. Names
  // come out like Avx2_24bit_37.
  static const char* const kSets[] = {"Portable", "Ssse3", "Avx2", "Avx512"};
  return std::string(kSets[static_cast<int>(info.param.Vectors)]) + "_" +
         std::to_string(info.param.BitCount) + "bit_" + std::to_string(info.param.Width);
}

INSTANTIATE_TEST_SUITE_P(Rows, WideRowTest, testing::ValuesIn(WideRowCases()), WideRowName);

// Parts of a picture, converted into their place in a whole picture's buffer, match the
// whole conversion there and leave every other pixel alone; the bitmap is exactly its
// rows long, so a read past a part's last row or column would show under the sanitizers.
struct PartCase {
  const char* Name;
  PictureRect Part;
};

// The parameter is a tuple of vector set, bit depth and part, built by testing::Combine below.
class PartTest : public testing::TestWithParam<std::tuple<VectorSet, int, PartCase>> {};

TEST_P(PartTest, FillsOnlyThePartWithTheWholePicturesPixels) {
  const auto [vectors, bitCount, partCase] = GetParam();
  const PictureRect part = partCase.Part;
  constexpr int kWidth = 37;
  constexpr int kHeight = 6;
  // Painted one row and one column short of the bitmap, as a smaller window would.
  constexpr FrameExtent kExtent{kWidth - 1, kHeight - 1};
  const int stride = DibRowBytes(kWidth, bitCount);
  std::vector<uint8_t> bits(static_cast<size_t>(stride * kHeight));
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i * 29 + 3);
  const DisplayBitmapInfo info = Header(kWidth, kHeight, bitCount);
  // The reference is the whole 36 x 5 extent converted by the default path; each part's pixels
  // must equal it at the same place.
  const std::vector<uint32_t> whole = Convert(info, bits, kExtent);

  // Any pixel outside the part that still holds this fill proves the part conversion wrote nothing
  // there.
  constexpr uint32_t kUntouched = 0x12345678;
  std::vector<uint32_t> pixels(whole.size(), kUntouched);
  const ptrdiff_t stride32 = kExtent.Width * 4;
  // The destination is the part's top-left pixel inside the whole buffer, with y counted from the
  // top, and the stride stays a whole row of 36 pixels. For TopRightCorner {25, 0, 11, 2} the
  // corner is pixels + 25.
  auto* corner = reinterpret_cast<uint8_t*>(pixels.data() + part.Y * kExtent.Width + part.X);
  ConvertDibPartToXrgb32(info, bits.data(), kExtent, part, corner, stride32, vectors);
  for (int y = 0; y < kExtent.Height; ++y)
    for (int x = 0; x < kExtent.Width; ++x) {
      // The part is half-open: X to X + Width - 1 and Y to Y + Height - 1.
      const bool inside =
          x >= part.X && x < part.X + part.Width && y >= part.Y && y < part.Y + part.Height;
      const size_t at = static_cast<size_t>(y * kExtent.Width + x);
      ASSERT_EQ(pixels[at], inside ? whole[at] : kUntouched) << "at " << x << "," << y;
    }
}

// Every part lies inside the 36 x 5 extent. TopRightCorner and OneColumn end at column 35, next to
// the bitmap's unpainted 37th column, and TopRightCorner also takes row 0, next to the unpainted
// top row.
const PartCase kParts[] = {
    {"Whole", {0, 0, 36, 5}},
    {"TopRightCorner", {25, 0, 11, 2}},
    {"BottomLeftCorner", {0, 3, 13, 2}},
    {"MiddleOddWidth", {3, 1, 27, 3}},
    {"OneColumn", {35, 0, 1, 5}},
    {"OneRow", {1, 4, 34, 1}},
};

std::string PartName(const testing::TestParamInfo<PartTest::ParamType>& info) {
  static const char* const kSets[] = {"Portable", "Ssse3", "Avx2", "Avx512"};
  return std::string(kSets[static_cast<int>(std::get<0>(info.param))]) + "_" +
         std::to_string(std::get<1>(info.param)) + "bit_" + std::get<2>(info.param).Name;
}

// Four vector sets, two depths and six parts give 48 cases.
INSTANTIATE_TEST_SUITE_P(Parts, PartTest,
                         testing::Combine(testing::Values(VectorSet::Portable, VectorSet::Ssse3,
                                                          VectorSet::Avx2, VectorSet::Avx512),
                                          testing::Values(8, 24), testing::ValuesIn(kParts)),
                         PartName);

}  // namespace
