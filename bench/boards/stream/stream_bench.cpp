// Run: build/bench/stream_bench  (offscreen unless QT_QPA_PLATFORM says otherwise)
//
// The network sources library, in two figures measured in the same run:
// - a grab: the newest decoded 720 x 576 picture converted into the picture buffer, against
//   a memcpy of the picture's bytes;
// - the live loop's pass over four boards with two windows each: network sources (an RTSP
//   server on 127.0.0.1 that the benchmark starts) against the simulated boards.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "abi/morvane_abi.h"
#include "acquisition/live_loop.h"
#include "acquisition/mdi_live_window_factory.h"
#include "app/qt_platform.h"
#include "bench/support/counting_window.h"
#include "bench/support/thread_time.h"
#include "boards/common/image_geometry.h"
#include "boards/stream/frame_scaler.h"
#include "boards/stream/latest_frame.h"
#include "core/menu_rules.h"
#include "driver/library_driver.h"
#include "tests/boards/stream/local_server.h"
#include "tests/support/main_window.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 720;
constexpr int kHeight = 576;

// A decoded picture as the H.264 decoder hands it: 4:2:0, with a moving pattern.
AVFrame* DecodedPicture(int serial) {
  AVFrame* frame = av_frame_alloc();
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = kWidth;
  frame->height = kHeight;
  av_frame_get_buffer(frame, 0);
  for (int plane = 0; plane < 3; ++plane) {
    const int lines = plane == 0 ? kHeight : kHeight / 2;
    for (int y = 0; y < lines; ++y)
      for (int x = 0; x < frame->linesize[plane]; ++x)
        frame->data[plane][y * frame->linesize[plane] + x] =
            static_cast<uint8_t>(x + y * 3 + serial + plane * 50);
  }
  return frame;
}

// Taking the newest picture and converting it into a full 720 x 576 picture buffer, against
// a memcpy of the buffer, timed in turn.
void BM_GrabNewest(benchmark::State& bench, int16_t pixelFormat) {
  std::array<int16_t, 14> values{0, 0, kWidth, kHeight, kWidth, kHeight, pixelFormat};
  values[13] = pixelFormat;
  const ImageGeometry geometry = *ImageGeometry::FromDriverValues(values, 0);
  FrameScaler scaler;
  scaler.SetGeometry(geometry);
  const size_t size = static_cast<size_t>(geometry.RowBytes()) * geometry.Height();
  std::vector<uint8_t> buffer(size), source(size, 1), target(size);
  LatestFrame latest;
  AVFrame* taken = av_frame_alloc();
  std::chrono::nanoseconds copy{}, grab{};
  int serial = 0;
  for (auto _ : bench) {
    // A new picture arrives before every grab, as from a reader thread.
    bench.PauseTiming();
    AVFrame* decoded = DecodedPicture(++serial);
    latest.Publish(decoded);
    av_frame_free(&decoded);
    bench.ResumeTiming();
    const auto t0 = ThreadTime();
    std::memcpy(target.data(), source.data(), size);
    benchmark::DoNotOptimize(target.data());
    const auto t1 = ThreadTime();
    latest.Take(taken, Clock::time_point{});
    scaler.Write(*taken, buffer.data(), size);
    av_frame_unref(taken);
    benchmark::DoNotOptimize(buffer.data());
    const auto t2 = ThreadTime();
    copy += t1 - t0;
    grab += t2 - t1;
  }
  av_frame_free(&taken);
  bench.counters["grab_us"] = Seconds(grab) / static_cast<double>(bench.iterations()) * 1e6;
  bench.counters["memcpy_us"] = Seconds(copy) / static_cast<double>(bench.iterations()) * 1e6;
  bench.counters["of_memcpy"] = Seconds(grab) / Seconds(copy);
}
BENCHMARK_CAPTURE(BM_GrabNewest, grey, morvane::kGrey8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GrabNewest, colour, morvane::kRgb24)->Unit(benchmark::kMicrosecond);

// The main window with four boards of two live windows each, over one driver library.
struct LoopDesk {
  explicit LoopDesk(const std::string& library) {
    State.Settings.ImageWidth = kWidth;
    State.Settings.ImageHeight = kHeight / 2;
    State.Settings.BitsPerPixel = 24;
    State.Settings.Field1.PixelFormat = morvane::kRgb24;
    State.Settings.ReadyStatus1 = morvane::kFieldReady;
    std::string error;
    Driver = LibraryDriver::LoadFrom(library, &error);
    if (!Driver || Driver->Max_Device_Number() < 4) return;
    Main.show();
    for (const int16_t grabber : LiveSelection::kServeOrder) {
      Driver->Set_Image(grabber, 0, 0, kWidth, kHeight / 2, kWidth, kHeight / 2, morvane::kRgb24, 0,
                        0, 0, 0, 0, 0, morvane::kRgb24, morvane::kPAL_BDGHI, 0, 1);
      uint8_t* buffer = Driver->GetPictureBufferAddress(grabber, kWidth * 3 * kHeight / 2);
      const std::string prefix = "Grabber " + std::to_string(grabber) + ", channel ";
      for (int16_t channel = 1; channel <= 2; ++channel)
        Windows.push_back(std::make_shared<CountingWindow>(Factory.OpenLiveWindow(
            {grabber, channel}, prefix + std::to_string(channel), kWidth, kHeight / 2)));
      Selection.ForGrabber(grabber) = {
          2, buffer, 1, 2, Windows[Windows.size() - 2], Windows.back(), nullptr, nullptr};
    }
    QApplication::processEvents();
  }

  // The seconds a pass over the eight windows takes, over `seconds` of live display.
  double PassSeconds(double seconds) {
    for (const auto& window : Windows) window->Frames = 0;
    QTimer::singleShot(static_cast<int>(seconds * 1000), [this] { State.StopLive = -1; });
    State.StopLive = 0;
    const auto start = Clock::now();
    RunLiveLoop(Selection, State, *Driver, Platform);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    long frames = 0;
    for (const auto& window : Windows) frames += window->Frames;
    return frames ? elapsed / (static_cast<double>(frames) / 8) : 0;
  }

  ProgramState State;
  MenuRules Rules{State, [this] { Main.ShowMenuFlags(); }};
  QtPlatform Platform;
  frmMain Main{State, Rules, NoCommands()};
  MdiLiveWindowFactory Factory{Main, Rules};
  std::unique_ptr<LibraryDriver> Driver;
  std::vector<std::shared_ptr<CountingWindow>> Windows;
  LiveSelection Selection;
};

// The live loop over four boards of two network sources each (one RTSP server, eight
// connections) against four simulated boards with signals on channels 1 and 2, in turn.
void BM_LiveLoopPass(benchmark::State& bench) {
  LocalServer server(std::string(STREAM_TEST_SCRIPTS) + "/rtsp_server.py", {});
  if (!server.Start()) {
    bench.SkipWithError("the RTSP server did not start");
    return;
  }
  const std::string sources = "/tmp/stream_bench_sources.conf";
  {
    std::ofstream file(sources);
    for (int grabber = 1; grabber <= 4; ++grabber)
      for (int channel = 1; channel <= 2; ++channel)
        file << grabber << " " << channel << " rtsp://127.0.0.1:" << server.Port() << "/bars\n";
  }
  setenv("MORVANE_STREAM_SOURCES", sources.c_str(), 1);
  setenv("MORVANE_SIM_BOARDS", "4", 1);
  setenv("MORVANE_SIM_SIGNALS", "1:1,2;2:1,2;3:1,2;4:1,2", 1);
  LoopDesk simulated(MORVANE_LIBRARY_PATH);
  LoopDesk network(STREAM_LIBRARY_PATH);
  if (!simulated.Driver || !network.Driver) {
    bench.SkipWithError("a driver library did not load");
    return;
  }
  // The sources connect and deliver their first pictures.
  const auto limit = Clock::now() + std::chrono::seconds(20);
  auto allSignals = [&] {
    for (int16_t grabber = 1; grabber <= 4; ++grabber)
      for (int16_t channel = 1; channel <= 2; ++channel) {
        network.Driver->Set_Channel(grabber, channel);
        if (network.Driver->Get_Signal_Status(grabber) != 3) return false;
      }
    return true;
  };
  while (!allSignals() && Clock::now() < limit) QApplication::processEvents();

  double simulatedPass = 0, networkPass = 0;
  for (auto _ : bench) {
    simulatedPass += simulated.PassSeconds(2);
    networkPass += network.PassSeconds(2);
  }
  const double n = static_cast<double>(bench.iterations());
  bench.counters["sim_pass_ms"] = simulatedPass / n * 1e3;
  bench.counters["stream_pass_ms"] = networkPass / n * 1e3;
  bench.counters["stream_of_sim"] = networkPass / simulatedPass;
  std::remove(sources.c_str());
}
BENCHMARK(BM_LiveLoopPass)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
