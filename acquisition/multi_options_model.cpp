/*
 * Fills the Multi options panels from the driver. Load counts the grabbers, disables the
 * board-model options of absent ones, then scans the installed grabbers from 4 down to 1. Each
 * scan probes channels through ProbeChannel, records up to two hits with Keep and lets
 * FinishGrabberScan set the panel. Every run of probes passes through Probing, so WhileProbing can
 * wrap it, and a click on a board-model option rescans that option's grabber.
 */
#include "acquisition/multi_options_model.h"

#include "acquisition/probe_progress.h"
#include "core/platform.h"
#include "driver/grabber_driver.h"
#include "driver/grabber_error_check.h"

namespace {
// Signal status readings that mean a video signal is present.
constexpr int16_t kSignalFirstRead = 2;
constexpr int16_t kSignalSecondRead = 3;
}  // namespace

MultiOptionsModel::MultiOptionsModel(GrabberDriver& driver, Platform& platform,
                                     ProbeProgress* progress)
    : driver_(driver), platform_(platform), progress_(progress) {
  // All four panels are wired at construction, before Load knows the count. The KR handler
  // therefore checks the count itself when clicked; the KRM handler has no such check, and Load
  // disables both options for absent grabbers.
  for (int16_t grabber = 1; grabber <= kGrabbers; ++grabber) WireBoardModelOptions(grabber);
}

std::vector<std::string> MultiOptionsModel::ChannelEntries() {
  return {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
}

void MultiOptionsModel::WireBoardModelOptions(int16_t grabber) {
  Panel& panel = PanelOf(grabber);
  panel.optKR.OnClick = [this, grabber] {
    if (grabberCount_ >= grabber) Probing([this, grabber] { ScanGrabberBase(grabber); });
  };
  panel.optKRM.OnClick = [this, grabber] {
    Probing([this, grabber] { ScanGrabberExtended(grabber); });
  };
}

void MultiOptionsModel::Probing(const std::function<void()>& probes) {
  if (WhileProbing) {
    WhileProbing(probes);
  } else {
    probes();
  }
}

bool MultiOptionsModel::Load() {
  grabberCount_ = driver_.Max_Device_Number();
  DisableAbsentBoardModels();
  Probing([this] { ScanInstalledGrabbers(); });
  // With a count of 0 the scan probed nothing, and the dialog is refused.
  if (grabberCount_ != 0) return true;
  platform_.ShowMessage("can't find framegrabber!", kMessageTitle);
  return false;
}

void MultiOptionsModel::DisableAbsentBoardModels() {
  for (int16_t grabber = 1; grabber <= kGrabbers; ++grabber) {
    // Example: with a count of 2, grabbers 3 and 4 lose both board-model options, while 1 and 2
    // keep theirs.
    if (grabberCount_ >= grabber) continue;
    PanelOf(grabber).optKR.SetEnabled(false);
    PanelOf(grabber).optKRM.SetEnabled(false);
  }
}

void MultiOptionsModel::ScanInstalledGrabbers() {
  for (int16_t grabber = kGrabbers; grabber >= 1; --grabber)
    if (grabberCount_ >= grabber) ScanGrabberBase(grabber);
}

bool MultiOptionsModel::ProbeChannel(int16_t grabber, int16_t channel) {
  if (progress_) progress_->Probing(grabber, channel);
  driver_.Set_Channel(grabber, channel);
  CheckGrabberError(driver_, platform_);
  platform_.Sleep(kSettleMilliseconds);
  const int16_t s1 = driver_.Get_Signal_Status(grabber);
  const int16_t s2 = driver_.Get_Signal_Status(grabber);
  // Either reading matching is enough: the first reading equal to 2 or the second equal to 3. Both
  // are taken back to back after the settle delay.
  return s1 == kSignalFirstRead || s2 == kSignalSecondRead;
}

void MultiOptionsModel::FinishGrabberScan(int16_t grabber, int found) {
  Panel& panel = PanelOf(grabber);
  switch (found) {
    case 0:
      // The box keeps its value: checked but disabled, it leaves the grabber out.
      panel.chkGrabber.SetEnabled(false);
      panel.optWindow1.SetEnabled(false);
      panel.comboChannel1.SetEnabled(false);
      panel.optWindow2.SetEnabled(false);
      panel.comboChannel2.SetEnabled(false);
      break;
    case 1:
      // One hit puts the panel into single-window mode and disables the second window's controls.
      panel.optWindow1.Select();
      panel.optWindow2.SetEnabled(false);
      panel.comboChannel2.SetEnabled(false);
      break;
    default:
      // Reached only with 2, since neither scan records more than two hits.
      panel.optWindow2.Select();
      break;
  }
}

void MultiOptionsModel::Keep(Panel& panel, int& found, int16_t channel) {
  ComboListModel& list = found == 0 ? panel.comboChannel1 : panel.comboChannel2;
  list.SetText(std::to_string(channel));
  ++found;
}

void MultiOptionsModel::ScanGrabberBase(int16_t grabber) {
  Panel& panel = PanelOf(grabber);
  panel.chkGrabber.SetEnabled(true);
  panel.chkGrabber.SetValue(1);
  panel.optWindow1.SetEnabled(true);
  panel.optWindow2.SetEnabled(true);
  panel.comboChannel1.SetEnabled(true);
  panel.comboChannel2.SetEnabled(true);

  int found = 0;
  // The loop stops at two hits. If channels 3 and 6 carry signals, the lists show 3 and 6, and
  // channels 7 to 9 are never probed.
  for (int16_t channel = 1; channel <= 9 && found < 2; ++channel)
    if (ProbeChannel(grabber, channel)) Keep(panel, found, channel);
  FinishGrabberScan(grabber, found);
}

void MultiOptionsModel::ScanGrabberExtended(int16_t grabber) {
  Panel& panel = PanelOf(grabber);
  int found = 0;
  // A group is offered by its first channel and left at its first signal.
  const auto probeGroup = [&](int16_t first, int16_t last) {
    for (int16_t channel = first; channel <= last; ++channel) {
      if (ProbeChannel(grabber, channel)) {
        // Keep receives the group's first channel, not the channel that answered: a signal on 7
        // offers "5".
        Keep(panel, found, first);
        return;
      }
    }
  };
  probeGroup(1, 4);
  probeGroup(5, 8);
  // Each group adds at most one hit, so group 9 is probed only when fewer than two groups
  // answered; this keeps found at 2 or below.
  if (found < 2) probeGroup(9, 9);
  FinishGrabberScan(grabber, found);
}
