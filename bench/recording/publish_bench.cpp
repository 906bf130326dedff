// Run: build/bench/publish_bench  (offscreen unless QT_QPA_PLATFORM says otherwise)
//
// Publishing 720 x 576 colour windows to nginx's RTMP module on 127.0.0.1, started here in
// a folder of its own: the time from the live loop's hand-over to the packet written on
// the socket, and the live loop with all eight windows publishing against the same loop
// not publishing, in turn in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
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
#include "recording/publishing_session.h"
#include "tests/acquisition/ready_driver.h"
#include "tests/recording/server_process.h"
#include "tests/support/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 720;
constexpr int kHeight = 576;

// nginx with its RTMP module on a free port of 127.0.0.1, in a temporary folder.
struct LocalRtmpServer {
  LocalRtmpServer()
      : Folder(std::filesystem::temp_directory_path() /
               ("publish-bench-" + std::to_string(getpid()))),
        Port(ServerProcess::FreePort()),
        Server({std::string(PUBLISH_TEST_SCRIPTS) + "/nginx_rtmp.sh", std::to_string(Port),
                Folder.string()},
               (Folder / "server.log").string()) {
    std::filesystem::create_directories(Folder);
    Running = Server.Start(Port);
  }
  ~LocalRtmpServer() {
    Server.Kill();
    std::filesystem::remove_all(Folder);
  }
  std::string Address(const std::string& name) const {
    // nginx also keeps each stream as a file in the folder, removed at the end.
    return "rtmp://127.0.0.1:" + std::to_string(Port) + "/live/" + name;
  }
  std::filesystem::path Folder;
  int Port;
  ServerProcess Server;
  bool Running = false;
};

// A second of full frames from a simulated board: what a live window publishes.
std::vector<std::vector<uint8_t>> SimulatedFrames() {
  std::string error;
  auto driver = LibraryDriver::LoadFrom(MORVANE_LIBRARY_PATH, &error);
  std::vector<std::vector<uint8_t>> frames;
  if (!driver) return frames;
  const int16_t format = morvane::kRgb24;
  driver->Set_Image(1, 0, 0, kWidth, kHeight / 2, kWidth, kHeight / 2, format, 0, 0, kWidth,
                    kHeight / 2, kWidth, kHeight / 2, format, morvane::kPAL_BDGHI, 1, 1);
  const RecordedPicture picture{kWidth, kHeight, false};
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

PublishTarget Target(const LocalRtmpServer& server, const std::string& name) {
  const std::string address = server.Address(name);
  return {1, 1, {kWidth, kHeight, false}, address, address, name};
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

// One window published at the video rate: from Offer (the live loop's hand-over) to the
// packet written on the socket, in milliseconds.
void BM_HandOverToSocket(benchmark::State& bench) {
  const std::vector<std::vector<uint8_t>> frames = SimulatedFrames();
  if (frames.empty()) return bench.SkipWithError("the simulated boards did not load");
  LocalRtmpServer server;
  if (!server.Running) return bench.SkipWithError("no nginx with its RTMP module");
  std::mutex mutex;
  std::map<int64_t, Clock::time_point> written;
  std::vector<double> latencies;
  uint64_t dropped = 0;
  for (auto _ : bench) {
    const auto start = Clock::now();
    FramePublisher publisher(Target(server, "latency"), PublishingOptions{}, {}, start);
    publisher.Observe([&](int64_t milliseconds, Clock::time_point at) {
      const std::lock_guard lock(mutex);
      written[milliseconds] = at;
    });
    publisher.Start();
    const auto limit = Clock::now() + std::chrono::seconds(10);
    while (!publisher.Read().Connected && Clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!publisher.Read().Connected) return bench.SkipWithError("cannot publish to nginx");
    std::map<int64_t, Clock::time_point> offered;
    auto next = Clock::now();
    for (int frame = 0; frame < 250; ++frame) {
      std::this_thread::sleep_until(next);
      next += std::chrono::milliseconds(40);
      const auto now = Clock::now();
      offered[std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count()] = now;
      publisher.Offer(frames[static_cast<size_t>(frame) % frames.size()].data(), now);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    publisher.Stop();
    dropped += publisher.Read().Dropped;
    const std::lock_guard lock(mutex);
    for (const auto& [milliseconds, at] : written)
      if (const auto found = offered.find(milliseconds); found != offered.end())
        latencies.push_back(std::chrono::duration<double, std::milli>(at - found->second).count());
    written.clear();
  }
  bench.counters["median_ms"] = Percentile(latencies, 0.5);
  bench.counters["p99_ms"] = Percentile(latencies, 0.99);
  bench.counters["packets"] = static_cast<double>(latencies.size());
  bench.counters["dropped"] = static_cast<double>(dropped);
}
BENCHMARK(BM_HandOverToSocket)->Unit(benchmark::kMillisecond)->Iterations(1);

// A live window whose kept frames also go to a publisher, as a published window's do.
class PublishedWindow final : public LiveWindowPort {
 public:
  explicit PublishedWindow(std::shared_ptr<LiveWindowPort> window) : window_(std::move(window)) {}
  void Attach(std::shared_ptr<FramePublisher> publisher) { publisher_ = std::move(publisher); }

  bool IsOpen() const override { return window_->IsOpen(); }
  int PaintFrame(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                 int height) override {
    return window_->PaintFrame(info, bits, width, height);
  }
  int KeepFrame(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                int height) override {
    return window_->KeepFrame(info, bits, width, height);
  }
  bool Recording() const override { return publisher_ != nullptr; }
  void RecordFrame(const uint8_t* bits, Clock::time_point grabbed) override {
    if (publisher_) publisher_->Offer(bits, grabbed);
  }
  void ServedBy(int liveDisplay) override { window_->ServedBy(liveDisplay); }

 private:
  std::shared_ptr<LiveWindowPort> window_;
  std::shared_ptr<FramePublisher> publisher_;
};

// The live loop publishing all eight windows (an encoder and a sender each) against the
// same loop not publishing, passes in turn in the same run: frames per window, their ratio,
// and the frames the streams dropped.
void BM_LiveLoopPublishing(benchmark::State& bench) {
  std::vector<std::shared_ptr<PublishedWindow>> windows;
  LoopDesk desk(kWidth, kHeight, SimulatedFrames(), [&windows](auto window) {
    windows.push_back(std::make_shared<PublishedWindow>(std::move(window)));
    return windows.back();
  });
  if (desk.Frames.empty()) return bench.SkipWithError("the simulated boards did not load");
  LocalRtmpServer server;
  if (!server.Running) return bench.SkipWithError("no nginx with its RTMP module");
  PrepareBitmapInfo(desk.State);
  desk.FramesPerWindow(1);  // the windows' pictures are made once, before the steady state
  constexpr long kPasses = 20;
  double plain = 0, publishing = 0, plainWork = 0, publishingWork = 0;
  uint64_t dropped = 0, sent = 0;
  int round = 0;
  for (auto _ : bench) {
    plain += desk.FramesPerWindow(kPasses, &plainWork);
    PublishingSession session;
    std::vector<PublishTarget> targets;
    for (size_t w = 0; w < windows.size(); ++w)
      targets.push_back(Target(server, "r" + std::to_string(round) + "w" + std::to_string(w)));
    session.Start(PublishingOptions{}, "", targets, Clock::now());
    const auto limit = Clock::now() + std::chrono::seconds(10);
    const auto allConnected = [&] {
      for (const PublishState& state : session.Read())
        if (!state.Connected) return false;
      return true;
    };
    while (!allConnected() && Clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!allConnected()) return bench.SkipWithError("cannot publish to nginx");
    for (size_t w = 0; w < windows.size(); ++w) windows[w]->Attach(session.Publishers()[w]);
    publishing += desk.FramesPerWindow(kPasses, &publishingWork);
    for (const auto& window : windows) window->Attach(nullptr);
    // What was handed over is sent before the figures are taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (const PublishState& state : session.Read()) {
      dropped += state.Dropped;
      sent += state.Sent;
    }
    session.Stop();
    ++round;
  }
  bench.counters["fps_per_window"] = plain / round;
  bench.counters["fps_per_window_publishing"] = publishing / round;
  bench.counters["publishing_vs_not"] = publishing / plain;
  // The loop's own work per frame, which other programs on a busy machine cannot stretch
  // the way they stretch its sleeps, and the rate it alone would allow beside the floor
  // the loop's sleeps set (10 ms ready wait and a 5 ms poll per grab cycle), as
  // record_bench reckons it.
  constexpr double kFloorSecondsPerFrame = 0.015;
  bench.counters["work_ms_per_frame"] = plainWork / round * 1e3;
  bench.counters["work_ms_per_frame_publishing"] = publishingWork / round * 1e3;
  bench.counters["publishing_vs_not_by_work"] = (kFloorSecondsPerFrame + plainWork / round) /
                                                (kFloorSecondsPerFrame + publishingWork / round);
  bench.counters["dropped"] = static_cast<double>(dropped);
  bench.counters["sent"] = static_cast<double>(sent);
}
BENCHMARK(BM_LiveLoopPublishing)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
