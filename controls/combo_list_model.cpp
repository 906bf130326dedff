/*
 * Keeps the entries and the selected index, -1 for none. SetText and Pick both notify the view
 * only when the index changes.
 */
#include "controls/combo_list_model.h"

#include <algorithm>

void ComboListModel::AddItem(const std::string& entry) {
  entries_.push_back(entry);
  NotifyView();
}

// An index of -1 gives the empty text.
std::string ComboListModel::Text() const {
  return selected_ < 0 ? std::string() : entries_[static_cast<size_t>(selected_)];
}

void ComboListModel::SetText(const std::string& text) {
  // With duplicate entries, the first match is the one selected.
  const auto found = std::find(entries_.begin(), entries_.end(), text);
  if (found == entries_.end()) return;
  const int index = static_cast<int>(found - entries_.begin());
  if (index == selected_) return;
  selected_ = index;
  NotifyView();
}

void ComboListModel::Pick(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return;
  if (index != selected_) {
    selected_ = index;
    NotifyView();
  }
  // Raised even when the picked entry was already selected.
  if (OnClick) OnClick();
}
