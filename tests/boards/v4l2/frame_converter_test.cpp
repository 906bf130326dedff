// Delivering a captured frame as the picture the geometry asks: whole runs of rows and
// single rows give the same picture, a frame short of its lines leaves the lines it lacks
// black, and a buffer short of the picture keeps its top rows and nothing past its size.
#include "boards/v4l2/frame_converter.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "abi/morvane_abi.h"
#include "boards/common/image_geometry.h"
#include "tests/boards/v4l2/full_range_grey.h"

namespace {

// A YUYV frame of both fields interlaced, its lines padded past the pixels.
constexpr int kWidth = 64;
constexpr int kLines = 16;
constexpr int kBytesPerLine = 2 * kWidth + 16;

uint8_t LumaAt(int line, int column) {
  return static_cast<uint8_t>(line * 13 + column);
}

std::vector<uint8_t> Frame() {
  std::vector<uint8_t> frame(size_t{kBytesPerLine} * kLines, 0x80);
  for (int line = 0; line < kLines; ++line)
    for (int x = 0; x < kWidth; ++x)
      frame[static_cast<size_t>(line * kBytesPerLine + 2 * x)] = LumaAt(line, x);
  return frame;
}

struct ConvertCase {
  const char* Name;
  // The window of both fields, in fields scaled to ResX across.
  int PosX, SizeX, ResX;
  // Bytes missing from the end of the frame, and whole rows missing from the buffer.
  int FrameShort;
  int RowsShort;
  bool NoFrame;
  friend void PrintTo(const ConvertCase& c, std::ostream* os) { *os << c.Name; }
};

class FrameConverterTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(FrameConverterTest, DeliversEachRowFromItsLine) {
  const ConvertCase& c = GetParam();
  const int16_t sizeY = kLines / 2;
  const int16_t grey = morvane::kGrey8;
  const auto pos = static_cast<int16_t>(c.PosX);
  const auto sizeX = static_cast<int16_t>(c.SizeX);
  const auto resX = static_cast<int16_t>(c.ResX);
  const auto geometry = ImageGeometry::FromDriverValues(
      {pos, 0, sizeX, sizeY, resX, sizeY, grey, pos, 0, sizeX, sizeY, resX, sizeY, grey}, 1);
  ASSERT_TRUE(geometry.has_value());
  const std::vector<uint8_t> frame = Frame();
  FrameConverter converter;
  ASSERT_TRUE(converter.Configure(
      {V4L2_PIX_FMT_YUYV, kWidth, kLines, kBytesPerLine, frame.size(), V4L2_FIELD_INTERLACED},
      *geometry));

  const int rowBytes = geometry->RowBytes();
  const int rows = kLines - c.RowsShort;
  const size_t size = static_cast<size_t>(rowBytes) * static_cast<size_t>(rows);
  std::vector<uint8_t> buffer(size + 8, 0xA5);
  const size_t frameBytes = frame.size() - static_cast<size_t>(c.FrameShort);
  converter.Convert(c.NoFrame ? nullptr : frame.data(), frameBytes, buffer.data(), size);

  for (int r = 0; r < rows; ++r) {
    // Rows lie bottom-up; picture row r is frame line r.
    const uint8_t* row = buffer.data() + static_cast<size_t>((rows - 1 - r) * rowBytes);
    const bool lineThere =
        !c.NoFrame && static_cast<size_t>(r * kBytesPerLine + 2 * kWidth) <= frameBytes;
    for (int x = 0; x < rowBytes; ++x) {
      const bool visible = x < c.SizeX && c.PosX + x < c.ResX;
      const uint8_t expected = lineThere && visible
                                   ? FullRangeGrey(LumaAt(r, (c.PosX + x) * kWidth / c.ResX))
                                   : uint8_t{0};
      ASSERT_EQ(row[x], expected) << "row " << r << " column " << x;
    }
  }
  for (size_t b = size; b < buffer.size(); ++b)
    ASSERT_EQ(buffer[b], 0xA5) << "written past the size asked at " << b;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameConverterTest,
    ::testing::Values(ConvertCase{"WholeFrame", 0, kWidth, kWidth, 0, 0, false},
                      ConvertCase{"WindowWithPaddedRows", 5, 38, kWidth, 0, 0, false},
                      ConvertCase{"ScaledColumns", 3, 30, kWidth / 2, 0, 0, false},
                      ConvertCase{"WindowPastTheScaledImage", 20, 20, 32, 0, 0, false},
                      ConvertCase{"FrameShortOfHalfALine", 0, kWidth, kWidth, kWidth, 0, false},
                      ConvertCase{"FrameShortOfThreeLines", 4, 40, kWidth, 3 * kBytesPerLine, 0,
                                  false},
                      ConvertCase{"BufferThreeRowsShort", 0, kWidth, kWidth, 0, 3, false},
                      ConvertCase{"NoFrame", 0, kWidth, kWidth, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
