// A full frame from the simulated boards is timed as a camera's: its second field (the
// odd lines) is one field time later than its first, so the moving ball and band comb;
// the progressive frame of the first field's moment is the picture a deinterlacer aims
// at. The field modes take one moment.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "abi/morvane_abi.h"
#include "boards/sim/simulated_boards.h"

namespace {

using morvane::kGrey8;
using morvane::kRgb24;
using Scan = SimulatedBoards::Scan;

int64_t g_now = 0;
int64_t FakeClock() {
  return g_now;
}

struct ScanCase {
  const char* Name;
  int16_t ColorSystem;
  int Lines;
  int16_t FullFrame;
  int16_t PixelFormat;
  friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.Name; }
};

class InterlacedFrameTest : public ::testing::TestWithParam<ScanCase> {
 protected:
  // The picture of board 1, channel 1, first field at `micros`, top row first.
  std::vector<uint8_t> Capture(int64_t micros, Scan scan) {
    boards_->CaptureFrame(1, micros, scan);
    std::vector<uint8_t> top(size_);
    const size_t rowBytes = RowBytes();
    for (int r = 0; r < Rows(); ++r)
      std::memcpy(top.data() + static_cast<size_t>(r) * rowBytes,
                  buffer_ + static_cast<size_t>(Rows() - 1 - r) * rowBytes, rowBytes);
    return top;
  }
  // The rows above the caption, whose clock is the real time of day.
  int SceneRows() const { return Rows() - (GetParam().FullFrame ? 52 : 26); }
  int Rows() const { return GetParam().FullFrame ? GetParam().Lines : GetParam().Lines / 2; }
  size_t RowBytes() const { return size_ / static_cast<size_t>(Rows()); }

  void SetUp() override {
    const ScanCase& c = GetParam();
    SimConfig config;
    config.BoardCount = 1;
    boards_ = std::make_unique<SimulatedBoards>(config, FakeClock);
    const int bytes = c.PixelFormat == kRgb24 ? 3 : 1;
    size_ = static_cast<size_t>(720 * bytes) * static_cast<size_t>(Rows());
    buffer_ = boards_->GetPictureBufferAddress(1, static_cast<int32_t>(size_));
    const int16_t half = static_cast<int16_t>(c.Lines / 2);
    const int16_t f = c.PixelFormat;
    ASSERT_EQ(boards_->Set_Image(1, {0, 0, 720, half, 720, half, f, 0, 0, 720, half, 720, half, f},
                                 c.ColorSystem, c.FullFrame),
              0);
  }

  std::unique_ptr<SimulatedBoards> boards_;
  uint8_t* buffer_ = nullptr;
  size_t size_ = 0;
};

// Lines of `a` and `b` that differ, counted apart for even and odd lines.
std::array<int, 2> DifferingLines(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                                  size_t rowBytes) {
  std::array<int, 2> count{};
  for (size_t r = 0; r * rowBytes < a.size(); ++r)
    if (std::memcmp(a.data() + r * rowBytes, b.data() + r * rowBytes, rowBytes) != 0)
      ++count[r % 2];
  return count;
}

TEST_P(InterlacedFrameTest, AFullFramesSecondFieldIsOneFieldTimeLater) {
  const ScanCase& c = GetParam();
  const int64_t field = c.ColorSystem == morvane::kNTSC_M ? 16'683 : 20'000;
  for (const int64_t at : {1'000'000, 1'040'000, 3'333'000}) {
    auto reference = Capture(at, Scan::Progressive);
    const auto later = Capture(at + field, Scan::Progressive);
    auto woven = Capture(at, Scan::Camera);
    const size_t rowBytes = RowBytes();
    const size_t sceneBytes = rowBytes * static_cast<size_t>(SceneRows());
    if (!c.FullFrame) {
      EXPECT_EQ(std::memcmp(woven.data(), reference.data(), sceneBytes), 0)
          << "a field is one moment, at " << at;
      continue;
    }
    for (int r = 0; r < SceneRows(); ++r) {
      const std::vector<uint8_t>& expected = r % 2 == 0 ? reference : later;
      ASSERT_EQ(std::memcmp(woven.data() + r * rowBytes, expected.data() + r * rowBytes, rowBytes),
                0)
          << "row " << r << " at " << at;
    }
    // The moving parts comb: the woven odd lines differ from the progressive picture's.
    woven.resize(sceneBytes);
    reference.resize(sceneBytes);
    const auto differing = DifferingLines(woven, reference, rowBytes);
    EXPECT_EQ(differing[0], 0);
    EXPECT_GE(differing[1], 20) << "at least the band's odd lines";
    EXPECT_LT(differing[1], Rows() / 4) << "still parts stay the same";
  }
}

// The boards weave the first field grabbed on the top line: a full frame reports the top
// field first in either standard, a field mode no field order, nor a board that is not
// there.
TEST_P(InterlacedFrameTest, AFullFrameReportsTheTopFieldFirst) {
  EXPECT_EQ(boards_->Get_Field_Order(1),
            GetParam().FullFrame ? morvane::kTopFieldFirst : morvane::kFieldsProgressive);
  EXPECT_EQ(boards_->Get_Field_Order(2), morvane::kFieldsProgressive);
  EXPECT_EQ(boards_->Get_Error(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Scans, InterlacedFrameTest,
    ::testing::Values(ScanCase{"PalFullFrameColour", morvane::kPAL_BDGHI, 576, 1, kRgb24},
                      ScanCase{"NtscFullFrameGrey", morvane::kNTSC_M, 480, 1, kGrey8},
                      ScanCase{"PalFieldColour", morvane::kPAL_BDGHI, 576, 0, kRgb24}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
