#include "acquisition/live_start.h"

#include <algorithm>
#include <string>

#include "acquisition/live_window_port.h"
#include "acquisition/multi_options_model.h"
#include "controls/number_text.h"
#include "core/menu_rules.h"
#include "core/platform.h"
#include "core/program_state.h"
#include "core/round_half_even.h"
#include "display/frame_display.h"
#include "driver/grabber_driver.h"
#include "driver/grabber_error_check.h"

namespace {

constexpr int16_t kLongestDelay = 32767;

// An empty or non-numeric text means no delay. A number is kept within what a 16-bit
// millisecond count can hold: a negative one would reach the sleep as a huge wait.
int16_t LiveDelayFrom(const std::string& text) {
  const std::optional<double> number = ReadNumber(text);
  if (!number) return 0;
  return RoundHalfEven16(std::clamp(*number, 0.0, static_cast<double>(kLongestDelay)));
}

int16_t ChannelFrom(const std::string& text) {
  const std::optional<double> number = ReadNumber(text);
  return number ? RoundHalfEven16(*number) : 0;
}

// A full frame shown deinterlaced gets a deinterlacer for the window, sized for the
// picture as the display header will be.
std::shared_ptr<Deinterlacer> DeinterlacerFor(const AcquisitionSettings& settings, int width,
                                              int height) {
  if (settings.FullFrame == 0 || settings.Deinterlace == DeinterlaceMethod::Off) return nullptr;
  return std::make_shared<Deinterlacer>(settings.Deinterlace, width, height,
                                        RoundHalfEven16(settings.BitsPerPixel));
}

// A field mode has no field order; a full frame's is the driver's for the image just set.
FieldOrder FieldOrderOf(int16_t grabber, const AcquisitionSettings& settings,
                        GrabberDriver& driver) {
  if (settings.FullFrame == 0) return FieldOrder::Progressive;
  switch (driver.Get_Field_Order(grabber)) {
    case morvane::kFieldsProgressive:
      return FieldOrder::Progressive;
    case morvane::kBottomFieldFirst:
      return FieldOrder::BottomFirst;
    default:
      return FieldOrder::TopFirst;
  }
}

// Every live window tells whether its picture moves, detected at the picture's size.
std::shared_ptr<MotionDetector> MotionDetectorFor(const AcquisitionSettings& settings, int width,
                                                  int height) {
  return std::make_shared<MotionDetector>(width, height, RoundHalfEven16(settings.BitsPerPixel),
                                          settings.MotionSensitivity);
}

bool AnyGrabberChosen(const MultiOptionsModel& dialog) {
  for (const int16_t grabber : LiveSelection::kServeOrder)
    if (dialog.PanelOf(grabber).Chosen()) return true;
  return false;
}

// The windows of a later live start are numbered after their start, so that no two open
// windows, and no two entries of the Window menu, read the same.
std::string Caption(int16_t grabber, const std::string& channel, int start) {
  std::string caption = "Grabber " + std::to_string(grabber) + ", channel " + channel;
  if (start > 1) caption += " (" + std::to_string(start) + ")";
  return caption;
}

}  // namespace

LiveStart::LiveStart(ProgramState& state, GrabberDriver& driver, Platform& platform,
                     LiveWindowFactory& windows, MenuRules& rules, LiveLoopRunner runLiveLoop)
    : state_(state),
      driver_(driver),
      platform_(platform),
      windows_(windows),
      rules_(rules),
      runLiveLoop_(std::move(runLiveLoop)) {}

bool LiveStart::Run(const MultiOptionsModel& dialog, const std::function<void()>& closeDialog) {
  if (!AnyGrabberChosen(dialog)) {
    platform_.ShowMessage(kNoGrabberChosen, MultiOptionsModel::kMessageTitle);
    return false;
  }

  ++starts_;
  LiveSelection selection;
  for (const int16_t grabber : LiveSelection::kServeOrder)
    if (dialog.PanelOf(grabber).Chosen())
      StartGrabber(grabber, dialog, selection.ForGrabber(grabber));
  selection.LiveDelay = LiveDelayFrom(dialog.txtDelay.Text());

  if (closeDialog) closeDialog();
  rules_.LiveStarted();
  runLiveLoop_(selection);
  return true;
}

void LiveStart::StartGrabber(int16_t grabber, const MultiOptionsModel& dialog, LiveBoard& board) {
  const MultiOptionsModel::Panel& panel = dialog.PanelOf(grabber);
  const AcquisitionSettings& settings = state_.Settings;
  const int width = RoundHalfEven32(settings.ImageWidth);
  const int height = RoundHalfEven32(settings.ImageHeight);

  driver_.Initialize(grabber);
  board.PictureBuffer = driver_.GetPictureBufferAddress(grabber, PictureBufferBytes(settings));

  const std::string channel1 = panel.comboChannel1.Text();
  board.WindowCount = 1;
  board.Channel1 = ChannelFrom(channel1);
  board.LiveWindow1 = windows_.OpenLiveWindow({grabber, board.Channel1},
                                              Caption(grabber, channel1, starts_), width, height);
  board.Deinterlacer1 = DeinterlacerFor(settings, width, height);
  board.MotionDetector1 = MotionDetectorFor(settings, width, height);

  if (panel.optWindow2.Selected()) {
    const std::string channel2 = panel.comboChannel2.Text();
    board.WindowCount = 2;
    board.Channel2 = ChannelFrom(channel2);
    board.LiveWindow2 = windows_.OpenLiveWindow({grabber, board.Channel2},
                                                Caption(grabber, channel2, starts_), width, height);
    board.Deinterlacer2 = DeinterlacerFor(settings, width, height);
    board.MotionDetector2 = MotionDetectorFor(settings, width, height);
  } else {
    board.Channel2 = 0;
  }

  ApplyImageSettings(grabber, settings, driver_, platform_);
  const FieldOrder order = FieldOrderOf(grabber, settings, driver_);
  board.LiveWindow1->SetFieldOrder(order);
  if (board.LiveWindow2) board.LiveWindow2->SetFieldOrder(order);
}
