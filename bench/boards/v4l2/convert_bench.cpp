// What turning one 720 x 576 YUYV frame into a picture costs, next to a memcpy of the
// picture's bytes in the same run. Both read from the device's buffers in turn, as
// streaming with four buffers does. Prints each conversion's cost as a multiple of its
// memcpy.
#include <benchmark/benchmark.h>
#include <linux/videodev2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/cpu_times.h"
#include "boards/common/image_geometry.h"
#include "boards/v4l2/frame_converter.h"
#include "driver/morvane_abi.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 576;
constexpr int kDeviceBuffers = 4;

// The device's buffers, each filled with a frame of `bytes` bytes.
std::vector<std::vector<uint8_t>> DeviceBuffers(size_t bytes) {
  std::vector<std::vector<uint8_t>> buffers;
  for (int b = 0; b < kDeviceBuffers; ++b) {
    buffers.emplace_back(bytes);
    for (size_t i = 0; i < bytes; ++i) buffers.back()[i] = static_cast<uint8_t>(i * 7 + b);
  }
  return buffers;
}

void MemcpyOfThePicture(benchmark::State& state, int bytesPerPixel) {
  const size_t bytes = size_t{kWidth} * kHeight * static_cast<size_t>(bytesPerPixel);
  const auto frames = DeviceBuffers(bytes);
  std::vector<uint8_t> picture(bytes);
  size_t next = 0;
  for (auto _ : state) {
    std::memcpy(picture.data(), frames[next++ % kDeviceBuffers].data(), bytes);
    benchmark::DoNotOptimize(picture.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Both fields of a PAL frame, interlaced, into a picture of `pixelFormat`.
void YuyvFrameInto(benchmark::State& state, int16_t pixelFormat) {
  const int bytesPerPixel = pixelFormat == morvane::kRgb24 ? 3 : 1;
  const auto geometry =
      ImageGeometry::FromDriverValues({0, 0, kWidth, kHeight / 2, kWidth, kHeight / 2, pixelFormat,
                                       0, 0, kWidth, kHeight / 2, kWidth, kHeight / 2, pixelFormat},
                                      1);
  const CaptureFormat format{
      V4L2_PIX_FMT_YUYV,    kWidth, kHeight, 2 * kWidth, size_t{kWidth} * kHeight * 2,
      V4L2_FIELD_INTERLACED};
  FrameConverter converter;
  if (!geometry || !converter.Configure(format, *geometry)) {
    state.SkipWithError("no conversion");
    return;
  }
  const auto frames = DeviceBuffers(format.SizeImage);
  const size_t bytes = size_t{kWidth} * kHeight * static_cast<size_t>(bytesPerPixel);
  std::vector<uint8_t> picture(bytes);
  size_t next = 0;
  for (auto _ : state) {
    const auto& frame = frames[next++ % kDeviceBuffers];
    converter.Convert(frame.data(), frame.size(), picture.data(), picture.size());
    benchmark::DoNotOptimize(picture.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Only reading the YUYV frame, a byte of each cache line: the floor under any conversion
// of it, which must read every line of the device's buffer.
void ReadingTheFrame(benchmark::State& state) {
  const size_t bytes = size_t{kWidth} * kHeight * 2;
  const auto frames = DeviceBuffers(bytes);
  size_t next = 0;
  for (auto _ : state) {
    const uint8_t* frame = frames[next++ % kDeviceBuffers].data();
    unsigned sum = 0;
    for (size_t i = 0; i < bytes; i += 64) sum += frame[i];
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

BENCHMARK_CAPTURE(MemcpyOfThePicture, Colour, 3);
BENCHMARK_CAPTURE(YuyvFrameInto, Colour, morvane::kRgb24);
BENCHMARK_CAPTURE(MemcpyOfThePicture, Grey, 1);
BENCHMARK_CAPTURE(YuyvFrameInto, Grey, morvane::kGrey8);
BENCHMARK(ReadingTheFrame);

// Each conversion's CPU time as a multiple of the memcpy of its picture.
void PrintRatios(const CpuTimeReporter& times) {
  std::printf("\nConverting a %d x %d YUYV frame as a multiple of memcpy of the picture:\n", kWidth,
              kHeight);
  for (const char* picture : {"Colour", "Grey"}) {
    const double reference = times.Time(std::string("MemcpyOfThePicture/") + picture);
    const double conversion = times.Time(std::string("YuyvFrameInto/") + picture);
    if (reference > 0 && conversion > 0)
      std::printf("  %-8s %.2f x\n", picture, conversion / reference);
  }
  const double grey = times.Time("MemcpyOfThePicture/Grey");
  const double reading = times.Time("ReadingTheFrame");
  if (grey > 0 && reading > 0)
    std::printf("  (only reading the frame: %.2f x the grey memcpy)\n", reading / grey);
}

}  // namespace

int main(int argc, char** argv) {
  return RunReportingCpuTimes(argc, argv, PrintRatios);
}
