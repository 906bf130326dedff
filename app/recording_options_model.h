#pragma once

#include <functional>
#include <string>

#include "controls/option_button_model.h"
#include "controls/text_box_model.h"
#include "recording/recording_options.h"

// The Recording options dialog without its window: the folder the files go to and the
// codec. OK stores both in the options, Cancel leaves them as they were; an emptied folder
// box stands for the default folder.
class RecordingOptionsModel {
 public:
  struct Services {
    // Runs when OK or Cancel has done its work and the dialog is to close.
    std::function<void()> Close;
    // Asks the operator for a folder, starting at the one given; empty when cancelled.
    std::function<std::string(const std::string&)> ChooseFolder;
  };

  RecordingOptionsModel(RecordingOptions& options, std::string defaultFolder, Services services);
  RecordingOptionsModel(const RecordingOptionsModel&) = delete;
  RecordingOptionsModel& operator=(const RecordingOptionsModel&) = delete;

  void Form_Load();
  void cmdBrowse_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

  TextBoxModel txtFolder{""};
  OptionButtonModel optH264{true};
  OptionButtonModel optFFV1{false};
  OptionGroup fraCodec{&optH264, &optFFV1};

 private:
  RecordingOptions& options_;
  const std::string defaultFolder_;
  const Services services_;
};
