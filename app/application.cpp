/*
 * Builds the whole program and wires its parts together. The constructor creates the main window
 * with a table of menu commands; those lambdas reach members made later in the same constructor
 * and use them only when a command fires. It then creates the recording, publishing, adjustment,
 * live-window, dialog and snapshot commands, and finally loads the remembered settings into them.
 * RememberSettings copies the keeper's values into the state and the commands, then installs
 * callbacks so that each dialog's OK writes back and commits. The live display runs inside the
 * Multi options start callback, and Started can drive both dialogs unseen at launch.
 */
#include "app/application.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <utility>

#include "acquisition/image_options_command.h"
#include "acquisition/live_loop.h"
#include "acquisition/mdi_live_window_factory.h"
#include "acquisition/multi_options_command.h"
#include "acquisition/multi_options_model.h"
#include "acquisition/panel_choice.h"
#include "adjust/adjust_commands.h"
#include "adjust/board_adjustments.h"
#include "adjust/color_bars_command.h"
#include "app/frm_main.h"
#include "app/keychain_password_keeper.h"
#include "app/lost_devices_binder.h"
#include "app/new_publishing_port.h"
#include "app/placing_live_window_factory.h"
#include "app/publishing_command.h"
#include "app/recording_command.h"
#include "app/settings_keeper.h"
#include "app/status_bar_binder.h"
#include "controls/application_icon.h"
#include "controls/named_widget.h"
#include "snapshots/mdi_picture_desk.h"
#include "snapshots/picture_commands.h"
#include "snapshots/save_image_dialog.h"

// Members are initialised in the header's declaration order (state_, driver_, platform_, rules_,
// publishingServices_, snapshots_, main_), so state_ and rules_ exist before frmMain receives
// them.
Application::Application(std::unique_ptr<GrabberDriver> driver, StartOptions options,
                         PublishingServices publishing)
    : driver_(std::move(driver)),
      rules_(state_, [this] { main_->ShowMenuFlags(); }),
      publishingServices_(std::move(publishing)),
      main_(
          std::make_unique<frmMain>(state_, rules_,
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
                                        .Publishing = [this] { publishing_->Toggle(); },
                                        .PublishingOptions = [this] { publishing_->ShowOptions(); },
                                    })) {
  main_->setWindowIcon(ApplicationIcon());
  // Beside the main window rather than in it, so the live loop's own figures stay its own.
  new StatusBarBinder(*main_, state_);
  new LostDevicesBinder(*main_, *driver_, state_);
  // A window recorded and published is encoded once.
  const auto encoders = std::make_shared<WindowEncoders>();
  recording_ = new RecordingCommand(*main_, state_, main_->RecordingAction(), encoders);
  // Missing services are filled in before PublishingCommand is built, because it dereferences both
  // of them.
  if (!publishingServices_.Port) publishingServices_.Port = NewPublishingPort(encoders);
  if (!publishingServices_.Passwords)
    publishingServices_.Passwords = std::make_unique<KeychainPasswordKeeper>();
  publishing_ = new PublishingCommand(*main_, state_, main_->PublishingAction(),
                                      *publishingServices_.Port, *publishingServices_.Passwords);
  // options_ still holds Publish after this, so the first live start can see it and clear it.
  if (options.Publish) publishing_->UseForThisRun(*options.Publish);
  options_ = options;
  adjust_ = std::make_unique<AdjustCommands>(main_.get(), *driver_, platform_, state_.Settings);
  colorBars_ = std::make_unique<ColorBarsCommand>(rules_, *driver_, platform_);
  liveWindows_ = std::make_unique<MdiLiveWindowFactory>(*main_, rules_);
  // The defaults come from the commands' own initial options, read before any Restore, so both
  // commands must already exist.
  RememberedSettings defaults;
  defaults.Recording = recording_->Options();
  defaults.Publishing = publishing_->Options();
  settings_ = new SettingsKeeper(*main_, *driver_, options.ResetSettings, defaults);
  // Needs settings_, created on the line before.
  placedWindows_ =
      std::make_unique<PlacingLiveWindowFactory>(*liveWindows_, *main_->MdiArea(), *settings_);
  // Each of the two dialogs leads to the other: OK in Image options opens Multi options,
  // Cancel in Multi options goes back to Image options.
  multiOptions_ = std::make_unique<MultiOptionsCommand>(
      main_.get(), state_, *driver_, platform_, *placedWindows_, rules_,
      [this](const LiveSelection& selection) {
        // Boards get their remembered adjustments before the loop starts and before recording or
        // publishing is told about the start.
        PutRememberedAdjustments(selection);
        recording_->LiveStarted();
        publishing_->LiveStarted();
        // --record and --publish ask once (an operator who stops them afterwards is obeyed),
        // from the loop's first wait, as Ctrl+R and Ctrl+P would: the picture is laid out
        // by then.
        if (std::exchange(options_.Record, false))
          QTimer::singleShot(0, main_.get(), [this] {
            // Checked again when the timer fires, so a recording the operator has already started
            // is not toggled off.
            if (!recording_->Recording()) recording_->Toggle();
          });
        // The exchange clears the request. For example, with --publish the first start reads a
        // value and clears it, and a second live start reads nullopt and publishes nothing.
        if (std::exchange(options_.Publish, std::nullopt))
          QTimer::singleShot(0, main_.get(), [this] {
            if (!publishing_->Publishing()) publishing_->Toggle();
          });
        // Returns only when the live display ends; the commands are then ended in the reverse
        // order they were started.
        RunLiveLoop(selection, state_, *driver_, platform_);
        publishing_->LiveEnded();
        recording_->LiveEnded();
      },
      [this] { imageOptions_->OpenModeless(); });
  // The two dialogs reach each other only through this, so the order in which they are created
  // does not matter, as long as neither is opened before both exist.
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
  // Runs last because it touches every command created above.
  RememberSettings();
}

// The dialogs open with what the settings file remembers, and each OK writes it.
void Application::RememberSettings() {
  // A reference into the keeper, so the writes through Remembered() made by the callbacks below
  // change what Commit stores.
  RememberedSettings& r = settings_->Remembered();
  state_.Settings.ColorSystem = r.ColorSystem;
  main_->CommonDialog1FileName = r.SaveFileName;
  recording_->Restore(r.Recording);
  // Held in the state as well, where the live windows' detectors read it.
  state_.Settings.MotionSensitivity = r.Recording.MotionSensitivity;
  publishing_->Restore(r.Publishing);
  // With no remembered image options, the command keeps its own memory.
  if (r.ImageOptions) imageOptions_->Memory() = *r.ImageOptions;
  settings_->RestoreMainWindow();
  // Placed after loading, since the item's check mark reads StartLiveAtLaunch.
  AddStartLiveItem();

  // Hands the keeper the values that live in the window and the commands rather than in
  // Remembered().
  settings_->Gather = [this](RememberedSettings& remembered) {
    remembered.SaveFileName = main_->CommonDialog1FileName;
    remembered.Recording = recording_->Options();
    remembered.Publishing = publishing_->Options();
  };
  // The live windows' detectors follow "Motion sensitivity" from their next frame on.
  recording_->OptionsCommitted = [this] {
    state_.Settings.MotionSensitivity = recording_->Options().MotionSensitivity;
    settings_->Commit();
  };
  publishing_->OptionsCommitted = [this] { settings_->Commit(); };
  imageOptions_->Committed = [this] {
    // A copy is taken, so only the stored memory gets LoadCount 1; the command's own memory is
    // unchanged.
    ImageOptionsMemory memory = imageOptions_->Memory();
    memory.LoadCount = 1;
    settings_->Remembered().ImageOptions = memory;
    settings_->Commit();
  };
  adjust_->BasicSettingsCommitted = [this] {
    settings_->Remembered().ColorSystem = state_.Settings.ColorSystem;
    settings_->Commit();
  };
  adjust_->ImageControlCommitted = [this](const std::map<int16_t, BoardAdjustments>& boards) {
    // Boards absent from `boards` keep their previous entries.
    for (const auto& [grabber, adjustments] : boards)
      settings_->Remembered().Adjustments[settings_->BoardKey(grabber)] = adjustments;
    settings_->Commit();
  };
  multiOptions_->Restore = [this](MultiOptionsModel& dialog) {
    const RememberedSettings& remembered = settings_->Remembered();
    // Grabbers are numbered from 1 to GrabberCount. With two boards and a choice remembered only
    // for board 1, board 2 keeps the dialog's defaults.
    for (int16_t grabber = 1; grabber <= dialog.GrabberCount(); ++grabber) {
      const auto choice = remembered.Panels.find(settings_->BoardKey(grabber));
      if (choice != remembered.Panels.end()) RestoreChoice(dialog, grabber, choice->second);
    }
    dialog.txtDelay.SetText(remembered.Delay);
  };
  multiOptions_->Remember = [this](const MultiOptionsModel& dialog) {
    RememberedSettings& remembered = settings_->Remembered();
    // Every board in the dialog is overwritten; entries under other keys stay.
    for (int16_t grabber = 1; grabber <= dialog.GrabberCount(); ++grabber)
      remembered.Panels[settings_->BoardKey(grabber)] = ChoiceOf(dialog, grabber);
    remembered.Delay = dialog.txtDelay.Text();
    settings_->Commit();
  };
}

void Application::AddStartLiveItem() {
  auto* options = main_->findChild<QMenu*>("mnuOptions");
  QAction* item = NamedMenuItem(options, "mnuOptionsStartLive", "Start Live Display at &Launch");
  item->setCheckable(true);
  item->setChecked(settings_->Remembered().StartLiveAtLaunch);
  // The connection uses main_ as its context, so it ends with the main window; each toggle commits
  // at once.
  QObject::connect(item, &QAction::toggled, main_.get(), [this](bool on) {
    settings_->Remembered().StartLiveAtLaunch = on;
    settings_->Commit();
  });
}

// Each board's adjustments from Image control go onto it as its live display starts.
void Application::PutRememberedAdjustments(const LiveSelection& selection) {
  const RememberedSettings& remembered = settings_->Remembered();
  for (const int16_t grabber : LiveSelection::kServeOrder) {
    // Boards with no window get nothing, and boards with no stored adjustments are left as they
    // are.
    if (selection.ForGrabber(grabber).WindowCount == 0) continue;
    const auto board = remembered.Adjustments.find(settings_->BoardKey(grabber));
    if (board != remembered.Adjustments.end())
      PutAdjustments(grabber, board->second, *driver_, platform_);
  }
}

void Application::Started() {
  // Either the flag or the remembered menu item is enough to start.
  if (!options_.Live && !settings_->Remembered().StartLiveAtLaunch) return;
  // From the event loop, as the dialogs' OK would: the live loop runs inside.
  QTimer::singleShot(0, main_.get(), [this] {
    // Same order as the dialogs: commit Image options first, then start Multi options.
    imageOptions_->CommitWithoutShowing();
    multiOptions_->StartWithoutShowing();
  });
}

// Defined here, where the forward-declared types are complete. Members are destroyed in reverse
// declaration order, so main_ goes before snapshots_ and publishingServices_, as the header
// requires.
Application::~Application() = default;
