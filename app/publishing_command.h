#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/password_keeper.h"
#include "app/publishing_port.h"
#include "recording/publishing_options.h"

class QAction;
class QLabel;
class FrameSink;
class frmLive;
class frmMain;
class frmPublishingOptions;
struct ProgramState;

// "Start &Publishing" / "Stop &Publishing": publishes every live window of the running
// live display to a media server, each to its own address, while the live display runs.
// Windows of a later live start are published too while it is on; a window that closes,
// or whose live display stops, ends its stream. The status bar shows "LIVE 3/4" with a
// tooltip that names the windows waiting for their server; network failures never open a
// message box, an unattended machine would pile them up. The password is read from the
// keyring the first time it is needed and shows nowhere but as dots in its dialog.
class PublishingCommand : public QObject {
  Q_OBJECT

 public:
  static constexpr int kRefreshMilliseconds = 250;

  PublishingCommand(frmMain& main, const ProgramState& state, QAction& action, PublishingPort& port,
                    PasswordKeeper& passwords);
  ~PublishingCommand() override;

  void Toggle();
  // "Options → &Publishing...": the address, password, bit rate and keyframe interval of
  // the next start.
  void ShowOptions();
  // Ends every stream.
  void Stop();
  // The live display's start and end: the command is enabled while one runs.
  void LiveStarted();
  void LiveEnded();

  PublishingOptions& Options() { return options_; }
  // Takes remembered options (already checked as the dialog checks them).
  void Restore(const PublishingOptions& remembered) { options_ = remembered; }
  // The address template given on the command line: used in place of the remembered one
  // for this run, never remembered; OK in the dialog puts the dialog's back in use.
  void UseForThisRun(const std::string& addressTemplate) { runTemplate_ = addressTemplate; }
  // Runs when OK in the options dialog has stored new options.
  std::function<void()> OptionsCommitted;
  bool Publishing() const { return port_.Publishing(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void Release(const FrameSink* publisher);

 private:
  struct Attached {
    QPointer<frmLive> Window;
    const FrameSink* Publisher;
  };

  // Runs `then` once the password is known, reading it from the keyring the first time.
  void WithPassword(std::function<void()> then);
  void PasswordRead(const PasswordKeeper::Kept& kept);
  void Start();
  // Publishes the windows of the running live display that are not yet, and ends the
  // streams of the others.
  void Follow();
  void EndStreams();
  void Detach(const Attached& attached);
  void DetachAll();
  void OpenOptions();
  void Refresh();
  void ShowAction();
  void ShowMessage(const std::string& message);
  std::vector<frmLive*> CurrentWindows() const;

  frmMain& main_;
  const ProgramState& state_;
  QAction& action_;
  PublishingPort& port_;
  PasswordKeeper& passwords_;
  QLabel* label_;
  QTimer timer_;
  PublishingOptions options_;
  std::optional<std::string> runTemplate_;
  std::string password_;
  bool passwordKnown_ = false;
  bool passwordRead_ = false;
  bool inKeyring_ = false;
  std::vector<std::function<void()>> waitingForPassword_;
  std::vector<Attached> attached_;
  QPointer<frmPublishingOptions> optionsDialog_;
  int liveDisplays_ = 0;
  bool liveDisplayRuns_ = false;
};
