#include "app/application.h"

#include "acquisition/image_options_command.h"
#include "acquisition/live_loop.h"
#include "acquisition/mdi_live_window_factory.h"
#include "acquisition/multi_options_command.h"
#include "adjust/adjust_commands.h"
#include "adjust/color_bars_command.h"
#include "app/frm_main.h"
#include "app/recording_command.h"
#include "app/status_bar_binder.h"
#include "controls/application_icon.h"
#include "snapshots/mdi_picture_desk.h"
#include "snapshots/picture_commands.h"
#include "snapshots/save_image_dialog.h"

Application::Application(std::unique_ptr<GrabberDriver> driver)
    : driver_(std::move(driver)),
      rules_(state_, [this] { main_->ShowMenuFlags(); }),
      main_(std::make_unique<frmMain>(state_, rules_,
                                      frmMain::Commands{
                                          .LiveImages = [this] { imageOptions_->OpenModal(); },
                                          .ImageControl = [this] { adjust_->ShowImageControl(); },
                                          .Snapshot = [this] { pictureCommands_->Snapshot(); },
                                          .Save = [this] { pictureCommands_->Save(); },
                                          .SaveAs = [this] { pictureCommands_->SaveAs(); },
                                          .BasicSettings = [this] { adjust_->ShowBasicSettings(); },
                                          .ColorBars = [this] { colorBars_->Toggle(); },
                                          .Recording = [this] { recording_->Toggle(); },
                                          .RecordingOptions = [this] { recording_->ShowOptions(); },
                                      })) {
  main_->setWindowIcon(ApplicationIcon());
  // Beside the main window rather than in it, so the live loop's own figures stay its own.
  new StatusBarBinder(*main_, state_);
  recording_ = new RecordingCommand(*main_, state_, main_->RecordingAction());
  adjust_ = std::make_unique<AdjustCommands>(main_.get(), *driver_, platform_, state_.Settings);
  colorBars_ = std::make_unique<ColorBarsCommand>(rules_, *driver_, platform_);
  liveWindows_ = std::make_unique<MdiLiveWindowFactory>(*main_, rules_);
  // Each of the two dialogs leads to the other: OK in Image options opens Multi options,
  // Cancel in Multi options goes back to Image options.
  multiOptions_ = std::make_unique<MultiOptionsCommand>(
      main_.get(), state_, *driver_, platform_, *liveWindows_, rules_,
      [this](const LiveSelection& selection) {
        recording_->LiveStarted();
        RunLiveLoop(selection, state_, *driver_, platform_);
        recording_->LiveEnded();
      },
      [this] { imageOptions_->OpenModeless(); });
  imageOptions_ = std::make_unique<ImageOptionsCommand>(main_.get(), state_, *driver_, platform_,
                                                        [this] { multiOptions_->Open(); });
  pictureDesk_ = std::make_unique<MdiPictureDesk>(
      *main_, snapshots_,
      [this](const std::string& start, PictureDesk::ChoiceHandler chosen) {
        OpenSaveImageDialog(main_.get(), start, std::move(chosen));
      },
      [this](const std::string& fileName, PictureDesk::AnswerHandler answer) {
        AskToReplaceFile(main_.get(), fileName, std::move(answer));
      });
  pictureCommands_ = std::make_unique<PictureCommands>(snapshots_, *pictureDesk_, platform_,
                                                       main_->CommonDialog1FileName);
}

Application::~Application() = default;
