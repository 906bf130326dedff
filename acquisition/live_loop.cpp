#include "acquisition/live_loop.h"

#include <chrono>

#include "core/platform.h"
#include "core/program_state.h"
#include "display/frame_display.h"
#include "display/motion_detector.h"
#include "driver/grabber_driver.h"
#include "driver/grabber_error_check.h"

namespace {

constexpr int16_t kLocalRegister0 = 0;
constexpr uint32_t kReadyBit = 2;
constexpr uint32_t kReadyReset = 253;
constexpr int kReadyPollMilliseconds = 10;
constexpr int kFramePollMilliseconds = 5;
constexpr std::chrono::milliseconds kFrameTimeLimit{400};

// One of a live window's two paints, as the frame painter draws it.
class WindowPaint final : public DrawingSurface {
 public:
  WindowPaint(LiveWindowPort& window, bool keep) : window_(window), keep_(keep) {}
  int DrawBitmap(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                 int height) override {
    return keep_ ? window_.KeepFrame(info, bits, width, height)
                 : window_.PaintFrame(info, bits, width, height);
  }

 private:
  LiveWindowPort& window_;
  const bool keep_;
};

// A window closed while the pass runs (inside a paint failure's message box) has already
// stopped the display, so it is simply not painted.
void PaintInto(LiveWindowPort& window, bool keep, const uint8_t* bits, LiveContext& live) {
  if (!window.IsOpen()) return;
  WindowPaint paint(window, keep);
  ShowFrame(paint, live.DisplayBitmap, bits, live.State, live.Host);
}

void CheckDriver(LiveContext& live) {
  CheckGrabberError(live.Driver, live.Host);
}

// The window system's events are served during the wait.
bool Wait(int milliseconds, LiveContext& live) {
  live.Host.Sleep(milliseconds);
  return live.Current();
}

}  // namespace

LiveContext::LiveContext(ProgramState& state, GrabberDriver& driver, Platform& platform)
    : State(state),
      Driver(driver),
      Host(platform),
      ReadyStatus1(state.Settings.ReadyStatus1),
      DisplayBitmap(state.DisplayBitmap),
      Start(++state.LiveLoopStarts) {}

bool LiveContext::Current() const {
  return !State.ProgramEnding && State.LiveLoopStarts == Start;
}

void RunLiveLoop(const LiveSelection& selection, ProgramState& state, GrabberDriver& driver,
                 Platform& platform) {
  state.StopLive = 0;
  PrepareBitmapInfo(state);
  LiveContext live{state, driver, platform};
  for (const LiveBoard& board : selection.Boards)
    for (LiveWindowPort* window : {board.LiveWindow1.get(), board.LiveWindow2.get()})
      if (window) window->ServedBy(live.Start);
  for (;;) {
    for (const int16_t grabber : LiveSelection::kServeOrder) {
      const LiveBoard& board = selection.ForGrabber(grabber);
      if (board.WindowCount == 0) continue;
      state.CurrentPictureBuffer = board.PictureBuffer;
      if (!ServeGrabber(grabber, board, selection.LiveDelay, live)) return;
    }
    platform.PumpEvents();
    if (state.StopLive == -1) return;
  }
}

bool ServeGrabber(int16_t grabber, const LiveBoard& board, int16_t delay, LiveContext& live) {
  if (!RunGrabCycle(grabber, board.Channel1, board.LiveWindow1.get(), delay, live,
                    board.Deinterlacer1.get(), board.MotionDetector1.get()))
    return false;
  if (board.Channel2 == 0) return true;
  return RunGrabCycle(grabber, board.Channel2, board.LiveWindow2.get(), delay, live,
                      board.Deinterlacer2.get(), board.MotionDetector2.get());
}

bool RunGrabCycle(int16_t grabber, int16_t channel, LiveWindowPort* window, int16_t delay,
                  LiveContext& live, Deinterlacer* deinterlacer, MotionDetector* motion) {
  live.Driver.Set_Channel(grabber, channel);
  CheckDriver(live);
  if (!WaitForBoardReady(grabber, live) || !Wait(delay, live)) return false;
  live.Driver.Start_Grabber(grabber);
  CheckDriver(live);
  const bool current = WaitForFrame(grabber, live.ReadyStatus1, live);
  if (current && window) {
    // Read straight from the monotonic clock, and only for a window that records or is
    // published: the stamp is for those alone and takes no part in the cycle's order of
    // calls.
    const bool recording = window->Recording();
    const auto grabbed =
        recording ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    // The window shows and keeps its deinterlaced picture, made outside the picture
    // buffer: the recording reads the frame there, both fields as grabbed.
    const uint8_t* woven = live.State.CurrentPictureBuffer;
    const uint8_t* shown = deinterlacer ? deinterlacer->Deinterlace(woven) : woven;
    PaintInto(*window, false, shown, live);
    PaintInto(*window, true, shown, live);
    // On the frame as grabbed, in the cycle that shows it: the mark comes with the frame.
    // Its time, like the recording's, is read straight from the monotonic clock.
    if (motion && window->IsOpen()) {
      if (motion->Sensitivity() != live.State.Settings.MotionSensitivity)
        motion->SetSensitivity(live.State.Settings.MotionSensitivity);
      window->NoteMotion(motion->Detect(woven), std::chrono::steady_clock::now());
    }
    if (recording && window->IsOpen())
      window->RecordFrame(live.State.CurrentPictureBuffer, grabbed);
  }
  if (live.State.ProgramEnding) return false;
  live.Driver.Stop_Grabber(grabber);
  CheckDriver(live);
  return current;
}

bool WaitForBoardReady(int16_t grabber, LiveContext& live) {
  for (int repetition = 0; repetition < kReadyWaitRepetitions; ++repetition) {
    uint32_t RegisterValue = 0;
    live.Driver.Read_Local_DWord(grabber, kLocalRegister0, &RegisterValue);
    CheckDriver(live);
    const bool busy = (RegisterValue & kReadyBit) != 0;
    live.Driver.Write_Local_DWord(grabber, kLocalRegister0, kReadyReset);
    CheckDriver(live);
    if (!Wait(kReadyPollMilliseconds, live)) return false;
    if (!busy) return true;
  }
  return true;
}

bool WaitForFrame(int16_t grabber, int16_t readyStatus, LiveContext& live) {
  const Platform::Clock::time_point start = live.Host.Now();
  for (;;) {
    if (!Wait(kFramePollMilliseconds, live)) return false;
    const int16_t status = live.Driver.Data_Present(grabber);
    CheckDriver(live);
    if (status == readyStatus) return true;
    if (live.Host.Now() - start >= kFrameTimeLimit) return true;
  }
}
