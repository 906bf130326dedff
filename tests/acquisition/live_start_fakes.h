/*
 * Test doubles for starting a live display: a live window that keeps the source, caption, size and
 * field order it was given and draws nothing, and a factory that logs each opening to the shared
 * call log and keeps every window it returns. Tests compare the windows handed to the live loop
 * with the factory's list by pointer.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "acquisition/live_window_port.h"
#include "tests/support/call_log.h"

// A live window that only remembers how it was opened.
class FakeLiveWindow : public LiveWindowPort {
 public:
  FakeLiveWindow(LiveSource source, std::string caption, int width, int height)
      : Source(source), Caption(std::move(caption)), Width(width), Height(height) {}

  // Always reports open and ignores every frame, so only the opening arguments and the field order
  // can be checked.
  bool IsOpen() const override { return true; }
  int PaintFrame(const DisplayBitmapInfo&, const uint8_t*, int, int) override { return 0; }
  int KeepFrame(const DisplayBitmapInfo&, const uint8_t*, int, int) override { return 0; }
  void SetFieldOrder(FieldOrder order) override { Fields = order; }

  LiveSource Source;
  std::string Caption;
  int Width;
  int Height;
  FieldOrder Fields = FieldOrder::Progressive;
};

// Opens fake live windows, each recorded as "OpenLiveWindow(<caption>, <w>x<h>)".
class FakeLiveWindowFactory : public LiveWindowFactory {
 public:
  explicit FakeLiveWindowFactory(CallLog& log) : log_(log) {}

  std::shared_ptr<LiveWindowPort> OpenLiveWindow(LiveSource source, const std::string& caption,
                                                 int width, int height) override {
    log_.Add("OpenLiveWindow(" + caption + ", " + std::to_string(width) + "x" +
             std::to_string(height) + ")");
    auto window = std::make_shared<FakeLiveWindow>(source, caption, width, height);
    Opened.push_back(window);
    return window;
  }

  std::vector<std::shared_ptr<FakeLiveWindow>> Opened;

 private:
  CallLog& log_;
};
