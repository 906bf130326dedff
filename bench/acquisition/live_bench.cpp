// Run: build/bench/live_bench  (offscreen unless QT_QPA_PLATFORM says otherwise)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "acquisition/live_loop.h"
#include "acquisition/live_window_handle.h"
#include "acquisition/mdi_live_window_factory.h"
#include "app/qt_platform.h"
#include "bench/support/thread_time.h"
#include "core/menu_rules.h"
#include "display/frame_display.h"
#include "display/kept_picture_frame.h"
#include "display/picture_window.h"
#include "display/raster_frame_paint.h"
#include "tests/acquisition/allocation_counter.h"
#include "tests/acquisition/ready_driver.h"
#include "tests/support/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 720;
constexpr int kHeight = 576;

// The program's main window with live windows at 720 x 576 and settings to match.
struct LiveDesk {
  explicit LiveDesk(int16_t bitsPerPixel) {
    State.Settings.ImageWidth = kWidth;
    State.Settings.ImageHeight = kHeight;
    State.Settings.BitsPerPixel = bitsPerPixel;
    State.Settings.Field1.PixelFormat = bitsPerPixel == 24 ? kRgb24 : kGrey8;
    State.Settings.ReadyStatus1 = 13;
    Main.show();
    Frame.resize(static_cast<size_t>(PictureBufferBytes(State.Settings)));
    for (size_t i = 0; i < Frame.size(); ++i) Frame[i] = static_cast<uint8_t>(i * 7);
    QApplication::processEvents();
  }

  ProgramState State;
  MenuRules Rules{State, [this] { Main.ShowMenuFlags(); }};
  ReadyDriver Driver{State, 0};
  QtPlatform Platform;
  frmMain Main{State, Rules, NoCommands()};
  MdiLiveWindowFactory Factory{Main, Rules};
  std::vector<uint8_t> Frame;
};

// Both paints of a grab cycle against a memcpy of the 32-bit picture's bytes, timed in
// turn in the same run: the paint the window system shows (screen) and the copy of the
// frame's bytes the window keeps (kept). The allocations are the whole process's, Qt's
// repaint among them.
void BM_ShowFrame(benchmark::State& bench, int16_t bitsPerPixel) {
  LiveDesk desk(bitsPerPixel);
  const auto window = desk.Factory.OpenLiveWindow({1, 1}, "Grabber 1, channel 1", kWidth, kHeight);
  QApplication::processEvents();
  PrepareBitmapInfo(desk.State);
  desk.State.CurrentPictureBuffer = desk.Frame.data();
  std::vector<uint8_t> source(size_t{kWidth} * kHeight * 4, 1), target(source.size());

  const BitmapInfoHeader& header = desk.State.DisplayBitmap.bmiHeader;
  auto paint = [&](bool keep) {
    const uint8_t* bits = desk.State.CurrentPictureBuffer;
    const int lines =
        keep ? window->KeepFrame(desk.State.DisplayBitmap, bits, header.biWidth, header.biHeight)
             : window->PaintFrame(desk.State.DisplayBitmap, bits, header.biWidth, header.biHeight);
    if (lines == 0) bench.SkipWithError("a paint drew nothing");
  };
  paint(false);
  paint(true);  // the kept frame is allocated once, before the steady state

  std::chrono::nanoseconds copy{}, screen{}, kept{};
  long frames = 0;
  long allocations = 0;
  for (auto _ : bench) {
    const auto t0 = ThreadTime();
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    allocation_counter::Start();
    const auto t1 = ThreadTime();
    paint(false);
    const auto t2 = ThreadTime();
    paint(true);
    const auto t3 = ThreadTime();
    allocations += allocation_counter::Stop();
    copy += t1 - t0;
    screen += t2 - t1;
    kept += t3 - t2;
    ++frames;
  }
  bench.counters["frame_vs_memcpy"] = Seconds(screen + kept) / Seconds(copy);
  bench.counters["screen_vs_memcpy"] = Seconds(screen) / Seconds(copy);
  bench.counters["kept_vs_memcpy"] = Seconds(kept) / Seconds(copy);
  bench.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
  bench.counters["memcpy_us"] = Seconds(copy) * 1e6 / frames;
}
BENCHMARK_CAPTURE(BM_ShowFrame, grey, int16_t{8})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShowFrame, colour, int16_t{24})->Unit(benchmark::kMicrosecond);

// The kept 32-bit picture, converted from the kept frame when a snapshot, a save or full
// screen asks for it, at most once per frame: a frame kept, then its picture read, against
// memcpy.
void BM_KeptPicture(benchmark::State& bench, int16_t bitsPerPixel) {
  LiveDesk desk(bitsPerPixel);
  const auto window = desk.Factory.OpenLiveWindow({1, 1}, "Grabber 1, channel 1", kWidth, kHeight);
  QApplication::processEvents();
  PrepareBitmapInfo(desk.State);
  const PictureWindow* picture = static_cast<LiveWindowHandle&>(*window).Window();
  const BitmapInfoHeader& header = desk.State.DisplayBitmap.bmiHeader;
  auto keep = [&] {
    window->KeepFrame(desk.State.DisplayBitmap, desk.Frame.data(), header.biWidth, header.biHeight);
  };
  keep();
  picture->PersistentImage();
  std::vector<uint8_t> source(size_t{kWidth} * kHeight * 4, 1), target(source.size());
  std::chrono::nanoseconds copy{}, convert{};
  for (auto _ : bench) {
    keep();
    const auto t0 = ThreadTime();
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    const auto t1 = ThreadTime();
    benchmark::DoNotOptimize(picture->PersistentImage().Image.constBits());
    const auto t2 = ThreadTime();
    copy += t1 - t0;
    convert += t2 - t1;
  }
  bench.counters["picture_vs_memcpy"] = Seconds(convert) / Seconds(copy);
}
BENCHMARK_CAPTURE(BM_KeptPicture, grey, int16_t{8})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_KeptPicture, colour, int16_t{24})->Unit(benchmark::kMicrosecond);

// The program's own part of a paint: the frame converted straight into a raster image
// through a painter already begun, as Qt's backing store is painted, against memcpy.
// Its allocations are ours alone.
void BM_PaintIntoImage(benchmark::State& bench, int16_t bitsPerPixel) {
  LiveDesk desk(bitsPerPixel);
  PrepareBitmapInfo(desk.State);
  const DibView frame{&desk.State.DisplayBitmap, desk.Frame.data(), {kWidth, kHeight}};
  QImage image(kWidth + 40, kHeight + 30, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.translate(20, 15);
  const QRegion region(0, 0, kWidth, kHeight);
  std::vector<uint8_t> source(size_t{kWidth} * kHeight * 4, 1), target(source.size());
  std::chrono::nanoseconds copy{}, paint{};
  long frames = 0;
  long allocations = 0;
  for (auto _ : bench) {
    const auto t0 = ThreadTime();
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    allocation_counter::Start();
    const auto t1 = ThreadTime();
    const bool straight = PaintFrameIntoRasterImage(painter, region, frame);
    const auto t2 = ThreadTime();
    allocations += allocation_counter::Stop();
    if (!straight) bench.SkipWithError("the image was not painted straight");
    copy += t1 - t0;
    paint += t2 - t1;
    ++frames;
  }
  bench.counters["paint_vs_memcpy"] = Seconds(paint) / Seconds(copy);
  bench.counters["allocs_per_paint"] = static_cast<double>(allocations) / frames;
}
BENCHMARK_CAPTURE(BM_PaintIntoImage, grey, int16_t{8})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PaintIntoImage, colour, int16_t{24})->Unit(benchmark::kMicrosecond);

// The conversion alone: one frame flipped and turned into the 32-bit picture.
void BM_ConvertFrame(benchmark::State& bench, int16_t bitsPerPixel) {
  LiveDesk desk(bitsPerPixel);
  PrepareBitmapInfo(desk.State);
  KeptPicture picture;
  DrawFrame(picture, desk.State.DisplayBitmap, desk.Frame.data(), kWidth, kHeight);
  std::vector<uint8_t> source(size_t{kWidth} * kHeight * 4, 1), target(source.size());
  std::chrono::nanoseconds copy{}, convert{};
  for (auto _ : bench) {
    const auto t0 = ThreadTime();
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    const auto t1 = ThreadTime();
    DrawFrame(picture, desk.State.DisplayBitmap, desk.Frame.data(), kWidth, kHeight);
    benchmark::DoNotOptimize(picture.Image.constBits());
    const auto t2 = ThreadTime();
    copy += t1 - t0;
    convert += t2 - t1;
  }
  bench.counters["convert_vs_memcpy"] = Seconds(convert) / Seconds(copy);
}
BENCHMARK_CAPTURE(BM_ConvertFrame, grey, int16_t{8})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ConvertFrame, colour, int16_t{24})->Unit(benchmark::kMicrosecond);

// Four boards with two windows each, every frame ready at the first poll, no delay:
// frames per second against the floor the design's own sleeps set (10 ms ready wait and
// one 5 ms poll per grab cycle).
void BM_LiveLoop(benchmark::State& bench) {
  LiveDesk desk(24);
  LiveSelection selection;
  for (const int16_t grabber : LiveSelection::kServeOrder) {
    const std::string prefix = "Grabber " + std::to_string(grabber) + ", channel ";
    selection.ForGrabber(grabber) = {
        2,
        desk.Frame.data(),
        1,
        2,
        desk.Factory.OpenLiveWindow({grabber, 1}, prefix + "1", kWidth, kHeight),
        desk.Factory.OpenLiveWindow({grabber, 2}, prefix + "2", kWidth, kHeight),
        nullptr,
        nullptr};
  }
  QApplication::processEvents();
  constexpr long kPasses = 10;
  constexpr double kFloorSecondsPerFrame = 0.015;

  desk.Driver.CyclesLeft = 8;  // one pass to settle the windows' pictures
  RunLiveLoop(selection, desk.State, desk.Driver, desk.Platform);

  long frames = 0;
  Clock::duration elapsed{};
  std::chrono::nanoseconds working{};
  long allocations = 0;
  for (auto _ : bench) {
    desk.Driver.CyclesLeft = kPasses * 8;
    desk.Driver.Cycles = 0;
    allocation_counter::Start();
    const auto start = Clock::now();
    const auto startWorking = ThreadTime();
    RunLiveLoop(selection, desk.State, desk.Driver, desk.Platform);
    working += ThreadTime() - startWorking;
    elapsed += Clock::now() - start;
    allocations += allocation_counter::Stop();
    frames += desk.Driver.Cycles;
  }
  const double fps = frames / Seconds(elapsed);
  bench.counters["fps"] = fps;
  bench.counters["of_floor"] = fps * kFloorSecondsPerFrame;
  // The loop's own work per frame, which a busy machine cannot stretch the way it
  // stretches sleeps: the rate it alone would allow beside the floor.
  const double workPerFrame = Seconds(working) / frames;
  bench.counters["work_ms_per_frame"] = workPerFrame * 1e3;
  bench.counters["of_floor_by_work"] =
      kFloorSecondsPerFrame / (kFloorSecondsPerFrame + workPerFrame);
  bench.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}
BENCHMARK(BM_LiveLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
