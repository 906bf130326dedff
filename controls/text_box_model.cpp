/*
 * Stores the new text and calls NotifyView only when it differs.
 */
#include "controls/text_box_model.h"

void TextBoxModel::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  NotifyView();
}
