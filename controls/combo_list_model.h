#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/control_model.h"

// A drop-down list that only allows choosing an entry. Its text is the selected entry's
// text, empty while none is selected. Only the operator's pick raises OnClick.
class ComboListModel : public ControlModel {
 public:
  explicit ComboListModel(std::vector<std::string> entries = {}, bool enabled = true)
      : ControlModel(enabled), entries_(std::move(entries)) {}

  const std::vector<std::string>& Entries() const { return entries_; }
  void AddItem(const std::string& entry);
  int SelectedIndex() const { return selected_; }
  std::string Text() const;
  // Selects the entry with this text; a text that is no entry changes nothing.
  void SetText(const std::string& text);
  // The operator picks the entry at `index`.
  void Pick(int index);

  std::function<void()> OnClick;

 private:
  std::vector<std::string> entries_;
  int selected_ = -1;
};
