/*
 * Builds the "Recording Options" dialog over RecordingOptionsModel, with the same pattern as the
 * publishing dialog. The constructor gives the model callbacks for closing, choosing a folder,
 * showing a message and reporting a commit. It then loads the model, lays out the folder row, the
 * codec group, the time-stamp box and a form of file and motion settings, and binds each control
 * to its model field. Browse, OK, Cancel and Escape only call model handlers; the model decides
 * when Close runs.
 */
#include "app/frm_recording_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "controls/control_bindings.h"
#include "controls/named_widget.h"

frmRecordingOptions::frmRecordingOptions(QWidget* owner, RecordingOptions& options,
                                         const std::string& defaultFolder,
                                         const std::string& homeFolder)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      model_(options, defaultFolder, homeFolder,
             {.Close = [this] { done(QDialog::Accepted); },
              .ChooseFolder =
                  [this](const std::string& start) {
                    // QFileDialog returns an empty string when the operator cancels, so the model
                    // gets "" rather than a folder and must treat that as no choice.
                    return QFileDialog::getExistingDirectory(this, "Recording Folder",
                                                             QString::fromStdString(start))
                        .toStdString();
                  },
              .ShowMessage = [this](const std::string& text) { ShowMessage(text); },
              .Committed =
                  [this] {
                    // Committed is a public std::function that may be left empty; calling it unset
                    // would throw.
                    if (Committed) Committed();
                  }}) {
  setObjectName("frmRecordingOptions");
  setWindowTitle("Recording Options");
  // Form_Load runs before the controls are created and bound.
  model_.Form_Load();
  CreateControls();
  BindControls();
}

void frmRecordingOptions::CreateControls() {
  auto* folderLabel = new QLabel("&Folder:", this);
  txtFolder = new QLineEdit(this);
  txtFolder->setObjectName("txtFolder");
  txtFolder->setAccessibleName("Folder");
  txtFolder->setMinimumWidth(360);
  folderLabel->setBuddy(txtFolder);
  cmdBrowse = CommandButton(this, "cmdBrowse", "&Browse...");
  auto* folder = new QHBoxLayout;
  folder->addWidget(folderLabel);
  // Stretch factor 1 gives the text box all the extra width in the row, so the label and the
  // Browse button keep their natural size.
  folder->addWidget(txtFolder, 1);
  folder->addWidget(cmdBrowse);

  auto* codec = new QGroupBox("Codec", this);
  codec->setObjectName("fraCodec");
  optH264 = Named<QRadioButton>(codec, "optH264", "&H.264 (small files)");
  optFFV1 = Named<QRadioButton>(codec, "optFFV1", "FF&V1 (lossless)");
  auto* codecs = new QVBoxLayout(codec);
  codecs->addWidget(optH264);
  codecs->addWidget(optFFV1);

  chkTimeStamp = Named<QCheckBox>(this, "chkTimeStamp", "&Time stamp in the picture");
  // Set by hand so that screen readers do not read the "&" mnemonic marker in the caption.
  chkTimeStamp->setAccessibleName("Time stamp in the picture");
  auto* files = new QFormLayout;
  txtSplitMinutes = new QLineEdit(this);
  txtSplitMinutes->setObjectName("txtSplitMinutes");
  txtSplitMinutes->setAccessibleName("New file every");
  // Zero is a meaningful value here: one file for the whole recording.
  txtSplitMinutes->setToolTip("Minutes; 0 = one file for the whole recording");
  auto* splitLabel = new QLabel("&New file every:", this);
  splitLabel->setBuddy(txtSplitMinutes);
  auto* split = new QHBoxLayout;
  split->addWidget(txtSplitMinutes);
  split->addWidget(new QLabel("minutes", this));
  files->addRow(splitLabel, split);
  txtKeepFreeGB = new QLineEdit(this);
  txtKeepFreeGB->setObjectName("txtKeepFreeGB");
  txtKeepFreeGB->setAccessibleName("Keep free (GB)");
  txtKeepFreeGB->setToolTip(
      "The oldest recordings in the folder are deleted to keep this "
      "much free; 0 = off");
  auto* keepFreeLabel = new QLabel("&Keep free (GB):", this);
  keepFreeLabel->setBuddy(txtKeepFreeGB);
  files->addRow(keepFreeLabel, txtKeepFreeGB);

  comboRecordWhen = new QComboBox(this);
  comboRecordWhen->setObjectName("comboRecordWhen");
  comboRecordWhen->setAccessibleName("Record");
  auto* whenLabel = new QLabel("&Record:", this);
  whenLabel->setBuddy(comboRecordWhen);
  files->addRow(whenLabel, comboRecordWhen);
  // The lambda captures files and this by reference and takes the member pointer by reference, so
  // each call fills in the member, such as txtPreMotion, and adds its labelled row to the form.
  const auto secondsBox = [&](QLineEdit*& box, const char* name, const char* caption,
                              const char* tip) {
    box = new QLineEdit(this);
    box->setObjectName(name);
    box->setAccessibleName(caption);
    box->setToolTip(tip);
    // Caption "Seconds before motion" becomes "&Seconds before motion:", putting the mnemonic on
    // the first letter; the accessible name keeps the plain caption.
    auto* label = new QLabel(QString("&") + caption + ":", this);
    label->setBuddy(box);
    files->addRow(label, box);
  };
  secondsBox(txtPreMotion, "txtPreMotion", "Seconds before motion",
             "On motion: the file starts this long before it, 0 to 30");
  secondsBox(txtPostMotion, "txtPostMotion", "Seconds after motion",
             "On motion: the file goes on this long after it, 1 to 300");
  HScrollMotion = new QScrollBar(Qt::Horizontal, this);
  HScrollMotion->setObjectName("HScrollMotion");
  HScrollMotion->setAccessibleName("Motion sensitivity");
  // Scroll bars take no keyboard focus by default; StrongFocus lets Tab and clicks reach it, so
  // the label's buddy shortcut has a target.
  HScrollMotion->setFocusPolicy(Qt::StrongFocus);
  HScrollMotion->setToolTip("1: only large motion counts; 100: the smallest");
  auto* motionLabel = new QLabel("Motion &sensitivity:", this);
  motionLabel->setBuddy(HScrollMotion);
  files->addRow(motionLabel, HScrollMotion);

  cmdOK = CommandButton(this, "cmdOK", "&OK");
  cmdOK->setDefault(true);
  cmdCancel = CommandButton(this, "cmdCancel", "&Cancel");

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(folder);
  layout->addWidget(codec);
  layout->addWidget(chkTimeStamp);
  layout->addLayout(files);
  layout->addLayout(OkCancelRow(cmdOK, cmdCancel));
  // The dialog is fixed at its layout's size hint.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmRecordingOptions::BindControls() {
  BindTextBox(txtFolder, model_.txtFolder);
  BindOptionButton(optH264, model_.optH264);
  BindOptionButton(optFFV1, model_.optFFV1);
  BindCheckBox(chkTimeStamp, model_.chkTimeStamp);
  BindTextBox(txtSplitMinutes, model_.txtSplitMinutes);
  BindTextBox(txtKeepFreeGB, model_.txtKeepFreeGB);
  BindComboList(comboRecordWhen, model_.comboRecordWhen);
  BindTextBox(txtPreMotion, model_.txtPreMotion);
  BindTextBox(txtPostMotion, model_.txtPostMotion);
  BindScrollBar(HScrollMotion, model_.HScrollMotion);
  // Browse goes through the model, which calls the ChooseFolder callback above with its starting
  // folder.
  BindButton(cmdBrowse, [this] { model_.cmdBrowse_Click(); });
  BindButton(cmdOK, [this] { model_.cmdOK_Click(); });
  BindButton(cmdCancel, [this] { model_.cmdCancel_Click(); });
}

// Modal to this window without an event loop of its own, so the live display goes on.
void frmRecordingOptions::ShowMessage(const std::string& text) {
  // open() is window-modal and returns at once; the box deletes itself when closed.
  auto* box = new QMessageBox(QMessageBox::NoIcon, "Grabber-Demo", QString::fromStdString(text),
                              QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

// Escape and window-system close requests become the model's Cancel, which ends the dialog only
// through its Close callback, and that callback reports Accepted.
void frmRecordingOptions::reject() {
  model_.cmdCancel_Click();
}
