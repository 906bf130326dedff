// Run: build/bench/live_latency_bench  (offscreen unless QT_QPA_PLATFORM says otherwise)
//
// How soon the program answers during live display, with the simulated boards' own timing:
// four boards with two windows each, opened by live start as the operator would. Another
// thread posts events at random moments; each records the time from its posting to its
// handling. The same run measures the display twice, alternating: with the program's
// waits, which serve events until their deadline, and with waits that only sleep, so
// events are served once per pass. Frames per second per window are compared between the
// two. A third display serves events while every window records to a file, as with
// Ctrl+R: its figures are set against the serving display's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "acquisition/frm_live.h"
#include "acquisition/image_options_memory.h"
#include "acquisition/image_options_model.h"
#include "acquisition/live_loop.h"
#include "acquisition/live_start.h"
#include "acquisition/live_window_handle.h"
#include "acquisition/mdi_live_window_factory.h"
#include "acquisition/multi_options_model.h"
#include "acquisition/settings_commit.h"
#include "app/frm_main.h"
#include "app/qt_platform.h"
#include "bench/support/counting_window.h"
#include "core/menu_rules.h"
#include "driver/library_driver.h"
#include "recording/frame_recorder.h"
#include "tests/support/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kRunTime{3000};

// The program's platform with the waits it had before they served events.
class SleepingPlatform final : public Platform {
 public:
  explicit SleepingPlatform(QtPlatform& qt) : qt_(qt) {}
  void ShowMessage(const std::string& text, const std::string& title) override {
    qt_.ShowMessage(text, title);
  }
  void PumpEvents() override { qt_.PumpEvents(); }
  void Sleep(int milliseconds) override {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  Clock::time_point Now() override { return qt_.Now(); }
  [[noreturn]] void EndProgram(int status) override { qt_.EndProgram(status); }

 private:
  QtPlatform& qt_;
};

// An event stamped with the moment it was posted.
struct StampedEvent : QEvent {
  static QEvent::Type Kind() {
    static const auto kInd = static_cast<QEvent::Type>(QEvent::registerEventType());
    return kInd;
  }
  explicit StampedEvent(Clock::time_point posted) : QEvent(Kind()), Posted(posted) {}
  Clock::time_point Posted;
};

class LatencyRecorder final : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() != StampedEvent::Kind()) return QObject::event(event);
    const auto latency = Clock::now() - static_cast<StampedEvent*>(event)->Posted;
    std::lock_guard lock(mutex_);
    latencies_.push_back(std::chrono::duration<double, std::milli>(latency).count());
    return true;
  }
  std::vector<double> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(latencies_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<double> latencies_;
};

// Posts stamped events at random moments, 2 to 30 ms apart, while it lives.
class EventPoster {
 public:
  explicit EventPoster(QObject& receiver)
      : thread_([this, &receiver] {
          std::mt19937 random(14);
          std::uniform_int_distribution<int> gap(2000, 30000);
          while (running_) {
            std::this_thread::sleep_for(std::chrono::microseconds(gap(random)));
            QCoreApplication::postEvent(&receiver, new StampedEvent(Clock::now()));
          }
        }) {}
  ~EventPoster() {
    running_ = false;
    thread_.join();
  }

 private:
  std::atomic<bool> running_{true};
  std::thread thread_;
};

struct Figures {
  std::vector<double> Latencies;
  double FramesPerSecond = 0;  // per window, the slowest window's
  uint64_t Dropped = 0;        // by the recordings, when recording
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Desk {
  Desk() {
    // Four simulated boards, each with a signal on channels 1 and 2.
    setenv("MORVANE_SIM_BOARDS", "4", 1);
    setenv("MORVANE_SIM_SIGNALS", "1:1,2;2:1,2;3:1,2;4:1,2", 1);
    std::string error;
    Driver = LibraryDriver::LoadFrom(MORVANE_LIBRARY_PATH, &error);
    if (!Driver) std::abort();
    Main = std::make_unique<frmMain>(State, Rules, NoCommands());
    Main->show();
    Mdi = std::make_unique<MdiLiveWindowFactory>(*Main, Rules);
    Counting = std::make_unique<CountingFactory>(*Mdi);
  }

  // One live display of kRunTime with the given platform, events posted meanwhile; every
  // window records to a file in `recordings` when it is not empty.
  Figures Measure(const LiveSelection& selection, Platform& waits,
                  const std::filesystem::path& recordings = {}) {
    for (const auto& window : Counting->Windows) window->Frames = 0;
    std::vector<std::shared_ptr<FrameRecorder>> files;
    if (!recordings.empty()) {
      const BitmapInfoHeader& header = State.DisplayBitmap.bmiHeader;
      for (const auto& window : Counting->Windows) {
        const std::string name = std::to_string(++fileCount_) + ".mkv";
        files.push_back(std::make_shared<FrameRecorder>(
            VideoFile::Description{(recordings / name).string(),
                                   {header.biWidth, header.biHeight, header.biBitCount == 8},
                                   "libx264",
                                   name,
                                   std::chrono::system_clock::now()},
            Clock::now()));
        if (!files.back()->Start().empty()) std::abort();
        window->Window()->AttachRecorder(files.back());
      }
    }
    LatencyRecorder recorder;
    QTimer::singleShot(kRunTime, [this] { State.StopLive = -1; });
    const auto start = Clock::now();
    {
      EventPoster poster(recorder);
      RunLiveLoop(selection, State, *Driver, waits);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    QCoreApplication::processEvents();
    Figures figures{recorder.Take(), 0};
    long slowest = -1;
    for (const auto& window : Counting->Windows)
      if (slowest < 0 || window->Frames < slowest) slowest = window->Frames;
    figures.FramesPerSecond = static_cast<double>(slowest) / seconds;
    for (const auto& window : Counting->Windows) window->Window()->AttachRecorder(nullptr);
    for (const auto& file : files) {
      file->Stop();
      figures.Dropped += file->Read().Dropped;
    }
    return figures;
  }

  ProgramState State;
  MenuRules Rules{State, [this] {
                    if (Main) Main->ShowMenuFlags();
                  }};
  QtPlatform Platform;
  SleepingPlatform Sleeping{Platform};
  std::unique_ptr<LibraryDriver> Driver;
  std::unique_ptr<frmMain> Main;
  std::unique_ptr<MdiLiveWindowFactory> Mdi;
  std::unique_ptr<CountingFactory> Counting;

 private:
  int fileCount_ = 0;
};

void BM_LiveLatency(benchmark::State& bench) {
  Desk desk;
  // The settings as OK in Image Options leaves them when nothing was changed.
  ImageOptionsMemory memory;
  ImageOptionsModel imageOptions(desk.State.Settings, memory);
  imageOptions.Load();
  CommitImageOptions(imageOptions, desk.State.Settings, memory, *desk.Driver, desk.Platform);
  MultiOptionsModel dialog(*desk.Driver, desk.Platform);
  if (!dialog.Load()) std::abort();
  Figures serving, sleeping, recording;
  const std::filesystem::path recordings =
      std::filesystem::temp_directory_path() / ("latency-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(recordings);
  LiveStart start(desk.State, *desk.Driver, desk.Platform, *desk.Counting, desk.Rules,
                  [&](const LiveSelection& selection) {
                    for (auto _ : bench) {
                      Figures s = desk.Measure(selection, desk.Sleeping);
                      Figures w = desk.Measure(selection, desk.Platform);
                      Figures r = desk.Measure(selection, desk.Platform, recordings);
                      recording.Latencies.insert(recording.Latencies.end(), r.Latencies.begin(),
                                                 r.Latencies.end());
                      recording.FramesPerSecond += r.FramesPerSecond;
                      recording.Dropped += r.Dropped;
                      sleeping.Latencies.insert(sleeping.Latencies.end(), s.Latencies.begin(),
                                                s.Latencies.end());
                      serving.Latencies.insert(serving.Latencies.end(), w.Latencies.begin(),
                                               w.Latencies.end());
                      sleeping.FramesPerSecond += s.FramesPerSecond;
                      serving.FramesPerSecond += w.FramesPerSecond;
                    }
                  });
  if (!start.Run(dialog, {})) std::abort();
  std::filesystem::remove_all(recordings);
  const auto worst = [](const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
  };
  bench.counters["windows"] = static_cast<double>(desk.Counting->Windows.size());
  bench.counters["events"] = static_cast<double>(serving.Latencies.size());
  bench.counters["median_ms"] = Median(serving.Latencies);
  bench.counters["worst_ms"] = worst(serving.Latencies);
  bench.counters["sleeping_median_ms"] = Median(sleeping.Latencies);
  bench.counters["sleeping_worst_ms"] = worst(sleeping.Latencies);
  bench.counters["fps_per_window"] =
      serving.FramesPerSecond / static_cast<double>(bench.iterations());
  bench.counters["sleeping_fps_per_window"] =
      sleeping.FramesPerSecond / static_cast<double>(bench.iterations());
  bench.counters["fps_ratio"] = serving.FramesPerSecond / sleeping.FramesPerSecond;
  bench.counters["recording_median_ms"] = Median(recording.Latencies);
  bench.counters["recording_worst_ms"] = worst(recording.Latencies);
  bench.counters["recording_fps_ratio"] = recording.FramesPerSecond / serving.FramesPerSecond;
  bench.counters["recording_dropped"] = static_cast<double>(recording.Dropped);
}
BENCHMARK(BM_LiveLatency)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
