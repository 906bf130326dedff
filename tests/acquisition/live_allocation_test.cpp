#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "acquisition/live_loop.h"
#include "core/platform.h"
#include "core/program_state.h"
#include "display/dib_frame.h"
#include "display/drawing_surface.h"
#include "tests/acquisition/allocation_counter.h"
#include "tests/acquisition/ready_driver.h"

namespace {

// Sleeps take no time; the clock still moves, so the frame wait behaves as it would.
class InstantPlatform : public Platform {
 public:
  void ShowMessage(const std::string&, const std::string&) override {}
  void PumpEvents() override {}
  void Sleep(int milliseconds) override { now_ += std::chrono::milliseconds(milliseconds); }
  Clock::time_point Now() override { return now_; }
  [[noreturn]] void EndProgram(int status) override { std::exit(status); }

 private:
  Clock::time_point now_{};
};

// A window that converts every frame into its own 32-bit picture, as a live window does.
class ConvertingWindow : public LiveWindowPort {
 public:
  explicit ConvertingWindow(size_t pixels) : picture_(pixels) {}
  bool IsOpen() const override { return true; }
  int PaintFrame(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                 int height) override {
    return Convert(info, bits, width, height);
  }
  int KeepFrame(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                int height) override {
    return Convert(info, bits, width, height);
  }

 private:
  int Convert(const DisplayBitmapInfo& info, const uint8_t* bits, int width, int height) {
    const FrameExtent extent = PaintedExtent(info, width, height);
    ConvertDibToXrgb32(info, bits, extent, reinterpret_cast<uint8_t*>(picture_.data()),
                       extent.Width * 4);
    return extent.Height;
  }

  std::vector<uint32_t> picture_;
};

TEST(LiveAllocationTest, ManyPassesOverFourBoardsAllocateNothing) {
  constexpr int kWidth = 720, kHeight = 576;
  ProgramState state;
  state.Settings.ImageWidth = kWidth;
  state.Settings.ImageHeight = kHeight;
  state.Settings.BitsPerPixel = 24;
  state.Settings.ReadyStatus1 = 13;
  constexpr long kPasses = 50;
  ReadyDriver driver(state, kPasses * 8);
  InstantPlatform platform;
  std::vector<uint8_t> buffer(static_cast<size_t>(kWidth * 3 * kHeight), 0x80);
  LiveSelection selection;
  for (int16_t grabber = 1; grabber <= 4; ++grabber)
    selection.ForGrabber(grabber) = {2,
                                     buffer.data(),
                                     1,
                                     2,
                                     std::make_shared<ConvertingWindow>(size_t{kWidth} * kHeight),
                                     std::make_shared<ConvertingWindow>(size_t{kWidth} * kHeight)};

  allocation_counter::Start();
  RunLiveLoop(selection, state, driver, platform);
  const long allocations = allocation_counter::Stop();

  EXPECT_EQ(driver.Cycles, kPasses * 8);
  EXPECT_EQ(allocations, 0);
}

}  // namespace
