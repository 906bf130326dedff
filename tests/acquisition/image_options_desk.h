#pragma once

#include <memory>

#include "acquisition/image_options_memory.h"
#include "acquisition/image_options_model.h"
#include "acquisition/settings_commit.h"
#include "core/acquisition_settings.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_driver.h"

// One program run around the Image options dialog: the settings, the dialog's memory
// between openings, the recording driver and platform an OK commits to (sharing one
// log), and the dialog as last opened.
class ImageOptionsDesk {
 protected:
  // Opens the dialog anew on the settings and its memory, as the program does.
  ImageOptionsModel& Open() {
    dialog_ = std::make_unique<ImageOptionsModel>(settings_, memory_);
    dialog_->Load();
    return *dialog_;
  }
  void PressOK() { CommitImageOptions(*dialog_, settings_, memory_, driver_, platform_); }

  AcquisitionSettings settings_;
  ImageOptionsMemory memory_;
  CallLog log_;
  RecordingDriver driver_{log_};
  FakePlatform platform_{log_};
  std::unique_ptr<ImageOptionsModel> dialog_;
};
