#pragma once

#include <string>

#include "acquisition/live_window_port.h"
#include "driver/drawing_surface.h"
#include "shell/display_bitmap_info.h"
#include "tests/support/call_log.h"

// A live window that records each paint in the shared CallLog, e.g.
// "Window 4.1: screen 16x8 of buffer 4": the window's name, where the device context
// draws, the size asked for and the first byte of the buffer painted from (tests fill
// each grabber's buffer with its number).
class FakeLiveWindow : public LiveWindowPort {
 public:
  FakeLiveWindow(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}

  void SetPersistentDrawing(bool on) override {
    if (!closed_) persistent_ = on;
  }
  DrawingSurface* DeviceContext() override {
    if (closed_) return nullptr;
    return persistent_ ? &kept_ : &screen_;
  }

  bool PersistentDrawing() const { return persistent_; }
  // What the kept picture holds, as its last paint was logged ("kept 16x8 of buffer 4"):
  // what a snapshot or a save of the window reads.
  const std::string& KeptPicture() const { return kept_picture_; }
  void Close() { closed_ = true; }
  // What DrawBitmap answers: the height asked for unless a test sets a count.
  int LinesCopied = -1;

 private:
  class Surface : public DrawingSurface {
   public:
    Surface(FakeLiveWindow& window, const char* where) : window_(window), where_(where) {}
    int DrawBitmap(const DisplayBitmapInfo&, const uint8_t* bits, int width, int height) override {
      const std::string picture = where_ + (" " + std::to_string(width)) + "x" +
                                  std::to_string(height) + " of buffer " +
                                  (bits ? std::to_string(bits[0]) : std::string("none"));
      window_.log_.Add(window_.name_ + ": " + picture);
      if (this == &window_.kept_) window_.kept_picture_ = picture;
      return window_.LinesCopied < 0 ? height : window_.LinesCopied;
    }

   private:
    FakeLiveWindow& window_;
    const char* where_;
  };

  CallLog& log_;
  std::string name_;
  bool persistent_ = false;
  bool closed_ = false;
  std::string kept_picture_;
  Surface screen_{*this, "screen"};
  Surface kept_{*this, "kept"};
};
