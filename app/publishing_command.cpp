#include "app/publishing_command.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <algorithm>
#include <utility>

#include "acquisition/frm_live.h"
#include "app/frm_main.h"
#include "app/frm_publishing_options.h"
#include "app/publishing_status_text.h"
#include "core/program_state.h"
#include "recording/publish_address.h"

PublishingCommand::PublishingCommand(frmMain& main, const ProgramState& state, QAction& action,
                                     PublishingPort& port, PasswordKeeper& passwords)
    : QObject(&main),
      main_(main),
      state_(state),
      action_(action),
      port_(port),
      passwords_(passwords),
      label_(new QLabel(main.statusBar())) {
  label_->setObjectName("labPublishing");
  label_->setStyleSheet("QLabel { font-weight: bold; }");
  label_->hide();
  main.statusBar()->addPermanentWidget(label_);
  connect(&timer_, &QTimer::timeout, this, &PublishingCommand::Refresh);
  main.installEventFilter(this);
  ShowAction();
}

// The status bar's widgets may have gone before this command: only the streams end here.
PublishingCommand::~PublishingCommand() {
  EndStreams();
}

bool PublishingCommand::eventFilter(QObject* watched, QEvent* event) {
  // Exit: every stream ends at once, before the main window closes the live windows one by
  // one, so the program never waits on the network for more than one Stop.
  if (watched == &main_ && event->type() == QEvent::Close) Stop();
  return false;
}

void PublishingCommand::Toggle() {
  if (port_.Publishing()) {
    Stop();
  } else if (liveDisplays_ > 0) {
    WithPassword([this] { Start(); });
  }
}

void PublishingCommand::WithPassword(std::function<void()> then) {
  if (passwordKnown_) return then();
  waitingForPassword_.push_back(std::move(then));
  if (std::exchange(passwordRead_, true)) return;
  // The keyring may answer while the program ends, after this command has gone.
  passwords_.Read([self = QPointer(this)](const PasswordKeeper::Kept& kept) {
    if (self) self->PasswordRead(kept);
  });
}

void PublishingCommand::PasswordRead(const PasswordKeeper::Kept& kept) {
  password_ = kept.Password;
  inKeyring_ = kept.InKeyring;
  passwordKnown_ = true;
  for (const std::function<void()>& then : std::exchange(waitingForPassword_, {})) then();
}

// Modal to the main window without an event loop of its own, so the live display goes on
// behind it.
void PublishingCommand::ShowOptions() {
  WithPassword([this] { OpenOptions(); });
}

void PublishingCommand::OpenOptions() {
  if (!optionsDialog_) {
    optionsDialog_ = new frmPublishingOptions(&main_, options_, password_, inKeyring_);
    const std::string before = password_;
    optionsDialog_->Committed = [this, before] {
      runTemplate_.reset();
      if (password_ != before)
        passwords_.Write(password_, [self = QPointer(this)](bool inKeyring) {
          if (self) self->inKeyring_ = inKeyring;
        });
      if (OptionsCommitted) OptionsCommitted();
    };
    connect(optionsDialog_, &QDialog::finished, optionsDialog_, &QObject::deleteLater);
    optionsDialog_->open();
  }
  optionsDialog_->raise();
  optionsDialog_->activateWindow();
}

void PublishingCommand::Start() {
  // The password may have come from the keyring after the live display ended.
  if (liveDisplays_ == 0 || port_.Publishing()) return;
  PublishingOptions options = options_;
  if (runTemplate_) options.AddressTemplate = *runTemplate_;
  if (const std::string problem = PublishAddressProblem(options.AddressTemplate); !problem.empty())
    return ShowMessage(problem);
  port_.Start(options, password_, PublishingPort::Clock::now());
  if (!port_.Publishing()) return;
  Follow();
  timer_.start(kRefreshMilliseconds);
  Refresh();
  ShowAction();
}

void PublishingCommand::EndStreams() {
  // The streams end together in Stop rather than one by one.
  for (const Attached& attached : std::exchange(attached_, {}))
    if (attached.Window) attached.Window->AttachPublisher(nullptr);
  port_.Stop();
  timer_.stop();
}

void PublishingCommand::Stop() {
  const bool publishing = port_.Publishing();
  EndStreams();
  label_->hide();
  label_->setToolTip({});
  if (publishing) ShowAction();
}

// A later live start supersedes the running one, whose windows then get no more frames: a
// window is published while it belongs to the live display the loop serves.
std::vector<frmLive*> PublishingCommand::CurrentWindows() const {
  std::vector<frmLive*> windows;
  if (!liveDisplayRuns_) return windows;
  for (QMdiSubWindow* frame : main_.MdiArea()->subWindowList()) {
    auto* window = qobject_cast<frmLive*>(frame->widget());
    if (window && !window->Closed() && window->LiveDisplay() == state_.LiveLoopStarts)
      windows.push_back(window);
  }
  return windows;
}

void PublishingCommand::Follow() {
  if (!port_.Publishing()) return;
  const std::vector<frmLive*> current = CurrentWindows();
  const auto isCurrent = [&current](const Attached& attached) {
    return attached.Window &&
           std::find(current.begin(), current.end(), attached.Window.data()) != current.end();
  };
  for (const Attached& attached : attached_)
    if (!isCurrent(attached)) Detach(attached);
  std::erase_if(attached_, [&isCurrent](const Attached& attached) { return !isCurrent(attached); });

  PublishingOptions options = options_;
  if (runTemplate_) options.AddressTemplate = *runTemplate_;
  const BitmapInfoHeader& header = state_.DisplayBitmap.bmiHeader;
  for (frmLive* window : current) {
    if (window->Publishing()) continue;
    // As the recording takes it, so that a window recorded too shares its encoder: the
    // picture and field order live start set the window up with.
    const RecordedPicture picture{header.biWidth, header.biHeight, header.biBitCount == 8,
                                  RecordedFields(window->Fields())};
    const LiveSource source = window->Source();
    const PublishAddress address =
        ExpandPublishAddress(options.AddressTemplate, source.Grabber, source.Channel, password_);
    const std::shared_ptr<FrameSink> publisher =
        port_.Add({source.Grabber, source.Channel, picture, address.Address, address.Shown,
                   window->Caption(), window});
    if (!publisher) continue;
    connect(window, &frmLive::PublisherReleased, this, &PublishingCommand::Release,
            Qt::UniqueConnection);
    window->AttachPublisher(publisher);
    attached_.push_back({window, publisher.get()});
  }
}

void PublishingCommand::Release(const FrameSink* publisher) {
  const auto released = std::find_if(attached_.begin(), attached_.end(),
                                     [publisher](auto& a) { return a.Publisher == publisher; });
  if (released == attached_.end()) return;
  attached_.erase(released);
  port_.Remove(publisher);
}

void PublishingCommand::Detach(const Attached& attached) {
  if (attached.Window) attached.Window->AttachPublisher(nullptr);
  port_.Remove(attached.Publisher);
}

void PublishingCommand::DetachAll() {
  for (const Attached& attached : std::exchange(attached_, {})) Detach(attached);
}

void PublishingCommand::LiveStarted() {
  ++liveDisplays_;
  liveDisplayRuns_ = true;
  ShowAction();
  // From the loop's first wait, as a click on the menu would: by then the new windows
  // know their live display and the picture is laid out.
  if (port_.Publishing()) QTimer::singleShot(0, this, [this] { Follow(); });
}

// The live display that ends is the newest: any before it was superseded, so no window
// gets frames any more.
void PublishingCommand::LiveEnded() {
  liveDisplayRuns_ = false;
  if (--liveDisplays_ == 0) {
    Stop();
  } else {
    DetachAll();
  }
  ShowAction();
}

void PublishingCommand::Refresh() {
  const PublishingStatus status = PublishingStatusText(port_.Read(), password_);
  const QString text = QString::fromStdString(status.Text);
  if (text != label_->text()) label_->setText(text);
  const QString tip = QString::fromStdString(status.ToolTip);
  if (tip != label_->toolTip()) label_->setToolTip(tip);
  label_->show();
}

// An address the operator gave that cannot be used is said beside the live display, which
// goes on meanwhile; the network's failures only show in the status bar.
void PublishingCommand::ShowMessage(const std::string& message) {
  auto* box = new QMessageBox(QMessageBox::NoIcon, "Grabber-Demo",
                              QString::fromStdString(MaskPassword(message, password_)),
                              QMessageBox::Ok, &main_);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}

void PublishingCommand::ShowAction() {
  action_.setText(port_.Publishing() ? "Stop &Publishing" : "Start &Publishing");
  action_.setEnabled(liveDisplays_ > 0);
}
