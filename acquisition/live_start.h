#pragma once

#include <functional>

#include "acquisition/live_selection.h"

class GrabberDriver;
class LiveWindowFactory;
class MenuRules;
class MultiOptionsModel;
class Platform;
struct ProgramState;

// What the Multi options dialog's OK does: turns the operator's choice into a running
// live display. For every chosen grabber, 4 first, it initialises the board, gets its
// picture buffer, opens its live windows and sends it the settings; then it closes the
// dialog, enables the file commands and runs the live loop until the loop ends. With no
// grabber chosen it tells the operator so and starts nothing: a display without windows
// would have nothing the operator could close to stop it. The windows of the second and
// later starts carry the start's number in their captions, "Grabber 1, channel 2 (2)".
class LiveStart {
 public:
  using LiveLoopRunner = std::function<void(const LiveSelection&)>;

  LiveStart(ProgramState& state, GrabberDriver& driver, Platform& platform,
            LiveWindowFactory& windows, MenuRules& rules, LiveLoopRunner runLiveLoop);

  static constexpr const char* kNoGrabberChosen = "no grabber chosen!";

  // Reads the dialog only before `closeDialog`, so the dialog may go once it is closed.
  // Answers false when nothing was chosen: the dialog is then left open, untouched.
  bool Run(const MultiOptionsModel& dialog, const std::function<void()>& closeDialog);

 private:
  void StartGrabber(int16_t grabber, const MultiOptionsModel& dialog, LiveBoard& board);

  ProgramState& state_;
  GrabberDriver& driver_;
  Platform& platform_;
  LiveWindowFactory& windows_;
  MenuRules& rules_;
  LiveLoopRunner runLiveLoop_;
  // Live starts so far that opened windows.
  int starts_ = 0;
};
