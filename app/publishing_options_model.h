#pragma once

#include <functional>
#include <string>

#include "controls/label_model.h"
#include "controls/text_box_model.h"
#include "recording/publishing_options.h"

// The Publishing options dialog without its window: the server address template, the
// password or stream key, the bit rate per window and the keyframe interval. The number
// boxes are checked as they lose the focus: a number beyond the range becomes its bound, a
// fraction is rounded, and anything else shows the last good number again. OK refuses an
// address publishing cannot use with a message, and the dialog stays open; else it stores
// the options and the password, and Cancel leaves both as they were.
class PublishingOptionsModel {
 public:
  static constexpr int kLowestBitRate = 100;
  static constexpr int kHighestBitRate = 50000;
  static constexpr int kLowestKeyframeSeconds = 1;
  static constexpr int kHighestKeyframeSeconds = 10;
  static constexpr const char* kNoKeyringNote =
      "No keyring service: the password is kept until the program ends.";

  struct Services {
    // Runs when OK or Cancel has done its work and the dialog is to close.
    std::function<void()> Close;
    // Says why the address cannot be used.
    std::function<void(const std::string&)> ShowMessage;
    // Runs when OK has stored the options and the password, before Close.
    std::function<void()> Committed;
  };

  // `inKeyring` says whether the password outlives the program, for the dialog's note.
  PublishingOptionsModel(PublishingOptions& options, std::string& password, bool inKeyring,
                         Services services);
  PublishingOptionsModel(const PublishingOptionsModel&) = delete;
  PublishingOptionsModel& operator=(const PublishingOptionsModel&) = delete;

  void Form_Load();
  void cmdOK_Click();
  void cmdCancel_Click();

  TextBoxModel txtAddress{""};
  TextBoxModel txtPassword{""};
  TextBoxModel txtBitRate{""};
  TextBoxModel txtKeyframe{""};
  LabelModel labKeyring{""};

 private:
  PublishingOptions& options_;
  std::string& password_;
  const bool inKeyring_;
  const Services services_;
  int bitRate_ = 0;
  int keyframeSeconds_ = 0;
};

// The address as OK stores it: without the blanks around it.
std::string TrimmedAddress(const std::string& text);
