#pragma once

#include <QApplication>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "abi/morvane_abi.h"
#include "acquisition/live_loop.h"
#include "acquisition/live_window_port.h"
#include "acquisition/mdi_live_window_factory.h"
#include "app/qt_platform.h"
#include "bench/support/thread_time.h"
#include "core/menu_rules.h"
#include "tests/acquisition/ready_driver.h"
#include "tests/support/main_window.h"

// The program's main window with four boards of two live windows each in colour, every
// frame ready at the first poll: the live loop as fast as its own sleeps go. `wrap` may put
// each window behind a port of the benchmark's own (one that also hands its frames on).
struct LoopDesk {
  using Wrap = std::function<std::shared_ptr<LiveWindowPort>(std::shared_ptr<LiveWindowPort>)>;

  // `frames`: a picture buffer per grabber (index 1 to 4); none leaves the loop without
  // pictures, which a benchmark takes as the simulated boards missing.
  LoopDesk(int width, int height, std::vector<std::vector<uint8_t>> frames, const Wrap& wrap = {})
      : Frames(std::move(frames)) {
    State.Settings.ImageWidth = width;
    State.Settings.ImageHeight = height;
    State.Settings.BitsPerPixel = 24;
    State.Settings.Field1.PixelFormat = morvane::kRgb24;
    State.Settings.ReadyStatus1 = 13;
    Main.show();
    for (const int16_t grabber : LiveSelection::kServeOrder) {
      const std::string prefix = "Grabber " + std::to_string(grabber) + ", channel ";
      const auto open = [&](int16_t channel) {
        std::shared_ptr<LiveWindowPort> window = Factory.OpenLiveWindow(
            {grabber, channel}, prefix + std::to_string(channel), width, height);
        return wrap ? wrap(std::move(window)) : window;
      };
      LiveBoard& board = Selection.ForGrabber(grabber);
      board.WindowCount = 2;
      board.PictureBuffer = Frames.empty() ? nullptr : Frames[grabber].data();
      board.Channel1 = 1;
      board.Channel2 = 2;
      board.LiveWindow1 = open(1);
      board.LiveWindow2 = open(2);
    }
    QApplication::processEvents();
  }

  // Frames per window and second over `passes` passes of the loop; adds the loop's own
  // working time per frame to `work`.
  double FramesPerWindow(long passes, double* work = nullptr) {
    Driver.CyclesLeft = passes * 8;
    Driver.Cycles = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto startWorking = ThreadTime();
    RunLiveLoop(Selection, State, Driver, Platform);
    if (work) *work += Seconds(ThreadTime() - startWorking) / static_cast<double>(Driver.Cycles);
    return Driver.Cycles / 8.0 /
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  ProgramState State;
  MenuRules Rules{State, [this] { Main.ShowMenuFlags(); }};
  ReadyDriver Driver{State, 0};
  QtPlatform Platform;
  frmMain Main{State, Rules, NoCommands()};
  MdiLiveWindowFactory Factory{Main, Rules};
  std::vector<std::vector<uint8_t>> Frames;
  LiveSelection Selection;
};
