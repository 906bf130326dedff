/*
 * Builds the Image options dialog in three steps the constructor runs in order: create every
 * control, lay them out in rows, then bind each widget to the control of the same name in the
 * shared ImageOptionsModel. BindControls reads the widget pointers CreateControls set, so it must
 * come last. OK and Cancel only emit signals, and the dialog neither commits nor closes itself.
 * Any mouse movement over a free area pulls the focus to OK, so the text box being edited is
 * validated before a button acts.
 */
#include "acquisition/frm_image_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "acquisition/image_options_model.h"
#include "controls/control_bindings.h"
#include "controls/named_widget.h"

namespace {

// A right-aligned number box as wide as "00000" in its own font plus 12 pixels. It shares its
// accessible name with the spinner beside it.
QLineEdit* NumberBox(QWidget* parent, const char* name, const QString& accessibleName) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setAccessibleName(accessibleName);
  box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
  box->setAlignment(Qt::AlignRight);
  return box;
}

// A spinner's scroll bar: tall enough for its thumb to be dragged, and it takes the focus
// when clicked, so the text box being edited is validated before the value moves.
QScrollBar* Spinner(QWidget* parent, const char* name, const QString& accessibleName) {
  auto* bar = new QScrollBar(Qt::Vertical, parent);
  bar->setObjectName(name);
  bar->setAccessibleName(accessibleName);
  bar->setFocusPolicy(Qt::StrongFocus);
  bar->setFixedHeight(48);
  return bar;
}

// The borderless frame that makes its option buttons one group.
QWidget* OptionFrame(QWidget* parent, const char* name, std::initializer_list<QWidget*> options) {
  auto* frame = new QWidget(parent);
  frame->setObjectName(name);
  auto* row = new QHBoxLayout(frame);
  // No margins, so grouping the options adds no space around them.
  row->setContentsMargins(0, 0, 0, 0);
  for (QWidget* option : options) {
    option->setParent(frame);
    row->addWidget(option);
  }
  // The stretch keeps the options packed to the left.
  row->addStretch();
  return frame;
}

// Appends one horizontal row to `rows`, packed left by the closing stretch. The returned row is
// not used by the callers here.
QHBoxLayout* Row(QVBoxLayout* rows, std::initializer_list<QWidget*> widgets) {
  auto* row = new QHBoxLayout;
  for (QWidget* widget : widgets) row->addWidget(widget);
  row->addStretch();
  rows->addLayout(row);
  return row;
}

}  // namespace

// The flags give a title bar with no system buttons and, on Windows, a fixed-size border, so the
// only ways out are OK, Cancel, Escape and a close request.
frmImageOptions::frmImageOptions(QWidget* owner, std::shared_ptr<ImageOptionsModel> model)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      model_(std::move(model)) {
  setObjectName("frmImageOptions");
  setWindowTitle("Image Options");
  // Without tracking, mouseMoveEvent would only arrive while a button is held, and the focus move
  // to OK would not happen on a plain hover.
  setMouseTracking(true);
  // The bindings reach the model until the last widget is gone, which is after this
  // object's own members: the connection keeps the model alive that long.
  connect(this, &QObject::destroyed, [keep = model_] {});
  CreateControls();
  LayOutRows();
  BindControls();
}

void frmImageOptions::CreateControls() {
  txtResX = NumberBox(this, "txtResX", "Image Resolution pixel");
  VScrollResX = Spinner(this, "VScrollResX", "Image Resolution pixel");
  txtResY = NumberBox(this, "txtResY", "Image Resolution lines");
  VScrollResY = Spinner(this, "VScrollResY", "Image Resolution lines");
  optFreeDefined = Named<QRadioButton>(this, "optFreeDefined", "free defined");
  optTVFormat = Named<QRadioButton>(this, "optTVFormat", "TV-Format");
  txtSizeX = NumberBox(this, "txtSizeX", "Window Size X pixel");
  VScrollSizeX = Spinner(this, "VScrollSizeX", "Window Size X pixel");
  txtSizeY = NumberBox(this, "txtSizeY", "Window Size Y pixel");
  VScrollSizeY = Spinner(this, "VScrollSizeY", "Window Size Y pixel");
  chkImageWindow = Named<QCheckBox>(this, "chkImageWindow", "Image = Window");
  optField1 = Named<QRadioButton>(this, "optField1", "field 1");
  optField2 = Named<QRadioButton>(this, "optField2", "field 2");
  optFullFrame = Named<QRadioButton>(this, "optFullFrame", "full frame");
  comboDeinterlace = new QComboBox(this);
  comboDeinterlace->setObjectName("comboDeinterlace");
  comboDeinterlace->setAccessibleName("Deinterlace");
  chkLuma = Named<QCheckBox>(this, "chkLuma", "Luma Low Pass");
  txtPosX = NumberBox(this, "txtPosX", "Window Position X");
  VScrollPosX = Spinner(this, "VScrollPosX", "Window Position X");
  txtPosY = NumberBox(this, "txtPosY", "Window Position Y");
  VScrollPosY = Spinner(this, "VScrollPosY", "Window Position Y");
  chkCenter = Named<QCheckBox>(this, "chkCenter", "center");
  optMonochrome = Named<QRadioButton>(this, "optMonochrome", "monochrome");
  optColor = Named<QRadioButton>(this, "optColor", "color");
  cmdOK = Named<QPushButton>(this, "cmdOK", "&OK");
  // Enter in any box triggers OK.
  cmdOK->setDefault(true);
  cmdCancel = Named<QPushButton>(this, "cmdCancel", "&Cancel");
}

void frmImageOptions::LayOutRows() {
  // Labels are owned by the dialog, so they are deleted with it like the controls.
  const auto label = [this](const QString& text) { return new QLabel(text, this); };
  auto* rows = new QVBoxLayout(this);
  Row(rows, {label("Image Resolution:"), txtResX, VScrollResX, label("X"), txtResY, VScrollResY,
             label("pixel * lines")});
  Row(rows, {OptionFrame(this, "fraResolutionFormat", {optFreeDefined, optTVFormat})});
  Row(rows, {label("Window Size: "), txtSizeX, VScrollSizeX, label("X"), txtSizeY, VScrollSizeY,
             label("pixel * pixel")});
  Row(rows, {chkImageWindow});
  Row(rows, {OptionFrame(this, "fraFieldChoice", {optField1, optField2, optFullFrame})});
  auto* deinterlaceLabel = label("Deinterlace");
  // Ties the caption to the list it names.
  deinterlaceLabel->setBuddy(comboDeinterlace);
  Row(rows, {deinterlaceLabel, comboDeinterlace});
  Row(rows, {chkLuma});
  Row(rows, {label("Window Position  X:"), txtPosX, VScrollPosX, label("Y>"), txtPosY, VScrollPosY,
             chkCenter});
  Row(rows, {OptionFrame(this, "fraColorChoice", {optMonochrome, optColor})});
  rows->addLayout(OkCancelRow(cmdOK, cmdCancel));
  // The dialog takes exactly the layout's size and cannot be resized.
  rows->setSizeConstraint(QLayout::SetFixedSize);
}

void frmImageOptions::BindControls() {
  ImageOptionsModel& m = *model_;
  BindTextBox(txtResX, m.txtResX);
  BindScrollBar(VScrollResX, m.VScrollResX);
  BindTextBox(txtResY, m.txtResY);
  BindScrollBar(VScrollResY, m.VScrollResY);
  BindOptionButton(optFreeDefined, m.optFreeDefined);
  BindOptionButton(optTVFormat, m.optTVFormat);
  BindTextBox(txtSizeX, m.txtSizeX);
  BindScrollBar(VScrollSizeX, m.VScrollSizeX);
  BindTextBox(txtSizeY, m.txtSizeY);
  BindScrollBar(VScrollSizeY, m.VScrollSizeY);
  BindCheckBox(chkImageWindow, m.chkImageWindow);
  BindOptionButton(optField1, m.optField1);
  BindOptionButton(optField2, m.optField2);
  BindOptionButton(optFullFrame, m.optFullFrame);
  BindComboList(comboDeinterlace, m.comboDeinterlace);
  BindCheckBox(chkLuma, m.chkLuma);
  BindTextBox(txtPosX, m.txtPosX);
  BindScrollBar(VScrollPosX, m.VScrollPosX);
  BindTextBox(txtPosY, m.txtPosY);
  BindScrollBar(VScrollPosY, m.VScrollPosY);
  BindCheckBox(chkCenter, m.chkCenter);
  BindOptionButton(optMonochrome, m.optMonochrome);
  BindOptionButton(optColor, m.optColor);
  // OK only announces the choice; the opener's handler commits and closes the dialog.
  BindButton(cmdOK, [this] { emit OkChosen(); });
  // Cancel goes through reject, so a click, Escape and a close request all reach CancelChosen the
  // same way.
  BindButton(cmdCancel, [this] { reject(); });
}

// Unlike QDialog's own reject, this does not hide the dialog; it stays open until whoever handles
// CancelChosen closes it.
void frmImageOptions::reject() {
  emit CancelChosen();
}

void frmImageOptions::mouseMoveEvent(QMouseEvent* event) {
  // Taking the focus from the text box being edited is what triggers that box's validation.
  cmdOK->setFocus(Qt::MouseFocusReason);
  QDialog::mouseMoveEvent(event);
}
