// How close each deinterlacing method comes to the progressive picture of the first
// field's moment, on the simulated boards' woven full frames: a table of PSNR over the
// whole picture, its still parts and its moving parts, for grey and colour pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "abi/morvane_abi.h"
#include "boards/sim/simulated_boards.h"
#include "display/deinterlacer.h"
#include "display/dib_frame.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 576;
// The caption under the band shows the real time of day, which two captures need not
// share: the picture is measured above it.
constexpr int kMeasuredRows = kHeight - 56;
constexpr int64_t kFrameMicros = 40'000;

int64_t FakeClock() {
  return 0;
}

// Squared errors summed and counted, per part of the picture.
struct Error {
  double Sum = 0;
  double Count = 0;
  void Add(int difference) {
    Sum += double(difference) * difference;
    ++Count;
  }
  double Psnr() const {
    if (Sum == 0) return std::numeric_limits<double>::infinity();
    return 10 * std::log10(255.0 * 255.0 / (Sum / Count));
  }
};

struct Quality {
  Error Whole;
  Error Still;
  Error Moving;
};

// Board 1, channel 1 of the simulated boards as a 720 x 576 full frame.
class WovenCamera {
 public:
  explicit WovenCamera(int bitCount) : rowBytes_(DibRowBytes(kWidth, bitCount)) {
    SimConfig config;
    config.BoardCount = 1;
    boards_ = std::make_unique<SimulatedBoards>(config, FakeClock);
    buffer_ = boards_->GetPictureBufferAddress(1, rowBytes_ * kHeight);
    const int16_t f = bitCount == 24 ? morvane::kRgb24 : morvane::kGrey8;
    boards_->Set_Image(1, {0, 0, kWidth, 288, kWidth, 288, f, 0, 0, kWidth, 288, kWidth, 288, f},
                       morvane::kPAL_BDGHI, 1);
  }
  std::vector<uint8_t> Capture(int64_t micros, SimulatedBoards::Scan scan) {
    boards_->CaptureFrame(1, micros, scan);
    return {buffer_, buffer_ + static_cast<size_t>(rowBytes_) * kHeight};
  }
  int RowBytes() const { return rowBytes_; }

 private:
  int rowBytes_;
  std::unique_ptr<SimulatedBoards> boards_;
  uint8_t* buffer_ = nullptr;
};

// A byte is moving where the woven frame differs from the progressive one on its own
// line or on a line next to it: there a deinterlacer has to make up the picture.
Quality Measure(const std::vector<uint8_t>& shown, const std::vector<uint8_t>& woven,
                const std::vector<uint8_t>& reference, int rowBytes, int bytesPerPixel) {
  Quality q;
  const auto at = [rowBytes](int row, int column) {
    return static_cast<size_t>(kHeight - 1 - row) * rowBytes + column;
  };
  for (int row = 0; row < kMeasuredRows; ++row)
    for (int column = 0; column < kWidth * bytesPerPixel; ++column) {
      bool moving = false;
      for (int r = std::max(row - 1, 0); r <= std::min(row + 1, kHeight - 1); ++r)
        moving = moving || woven[at(r, column)] != reference[at(r, column)];
      const int difference = shown[at(row, column)] - reference[at(row, column)];
      q.Whole.Add(difference);
      (moving ? q.Moving : q.Still).Add(difference);
    }
  return q;
}

// Three frames a frame time apart, each following the one before in the window, as the
// live display shows them; measured from the second on.
Quality QualityOf(DeinterlaceMethod method, int bitCount) {
  WovenCamera camera(bitCount);
  Deinterlacer deinterlacer(method, kWidth, kHeight, bitCount);
  Quality total;
  for (int frame = 0; frame < 4; ++frame) {
    const int64_t micros = 2'000'000 + frame * kFrameMicros;
    const auto reference = camera.Capture(micros, SimulatedBoards::Scan::Progressive);
    const auto woven = camera.Capture(micros, SimulatedBoards::Scan::Camera);
    const uint8_t* shown = deinterlacer.Deinterlace(woven.data());
    if (frame == 0) continue;
    const std::vector<uint8_t> picture(shown, shown + woven.size());
    const Quality q = Measure(picture, woven, reference, camera.RowBytes(), bitCount / 8);
    for (auto [sum, part] : {std::pair{&total.Whole, &q.Whole}, std::pair{&total.Still, &q.Still},
                             std::pair{&total.Moving, &q.Moving}}) {
      sum->Sum += part->Sum;
      sum->Count += part->Count;
    }
  }
  return total;
}

TEST(DeinterlaceQualityTest, MotionAdaptiveKeepsStillPartsAndDoesNoWorseThanDoublingWhereItMoves) {
  const std::pair<DeinterlaceMethod, const char*> methods[] = {
      {DeinterlaceMethod::Off, "Off (fields woven)"},
      {DeinterlaceMethod::LineDoubling, "Line doubling"},
      {DeinterlaceMethod::Blend, "Blend"},
      {DeinterlaceMethod::MotionAdaptive, "Motion adaptive"}};
  std::map<std::pair<DeinterlaceMethod, int>, Quality> table;
  std::cout << "PSNR against the progressive picture, dB (whole / still / moving)\n";
  for (const int bitCount : {8, 24}) {
    for (const auto& [method, name] : methods) {
      const Quality q = QualityOf(method, bitCount);
      table[{method, bitCount}] = q;
      std::cout << std::setw(20) << std::left << name << (bitCount == 8 ? " grey  " : " colour")
                << std::fixed << std::setprecision(1) << std::right << std::setw(8)
                << q.Whole.Psnr() << std::setw(8) << q.Still.Psnr() << std::setw(8)
                << q.Moving.Psnr() << '\n';
    }
  }
  for (const int bitCount : {8, 24}) {
    SCOPED_TRACE(bitCount == 8 ? "grey" : "colour");
    const Quality& adaptive = table[{DeinterlaceMethod::MotionAdaptive, bitCount}];
    const Quality& doubling = table[{DeinterlaceMethod::LineDoubling, bitCount}];
    const Quality& woven = table[{DeinterlaceMethod::Off, bitCount}];
    ASSERT_GT(adaptive.Moving.Count, 0);
    EXPECT_GE(adaptive.Moving.Psnr(), doubling.Moving.Psnr());
    EXPECT_GT(adaptive.Moving.Psnr(), woven.Moving.Psnr());
    EXPECT_GE(adaptive.Still.Psnr(), 45.0);
    // Doubling loses every other line's detail where nothing moves.
    EXPECT_LT(doubling.Still.Psnr(), 45.0);
    EXPECT_GT(adaptive.Whole.Psnr(), doubling.Whole.Psnr());
  }
}

}  // namespace
