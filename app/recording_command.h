#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "recording/recording_options.h"
#include "recording/recording_session.h"

class QAction;
class QLabel;
class frmRecordingOptions;
class frmMain;
struct ProgramState;

// "Start &Recording" / "Stop &Recording": records every live window shown to a file of
// its own while the live display runs, shows "REC" with the figures in the status bar, and
// reports a file whose writing failed without stopping the live display. Lives on the
// main thread; the recorders' workers only hand figures and failures back.
class RecordingCommand : public QObject {
  Q_OBJECT

 public:
  static constexpr int kRefreshMilliseconds = 250;
  // The latest files deleted to keep space free that the status bar's tooltip names.
  static constexpr qsizetype kDeletionsShown = 10;

  // `encoders`: the live windows' encoders, which publishing shares.
  RecordingCommand(frmMain& main, const ProgramState& state, QAction& action,
                   std::shared_ptr<WindowEncoders> encoders = nullptr);
  ~RecordingCommand() override;

  void Toggle();
  // "Options → &Recording...": the folder and the codec of the next recording.
  void ShowOptions();
  // Completes every file.
  void Stop();
  // The live display's start and end: the command is enabled while one runs, and every
  // file is completed when the last one ends.
  void LiveStarted();
  void LiveEnded();

  RecordingOptions& Options() { return options_; }
  // Takes remembered options as OK in the options dialog would: a folder it would refuse
  // is the default one.
  void Restore(const RecordingOptions& remembered);
  // Runs when OK in the options dialog has stored new options.
  std::function<void()> OptionsCommitted;
  bool Recording() const { return session_.Recording(); }

 private:
  void Start();
  void Refresh();
  void ShowMessages(const std::vector<std::string>& messages);
  void ShowDeletions(const std::vector<std::string>& deletions);
  void ShowAction();

  frmMain& main_;
  const ProgramState& state_;
  QAction& action_;
  QLabel* label_;
  QTimer timer_;
  RecordingOptions options_;
  RecordingSession session_;
  QPointer<frmRecordingOptions> optionsDialog_;
  QStringList deletions_;
  int liveDisplays_ = 0;
};

// The user's videos folder with a subfolder of the program's own.
std::string DefaultRecordingFolder();
// The home folder a typed "~" stands for: $HOME's bytes as the shell uses them.
std::string HomeFolder();
