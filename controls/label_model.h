/*
 * A caption-only control that starts enabled. Setting the caption it already has skips the view
 * refresh.
 */
#pragma once

#include <string>

#include "controls/control_model.h"

// A label whose caption the dialog's rules write.
class LabelModel : public ControlModel {
 public:
  explicit LabelModel(std::string caption) : caption_(std::move(caption)) {}

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    NotifyView();
  }

 private:
  std::string caption_;
};
