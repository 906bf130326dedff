#include "acquisition/image_options_command.h"

#include <QWidget>
#include <memory>

#include "acquisition/frm_image_options.h"
#include "acquisition/image_options_model.h"
#include "acquisition/settings_commit.h"
#include "core/program_state.h"

ImageOptionsCommand::ImageOptionsCommand(QWidget* owner, ProgramState& state, GrabberDriver& driver,
                                         Platform& platform, std::function<void()> openMultiOptions)
    : owner_(owner),
      state_(state),
      driver_(driver),
      platform_(platform),
      openMultiOptions_(std::move(openMultiOptions)) {}

ImageOptionsCommand::~ImageOptionsCommand() {
  delete dialog_.data();
}

frmImageOptions* ImageOptionsCommand::Dialog() const {
  return dialog_ && dialog_->isVisible() ? dialog_.data() : nullptr;
}

bool ImageOptionsCommand::BringForward() const {
  frmImageOptions* open = Dialog();
  if (!open) return false;
  open->raise();
  open->activateWindow();
  return true;
}

// Every opening starts from fresh controls; the model's opening restores the memory.
frmImageOptions* ImageOptionsCommand::Create() {
  auto model = std::make_shared<ImageOptionsModel>(state_.Settings, memory_);
  model->Load();
  dialog_ = new frmImageOptions(owner_, std::move(model));
  return dialog_;
}

void ImageOptionsCommand::Commit(frmImageOptions& dialog) {
  CommitImageOptions(dialog.Model(), state_.Settings, memory_, driver_, platform_);
  if (Committed) Committed();
}

void ImageOptionsCommand::CommitWithoutShowing() {
  ImageOptionsModel model(state_.Settings, memory_);
  model.Load();
  CommitImageOptions(model, state_.Settings, memory_, driver_, platform_);
}

void ImageOptionsCommand::OpenModal() {
  Open(Qt::WindowModal);
}

void ImageOptionsCommand::OpenModeless() {
  Open(Qt::NonModal);
}

// The dialog is shown and this returns at once: no event loop of the dialog's own runs
// inside a live display's wait, so the live windows go on behind it.
void ImageOptionsCommand::Open(Qt::WindowModality modality) {
  if (BringForward()) return;
  frmImageOptions* dialog = Create();
  QObject::connect(dialog, &frmImageOptions::OkChosen, dialog, [this, dialog] {
    Commit(*dialog);
    Close(dialog);
    // Not inside the dialog's click handler: the Multi options dialog's OK runs the live
    // loop.
    QMetaObject::invokeMethod(&queue_, openMultiOptions_, Qt::QueuedConnection);
  });
  QObject::connect(dialog, &frmImageOptions::CancelChosen, dialog,
                   [this, dialog] { Close(dialog); });
  dialog->setWindowModality(modality);
  dialog->show();
}

// Called from the dialog's own click handler, so the dialog goes once that has returned.
void ImageOptionsCommand::Close(frmImageOptions* dialog) {
  dialog->hide();
  dialog->deleteLater();
}
