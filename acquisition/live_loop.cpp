#include "acquisition/live_loop.h"

#include <chrono>

#include "core/platform.h"
#include "core/program_state.h"
#include "display/frame_display.h"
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
void PaintInto(LiveWindowPort& window, bool keep, LiveContext& live) {
  if (!window.IsOpen()) return;
  WindowPaint paint(window, keep);
  ShowFrame(paint, live.DisplayBitmap, live.state, live.platform);
}

void CheckDriver(LiveContext& live) {
  CheckGrabberError(live.driver, live.platform);
}

}  // namespace

LiveContext::LiveContext(ProgramState& state, GrabberDriver& driver, Platform& platform)
    : state(state),
      driver(driver),
      platform(platform),
      ReadyStatus1(state.Settings.ReadyStatus1),
      DisplayBitmap(state.DisplayBitmap) {}

void RunLiveLoop(const LiveSelection& selection, ProgramState& state, GrabberDriver& driver,
                 Platform& platform) {
  state.StopLive = 0;
  PrepareBitmapInfo(state);
  LiveContext live{state, driver, platform};
  for (;;) {
    for (const int16_t grabber : LiveSelection::kServeOrder) {
      const LiveBoard& board = selection.ForGrabber(grabber);
      if (board.WindowCount == 0) continue;
      state.CurrentPictureBuffer = board.PictureBuffer;
      ServeGrabber(grabber, board, selection.LiveDelay, live);
    }
    platform.PumpEvents();
    if (state.StopLive == -1) return;
  }
}

void ServeGrabber(int16_t grabber, const LiveBoard& board, int16_t delay, LiveContext& live) {
  RunGrabCycle(grabber, board.Channel1, board.LiveWindow1.get(), delay, live);
  if (board.Channel2 != 0)
    RunGrabCycle(grabber, board.Channel2, board.LiveWindow2.get(), delay, live);
}

void RunGrabCycle(int16_t grabber, int16_t channel, LiveWindowPort* window, int16_t delay,
                  LiveContext& live) {
  live.driver.Set_Channel(grabber, channel);
  CheckDriver(live);
  WaitForBoardReady(grabber, live);
  live.platform.Sleep(delay);
  live.driver.Start_Grabber(grabber);
  CheckDriver(live);
  WaitForFrame(grabber, live.ReadyStatus1, live);
  if (window) {
    PaintInto(*window, false, live);
    PaintInto(*window, true, live);
  }
  live.driver.Stop_Grabber(grabber);
  CheckDriver(live);
}

void WaitForBoardReady(int16_t grabber, LiveContext& live) {
  for (int repetition = 0; repetition < kReadyWaitRepetitions; ++repetition) {
    uint32_t RegisterValue = 0;
    live.driver.Read_Local_DWord(grabber, kLocalRegister0, &RegisterValue);
    CheckDriver(live);
    const bool busy = (RegisterValue & kReadyBit) != 0;
    live.driver.Write_Local_DWord(grabber, kLocalRegister0, kReadyReset);
    CheckDriver(live);
    live.platform.Sleep(kReadyPollMilliseconds);
    if (!busy) return;
  }
}

void WaitForFrame(int16_t grabber, int16_t readyStatus, LiveContext& live) {
  const Platform::Clock::time_point start = live.platform.Now();
  for (;;) {
    live.platform.Sleep(kFramePollMilliseconds);
    const int16_t status = live.driver.Data_Present(grabber);
    CheckDriver(live);
    if (status == readyStatus) return;
    if (live.platform.Now() - start >= kFrameTimeLimit) return;
  }
}
