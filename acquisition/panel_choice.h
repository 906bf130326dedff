#pragma once

#include <cstdint>
#include <string>

class MultiOptionsModel;

// What the operator chose on one grabber's panel of the Multi options dialog, as it is
// remembered for a later opening.
struct PanelChoice {
  bool Chosen = true;
  bool TwoWindows = true;
  std::string Channel1 = "1";
  std::string Channel2 = "2";
  // "KR-210-M3" rather than "KR-210".
  bool GroupedChannels = false;

  bool operator==(const PanelChoice&) const = default;
};

// The panel of `grabber` as the dialog shows it now.
PanelChoice ChoiceOf(const MultiOptionsModel& dialog, int16_t grabber);

// Brings an opened dialog's panel back to a remembered choice, as the operator would click
// it: a board model is chosen again (and probes again), and each control is set only where
// the opening's probes left it enabled, so a grabber that is missing or an input without
// a signal keeps what the probes decided.
void RestoreChoice(MultiOptionsModel& dialog, int16_t grabber, const PanelChoice& choice);
