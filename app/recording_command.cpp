/*
 * Drives recording from the main window. Toggle either starts a session over every open live
 * window and attaches each window's recorder, or stops the session and detaches all windows. While
 * recording runs, a timer refreshes a red status label, moves deletions into the status bar's
 * tooltip and shows failures in boxes that are not modal. LiveStarted and LiveEnded count the
 * running live displays; the action is enabled only while that count is above zero, and the last
 * display to end stops the recording.
 */
#include "app/recording_command.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <cstdlib>

#include "acquisition/frm_live.h"
#include "app/frm_main.h"
#include "app/frm_recording_options.h"
#include "app/recording_options_model.h"
#include "core/program_state.h"

std::string DefaultRecordingFolder() {
  return (QStandardPaths::writableLocation(QStandardPaths::MoviesLocation) + "/Grabber-Demo")
      .toStdString();
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // Only an absolute HOME is taken; an unset or relative one falls back to Qt's home path.
  if (home && home[0] == '/') return home;
  return QDir::homePath().toStdString();
}

RecordingCommand::RecordingCommand(frmMain& main, const ProgramState& state, QAction& action,
                                   std::shared_ptr<WindowEncoders> encoders)
    : QObject(&main),
      main_(main),
      state_(state),
      action_(action),
      label_(new QLabel(main.statusBar())),
      options_{DefaultRecordingFolder(), RecordingCodec::H264},
      session_(std::move(encoders)) {
  label_->setObjectName("labRecording");
  label_->setStyleSheet("QLabel { color: red; font-weight: bold; }");
  label_->hide();
  main.statusBar()->addPermanentWidget(label_);
  connect(&timer_, &QTimer::timeout, this, &RecordingCommand::Refresh);
  ShowAction();
}

RecordingCommand::~RecordingCommand() {
  session_.Stop();
}

void RecordingCommand::Toggle() {
  if (session_.Recording())
    Stop();
  else if (liveDisplays_ > 0)
    Start();
}

// Modal to the main window without an event loop of its own, so the live display goes on
// behind it.
void RecordingCommand::ShowOptions() {
  if (!optionsDialog_) {
    optionsDialog_ =
        new frmRecordingOptions(&main_, options_, DefaultRecordingFolder(), HomeFolder());
    optionsDialog_->Committed = [this] {
      if (OptionsCommitted) OptionsCommitted();
    };
    connect(optionsDialog_, &QDialog::finished, optionsDialog_, &QObject::deleteLater);
    optionsDialog_->open();
  }
  optionsDialog_->raise();
  optionsDialog_->activateWindow();
}

void RecordingCommand::Restore(const RecordingOptions& remembered) {
  const std::string folder =
      RecordingOptionsModel::FolderOf(remembered.Folder, DefaultRecordingFolder(), HomeFolder());
  // FolderOf can answer empty, in which case the default folder is used instead of the remembered
  // one.
  options_ = remembered;
  options_.Folder = folder.empty() ? DefaultRecordingFolder() : folder;
}

void RecordingCommand::Start() {
  // The picture as live start set the display up, not as the settings may say by now.
  const BitmapInfoHeader& header = state_.DisplayBitmap.bmiHeader;
  // The code pairs windows[index] with Recorders()[index], so both vectors are filled in the same
  // order.
  std::vector<RecordingTarget> targets;
  std::vector<frmLive*> windows;
  for (QMdiSubWindow* frame : main_.MdiArea()->subWindowList()) {
    auto* window = qobject_cast<frmLive*>(frame->widget());
    if (!window || window->Closed()) continue;
    const RecordedPicture picture{header.biWidth, header.biHeight, header.biBitCount == 8,
                                  RecordedFields(window->Fields())};
    targets.push_back(
        {window->Source().Grabber, window->Source().Channel, picture, window->Caption(), window});
    windows.push_back(window);
  }
  // With no open live window there is nothing to record, and no session is started.
  if (targets.empty()) return;
  ShowMessages(session_.Start(options_, targets, RecordingSession::Clock::now(),
                              std::chrono::system_clock::now()));
  // A session that failed to start has already shown its messages, and nothing is attached.
  if (!session_.Recording()) return;
  for (size_t index = 0; index < windows.size(); ++index)
    windows[index]->AttachRecorder(session_.Recorders()[index]);
  timer_.start(kRefreshMilliseconds);
  Refresh();
  ShowAction();
}

void RecordingCommand::Stop() {
  // Every live window is detached, closed or not, before the session stops.
  for (QMdiSubWindow* frame : main_.MdiArea()->subWindowList())
    if (auto* window = qobject_cast<frmLive*>(frame->widget())) window->AttachRecorder(nullptr);
  // This is read before Stop ends the session, so the action text changes only when a recording
  // has actually ended.
  const bool recording = session_.Recording();
  ShowMessages(session_.Stop());
  timer_.stop();
  label_->hide();
  if (recording) ShowAction();
}

void RecordingCommand::LiveStarted() {
  ++liveDisplays_;
  ShowAction();
}

void RecordingCommand::LiveEnded() {
  // Only the last live display to end stops the recording; earlier ones leave it running.
  if (--liveDisplays_ == 0) Stop();
  ShowAction();
}

void RecordingCommand::Refresh() {
  ShowDeletions(session_.TakeDeletions());
  ShowMessages(session_.TakeFailures());
  // With no file left recording, the recording is over.
  if (session_.AllFailed()) return Stop();
  const QString text =
      QString::fromStdString(RecordingStatusText(session_.Read(RecordingSession::Clock::now())));
  if (text != label_->text()) label_->setText(text);
  label_->show();
}

// In the tooltip of the recording's figures, newest last, so the operator sees what went
// without a box to close at every file.
void RecordingCommand::ShowDeletions(const std::vector<std::string>& deletions) {
  if (deletions.empty()) return;
  for (const std::string& deletion : deletions)
    deletions_.push_back(QString::fromStdString(deletion));
  while (deletions_.size() > kDeletionsShown) deletions_.removeFirst();
  main_.statusBar()->setToolTip(deletions_.join('\n'));
}

// Said beside the live display, which goes on meanwhile.
void RecordingCommand::ShowMessages(const std::vector<std::string>& messages) {
  for (const std::string& message : messages) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, "Grabber-Demo",
                                QString::fromStdString(message), QMessageBox::Ok, &main_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
  }
}

void RecordingCommand::ShowAction() {
  action_.setText(session_.Recording() ? "Stop &Recording" : "Start &Recording");
  action_.setEnabled(liveDisplays_ > 0);
}
