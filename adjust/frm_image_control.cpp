/*
 * Builds the Image Control window: five slider rows with range captions and live value labels, the
 * U = V and luma checkboxes, the grabber selector and the buttons. Each widget is then bound to
 * its twin in ImageControlModel. The model carries all behaviour, including the driver traffic;
 * the window only routes OK, Cancel and rejection to it.
 */
#include "adjust/frm_image_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "controls/control_bindings.h"
#include "controls/named_widget.h"

namespace {

QLabel* StaticLabel(QWidget* parent, const char* name, const char* caption) {
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  label->setObjectName(name);
  // The captions line up their end values with runs of spaces.
  label->setTextFormat(Qt::PlainText);
  return label;
}

// One row's widgets and names; the two reference members are the window's own member pointers, so
// building the row fills in those members.
struct SliderRow {
  QScrollBar*& Slider;
  const char* SliderName;
  const char* Words;
  QLabel*& Value;
  const char* ValueName;
  const char* LeftName;
  const char* LeftCaption;
  const char* RightName;
  const char* RightCaption;
};

// Lays a row out in four columns: left caption, slider, right caption, value label.
void AddSliderRow(QWidget* parent, QGridLayout* grid, int row, const SliderRow& sliderRow) {
  QLabel* left = StaticLabel(parent, sliderRow.LeftName, sliderRow.LeftCaption);
  sliderRow.Slider = new QScrollBar(Qt::Horizontal, parent);
  sliderRow.Slider->setObjectName(sliderRow.SliderName);
  sliderRow.Slider->setAccessibleName(sliderRow.Words);
  sliderRow.Slider->setFocusPolicy(Qt::StrongFocus);
  sliderRow.Slider->setMinimumWidth(260);
  // Ties the caption to the slider for keyboard focus and accessibility.
  left->setBuddy(sliderRow.Slider);
  QLabel* right = StaticLabel(parent, sliderRow.RightName, sliderRow.RightCaption);
  sliderRow.Value = new QLabel(parent);
  sliderRow.Value->setObjectName(sliderRow.ValueName);
  sliderRow.Value->setTextFormat(Qt::PlainText);
  sliderRow.Value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Wide enough for the widest value text, so the fixed-size window does not change width as
  // values move.
  sliderRow.Value->setMinimumWidth(sliderRow.Value->fontMetrics().horizontalAdvance("-888%"));
  grid->addWidget(left, row, 0);
  grid->addWidget(sliderRow.Slider, row, 1);
  grid->addWidget(right, row, 2);
  grid->addWidget(sliderRow.Value, row, 3);
}

}  // namespace

frmImageControl::frmImageControl(QWidget* owner, GrabberDriver& driver, Platform& platform,
                                 const AcquisitionSettings& settings)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      model_(driver, platform, settings, [this] { done(QDialog::Accepted); }) {
  setObjectName("frmImageControl");
  setWindowTitle("Image Control");
  // The opening steps run before any widget exists: the grabber list is filled, and grabber 1's
  // values are read and sent back through the slider reactions while the window is still being
  // built.
  model_.Form_Load();
  CreateControls();
  BindControls();
}

void frmImageControl::CreateControls() {
  auto* grid = new QGridLayout;
  // Each caption spells out its slider's ends, matching the model's kLowestPositions and
  // kHighestPositions.
  const SliderRow rows[] = {
      {HScrollBrightness, "HScrollBrightness", "Brightness", labBrightness, "labBrightness",
       "Label1", "Brightness:            -50%", "Label5", "  49%"},
      {HScrollContrast, "HScrollContrast", "Contrast", labContrast, "labContrast", "Label2",
       "Contrast:                   0%", "Label6", "236%"},
      {HScrollSatU, "HScrollSatU", "Saturation U", labSatU, "labSatU", "Label3",
       "Saturation U:            0%", "Label7", "201%"},
      {HScrollSatV, "HScrollSatV", "Saturation V", labSatV, "labSatV", "Label4",
       "Saturation V:            0%", "Label8", "238%"},
      {HScrollHue, "HScrollHue", "Hue", labHue, "labHue", "Label9",
       "Hue:                      -90\u00B0", "Label10", "  90\u00B0"},
  };
  int row = 0;
  for (const SliderRow& sliderRow : rows) {
    AddSliderRow(this, grid, row++, sliderRow);
    // The U = V checkbox gets a row of its own just below saturation V, in the slider column,
    // which pushes hue one row down: sliders in rows 0 to 3, the checkbox in row 4 and hue in row
    // 5.
    if (sliderRow.Slider == HScrollSatV) {
      chkUV = new QCheckBox("U = V", this);
      chkUV->setObjectName("chkUV");
      grid->addWidget(chkUV, row++, 1);
    }
  }

  chkLuma = new QCheckBox("Luma Low Pass", this);
  chkLuma->setObjectName("chkLuma");
  QLabel* grabberLabel = StaticLabel(this, "Label11", "Grabber:");
  comboGrabberNumber = new QComboBox(this);
  comboGrabberNumber->setObjectName("comboGrabberNumber");
  comboGrabberNumber->setAccessibleName("Grabber");
  comboGrabberNumber->setMinimumContentsLength(3);
  grabberLabel->setBuddy(comboGrabberNumber);
  auto* choices = new QHBoxLayout;
  choices->addWidget(chkLuma);
  choices->addStretch();
  choices->addWidget(grabberLabel);
  choices->addWidget(comboGrabberNumber);

  cmdStandard = CommandButton(this, "cmdStandard", "&Set Standard");
  cmdOK = CommandButton(this, "cmdOK", "&OK");
  // Default button: Enter in the window acts as OK.
  cmdOK->setDefault(true);
  cmdCancel = CommandButton(this, "cmdCancel", "&Cancel");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdStandard);
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(choices);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Follows the visual order, taking in the U = V checkbox between saturation V and hue.
  setTabOrder(HScrollBrightness, HScrollContrast);
  setTabOrder(HScrollContrast, HScrollSatU);
  setTabOrder(HScrollSatU, HScrollSatV);
  setTabOrder(HScrollSatV, chkUV);
  setTabOrder(chkUV, HScrollHue);
  setTabOrder(HScrollHue, chkLuma);
  setTabOrder(chkLuma, comboGrabberNumber);
  setTabOrder(comboGrabberNumber, cmdStandard);
  setTabOrder(cmdStandard, cmdOK);
  setTabOrder(cmdOK, cmdCancel);
}

void frmImageControl::BindControls() {
  BindScrollBar(HScrollBrightness, model_.HScrollBrightness);
  BindScrollBar(HScrollContrast, model_.HScrollContrast);
  BindScrollBar(HScrollSatU, model_.HScrollSatU);
  BindScrollBar(HScrollSatV, model_.HScrollSatV);
  BindScrollBar(HScrollHue, model_.HScrollHue);
  BindLabel(labBrightness, model_.labBrightness);
  BindLabel(labContrast, model_.labContrast);
  BindLabel(labSatU, model_.labSatU);
  BindLabel(labSatV, model_.labSatV);
  BindLabel(labHue, model_.labHue);
  BindCheckBox(chkUV, model_.chkUV);
  BindCheckBox(chkLuma, model_.chkLuma);
  BindComboList(comboGrabberNumber, model_.comboGrabberNumber);
  // The model disables Set Standard when no grabber exists; this binding carries that state to the
  // button.
  BindEnabled(cmdStandard, model_.cmdStandard);
  BindButton(cmdStandard, [this] { model_.cmdStandard_Click(); });
  BindButton(cmdOK, [this] { model_.cmdOK_Click(); });
  BindButton(cmdCancel, [this] { model_.cmdCancel_Click(); });
}

void frmImageControl::reject() {
  // Escape and window close restore the grabbers' opening values, as Cancel does.
  model_.cmdCancel_Click();
}
