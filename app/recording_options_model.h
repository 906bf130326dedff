#pragma once

#include <functional>
#include <optional>
#include <string>

#include "controls/check_box_model.h"
#include "controls/combo_list_model.h"
#include "controls/option_button_model.h"
#include "controls/scroll_bar_model.h"
#include "controls/text_box_model.h"
#include "recording/recording_options.h"

// The Recording options dialog without its window: the folder the files go to, the
// codec, whether the pictures carry the time stamp, the minutes between new files and the
// gigabytes kept free. OK stores them in the options, Cancel leaves them as they were; an
// emptied folder box stands for the default folder. The folder is a full path: a leading
// "~" is the home folder, surrounding spaces are dropped, and any other relative path is
// refused with a message and the dialog stays open. The number boxes read numbers as every
// text box of the program does: on leaving the box, a number beyond the range is the
// nearer bound and a text that is no number is the value before it.
class RecordingOptionsModel {
 public:
  struct Services {
    // Runs when OK or Cancel has done its work and the dialog is to close.
    std::function<void()> Close;
    // Asks the operator for a folder, starting at the one given; empty when cancelled.
    std::function<std::string(const std::string&)> ChooseFolder;
    // Says why the folder typed cannot be used.
    std::function<void(const std::string&)> ShowMessage;
    // Runs when OK has stored the options, before Close.
    std::function<void()> Committed;
  };

  RecordingOptionsModel(RecordingOptions& options, std::string defaultFolder,
                        std::string homeFolder, Services services);
  RecordingOptionsModel(const RecordingOptionsModel&) = delete;
  RecordingOptionsModel& operator=(const RecordingOptionsModel&) = delete;

  // The folder a typed text names, as OK reads it: an empty text is `defaultFolder`; empty
  // when the text is a relative path.
  static std::string FolderOf(const std::string& text, const std::string& defaultFolder,
                              const std::string& homeFolder);

  // The numbers as a typed text gives them, within the dialog's ranges: minutes whole,
  // gigabytes to the hundredth; nothing for a text that is no number.
  static std::optional<int> SplitMinutesOf(const std::string& text);
  static std::optional<double> KeepFreeGBOf(const std::string& text);
  // Whole seconds within a range; nothing for a text that is no number.
  static std::optional<int> SecondsOf(const std::string& text, int lower, int upper);

  void Form_Load();
  void cmdBrowse_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

  TextBoxModel txtFolder{""};
  OptionButtonModel optH264{true};
  OptionButtonModel optFFV1{false};
  OptionGroup fraCodec{&optH264, &optFFV1};
  CheckBoxModel chkTimeStamp{1};
  TextBoxModel txtSplitMinutes{"60"};
  TextBoxModel txtKeepFreeGB{"5"};
  static constexpr const char* kAlways = "Always";
  static constexpr const char* kOnMotion = "On motion";
  ComboListModel comboRecordWhen{{kAlways, kOnMotion}};
  TextBoxModel txtPreMotion{"5"};
  TextBoxModel txtPostMotion{"10"};
  ScrollBarModel HScrollMotion{50, RecordingOptions::kLeastMotionSensitivity,
                               RecordingOptions::kMostMotionSensitivity, 1, 10};

 private:
  void ValidateSplitMinutes();
  void ValidateKeepFreeGB();
  void ValidatePreMotion();
  void ValidatePostMotion();

  RecordingOptions& options_;
  const std::string defaultFolder_;
  const std::string homeFolder_;
  const Services services_;
};

// The message that refuses a relative folder.
std::string RelativeFolderMessage(const std::string& text);
