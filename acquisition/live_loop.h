#pragma once

#include <cstdint>

#include "acquisition/live_selection.h"
#include "core/display_bitmap_info.h"

class Deinterlacer;
class MotionDetector;
class GrabberDriver;
class Platform;
struct ProgramState;

// What every step of the live display works with. The frame-ready value and the display
// header are copied from the program state when the display starts: a settings commit
// made while it runs takes effect at the next live start, and every paint stays within
// the picture buffers that live start asked for.
struct LiveContext {
  LiveContext(ProgramState& state, GrabberDriver& driver, Platform& platform);

  // False once the main window has started closing, or once a live display started
  // during one of this display's waits: its picture buffers may then be gone.
  bool Current() const;

  ProgramState& State;
  GrabberDriver& Driver;
  Platform& Host;
  const int16_t ReadyStatus1;
  const DisplayBitmapInfo DisplayBitmap;
  const int Start;
};

// The live display: passes over the chosen grabbers in the order 4, 3, 2, 1, one yield to
// the event pump after each pass, until StopLive is -1 after a yield. Every driver call is
// followed by the driver error check, so an error ends the program at the call that
// caused it. Every wait serves the window system's events; when what they did leaves the
// display no longer current (see LiveContext::Current), it ends right after that wait.
void RunLiveLoop(const LiveSelection& selection, ProgramState& state, GrabberDriver& driver,
                 Platform& platform);

// One grab cycle for the board's first window and, when it has a second channel, one for
// its second. Each of these steps returns false when the display stopped being current
// during one of its waits.
bool ServeGrabber(int16_t grabber, const LiveBoard& board, int16_t delay, LiveContext& live);

// Switch the channel, wait for the board, wait the delay, grab, paint the frame on the
// screen and into the window's kept picture (deinterlaced, when the window has a
// deinterlacer), hand it to the window's recording as grabbed, stop the grabber. A cycle cut short
// after the grab started still stops the grabber, unless the program is ending: then no driver call
// follows the wait.
bool RunGrabCycle(int16_t grabber, int16_t channel, LiveWindowPort* window, int16_t delay,
                  LiveContext& live, Deinterlacer* deinterlacer = nullptr,
                  MotionDetector* motion = nullptr);

// Polls bit 1 of local register 0 until it reads clear, writing 253 and sleeping 10 ms
// each time. A board whose bit never clears is given up on after about half a second,
// silently, so that it cannot freeze the program.
bool WaitForBoardReady(int16_t grabber, LiveContext& live);
inline constexpr int kReadyWaitRepetitions = 50;

// Waits until Data_Present reports `readyStatus` or 0.4 s have passed on a monotonic
// clock; the caller does not learn which.
bool WaitForFrame(int16_t grabber, int16_t readyStatus, LiveContext& live);
