// Run: build/bench/deinterlace_bench  (offscreen unless QT_QPA_PLATFORM says otherwise)
//
// Each deinterlacing method's cost per 720 x 576 full frame of the simulated boards, grey
// and colour, as a multiple of a memcpy of the same picture timed in turn in the same run;
// and the live loop's frames per window at four boards with two full-frame windows each,
// "Motion adaptive" against "Off" in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/live_loop.h"
#include "acquisition/mdi_live_window_factory.h"
#include "app/qt_platform.h"
#include "bench/support/thread_time.h"
#include "boards/sim/simulated_boards.h"
#include "core/menu_rules.h"
#include "display/deinterlacer.h"
#include "display/frame_display.h"
#include "tests/acquisition/ready_driver.h"
#include "tests/support/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 720;
constexpr int kHeight = 576;
constexpr int64_t kFrameMicros = 40'000;
// Frames of the moving scene taken in turn, so the motion adaptive method sees motion
// against the previous one, as in a live window.
constexpr int kFrames = 8;

int64_t StillClock() {
  return 0;
}

// Consecutive woven full frames of board 1, channel 1, in the picture buffer's layout.
std::vector<std::vector<uint8_t>> WovenFrames(int bitsPerPixel) {
  SimConfig config;
  config.BoardCount = 1;
  SimulatedBoards boards(config, StillClock);
  const int16_t format = bitsPerPixel == 24 ? morvane::kRgb24 : morvane::kGrey8;
  const size_t bytes = static_cast<size_t>((kWidth * bitsPerPixel / 8 + 3) / 4 * 4) * kHeight;
  uint8_t* buffer = boards.GetPictureBufferAddress(1, static_cast<int32_t>(bytes));
  const int16_t half = kHeight / 2;
  boards.Set_Image(
      1, {0, 0, kWidth, half, kWidth, half, format, 0, 0, kWidth, half, kWidth, half, format},
      morvane::kPAL_BDGHI, 1);
  boards.Set_Channel(1, 1);
  std::vector<std::vector<uint8_t>> frames;
  for (int i = 0; i < kFrames; ++i) {
    boards.CaptureFrame(1, int64_t{i} * kFrameMicros);
    frames.emplace_back(buffer, buffer + bytes);
  }
  return frames;
}

void BM_Deinterlace(benchmark::State& bench, DeinterlaceMethod method, int bitsPerPixel) {
  const std::vector<std::vector<uint8_t>> frames = WovenFrames(bitsPerPixel);
  Deinterlacer deinterlacer(method, kWidth, kHeight, bitsPerPixel);
  std::vector<uint8_t> copy(frames[0].size());
  for (const auto& frame : frames) deinterlacer.Deinterlace(frame.data());
  std::chrono::nanoseconds copying{}, deinterlacing{};
  size_t next = 0;
  for (auto _ : bench) {
    const std::vector<uint8_t>& frame = frames[next];
    next = (next + 1) % frames.size();
    const auto t0 = ThreadTime();
    std::memcpy(copy.data(), frame.data(), frame.size());
    benchmark::DoNotOptimize(copy.data());
    const auto t1 = ThreadTime();
    benchmark::DoNotOptimize(deinterlacer.Deinterlace(frame.data()));
    const auto t2 = ThreadTime();
    copying += t1 - t0;
    deinterlacing += t2 - t1;
  }
  bench.counters["vs_memcpy"] = Seconds(deinterlacing) / Seconds(copying);
  bench.counters["us_per_frame"] =
      Seconds(deinterlacing) * 1e6 / static_cast<double>(bench.iterations());
}
BENCHMARK_CAPTURE(BM_Deinterlace, line_doubling_grey, DeinterlaceMethod::LineDoubling, 8);
BENCHMARK_CAPTURE(BM_Deinterlace, line_doubling_colour, DeinterlaceMethod::LineDoubling, 24);
BENCHMARK_CAPTURE(BM_Deinterlace, blend_grey, DeinterlaceMethod::Blend, 8);
BENCHMARK_CAPTURE(BM_Deinterlace, blend_colour, DeinterlaceMethod::Blend, 24);
BENCHMARK_CAPTURE(BM_Deinterlace, motion_adaptive_grey, DeinterlaceMethod::MotionAdaptive, 8);
BENCHMARK_CAPTURE(BM_Deinterlace, motion_adaptive_colour, DeinterlaceMethod::MotionAdaptive, 24);

// Four boards with two colour full-frame windows each, every frame ready at the first
// poll, as live start sets them up: without deinterlacers ("Off") and with a motion
// adaptive one per window, run in turn. The frame in the picture buffer changes every
// pass, so the motion adaptive windows see motion.
void BM_LiveLoop(benchmark::State& bench) {
  ProgramState state;
  state.Settings.ImageWidth = kWidth;
  state.Settings.ImageHeight = kHeight;
  state.Settings.BitsPerPixel = 24;
  state.Settings.Field1.PixelFormat = morvane::kRgb24;
  state.Settings.FullFrame = 1;
  state.Settings.ReadyStatus1 = 12;
  MenuRules rules{state, [] {}};
  ReadyDriver driver{state, 0};
  QtPlatform platform;
  frmMain main{state, rules, NoCommands()};
  main.show();
  MdiLiveWindowFactory factory{main, rules};
  const std::vector<std::vector<uint8_t>> frames = WovenFrames(24);
  std::vector<uint8_t> buffer = frames[0];

  LiveSelection off, adaptive;
  for (const int16_t grabber : LiveSelection::kServeOrder) {
    const std::string prefix = "Grabber " + std::to_string(grabber) + ", channel ";
    LiveBoard board{2,
                    buffer.data(),
                    1,
                    2,
                    factory.OpenLiveWindow({grabber, 1}, prefix + "1", kWidth, kHeight),
                    factory.OpenLiveWindow({grabber, 2}, prefix + "2", kWidth, kHeight),
                    nullptr,
                    nullptr};
    off.ForGrabber(grabber) = board;
    board.Deinterlacer1 =
        std::make_shared<Deinterlacer>(DeinterlaceMethod::MotionAdaptive, kWidth, kHeight, 24);
    board.Deinterlacer2 =
        std::make_shared<Deinterlacer>(DeinterlaceMethod::MotionAdaptive, kWidth, kHeight, 24);
    adaptive.ForGrabber(grabber) = board;
  }
  QApplication::processEvents();
  constexpr long kPasses = 10;

  struct Run {
    long Frames = 0;
    Clock::duration Elapsed{};
    std::chrono::nanoseconds Working{};
  };
  size_t next = 0;
  const auto pass = [&](const LiveSelection& selection, long cycles, Run& run) {
    std::memcpy(buffer.data(), frames[next].data(), buffer.size());
    next = (next + 1) % frames.size();
    driver.CyclesLeft = cycles;
    driver.Cycles = 0;
    const auto start = Clock::now();
    const auto startWorking = ThreadTime();
    RunLiveLoop(selection, state, driver, platform);
    run.Working += ThreadTime() - startWorking;
    run.Elapsed += Clock::now() - start;
    run.Frames += driver.Cycles;
  };
  Run settle;
  pass(off, 8, settle);
  pass(adaptive, 8, settle);

  Run woven, deinterlaced;
  for (auto _ : bench) {
    for (long p = 0; p < kPasses; ++p) {
      pass(off, 8, woven);
      pass(adaptive, 8, deinterlaced);
    }
  }
  const double wovenFps = woven.Frames / Seconds(woven.Elapsed) / 8;
  const double deinterlacedFps = deinterlaced.Frames / Seconds(deinterlaced.Elapsed) / 8;
  bench.counters["off_fps_per_window"] = wovenFps;
  bench.counters["motion_adaptive_fps_per_window"] = deinterlacedFps;
  bench.counters["motion_adaptive_vs_off"] = deinterlacedFps / wovenFps;
  bench.counters["off_work_ms_per_frame"] = Seconds(woven.Working) * 1e3 / woven.Frames;
  bench.counters["motion_adaptive_work_ms_per_frame"] =
      Seconds(deinterlaced.Working) * 1e3 / deinterlaced.Frames;
}
BENCHMARK(BM_LiveLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
