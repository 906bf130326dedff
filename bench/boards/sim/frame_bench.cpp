// What a simulated 720 x 576 colour frame costs, next to a memcpy of the same bytes in
// the same run. Prints each frame kind's cost as a multiple of that memcpy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "abi/morvane_abi.h"
#include "bench/support/cpu_times.h"
#include "boards/sim/simulated_boards.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 576;
// 720 × 576 × 3 = 1,244,160 bytes, one RGB24 frame, copied by the reference benchmark.
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 3;
using morvane::kGrey8;
using morvane::kRgb24;

// Nothing here advances g_now, so the boards see a fixed clock. Frame timing comes only from the
// micros passed to CaptureFrame.
int64_t g_now = 0;
int64_t FakeClock() {
  return g_now;
}

// The reference benchmark. ClobberMemory makes the copy count as really written.
void MemcpyOfAFrame(benchmark::State& state) {
  std::vector<uint8_t> from(kFrameBytes, 0x5A);
  std::vector<uint8_t> to(kFrameBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kFrameBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}

enum class Picture { Scene, Snow, ColorBars, SceneLowPass };

// A board delivering full 720 x 576 frames of `picture`, each frame 40 ms after the last.
void FrameOf(benchmark::State& state, Picture picture, int16_t pixelFormat) {
  SimConfig config;
  config.BoardCount = 1;
  config.Signals = {};
  // Clears every signal mask, then sets only bit 1 of the first board's mask.
  config.Signals[0] = 1u << 1;
  SimulatedBoards boards(config, FakeClock);
  // A grey frame is 720 × 576 = 414,720 bytes, a third of a colour one.
  const int bytesPerPixel = pixelFormat == kRgb24 ? 3 : 1;
  uint8_t* buffer = boards.GetPictureBufferAddress(1, kWidth * kHeight * bytesPerPixel);
  // Both halves of the value list give 720 × 288 with the same pixel format.
  boards.Set_Image(1,
                   {0, 0, kWidth, kHeight / 2, kWidth, kHeight / 2, pixelFormat, 0, 0, kWidth,
                    kHeight / 2, kWidth, kHeight / 2, pixelFormat},
                   1, 1);
  // Snow uses channel 2 and every other picture uses channel 1.
  boards.Set_Channel(1, picture == Picture::Snow ? 2 : 1);
  boards.Set_ColorBars(1, picture == Picture::ColorBars);
  boards.Set_LDec(1, picture == Picture::SceneLowPass);
  int64_t micros = 0;
  // An untimed first capture, so the loop measures only steady-state frames.
  boards.CaptureFrame(1, micros);
  for (auto _ : state) {
    micros += 40'000;
    boards.CaptureFrame(1, micros);
    benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
  }
  // Bytes are counted at the real pixel size, so grey reports a third of colour's throughput.
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * size_t{kWidth} * kHeight * bytesPerPixel));
}

BENCHMARK(MemcpyOfAFrame);
BENCHMARK_CAPTURE(FrameOf, SceneRgb24, Picture::Scene, kRgb24);
BENCHMARK_CAPTURE(FrameOf, ColorBarsRgb24, Picture::ColorBars, kRgb24);
BENCHMARK_CAPTURE(FrameOf, SnowRgb24, Picture::Snow, kRgb24);
BENCHMARK_CAPTURE(FrameOf, SceneLowPassRgb24, Picture::SceneLowPass, kRgb24);
BENCHMARK_CAPTURE(FrameOf, SceneGrey8, Picture::Scene, kGrey8);

// Each benchmark's CPU time as a multiple of the memcpy's.
void PrintRatios(const CpuTimeReporter& times) {
  const double reference = times.Time("MemcpyOfAFrame");
  // Prints nothing when the memcpy time is missing or zero, which avoids dividing by it.
  if (reference <= 0) return;
  std::printf("\nCost per frame as a multiple of memcpy of %zu bytes:\n", kFrameBytes);
  // A benchmark taking 2.5 ms against a 0.5 ms memcpy prints 5.00 x.
  for (const auto& [name, time] : times.Times())
    if (name != "MemcpyOfAFrame") std::printf("  %-32s %.2f x\n", name.c_str(), time / reference);
}

}  // namespace

int main(int argc, char** argv) {
  return RunReportingCpuTimes(argc, argv, PrintRatios);
}
