// What turning one 720 x 576 YUYV or NV12 frame into a picture costs, next to a memcpy of
// the picture's bytes in the same run; a grey picture takes the frame's luma stretched
// from studio range (16 to 235) to full range, so its figure is the cost of that mapping
// beside the copy a GREY frame needs. Both read from the device's buffers in turn, as
// streaming with four buffers does. Prints each conversion's cost as a multiple of its
// memcpy. Decoding a 1280 x 720 MJPEG frame into a picture, next to TurboJPEG decoding the
// same frame into a buffer of its own at the same scale: a picture of the frame's size
// scaled by half is decoded straight into the picture buffer, a 720 x 576 one through a
// decoded frame.
#include <benchmark/benchmark.h>
#include <linux/videodev2.h>
#include <turbojpeg.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "abi/morvane_abi.h"
#include "bench/support/cpu_times.h"
#include "boards/common/image_geometry.h"
#include "boards/v4l2/frame_converter.h"
#include "boards/v4l2/mjpeg_decoder.h"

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

// Both fields of a PAL frame of `format`, interlaced, into a picture of `pixelFormat`.
void FrameInto(benchmark::State& state, const CaptureFormat& format, int16_t pixelFormat) {
  const int bytesPerPixel = pixelFormat == morvane::kRgb24 ? 3 : 1;
  const auto geometry =
      ImageGeometry::FromDriverValues({0, 0, kWidth, kHeight / 2, kWidth, kHeight / 2, pixelFormat,
                                       0, 0, kWidth, kHeight / 2, kWidth, kHeight / 2, pixelFormat},
                                      1);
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

void YuyvFrameInto(benchmark::State& state, int16_t pixelFormat) {
  FrameInto(state,
            {V4L2_PIX_FMT_YUYV, kWidth, kHeight, 2 * kWidth, size_t{kWidth} * kHeight * 2,
             V4L2_FIELD_INTERLACED},
            pixelFormat);
}

// NV12 in one buffer: the luma plane, then half as many lines of chroma pairs.
void Nv12FrameInto(benchmark::State& state, int16_t pixelFormat) {
  FrameInto(state,
            {V4L2_PIX_FMT_NV12, kWidth, kHeight, kWidth, size_t{kWidth} * kHeight * 3 / 2,
             V4L2_FIELD_INTERLACED},
            pixelFormat);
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

constexpr int kJpegWidth = 1280;
constexpr int kJpegHeight = 720;

// A 1280 x 720 frame of smooth colours with fine detail, as a camera sees, in 4:2:2.
const std::vector<uint8_t>& JpegFrame() {
  static const std::vector<uint8_t> kJpeg = [] {
    std::vector<uint8_t> bgr(size_t{kJpegWidth} * kJpegHeight * 3);
    for (int y = 0; y < kJpegHeight; ++y)
      for (int x = 0; x < kJpegWidth; ++x) {
        uint8_t* p = &bgr[(size_t{static_cast<size_t>(y)} * kJpegWidth + x) * 3];
        p[0] = static_cast<uint8_t>(x / 5 + (x * y % 7) * 3);
        p[1] = static_cast<uint8_t>(y / 3 + (x % 11) * 2);
        p[2] = static_cast<uint8_t>((x + y) / 8);
      }
    tjhandle compressor = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long bytes = 0;
    tjCompress2(compressor, bgr.data(), kJpegWidth, kJpegWidth * 3, kJpegHeight, TJPF_BGR, &out,
                &bytes, TJSAMP_422, 85, 0);
    std::vector<uint8_t> frame(out, out + bytes);
    tjFree(out);
    tjDestroy(compressor);
    return frame;
  }();
  return kJpeg;
}

// Both fields of `width` x `height` pictures of `pixelFormat` from the MJPEG frame.
void MjpegFrameInto(benchmark::State& state, int16_t pixelFormat, int width, int height) {
  const auto w = static_cast<int16_t>(width), h = static_cast<int16_t>(height / 2);
  const auto geometry = ImageGeometry::FromDriverValues(
      {0, 0, w, h, w, h, pixelFormat, 0, 0, w, h, w, h, pixelFormat}, 1);
  const std::vector<uint8_t>& jpeg = JpegFrame();
  MjpegDecoder decoder;
  if (!geometry || !decoder.Configure({V4L2_PIX_FMT_MJPEG, kJpegWidth, kJpegHeight, 0, jpeg.size(),
                                       V4L2_FIELD_NONE},
                                      *geometry)) {
    state.SkipWithError("no decoder");
    return;
  }
  std::vector<uint8_t> picture(static_cast<size_t>(geometry->RowBytes() * geometry->Height()));
  for (auto _ : state) {
    if (!decoder.Decode(jpeg.data(), jpeg.size(), picture.data(), picture.size())) {
      state.SkipWithError("the frame did not decode");
      return;
    }
    benchmark::DoNotOptimize(picture.data());
    benchmark::ClobberMemory();
  }
}

// TurboJPEG alone decoding the frame at `width` x `height` into a buffer of its own.
void TurboJpegDecode(benchmark::State& state, int16_t pixelFormat, int width, int height) {
  const bool grey = pixelFormat == morvane::kGrey8;
  const std::vector<uint8_t>& jpeg = JpegFrame();
  std::vector<uint8_t> scratch(size_t{static_cast<size_t>(width * height)} * (grey ? 1 : 3));
  tjhandle decompressor = tjInitDecompress();
  for (auto _ : state) {
    tjDecompress2(decompressor, jpeg.data(), jpeg.size(), scratch.data(), width, 0, height,
                  grey ? TJPF_GRAY : TJPF_BGR, 0);
    benchmark::DoNotOptimize(scratch.data());
    benchmark::ClobberMemory();
  }
  tjDestroy(decompressor);
}

BENCHMARK_CAPTURE(MemcpyOfThePicture, Colour, 3);
BENCHMARK_CAPTURE(YuyvFrameInto, Colour, morvane::kRgb24);
BENCHMARK_CAPTURE(MemcpyOfThePicture, Grey, 1);
BENCHMARK_CAPTURE(YuyvFrameInto, Grey, morvane::kGrey8);
BENCHMARK_CAPTURE(MemcpyOfThePicture, ColourBesideNv12, 3);
BENCHMARK_CAPTURE(Nv12FrameInto, Colour, morvane::kRgb24);
BENCHMARK_CAPTURE(MemcpyOfThePicture, GreyBesideNv12, 1);
BENCHMARK_CAPTURE(Nv12FrameInto, Grey, morvane::kGrey8);
BENCHMARK(ReadingTheFrame);
BENCHMARK_CAPTURE(TurboJpegDecode, HalfColour, morvane::kRgb24, 640, 360);
BENCHMARK_CAPTURE(MjpegFrameInto, HalfColour, morvane::kRgb24, 640, 360);
BENCHMARK_CAPTURE(TurboJpegDecode, HalfGrey, morvane::kGrey8, 640, 360);
BENCHMARK_CAPTURE(MjpegFrameInto, HalfGrey, morvane::kGrey8, 640, 360);
BENCHMARK_CAPTURE(TurboJpegDecode, PalColour, morvane::kRgb24, kJpegWidth, kJpegHeight);
BENCHMARK_CAPTURE(MjpegFrameInto, PalColour, morvane::kRgb24, 720, 576);
BENCHMARK_CAPTURE(TurboJpegDecode, PalGrey, morvane::kGrey8, kJpegWidth, kJpegHeight);
BENCHMARK_CAPTURE(MjpegFrameInto, PalGrey, morvane::kGrey8, 720, 576);

// Each conversion's CPU time as a multiple of the memcpy of its picture.
void PrintRatios(const CpuTimeReporter& times) {
  std::printf("\nConverting a %d x %d frame as a multiple of memcpy of the picture (grey: the "
              "luma stretched to full range):\n",
              kWidth, kHeight);
  // Each conversion beside the memcpy run just before it.
  const struct {
    const char* Conversion;
    const char* Memcpy;
  } kPairs[]{{"YuyvFrameInto/Colour", "MemcpyOfThePicture/Colour"},
             {"YuyvFrameInto/Grey", "MemcpyOfThePicture/Grey"},
             {"Nv12FrameInto/Colour", "MemcpyOfThePicture/ColourBesideNv12"},
             {"Nv12FrameInto/Grey", "MemcpyOfThePicture/GreyBesideNv12"}};
  for (const auto& pair : kPairs) {
    const double reference = times.Time(pair.Memcpy);
    const double conversion = times.Time(pair.Conversion);
    if (reference > 0 && conversion > 0)
      std::printf("  %-22s %.2f x\n", pair.Conversion, conversion / reference);
  }
  const double grey = times.Time("MemcpyOfThePicture/Grey");
  const double reading = times.Time("ReadingTheFrame");
  if (grey > 0 && reading > 0)
    std::printf("  (only reading the frame: %.2f x the grey memcpy)\n", reading / grey);
  std::printf("\nDecoding a %d x %d MJPEG frame as a multiple of TurboJPEG's decode alone:\n",
              kJpegWidth, kJpegHeight);
  for (const char* picture : {"HalfColour", "HalfGrey", "PalColour", "PalGrey"}) {
    const double reference = times.Time(std::string("TurboJpegDecode/") + picture);
    const double decoding = times.Time(std::string("MjpegFrameInto/") + picture);
    if (reference > 0 && decoding > 0)
      std::printf("  %-10s %.2f x\n", picture, decoding / reference);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return RunReportingCpuTimes(argc, argv, PrintRatios);
}
