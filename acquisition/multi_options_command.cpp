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

std::unique_ptr<MultiOptionsModel> MultiOptionsCommand::LoadModel() {
  // The opening's probes serve events while they wait; an opening reached from there
  // would scan inside the scan and make a second dialog.
  if (opening_) return nullptr;
  auto model = std::make_unique<MultiOptionsModel>(driver_, platform_, &progress_);
  model->WhileProbing = [this](const std::function<void()>& probes) {
    WithBusyCursor([&] { progress_.Run(probes); });
  };
  opening_ = true;
  const bool found = model->Load();
  opening_ = false;
  if (!found) return nullptr;
  if (Restore) Restore(*model);
  return model;
}

void MultiOptionsCommand::Show(std::unique_ptr<MultiOptionsModel> model) {
  auto* dialog = new frmMultiOptions(std::move(model), owner_);
  QObject::connect(dialog, &frmMultiOptions::OkChosen, dialog,
                   [this, dialog] { StartLive(dialog); });
  QObject::connect(dialog, &frmMultiOptions::CancelChosen, dialog,
                   [this, dialog] { Cancel(dialog); });
  dialog_ = dialog;
}

void MultiOptionsCommand::Open() {
  if (!dialog_) {
    std::unique_ptr<MultiOptionsModel> model = LoadModel();
    if (!model) return;
    Show(std::move(model));
  }
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
}

void MultiOptionsCommand::StartWithoutShowing() {
  if (dialog_) return;
  std::unique_ptr<MultiOptionsModel> model = LoadModel();
  if (!model) return;
  if (liveStart_.Run(*model, nullptr)) return;
  Show(std::move(model));
  dialog_->show();
}

void MultiOptionsCommand::StartLive(frmMultiOptions* clicked) {
  // The live loop runs inside this click. The dialog, hidden, stays alive until the loop
  // ends, since the model and the clicked button are still in use; a live start reached
  // from the loop's yield opens a dialog of its own. With nothing chosen no loop starts,
  // and the dialog stays open for another choice.
  const QPointer<frmMultiOptions> dialog = clicked;
  const bool started = liveStart_.Run(dialog->Model(), [this, dialog] {
    if (Remember) Remember(dialog->Model());
    Close(dialog);
  });
  if (started && dialog) dialog->deleteLater();
}

void MultiOptionsCommand::Cancel(frmMultiOptions* clicked) {
  const QPointer<frmMultiOptions> dialog = clicked;
  Close(dialog);
  if (dialog) dialog->deleteLater();
  showImageOptionsModeless_();
}

void MultiOptionsCommand::Close(frmMultiOptions* dialog) {
  if (!dialog) return;
  dialog->hide();
  if (dialog_ == dialog) dialog_ = nullptr;
}
