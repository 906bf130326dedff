#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "acquisition/live_start.h"
#include "acquisition/probe_progress_window.h"

class QWidget;
class frmMultiOptions;

// Opens the Multi options dialog and carries out its two buttons. The dialog is modeless,
// owned by the main window and exists at most once; each opening probes the grabbers
// afresh before the dialog is shown.
class MultiOptionsCommand {
 public:
  MultiOptionsCommand(QWidget* owner, ProgramState& state, GrabberDriver& driver,
                      Platform& platform, LiveWindowFactory& windows, MenuRules& rules,
                      LiveStart::LiveLoopRunner runLiveLoop,
                      std::function<void()> showImageOptionsModeless);
  ~MultiOptionsCommand();
  MultiOptionsCommand(const MultiOptionsCommand&) = delete;
  MultiOptionsCommand& operator=(const MultiOptionsCommand&) = delete;

  // Opens the dialog, or brings the open one to the front. With no grabber installed the
  // operator is told so and no dialog opens. While an opening's probes run, a second
  // opening does nothing.
  void Open();
  // Starts the live display with what the opening's probes find, as the dialog's OK
  // would, without showing the dialog; where nothing is chosen the dialog opens instead.
  void StartWithoutShowing();

  // Runs on every opening once the probes have filled the dialog, before it shows.
  std::function<void(MultiOptionsModel&)> Restore;
  // Runs when OK starts the live display, before the dialog closes.
  std::function<void(const MultiOptionsModel&)> Remember;

  // The open dialog, or null.
  frmMultiOptions* Dialog() const;
  // The window that shows the opening's probes.
  const ProbeProgressWindow& Progress() const { return progress_; }

 private:
  // Probes the grabbers into a new model; null when there is none or an opening is running.
  std::unique_ptr<MultiOptionsModel> LoadModel();
  void Show(std::unique_ptr<MultiOptionsModel> model);
  // Both act on the dialog whose button was clicked.
  void StartLive(frmMultiOptions* clicked);
  void Cancel(frmMultiOptions* clicked);
  // Hides the dialog and lets go of it, so a later opening makes a new one.
  void Close(frmMultiOptions* dialog);

  QWidget* owner_;
  GrabberDriver& driver_;
  Platform& platform_;
  // What Cancel goes back to: the Image options dialog, modeless.
  const std::function<void()> showImageOptionsModeless_;
  ProbeProgressWindow progress_;
  LiveStart liveStart_;
  QPointer<frmMultiOptions> dialog_;
  bool opening_ = false;
};
