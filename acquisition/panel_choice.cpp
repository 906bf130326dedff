/*
 * Converts between a panel's controls and a PanelChoice. ChoiceOf reads the checkbox, the window
 * option, both channel texts and the board model. RestoreChoice writes the board model first,
 * because choosing it probes again and decides which of the later controls are still enabled.
 */
#include "acquisition/panel_choice.h"

#include "acquisition/multi_options_model.h"

PanelChoice ChoiceOf(const MultiOptionsModel& dialog, int16_t grabber) {
  const MultiOptionsModel::Panel& panel = dialog.PanelOf(grabber);
  // Chosen reads only whether the box is checked, not whether it is enabled, unlike Panel::Chosen.
  return {.Chosen = panel.chkGrabber.Checked(),
          .TwoWindows = panel.optWindow2.Selected(),
          .Channel1 = panel.comboChannel1.Text(),
          .Channel2 = panel.comboChannel2.Text(),
          .GroupedChannels = panel.optKRM.Selected()};
}

void RestoreChoice(MultiOptionsModel& dialog, int16_t grabber, const PanelChoice& choice) {
  if (grabber < 1 || grabber > dialog.GrabberCount()) return;
  MultiOptionsModel::Panel& panel = dialog.PanelOf(grabber);
  if (choice.GroupedChannels && panel.optKRM.Enabled()) panel.optKRM.Select();
  if (panel.chkGrabber.Enabled()) panel.chkGrabber.SetValue(choice.Chosen ? 1 : 0);
  OptionButtonModel& windows = choice.TwoWindows ? panel.optWindow2 : panel.optWindow1;
  if (windows.Enabled()) windows.Select();
  if (panel.comboChannel1.Enabled()) panel.comboChannel1.SetText(choice.Channel1);
  // The second channel is restored only when two windows were chosen.
  if (choice.TwoWindows && panel.comboChannel2.Enabled())
    panel.comboChannel2.SetText(choice.Channel2);
}
