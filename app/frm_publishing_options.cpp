/*
 * Builds the "Publishing Options" dialog as a thin view over PublishingOptionsModel. The
 * constructor hands the model three callbacks (close, show a message, report a commit), loads the
 * model, then creates the controls and binds each one to its model field. OK, Cancel, Escape and a
 * close request all go to the model's click handlers, and only the model decides, through its
 * Close callback, whether the dialog ends.
 */
#include "app/frm_publishing_options.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/control_bindings.h"
#include "controls/named_widget.h"

namespace {

// A text box in the form's next row, named by its label's words for screen readers.
QLineEdit* AddTextBox(QWidget* owner, QFormLayout* form, const char* name, const QString& caption) {
  auto* box = new QLineEdit(owner);
  box->setObjectName(name);
  auto* label = new QLabel(caption, owner);
  label->setBuddy(box);
  // The mnemonic marker and the trailing colon are stripped, so "Pass&word or stream key:" is read
  // out as "Password or stream key".
  box->setAccessibleName(label->text().remove('&').remove(':'));
  form->addRow(label, box);
  return box;
}

}  // namespace

// CustomizeWindowHint with only WindowTitleHint keeps the title bar but drops the window buttons
// the window manager would add by default.
frmPublishingOptions::frmPublishingOptions(QWidget* owner, PublishingOptions& options,
                                           std::string& password, bool inKeyring)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      model_(options, password, inKeyring,
             {.Close = [this] { done(QDialog::Accepted); },
              .ShowMessage = [this](const std::string& text) { ShowMessage(text); },
              .Committed =
                  [this] {
                    // The public Committed may never be set; calling an empty std::function would
                    // throw, so it is tested first.
                    if (Committed) Committed();
                  }}) {
  setObjectName("frmPublishingOptions");
  setWindowTitle("Publishing Options");
  // The model is loaded before any control exists, so the keyring caption read after binding
  // already holds its loaded value.
  model_.Form_Load();
  CreateControls();
  BindControls();
}

void frmPublishingOptions::CreateControls() {
  auto* form = new QFormLayout;
  txtAddress = AddTextBox(this, form, "txtAddress", "Server &address:");
  txtAddress->setMinimumWidth(420);
  txtPassword = AddTextBox(this, form, "txtPassword", "Pass&word or stream key:");
  txtPassword->setEchoMode(QLineEdit::Password);
  txtBitRate = AddTextBox(this, form, "txtBitRate", "&Bit rate per window (kbit/s):");
  txtKeyframe = AddTextBox(this, form, "txtKeyframe", "&Keyframe every (s):");

  labKeyring = new QLabel(this);
  labKeyring->setObjectName("labKeyring");
  labKeyring->setWordWrap(true);

  cmdOK = CommandButton(this, "cmdOK", "&OK");
  cmdOK->setDefault(true);
  cmdCancel = CommandButton(this, "cmdCancel", "&Cancel");

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(labKeyring);
  layout->addLayout(OkCancelRow(cmdOK, cmdCancel));
  // The dialog is fixed at its layout's size hint and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmPublishingOptions::BindControls() {
  BindTextBox(txtAddress, model_.txtAddress);
  BindTextBox(txtPassword, model_.txtPassword);
  BindTextBox(txtBitRate, model_.txtBitRate);
  BindTextBox(txtKeyframe, model_.txtKeyframe);
  BindLabel(labKeyring, model_.labKeyring);
  // An empty keyring caption hides the label, so no blank row is left under the form; the
  // visibility is decided only here.
  labKeyring->setVisible(!model_.labKeyring.Caption().empty());
  BindButton(cmdOK, [this] { model_.cmdOK_Click(); });
  BindButton(cmdCancel, [this] { model_.cmdCancel_Click(); });
}

// Modal to this window without an event loop of its own, so the live display goes on.
void frmPublishingOptions::ShowMessage(const std::string& text) {
  auto* box = new QMessageBox(QMessageBox::NoIcon, "Grabber-Demo", QString::fromStdString(text),
                              QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // open() makes the box window-modal and returns at once; WA_DeleteOnClose frees it when Ok
  // closes it.
  box->open();
}

// Replaces QDialog's own closing: the model's cancel handler decides, and its Close callback ends
// the dialog with done(Accepted), so even a cancel returns Accepted as the result code.
void frmPublishingOptions::reject() {
  model_.cmdCancel_Click();
}
