#include "acquisition/multi_options_command.h"

#include <QGuiApplication>

#include "acquisition/frm_multi_options.h"
#include "acquisition/multi_options_model.h"

namespace {

// The probes take up to some seconds: the cursor says so, besides the progress window.
void WithBusyCursor(const std::function<void()>& probes) {
  struct Restore {
    ~Restore() { QGuiApplication::restoreOverrideCursor(); }
  };
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const Restore restore;
  probes();
}

}  // namespace

MultiOptionsCommand::MultiOptionsCommand(QWidget* owner, ProgramState& state, GrabberDriver& driver,
                                         Platform& platform, LiveWindowFactory& windows,
                                         MenuRules& rules, LiveStart::LiveLoopRunner runLiveLoop,
                                         std::function<void()> showImageOptionsModeless)
    : owner_(owner),
      driver_(driver),
      platform_(platform),
      showImageOptionsModeless_(std::move(showImageOptionsModeless)),
      progress_(owner),
      liveStart_(state, driver, platform, windows, rules, std::move(runLiveLoop)) {}

MultiOptionsCommand::~MultiOptionsCommand() = default;

frmMultiOptions* MultiOptionsCommand::Dialog() const {
  return dialog_;
}

void MultiOptionsCommand::Open() {
  if (!dialog_) {
    auto model = std::make_unique<MultiOptionsModel>(driver_, platform_, &progress_);
    model->WhileProbing = [this](const std::function<void()>& probes) {
      WithBusyCursor([&] { progress_.Run(probes); });
    };
    if (!model->Load()) return;
    dialog_ = new frmMultiOptions(std::move(model), owner_);
    QObject::connect(dialog_, &frmMultiOptions::OkChosen, dialog_, [this] { StartLive(); });
    QObject::connect(dialog_, &frmMultiOptions::CancelChosen, dialog_, [this] { Cancel(); });
  }
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
}

void MultiOptionsCommand::StartLive() {
  // The live loop runs inside this click. The dialog, hidden, stays alive until the loop
  // ends, since the model and the clicked button are still in use; a live start reached
  // from the loop's yield opens a dialog of its own. With nothing chosen no loop starts,
  // and the dialog stays open for another choice.
  const QPointer<frmMultiOptions> dialog = dialog_;
  const bool started = liveStart_.Run(dialog->Model(), [this, dialog] { Close(dialog); });
  if (started && dialog) dialog->deleteLater();
}

void MultiOptionsCommand::Cancel() {
  const QPointer<frmMultiOptions> dialog = dialog_;
  Close(dialog);
  if (dialog) dialog->deleteLater();
  showImageOptionsModeless_();
}

void MultiOptionsCommand::Close(frmMultiOptions* dialog) {
  if (!dialog) return;
  dialog->hide();
  if (dialog_ == dialog) dialog_ = nullptr;
}
