// The pixel conversion: BT.601 colours right, and the vector code giving exactly what the
// plain code gives, for every Y, U and V and wherever a run of pixels starts and ends.
#include "boards/v4l2/pixel_rows.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

#include "tests/boards/v4l2/full_range_grey.h"

namespace {

struct ColourCase {
  const char* Name;
  int Y, U, V;
  std::array<int, 3> Bgr;
  friend void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.Name; }
};

class Bt601Test : public ::testing::TestWithParam<ColourCase> {};

TEST_P(Bt601Test, GivesTheColourWithinOneLevel) {
  const ColourCase& c = GetParam();
  const auto bgr = pixel_rows::Bt601Bgr(c.Y, c.U, c.V);
  for (int k = 0; k < 3; ++k)
    EXPECT_LE(std::abs(bgr[static_cast<size_t>(k)] - c.Bgr[static_cast<size_t>(k)]), 1) << "BGR"[k];
}

// The 75 % bars and the ends of the luma range (ITU-R BT.601, limited range).
INSTANTIATE_TEST_SUITE_P(Colours, Bt601Test,
                         ::testing::Values(ColourCase{"Black", 16, 128, 128, {0, 0, 0}},
                                           ColourCase{"White", 235, 128, 128, {255, 255, 255}},
                                           ColourCase{"BelowBlackClamps", 4, 128, 128, {0, 0, 0}},
                                           ColourCase{
                                               "AboveWhiteClamps", 250, 128, 128, {255, 255, 255}},
                                           ColourCase{"Grey75", 180, 128, 128, {191, 191, 191}},
                                           ColourCase{"Yellow75", 162, 44, 142, {0, 191, 191}},
                                           ColourCase{"Cyan75", 131, 156, 44, {191, 191, 0}},
                                           ColourCase{"Green75", 112, 72, 58, {0, 191, 0}},
                                           ColourCase{"Magenta75", 84, 184, 198, {191, 0, 191}},
                                           ColourCase{"Red75", 65, 100, 212, {0, 0, 191}},
                                           ColourCase{"Blue75", 35, 212, 114, {191, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Pixel p of `out` is blue, green and red of Y p % 256, U p / 256 and V `v`.
void ExpectEveryYAndU(const std::vector<uint8_t>& out, int v) {
  for (int p = 0; p < 256 * 256; ++p) {
    const auto expected = pixel_rows::Bt601Bgr(p % 256, p / 256, v);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), out.begin() + 3 * p))
        << "Y " << p % 256 << " U " << p / 256 << " V " << v;
  }
}

struct SourceCase {
  const char* Name;
  uint32_t Fourcc;
  // Offsets of Y and of the pair's U within a pair of pixels.
  int Luma;
  int Chroma;
  friend void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.Name; }
};

// One line of `line`, its pixels first .. first + count - 1, into `out`.
void ConvertLine(const pixel_rows::Converter& converter, const std::vector<uint8_t>& line,
                 int first, int count, uint8_t* out) {
  const int64_t offset = 0;
  converter.Contiguous({line.data(), &offset, 1, first, count, out, 0, nullptr, nullptr, nullptr});
}

class YuvRowTest : public ::testing::TestWithParam<SourceCase> {
 protected:
  // A line of pairs of pixels holding every Y for every U of one V.
  std::vector<uint8_t> EveryYAndU(int v) const {
    const SourceCase& c = GetParam();
    std::vector<uint8_t> line(256 * 128 * 4);
    for (int u = 0; u < 256; ++u)
      for (int y = 0; y < 256; y += 2) {
        uint8_t* pair = line.data() + (u * 128 + y / 2) * 4;
        pair[c.Luma] = static_cast<uint8_t>(y);
        pair[c.Luma + 2] = static_cast<uint8_t>(y + 1);
        pair[c.Chroma] = static_cast<uint8_t>(u);
        pair[c.Chroma + 2] = static_cast<uint8_t>(v);
      }
    return line;
  }
};

TEST_P(YuvRowTest, ConvertsEveryYuvTripleAsTheFormulaSays) {
  const SourceCase& c = GetParam();
  const auto converter = pixel_rows::ConverterFor(c.Fourcc, 3);
  ASSERT_TRUE(converter.has_value());
  const int pixels = 256 * 256;
  std::vector<uint8_t> out(3 * pixels);
  for (int v = 0; v < 256; ++v) {
    const std::vector<uint8_t> line = EveryYAndU(v);
    ConvertLine(*converter, line, 0, pixels, out.data());
    ASSERT_NO_FATAL_FAILURE(ExpectEveryYAndU(out, v));
  }
}

// Runs starting on either pixel of a pair and ending anywhere, converted straight and
// through the column map, give the same bytes, and nothing past the run is written.
TEST_P(YuvRowTest, RunsOfAnyStartAndLengthMatchPixelByPixel) {
  const SourceCase& c = GetParam();
  const std::vector<uint8_t> line = EveryYAndU(77);
  for (int bytesPerPixel : {1, 3}) {
    const auto converter = pixel_rows::ConverterFor(c.Fourcc, bytesPerPixel);
    ASSERT_TRUE(converter.has_value());
    for (int first : {0, 1, 2, 31}) {
      for (int count : {0, 1, 2, 33, 34, 35, 36, 67, 100, 720}) {
        std::vector<int32_t> columns(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) columns[static_cast<size_t>(i)] = first + i;
        std::vector<uint8_t> straight(static_cast<size_t>(bytesPerPixel * count + 16), 0xA5);
        std::vector<uint8_t> mapped = straight;
        ConvertLine(*converter, line, first, count, straight.data());
        converter->Gathered({line.data(), nullptr, nullptr}, columns.data(), count, mapped.data());
        EXPECT_EQ(straight, mapped) << bytesPerPixel << " bytes, from " << first << ", " << count;
        for (size_t b = static_cast<size_t>(bytesPerPixel * count); b < straight.size(); ++b)
          ASSERT_EQ(straight[b], 0xA5) << "written past the run at " << b;
      }
    }
  }
}

// A run of lines taken from anywhere in the frame, written bottom-up as a picture's rows
// are, gives each row what its line alone gives, and leaves the bytes between rows alone.
TEST_P(YuvRowTest, RunsOfLinesMatchLineByLine) {
  const SourceCase& c = GetParam();
  const std::vector<uint8_t> frame = EveryYAndU(200);
  const std::vector<int64_t> offsets = {4 * 1'000, 0, 4 * 9'000, 4 * 300, 4 * 20'000};
  const auto lines = static_cast<int>(offsets.size());
  for (int bytesPerPixel : {1, 3}) {
    const auto converter = pixel_rows::ConverterFor(c.Fourcc, bytesPerPixel);
    ASSERT_TRUE(converter.has_value());
    for (const auto& [first, count] : {std::pair{0, 720}, {1, 35}, {3, 20}, {2, 64}}) {
      const int rowBytes = bytesPerPixel * count + 8;
      std::vector<uint8_t> picture(static_cast<size_t>(rowBytes * lines), 0xA5);
      uint8_t* top = picture.data() + rowBytes * (lines - 1);
      converter->Contiguous({frame.data(), offsets.data(), lines, first, count, top, -rowBytes,
                             nullptr, nullptr, nullptr});
      for (int i = 0; i < lines; ++i) {
        std::vector<uint8_t> expected(static_cast<size_t>(rowBytes), 0xA5);
        const std::vector<uint8_t> line(frame.begin() + offsets[static_cast<size_t>(i)],
                                        frame.end());
        ConvertLine(*converter, line, first, count, expected.data());
        const uint8_t* row = top - rowBytes * i;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), row))
            << bytesPerPixel << " bytes, line " << i << " from " << first << ", " << count;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, YuvRowTest,
                         ::testing::Values(SourceCase{"Yuyv", V4L2_PIX_FMT_YUYV, 0, 1},
                                           SourceCase{"Uyvy", V4L2_PIX_FMT_UYVY, 1, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct PlanarCase {
  const char* Name;
  uint32_t Fourcc;
  // U and V interleaved in one chroma line, and V first (in each pair, or the V line).
  bool Pairs;
  bool VFirst;
  friend void PrintTo(const PlanarCase& c, std::ostream* os) { *os << c.Name; }
};

// A 4:2:0 line: its luma, and its chroma line as the frame holds it (pairs, or the U line
// and the V line one after the other), with the pointers the converter takes.
struct PlanarLine {
  std::vector<uint8_t> Luma;
  std::vector<uint8_t> Chroma;
  size_t Pairs = 0;

  pixel_rows::SourceLine Source(const PlanarCase& c) const {
    const uint8_t* first = Chroma.data();
    if (c.Pairs) return {Luma.data(), first + (c.VFirst ? 1 : 0), first + (c.VFirst ? 0 : 1)};
    const uint8_t* second = first + Pairs;
    return {Luma.data(), c.VFirst ? second : first, c.VFirst ? first : second};
  }
};

class PlanarRowTest : public ::testing::TestWithParam<PlanarCase> {
 protected:
  // Every Y for every U of one V, as YuvRowTest lays them out.
  PlanarLine EveryYAndU(int v) const {
    const PlanarCase& c = GetParam();
    PlanarLine line;
    line.Pairs = 256 * 128;
    line.Luma.resize(2 * line.Pairs);
    line.Chroma.resize(2 * line.Pairs);
    for (size_t p = 0; p < line.Luma.size(); ++p) line.Luma[p] = static_cast<uint8_t>(p % 256);
    for (size_t pair = 0; pair < line.Pairs; ++pair) {
      const auto u = static_cast<uint8_t>(pair / 128);
      const auto w = static_cast<uint8_t>(v);
      if (c.Pairs) {
        line.Chroma[2 * pair] = c.VFirst ? w : u;
        line.Chroma[2 * pair + 1] = c.VFirst ? u : w;
      } else {
        line.Chroma[pair] = c.VFirst ? w : u;
        line.Chroma[line.Pairs + pair] = c.VFirst ? u : w;
      }
    }
    return line;
  }
};

TEST_P(PlanarRowTest, ConvertsEveryYuvTripleAsTheFormulaSays) {
  const PlanarCase& c = GetParam();
  const auto converter = pixel_rows::ConverterFor(c.Fourcc, 3);
  ASSERT_TRUE(converter.has_value());
  const int pixels = 256 * 256;
  std::vector<uint8_t> out(3 * pixels);
  for (int v = 0; v < 256; ++v) {
    const PlanarLine line = EveryYAndU(v);
    const pixel_rows::SourceLine source = line.Source(c);
    const int64_t offset = 0;
    converter->Contiguous({source.Pixels, &offset, 1, 0, pixels, out.data(), 0, source.ChromaU,
                           source.ChromaV, &offset});
    ASSERT_NO_FATAL_FAILURE(ExpectEveryYAndU(out, v));
  }
}

// Runs starting on either pixel of a pair and ending anywhere: the colour converted
// straight and through the column map gives the same bytes, grey is the luma in full
// range, and nothing past the run is written.
TEST_P(PlanarRowTest, RunsOfAnyStartAndLengthMatchPixelByPixel) {
  const PlanarCase& c = GetParam();
  const PlanarLine line = EveryYAndU(77);
  const pixel_rows::SourceLine source = line.Source(c);
  for (int bytesPerPixel : {1, 3}) {
    const auto converter = pixel_rows::ConverterFor(c.Fourcc, bytesPerPixel);
    ASSERT_TRUE(converter.has_value());
    for (int first : {0, 1, 2, 31}) {
      for (int count : {0, 1, 2, 33, 34, 35, 36, 67, 100, 720}) {
        std::vector<int32_t> columns(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) columns[static_cast<size_t>(i)] = first + i;
        std::vector<uint8_t> straight(static_cast<size_t>(bytesPerPixel * count + 16), 0xA5);
        std::vector<uint8_t> mapped = straight;
        const int64_t offset = 0;
        converter->Contiguous({source.Pixels, &offset, 1, first, count, straight.data(), 0,
                               source.ChromaU, source.ChromaV, &offset});
        converter->Gathered(source, columns.data(), count, mapped.data());
        EXPECT_EQ(straight, mapped) << bytesPerPixel << " bytes, from " << first << ", " << count;
        if (bytesPerPixel == 1) {
          for (int i = 0; i < count; ++i)
            ASSERT_EQ(straight[static_cast<size_t>(i)],
                      FullRangeGrey(line.Luma[static_cast<size_t>(first + i)]))
                << "from " << first << ", " << count << ", pixel " << i;
        }
        for (size_t b = static_cast<size_t>(bytesPerPixel * count); b < straight.size(); ++b)
          ASSERT_EQ(straight[b], 0xA5) << "written past the run at " << b;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, PlanarRowTest,
                         ::testing::Values(PlanarCase{"Nv12", V4L2_PIX_FMT_NV12, true, false},
                                           PlanarCase{"Nv21", V4L2_PIX_FMT_NV21, true, true},
                                           PlanarCase{"Yuv420", V4L2_PIX_FMT_YUV420, false, false},
                                           PlanarCase{"Yvu420", V4L2_PIX_FMT_YVU420, false, true},
                                           PlanarCase{"Nv12m", V4L2_PIX_FMT_NV12M, true, false},
                                           PlanarCase{"Yvu420m", V4L2_PIX_FMT_YVU420M, false,
                                                      true}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct GreyCase {
  const char* Name;
  uint32_t Fourcc;
  // Bytes a pixel on the line, and where in them the luma lies.
  int Bytes;
  int Luma;
  // The luma is video's studio range, which the picture stretches to full range.
  bool Studio;
  friend void PrintTo(const GreyCase& c, std::ostream* os) { *os << c.Name; }
};

class GreyRowTest : public ::testing::TestWithParam<GreyCase> {};

// Every luma level on a line, pixel p holding p % 256, converted straight from several
// starts and lengths (through the vector steps and the pixels after them) and through the
// column map.
TEST_P(GreyRowTest, GivesEachLumaLevelItsGreyLevel) {
  const GreyCase& c = GetParam();
  constexpr int kPixels = 1'024;
  std::vector<uint8_t> line(static_cast<size_t>(c.Bytes * kPixels), 0x80);
  for (int p = 0; p < kPixels; ++p)
    line[static_cast<size_t>(c.Bytes * p + c.Luma)] = static_cast<uint8_t>(p % 256);
  const auto expected = [&](int p) {
    return c.Studio ? FullRangeGrey(p % 256) : static_cast<uint8_t>(p % 256);
  };
  const auto converter = pixel_rows::ConverterFor(c.Fourcc, 1);
  ASSERT_TRUE(converter.has_value());
  for (const auto& [first, count] : {std::pair{0, kPixels}, {0, 256}, {1, 300}, {3, 31}, {5, 7}}) {
    std::vector<uint8_t> out(static_cast<size_t>(count));
    const int64_t offset = 0;
    converter->Contiguous(
        {line.data(), &offset, 1, first, count, out.data(), 0, nullptr, nullptr, nullptr});
    for (int i = 0; i < count; ++i)
      ASSERT_EQ(out[static_cast<size_t>(i)], expected(first + i))
          << "Y " << (first + i) % 256 << ", run from " << first << " of " << count;
  }
  std::vector<int32_t> columns(256);
  for (int i = 0; i < 256; ++i) columns[static_cast<size_t>(i)] = (i * 7) % kPixels;
  std::vector<uint8_t> gathered(columns.size());
  converter->Gathered({line.data(), nullptr, nullptr}, columns.data(), 256, gathered.data());
  for (int i = 0; i < 256; ++i)
    ASSERT_EQ(gathered[static_cast<size_t>(i)], expected(columns[static_cast<size_t>(i)]))
        << "column " << columns[static_cast<size_t>(i)];
}

// GREY frames are full range already (and the decoded MJPEG ones, which come as GREY);
// the luma of every YUV format is studio range.
INSTANTIATE_TEST_SUITE_P(Sources, GreyRowTest,
                         ::testing::Values(GreyCase{"Grey", V4L2_PIX_FMT_GREY, 1, 0, false},
                                           GreyCase{"Yuyv", V4L2_PIX_FMT_YUYV, 2, 0, true},
                                           GreyCase{"Uyvy", V4L2_PIX_FMT_UYVY, 2, 1, true},
                                           GreyCase{"Nv12", V4L2_PIX_FMT_NV12, 1, 0, true},
                                           GreyCase{"Nv21", V4L2_PIX_FMT_NV21, 1, 0, true},
                                           GreyCase{"Yuv420", V4L2_PIX_FMT_YUV420, 1, 0, true},
                                           GreyCase{"Yvu420", V4L2_PIX_FMT_YVU420, 1, 0, true},
                                           GreyCase{"Nv12m", V4L2_PIX_FMT_NV12M, 1, 0, true},
                                           GreyCase{"Nv21m", V4L2_PIX_FMT_NV21M, 1, 0, true},
                                           GreyCase{"Yuv420m", V4L2_PIX_FMT_YUV420M, 1, 0, true},
                                           GreyCase{"Yvu420m", V4L2_PIX_FMT_YVU420M, 1, 0, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The level table the tests expect, at its ends and the bars' levels.
TEST(PixelRowsTest, FullRangeGreyIsTheStudioRangeStretched) {
  EXPECT_EQ(FullRangeGrey(0), 0);
  EXPECT_EQ(FullRangeGrey(16), 0);
  EXPECT_EQ(FullRangeGrey(17), 1);
  EXPECT_EQ(FullRangeGrey(180), 191);
  EXPECT_EQ(FullRangeGrey(234), 254);
  EXPECT_EQ(FullRangeGrey(235), 255);
  EXPECT_EQ(FullRangeGrey(255), 255);
}

TEST(PixelRowsTest, ConvertsOnlyTheFormatsItKnows) {
  EXPECT_FALSE(pixel_rows::ConverterFor(V4L2_PIX_FMT_MJPEG, 3).has_value());
  EXPECT_FALSE(pixel_rows::ConverterFor(V4L2_PIX_FMT_BGR24, 1).has_value())
      << "grey comes from luma only";
  for (uint32_t fourcc : pixel_rows::GreySources())
    EXPECT_TRUE(pixel_rows::ConverterFor(fourcc, 1).has_value());
  for (uint32_t fourcc : pixel_rows::ColourSources())
    EXPECT_TRUE(pixel_rows::ConverterFor(fourcc, 3).has_value());
}

}  // namespace
