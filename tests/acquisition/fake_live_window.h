#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "acquisition/live_window_port.h"
#include "core/display_bitmap_info.h"
#include "tests/support/call_log.h"

// A live window that records each paint in the shared CallLog, e.g.
// "Window 4.1: screen 16x8 of buffer 4": the window's name, whether the frame was painted
// onto the screen or kept, the size asked for and the first byte of the buffer painted from (tests
// fill each grabber's buffer with its number).
class FakeLiveWindow : public LiveWindowPort {
 public:
  FakeLiveWindow(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}

  bool IsOpen() const override { return !closed_; }
  int PaintFrame(const DisplayBitmapInfo&, const uint8_t* bits, int width, int height) override {
    persistent_ = false;
    return Paint("screen", bits, width, height);
  }
  int KeepFrame(const DisplayBitmapInfo&, const uint8_t* bits, int width, int height) override {
    persistent_ = true;
    if (bits) KeptBytes.assign(bits, bits + KeptByteCount);
    return Paint("kept", bits, width, height);
  }

  // A frame handed to the window's recording: the buffer's first byte, when it was grabbed,
  // and the last call logged before it.
  struct RecordedFrame {
    int Buffer = 0;
    std::chrono::steady_clock::time_point Grabbed;
    std::string After;
    const uint8_t* Bits = nullptr;
  };
  bool Recording() const override { return Records; }
  void RecordFrame(const uint8_t* bits, std::chrono::steady_clock::time_point grabbed) override {
    Recorded.push_back({bits ? bits[0] : -1, grabbed,
                        log_.Entries().empty() ? std::string() : log_.Entries().back(), bits});
  }
  std::vector<RecordedFrame> Recorded;
  // Each frame's motion verdict, as the loop told it.
  void NoteMotion(bool motion, std::chrono::steady_clock::time_point) override {
    Motion.push_back(motion);
  }
  std::vector<bool> Motion;
  // Whether the window records, as a live window does while a recording runs.
  bool Records = true;

  // Whether the last frame was kept, as a live window then shows its kept picture.
  bool PersistentDrawing() const { return persistent_; }
  // What the kept picture holds, as its last paint was logged ("kept 16x8 of buffer 4"):
  // what a snapshot or a save of the window reads.
  const std::string& KeptPicture() const { return keptPicture_; }
  // The first KeptByteCount bytes of the frame last kept.
  std::vector<uint8_t> KeptBytes;
  size_t KeptByteCount = 0;
  void Close() { closed_ = true; }
  // What a paint answers: the height asked for unless a test sets a count.
  int LinesCopied = -1;

 private:
  int Paint(const char* where, const uint8_t* bits, int width, int height) {
    const std::string picture = std::string(where) + " " + std::to_string(width) + "x" +
                                std::to_string(height) + " of buffer " +
                                (bits ? std::to_string(bits[0]) : std::string("none"));
    log_.Add(name_ + ": " + picture);
    if (persistent_) keptPicture_ = picture;
    return LinesCopied < 0 ? height : LinesCopied;
  }

  CallLog& log_;
  std::string name_;
  bool persistent_ = false;
  bool closed_ = false;
  std::string keptPicture_;
};
