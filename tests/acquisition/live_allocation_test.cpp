#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "acquisition/live_loop.h"
#include "core/platform.h"
#include "core/program_state.h"
#include "display/dib_frame.h"
#include "display/drawing_surface.h"
#include "recording/frame_recorder.h"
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
  bool Recording() const override { return Recorder != nullptr; }
  void RecordFrame(const uint8_t* bits, std::chrono::steady_clock::time_point grabbed) override {
    Recorder->Offer(bits, grabbed);
  }
  std::unique_ptr<FrameRecorder> Recorder;

 private:
  int Convert(const DisplayBitmapInfo& info, const uint8_t* bits, int width, int height) {
    const FrameExtent extent = PaintedExtent(info, width, height);
    ConvertDibToXrgb32(info, bits, extent, reinterpret_cast<uint8_t*>(picture_.data()),
                       extent.Width * 4);
    return extent.Height;
  }

  std::vector<uint32_t> picture_;
};

// Passes over four boards with two live windows each, every window converting each frame
// as a live window does and detecting motion in it, and, when `recordings` is set, recording it to
// a file in that folder. Returns the loop's own allocations.
long LoopAllocations(const std::filesystem::path& recordings) {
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
  std::vector<std::shared_ptr<ConvertingWindow>> windows;
  for (int16_t grabber = 1; grabber <= 4; ++grabber) {
    for (int number = 1; number <= 2; ++number) {
      windows.push_back(std::make_shared<ConvertingWindow>(size_t{kWidth} * kHeight));
      if (recordings.empty()) continue;
      const std::string name = std::to_string(grabber) + "-" + std::to_string(number) + ".mkv";
      windows.back()->Recorder =
          std::make_unique<FrameRecorder>(VideoFile::Description{(recordings / name).string(),
                                                                 {kWidth, kHeight, false},
                                                                 "libx264",
                                                                 name,
                                                                 std::chrono::system_clock::now()},
                                          std::chrono::steady_clock::now());
      EXPECT_EQ(windows.back()->Recorder->Start(), "");
    }
    selection.ForGrabber(grabber) = {
        2, buffer.data(), 1, 2, windows[windows.size() - 2], windows.back(), nullptr, nullptr};
    // Every window detects motion, as live start gives each one a detector.
    selection.ForGrabber(grabber).MotionDetector1 =
        std::make_shared<MotionDetector>(kWidth, kHeight, 24);
    selection.ForGrabber(grabber).MotionDetector2 =
        std::make_shared<MotionDetector>(kWidth, kHeight, 24);
  }

  allocation_counter::Start();
  RunLiveLoop(selection, state, driver, platform);
  const long allocations = allocation_counter::Stop();
  EXPECT_EQ(driver.Cycles, kPasses * 8);
  return allocations;
}

TEST(LiveAllocationTest, ManyPassesOverFourBoardsAllocateNothing) {
  EXPECT_EQ(LoopAllocations({}), 0);
}

// The loop copies each frame into a slot its recording allocated at its start, or drops it
// when every slot is taken; the workers' encoding is theirs.
TEST(LiveAllocationTest, RecordingEveryWindowAllocatesNothingInTheLoop) {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / ("live-recording-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  EXPECT_EQ(LoopAllocations(folder), 0);
  std::filesystem::remove_all(folder);
}

}  // namespace
