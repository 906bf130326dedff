// Run: build/bench/motion_bench  (offscreen unless QT_QPA_PLATFORM says otherwise)
// Motion detection per 720 x 576 frame against a memcpy of that frame, grey and colour;
// and the live loop over four boards with two windows each, with every window detecting
// against none, timed in turn in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "acquisition/live_loop.h"
#include "acquisition/mdi_live_window_factory.h"
#include "app/qt_platform.h"
#include "bench/support/thread_time.h"
#include "core/menu_rules.h"
#include "display/dib_frame.h"
#include "display/frame_display.h"
#include "display/motion_detector.h"
#include "tests/acquisition/allocation_counter.h"
#include "tests/acquisition/ready_driver.h"
#include "tests/support/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 720;
constexpr int kHeight = 576;

// Two frames of a pattern that shifts between them, so every cell is measured and some
// count.
std::vector<uint8_t> Pattern(size_t bytes, int shift) {
  std::vector<uint8_t> frame(bytes);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>((i + shift) * 7 / 64);
  return frame;
}

void BM_Detect(benchmark::State& bench, int bitCount) {
  const size_t bytes = static_cast<size_t>(DibRowBytes(kWidth, bitCount)) * kHeight;
  const std::vector<uint8_t> frames[2] = {Pattern(bytes, 0), Pattern(bytes, 40)};
  std::vector<uint8_t> target(bytes);
  MotionDetector detector(kWidth, kHeight, bitCount);
  std::chrono::nanoseconds copy{}, detect{};
  long frame = 0;
  long allocations = 0;
  for (auto _ : bench) {
    const std::vector<uint8_t>& source = frames[frame++ % 2];
    const auto t0 = ThreadTime();
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::DoNotOptimize(target.data());
    allocation_counter::Start();
    const auto t1 = ThreadTime();
    benchmark::DoNotOptimize(detector.Detect(source.data()));
    const auto t2 = ThreadTime();
    allocations += allocation_counter::Stop();
    copy += t1 - t0;
    detect += t2 - t1;
  }
  bench.counters["detect_vs_memcpy"] = Seconds(detect) / Seconds(copy);
  bench.counters["detect_us"] = Seconds(detect) * 1e6 / frame;
  bench.counters["memcpy_us"] = Seconds(copy) * 1e6 / frame;
  bench.counters["allocs_per_frame"] = static_cast<double>(allocations) / frame;
}
BENCHMARK_CAPTURE(BM_Detect, grey, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Detect, colour, 24)->Unit(benchmark::kMicrosecond);

// The program's main window with eight live windows at 720 x 576 in colour, four boards
// with two windows each, every frame ready at the first poll, no delay.
struct LiveDesk {
  LiveDesk() {
    State.Settings.ImageWidth = kWidth;
    State.Settings.ImageHeight = kHeight;
    State.Settings.BitsPerPixel = 24;
    State.Settings.Field1.PixelFormat = kRgb24;
    State.Settings.ReadyStatus1 = 13;
    Main.show();
    Frame.resize(static_cast<size_t>(PictureBufferBytes(State.Settings)));
    for (size_t i = 0; i < Frame.size(); ++i) Frame[i] = static_cast<uint8_t>(i * 7);
    for (const int16_t grabber : LiveSelection::kServeOrder) {
      const std::string prefix = "Grabber " + std::to_string(grabber) + ", channel ";
      LiveBoard& board = Plain.ForGrabber(grabber);
      board.WindowCount = 2;
      board.PictureBuffer = Frame.data();
      board.Channel1 = 1;
      board.Channel2 = 2;
      board.LiveWindow1 = Factory.OpenLiveWindow({grabber, 1}, prefix + "1", kWidth, kHeight);
      board.LiveWindow2 = Factory.OpenLiveWindow({grabber, 2}, prefix + "2", kWidth, kHeight);
      LiveBoard& detecting = Detecting.ForGrabber(grabber);
      detecting = board;
      detecting.MotionDetector1 = std::make_shared<MotionDetector>(kWidth, kHeight, 24);
      detecting.MotionDetector2 = std::make_shared<MotionDetector>(kWidth, kHeight, 24);
    }
    QApplication::processEvents();
  }

  // One run of `passes` over the boards: its time on the clock and on the thread.
  void Run(const LiveSelection& selection, long passes, Clock::duration& elapsed,
           std::chrono::nanoseconds& working, long& frames) {
    Driver.CyclesLeft = passes * 8;
    Driver.Cycles = 0;
    const auto start = Clock::now();
    const auto startWorking = ThreadTime();
    RunLiveLoop(selection, State, Driver, Platform);
    working += ThreadTime() - startWorking;
    elapsed += Clock::now() - start;
    frames += Driver.Cycles;
  }

  ProgramState State;
  MenuRules Rules{State, [this] { Main.ShowMenuFlags(); }};
  ReadyDriver Driver{State, 0};
  QtPlatform Platform;
  frmMain Main{State, Rules, NoCommands()};
  MdiLiveWindowFactory Factory{Main, Rules};
  std::vector<uint8_t> Frame;
  LiveSelection Plain;
  LiveSelection Detecting;
};

// Frames per window with detection against without, the two runs in turn so that a busy
// machine slows both alike; and the loop's own work per frame, which sleeps do not hide.
void BM_LiveLoopWithDetection(benchmark::State& bench) {
  LiveDesk desk;
  constexpr long kPasses = 10;
  Clock::duration elapsed[2]{};
  std::chrono::nanoseconds working[2]{};
  long frames[2]{};
  desk.Run(desk.Plain, 1, elapsed[0], working[0], frames[0]);
  desk.Run(desk.Detecting, 1, elapsed[1], working[1], frames[1]);
  elapsed[0] = elapsed[1] = {};
  working[0] = working[1] = {};
  frames[0] = frames[1] = 0;
  for (auto _ : bench) {
    desk.Run(desk.Plain, kPasses, elapsed[0], working[0], frames[0]);
    desk.Run(desk.Detecting, kPasses, elapsed[1], working[1], frames[1]);
  }
  const double fps[2] = {frames[0] / Seconds(elapsed[0]), frames[1] / Seconds(elapsed[1])};
  bench.counters["fps_without"] = fps[0] / 8;
  bench.counters["fps_with"] = fps[1] / 8;
  bench.counters["with_vs_without"] = fps[1] / fps[0];
  const double work[2] = {Seconds(working[0]) / frames[0], Seconds(working[1]) / frames[1]};
  bench.counters["work_ms_without"] = work[0] * 1e3;
  bench.counters["work_ms_with"] = work[1] * 1e3;
}
BENCHMARK(BM_LiveLoopWithDetection)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
