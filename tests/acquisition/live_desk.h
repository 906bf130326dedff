#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/live_loop.h"
#include "core/program_state.h"
#include "tests/acquisition/fake_live_window.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_driver.h"

// What the live loop runs against in a test: the recording driver and fake platform
// sharing one log, 16 x 8 grey pictures whose frames are ready at once, and the grabbers
// chosen with their fake windows.
class LiveDesk {
 public:
  static constexpr int16_t kReady = 13;

  LiveDesk() {
    State.Settings.ImageWidth = 16;
    State.Settings.ImageHeight = 8;
    State.Settings.BitsPerPixel = 8;
    State.Settings.ReadyStatus1 = kReady;
    Driver.DataPresentDefault = kReady;
  }

  // Chooses `grabber` with one window, or two when `channel2` is not 0. Its buffer holds
  // the grabber's number, so a paint shows which buffer it read.
  void Choose(int16_t grabber, int16_t channel1, int16_t channel2 = 0) {
    Buffers[grabber].assign(16 * 8, static_cast<uint8_t>(grabber));
    LiveBoard& board = Selection.ForGrabber(grabber);
    board.WindowCount = channel2 == 0 ? 1 : 2;
    board.PictureBuffer = Buffers[grabber].data();
    board.Channel1 = channel1;
    board.Channel2 = channel2;
    board.LiveWindow1 = Window(grabber, 1);
    if (channel2 != 0) board.LiveWindow2 = Window(grabber, 2);
  }

  // Window `number` of `grabber` ("Window 4.2"), opened on first use.
  std::shared_ptr<FakeLiveWindow> Window(int16_t grabber, int number) {
    auto& window = Windows[grabber * 10 + number];
    if (!window) {
      window = std::make_shared<FakeLiveWindow>(
          Log, "Window " + std::to_string(grabber) + "." + std::to_string(number));
      if (WindowOpened) WindowOpened();
    }
    return window;
  }

  void RunLive() { RunLiveLoop(Selection, State, Driver, Platform); }

  CallLog Log;
  RecordingDriver Driver{Log};
  FakePlatform Platform{Log};
  ProgramState State;
  LiveSelection Selection;
  std::map<int16_t, std::vector<uint8_t>> Buffers;
  std::map<int, std::shared_ptr<FakeLiveWindow>> Windows;
  // Runs when a window opens, for tests that keep the menu rules' count.
  std::function<void()> WindowOpened;
};
