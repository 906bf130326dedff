// Run: build/bench/record_bench  (offscreen unless QT_QPA_PLATFORM says otherwise)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "abi/morvane_abi.h"
#include "acquisition/frm_live.h"
#include "acquisition/live_loop.h"
#include "acquisition/live_window_handle.h"
#include "acquisition/mdi_live_window_factory.h"
#include "app/qt_platform.h"
#include "bench/support/loop_desk.h"
#include "bench/support/thread_time.h"
#include "core/menu_rules.h"
#include "display/frame_display.h"
#include "driver/library_driver.h"
#include "recording/frame_recorder.h"
#include "recording/time_stamp.h"
#include "recording/video_encoder.h"
#include "recording/video_file.h"
#include "tests/acquisition/ready_driver.h"
#include "tests/support/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 720;
constexpr int kHeight = 576;

// A folder of its own for the files a benchmark writes, removed afterwards.
struct ScratchFolder {
  ScratchFolder()
      : Path(std::filesystem::temp_directory_path() /
             ("record-bench-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(Path);
  }
  ~ScratchFolder() { std::filesystem::remove_all(Path); }
  std::string File(const std::string& name) const { return (Path / name).string(); }
  std::filesystem::path Path;
};

// A second of full frames from a simulated board: what a live window records.
std::vector<std::vector<uint8_t>> SimulatedFrames(bool grey) {
  std::string error;
  auto driver = LibraryDriver::LoadFrom(MORVANE_LIBRARY_PATH, &error);
  std::vector<std::vector<uint8_t>> frames;
  if (!driver) return frames;
  const int16_t format = grey ? morvane::kGrey8 : morvane::kRgb24;
  driver->Set_Image(1, 0, 0, kWidth, kHeight / 2, kWidth, kHeight / 2, format, 0, 0, kWidth,
                    kHeight / 2, kWidth, kHeight / 2, format, morvane::kPAL_BDGHI, 1, 1);
  const RecordedPicture picture{kWidth, kHeight, grey};
  uint8_t* buffer = driver->GetPictureBufferAddress(1, static_cast<int32_t>(picture.FrameBytes()));
  for (int frame = 0; frame < 25; ++frame) {
    driver->Start_Grabber(1);
    const auto limit = Clock::now() + std::chrono::seconds(1);
    while (driver->Data_Present(1) != morvane::kFrameReady && Clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    frames.emplace_back(buffer, buffer + picture.FrameBytes());
    driver->Stop_Grabber(1);
  }
  return frames;
}

// One frame converted, encoded and written (what a window's encoder thread and its
// recorder's worker do per frame, on one core here) against a memcpy of the frame, in turn
// in the same run; and the frames one core encodes a second.
void BM_Encode(benchmark::State& bench, const char* encoder, bool grey) {
  const std::vector<std::vector<uint8_t>> frames = SimulatedFrames(grey);
  if (frames.empty()) return bench.SkipWithError("the simulated boards did not load");
  ScratchFolder folder;
  const RecordedPicture picture{kWidth, kHeight, grey};
  VideoEncoder video;
  std::string reason = video.Open({picture, encoder, {}});
  if (!reason.empty()) return bench.SkipWithError(reason.c_str());
  VideoFile file;
  reason = file.Open(
      {folder.File("bench.mkv"), picture, encoder, "bench", std::chrono::system_clock::now()},
      *video.Parameters());
  if (!reason.empty()) return bench.SkipWithError(reason.c_str());
  std::string failure;
  int64_t written = -1;
  const auto write = [&](const AVPacket& packet) {
    if (failure.empty()) failure = file.Write(packet, ++written);
  };
  std::vector<uint8_t> copy(frames.front().size());
  std::chrono::nanoseconds copying{}, encoding{};
  int64_t milliseconds = 0;
  size_t index = 0;
  for (auto _ : bench) {
    const std::vector<uint8_t>& frame = frames[index++ % frames.size()];
    const auto t0 = ThreadTime();
    std::memcpy(copy.data(), frame.data(), frame.size());
    benchmark::DoNotOptimize(copy.data());
    const auto t1 = ThreadTime();
    milliseconds += 40;
    written = milliseconds - 1;
    if (!video.Encode(frame.data(), milliseconds, write).empty() || !failure.empty())
      return bench.SkipWithError("writing failed");
    const auto t2 = ThreadTime();
    copying += t1 - t0;
    encoding += t2 - t1;
  }
  file.Finish();
  bench.counters["encode_vs_memcpy"] = Seconds(encoding) / Seconds(copying);
  bench.counters["fps_one_core"] = static_cast<double>(bench.iterations()) / Seconds(encoding);
  bench.counters["bytes_per_frame"] =
      static_cast<double>(std::filesystem::file_size(folder.File("bench.mkv"))) /
      static_cast<double>(bench.iterations());
}
BENCHMARK_CAPTURE(BM_Encode, h264_grey, "libx264", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, h264_colour, "libx264", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, ffv1_grey, "ffv1", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, ffv1_colour, "ffv1", false)->Unit(benchmark::kMillisecond);

// The time stamp drawn into one frame (what a recorder's worker adds per frame, its text
// rendered anew once every 25 frames as the seconds go by at the video rate) against a
// memcpy of the frame, in turn in the same run.
void BM_TimeStamp(benchmark::State& bench, bool grey) {
  const std::vector<std::vector<uint8_t>> frames = SimulatedFrames(grey);
  if (frames.empty()) return bench.SkipWithError("the simulated boards did not load");
  TimeStamp stamp;
  const std::string reason = stamp.Prepare({kWidth, kHeight, grey}, "Grabber 1, channel 1");
  if (!reason.empty()) return bench.SkipWithError(reason.c_str());
  std::vector<std::vector<uint8_t>> stamped = frames;
  std::vector<uint8_t> copy(frames.front().size());
  std::chrono::nanoseconds copying{}, stamping{};
  auto grabbed = std::chrono::system_clock::now();
  size_t index = 0;
  for (auto _ : bench) {
    const std::vector<uint8_t>& frame = frames[index % frames.size()];
    std::vector<uint8_t>& target = stamped[index++ % frames.size()];
    const auto t0 = ThreadTime();
    std::memcpy(copy.data(), frame.data(), frame.size());
    benchmark::DoNotOptimize(copy.data());
    const auto t1 = ThreadTime();
    stamp.Draw(target.data(), grabbed += std::chrono::milliseconds(40));
    benchmark::DoNotOptimize(target.data());
    const auto t2 = ThreadTime();
    copying += t1 - t0;
    stamping += t2 - t1;
  }
  bench.counters["stamp_vs_memcpy"] = Seconds(stamping) / Seconds(copying);
  bench.counters["stamp_us_per_frame"] =
      Seconds(stamping) / static_cast<double>(bench.iterations()) * 1e6;
  bench.counters["renders"] = static_cast<double>(stamp.Renders());
}
BENCHMARK_CAPTURE(BM_TimeStamp, grey, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TimeStamp, colour, false)->Unit(benchmark::kMicrosecond);

// The desk's live windows themselves, to attach recorders to.
std::vector<frmLive*> LiveWindows(const LoopDesk& desk) {
  std::vector<frmLive*> windows;
  for (const int16_t grabber : LiveSelection::kServeOrder)
    for (const auto& port : {desk.Selection.ForGrabber(grabber).LiveWindow1,
                             desk.Selection.ForGrabber(grabber).LiveWindow2})
      windows.push_back(static_cast<LiveWindowHandle&>(*port).Window());
  return windows;
}

// The live loop recording all eight windows (H.264, a worker each) against the same loop
// not recording, passes in turn in the same run: frames per window, their ratio, and the
// frames the recordings dropped. With a split, each recording starts a second before the
// clock's cut, so every worker completes its file and starts the next one while the loop
// runs, all eight at once.
void BM_LiveLoopRecording(benchmark::State& bench, int splitMinutes) {
  LoopDesk desk(kWidth, kHeight, SimulatedFrames(false));
  if (desk.Frames.empty()) return bench.SkipWithError("the simulated boards did not load");
  PrepareBitmapInfo(desk.State);
  desk.FramesPerWindow(1);  // the windows' pictures are made once, before the steady state
  ScratchFolder folder;
  constexpr long kPasses = 20;
  double plain = 0, recording = 0, plainWork = 0, recordingWork = 0;
  uint64_t dropped = 0, recorded = 0, files = 0;
  int round = 0;
  for (auto _ : bench) {
    plain += desk.FramesPerWindow(kPasses, &plainWork);
    std::vector<std::shared_ptr<FrameRecorder>> recorders;
    const auto start = Clock::now();
    const auto now = std::chrono::system_clock::now();
    const auto created =
        splitMinutes > 0 ? std::chrono::ceil<std::chrono::minutes>(now) - std::chrono::seconds(1)
                         : now;
    for (frmLive* window : LiveWindows(desk)) {
      const std::string name =
          std::to_string(round) + "-" + std::to_string(recorders.size()) + ".mkv";
      const auto pathAt = [&folder, name](std::chrono::system_clock::time_point when) {
        return folder.File(std::to_string(when.time_since_epoch().count()) + "-" + name);
      };
      recorders.push_back(std::make_shared<FrameRecorder>(
          VideoFile::Description{
              folder.File(name), {kWidth, kHeight, false}, "libx264", name, created},
          start, FrameRecorder::Cutting{splitMinutes, pathAt, nullptr}));
      if (!recorders.back()->Start().empty()) return bench.SkipWithError("cannot record");
      window->AttachRecorder(recorders.back());
    }
    recording += desk.FramesPerWindow(kPasses, &recordingWork);
    for (frmLive* window : LiveWindows(desk)) window->AttachRecorder(nullptr);
    for (const auto& recorder : recorders) {
      recorder->Stop();
      dropped += recorder->Read().Dropped;
      recorded += recorder->Read().Frames;
    }
    ++round;
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path)) {
    (void)entry;
    ++files;
  }
  bench.counters["fps_per_window"] = plain / round;
  bench.counters["fps_per_window_recording"] = recording / round;
  bench.counters["recording_vs_not"] = recording / plain;
  // The loop's own work per frame, which other programs on a busy machine cannot stretch
  // the way they stretch its sleeps, and the rate it alone would allow beside the floor
  // the loop's sleeps set (10 ms ready wait and a 5 ms poll per grab cycle).
  constexpr double kFloorSecondsPerFrame = 0.015;
  bench.counters["work_ms_per_frame"] = plainWork / round * 1e3;
  bench.counters["work_ms_per_frame_recording"] = recordingWork / round * 1e3;
  bench.counters["recording_vs_not_by_work"] =
      (kFloorSecondsPerFrame + plainWork / round) / (kFloorSecondsPerFrame + recordingWork / round);
  bench.counters["dropped"] = static_cast<double>(dropped);
  bench.counters["recorded"] = static_cast<double>(recorded);
  bench.counters["files"] = static_cast<double>(files);
}
BENCHMARK_CAPTURE(BM_LiveLoopRecording, one_file, 0)->Unit(benchmark::kMillisecond)->Iterations(5);
// 4 x 2 windows cut every minute.
BENCHMARK_CAPTURE(BM_LiveLoopRecording, split_1_minute, 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
