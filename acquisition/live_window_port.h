#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "core/field_order.h"
#include "display/drawing_surface.h"

// The board and input a live window shows.
struct LiveSource {
  int16_t Grabber = 0;
  int16_t Channel = 0;
};

// A live window as the live loop sees it: it paints a frame onto the screen, and keeps a
// frame as the picture it repaints from, which snapshots copy and Save writes.
class LiveWindowPort {
 public:
  virtual ~LiveWindowPort() = default;
  // False once the window has closed, so a pass never paints into a window closed under it.
  virtual bool IsOpen() const = 0;
  // Both return the lines drawn; 0 means nothing was drawn.
  virtual int PaintFrame(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                         int height) = 0;
  virtual int KeepFrame(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                        int height) = 0;
  // Whether the window's frames go to a recording or a published stream: only then does
  // the live loop stamp a frame and hand it over.
  virtual bool Recording() const { return false; }
  // Hands the frame just kept, in the picture buffer's layout, to the window's recording
  // and stream, where it still has them; `grabbed` is when the board delivered it.
  virtual void RecordFrame(const uint8_t* /*bits*/,
                           std::chrono::steady_clock::time_point /*grabbed*/) {}
  // The live display that shows its frames from now on, by its number among the live
  // loop's starts (ProgramState::LiveLoopStarts): once a later one has started, this one's
  // frames have ended.
  virtual void ServedBy(int /*liveDisplay*/) {}
  // The field order of the frames live start set the window's board up for: a recording
  // started during this live display says it, whatever the settings say by then.
  virtual void SetFieldOrder(FieldOrder /*order*/) {}
  // Whether the frame just grabbed shows motion, at `now`.
  virtual void NoteMotion(bool /*motion*/, std::chrono::steady_clock::time_point /*now*/) {}
};

// Opens live windows for live start.
class LiveWindowFactory {
 public:
  virtual ~LiveWindowFactory() = default;
  // Creates a live window showing `source` (its opening rules run), sets its caption, sizes
  // its client area to width x height and shows it as a child of the main window.
  virtual std::shared_ptr<LiveWindowPort> OpenLiveWindow(LiveSource source,
                                                         const std::string& caption, int width,
                                                         int height) = 0;
};
