#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "acquisition/live_window_handle.h"
#include "acquisition/live_window_port.h"

// A live window that counts the frames painted into its kept picture, passing everything
// on to the window it wraps.
class CountingWindow final : public LiveWindowPort {
 public:
  explicit CountingWindow(std::shared_ptr<LiveWindowPort> window) : window_(std::move(window)) {}
  bool IsOpen() const override { return window_->IsOpen(); }
  int PaintFrame(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                 int height) override {
    return window_->PaintFrame(info, bits, width, height);
  }
  int KeepFrame(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                int height) override {
    ++Frames;
    return window_->KeepFrame(info, bits, width, height);
  }
  bool Recording() const override { return window_->Recording(); }
  void RecordFrame(const uint8_t* bits, std::chrono::steady_clock::time_point grabbed) override {
    window_->RecordFrame(bits, grabbed);
  }
  // The program's window behind it, for benchmarks that attach a recorder.
  frmLive* Window() const { return static_cast<LiveWindowHandle&>(*window_).Window(); }
  long Frames = 0;

 private:
  std::shared_ptr<LiveWindowPort> window_;
};

// Opens the program's live windows through `factory`, each wrapped in a CountingWindow.
class CountingFactory final : public LiveWindowFactory {
 public:
  explicit CountingFactory(LiveWindowFactory& factory) : factory_(factory) {}
  std::shared_ptr<LiveWindowPort> OpenLiveWindow(LiveSource source, const std::string& caption,
                                                 int width, int height) override {
    Windows.push_back(
        std::make_shared<CountingWindow>(factory_.OpenLiveWindow(source, caption, width, height)));
    return Windows.back();
  }
  std::vector<std::shared_ptr<CountingWindow>> Windows;

 private:
  LiveWindowFactory& factory_;
};
