// The program's road from its driver to live pictures, on a console and without windows:
// the driver library bound as the program binds it, the Image options dialog's OK with
// its first-opening values, the Multi options dialog's opening (counting the grabbers and
// probing their channels), its OK (live start) and the live loop, painting into windows
// that count what they are given. The loop stops once every window has shown
// `--frames` pictures, or after `--seconds`; the run passes when every window had its
// pictures.
//
// usage: console_live_road [--library FILE] [--frames N] [--seconds S] [--grabbers N]
//                          [--windows 1|2] [--rates 1]
// Without --library the program's own lookup finds libmorvane.so. --grabbers is how many
// grabbers must take part (at least 1). --windows makes every chosen grabber show one
// window (its first channel) or two, in place of the dialog's first choice. --rates 1
// prints each window's frame rate once the loop runs as an "@@vivid fps" line for the
// kernel video tests' summary, beside the rate of the colour system's frames.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "abi/morvane_abi.h"
#include "acquisition/image_options_memory.h"
#include "acquisition/image_options_model.h"
#include "acquisition/live_loop.h"
#include "acquisition/live_start.h"
#include "acquisition/multi_options_model.h"
#include "acquisition/settings_commit.h"
#include "core/menu_rules.h"
#include "core/program_state.h"
#include "driver/library_driver.h"
#include "tests/vivid/console_platform.h"
#include "tests/vivid/counting_window_factory.h"

namespace {

struct Options {
  std::string Library;
  int Frames = 25;
  int Seconds = 20;
  int Grabbers = 1;
  // 0: as the dialog opens.
  int Windows = 0;
  bool Rates = false;
};

bool ReadOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--library") {
      options.Library = value;
    } else if (name == "--frames" || name == "--seconds" || name == "--grabbers" ||
               name == "--windows" || name == "--rates") {
      char* end = nullptr;
      const long number = std::strtol(value.c_str(), &end, 10);
      if (*end != '\0' || number < 1 || number > 10000) return false;
      if ((name == "--windows" && number > 2) || (name == "--rates" && number != 1)) return false;
      if (name == "--rates") {
        options.Rates = true;
        continue;
      }
      (name == "--frames"    ? options.Frames
       : name == "--seconds" ? options.Seconds
       : name == "--windows" ? options.Windows
                             : options.Grabbers) = static_cast<int>(number);
    } else {
      return false;
    }
  }
  return argc % 2 == 1;
}

std::unique_ptr<LibraryDriver> BindDriver(const std::string& library) {
  std::string error;
  auto driver =
      library.empty() ? LibraryDriver::Load(&error) : LibraryDriver::LoadFrom(library, &error);
  if (!driver) std::cout << "the driver did not load: " << error << std::endl;
  return driver;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ReadOptions(argc, argv, options)) {
    std::cerr << "usage: " << argv[0]
              << " [--library FILE] [--frames N] [--seconds S] [--grabbers N] [--windows 1|2]"
                 " [--rates 1]\n";
    return 2;
  }
  const auto driver = BindDriver(options.Library);
  if (!driver) return 1;

  ProgramState state;
  ConsolePlatform platform;
  MenuRules rules(state, [] {});
  CountingWindowFactory windows;

  ImageOptionsMemory memory;
  {
    ImageOptionsModel imageOptions(state.Settings, memory);
    imageOptions.Load();
    CommitImageOptions(imageOptions, state.Settings, memory, *driver, platform);
  }
  std::cout << "picture " << state.Settings.ImageWidth << "x" << state.Settings.ImageHeight << ", "
            << state.Settings.BitsPerPixel << " bits per pixel" << std::endl;

  MultiOptionsModel multiOptions(*driver, platform);
  if (!multiOptions.Load()) return 1;
  int chosen = 0;
  for (int16_t grabber = 1; grabber <= MultiOptionsModel::kGrabbers; ++grabber) {
    auto& panel = multiOptions.PanelOf(grabber);
    if (!panel.Chosen()) continue;
    if (options.Windows == 1) panel.optWindow1.Select();
    if (options.Windows == 2) panel.optWindow2.Select();
    ++chosen;
    std::cout << "grabber " << grabber << ": channels " << panel.comboChannel1.Text()
              << (panel.optWindow2.Selected() ? " and " + panel.comboChannel2.Text() : "")
              << std::endl;
  }
  std::cout << multiOptions.GrabberCount() << " grabbers, " << chosen << " chosen" << std::endl;
  if (chosen < options.Grabbers) {
    std::cout << "FAILED: fewer grabbers with a signal than the " << options.Grabbers << " expected"
              << std::endl;
    return 1;
  }

  const auto started = Platform::Clock::now();
  const auto limit = started + std::chrono::seconds(options.Seconds);
  platform.OnPump = [&] {
    bool enough = true;
    for (const auto& window : windows.Windows()) enough &= window->Pictures() >= options.Frames;
    if (enough || Platform::Clock::now() >= limit) state.StopLive = -1;
  };
  LiveStart liveStart(
      state, *driver, platform, windows, rules,
      [&](const LiveSelection& selection) { RunLiveLoop(selection, state, *driver, platform); });
  if (!liveStart.Run(multiOptions, {})) return 1;
  const double seconds = std::chrono::duration<double>(Platform::Clock::now() - started).count();

  bool passed = !windows.Windows().empty();
  for (const auto& window : windows.Windows()) {
    const bool enough = window->Pictures() >= options.Frames;
    passed &= enough;
    std::printf("%s \"%s\": %d frames painted, %d with a picture, %.1f per second\n",
                enough ? "ok" : "FAILED", window->Caption().c_str(), window->Frames(),
                window->Pictures(), seconds > 0 ? window->Frames() / seconds : 0.0);
  }
  std::printf("%s: live loop ran %.1f s\n", passed ? "passed" : "FAILED", seconds);
  if (options.Rates) {
    const bool ntsc = state.Settings.ColorSystem == morvane::kNTSC_M;
    const double standard = ntsc ? 30'000.0 / 1'001 : 25.0;
    for (const auto& window : windows.Windows()) {
      std::string name = "live:" + window->Caption();
      std::replace(name.begin(), name.end(), ' ', '-');
      std::erase(name, ',');
      const double rate = window->FramesPerSecond();
      std::printf(
          "@@vivid fps %s %.2f %.1f %% of %s's %.2f frames a second, through the library "
          "and the live loop\n",
          name.c_str(), rate, 100 * rate / standard, ntsc ? "NTSC" : "PAL", standard);
    }
  }
  return passed ? 0 : 1;
}
