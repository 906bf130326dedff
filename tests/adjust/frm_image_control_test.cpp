/*
 * Checks the frmImageControl dialog against a RecordingDriver and a FakePlatform that write into
 * one CallLog, so a test can compare, in order, the driver calls a gesture caused. Building the
 * dialog runs its opening reads of grabber 1. Most tests therefore clear the log after
 * construction, so only the calls of the gesture under test remain. The tests cover the layout and
 * ranges of the widgets; mouse, signal and keyboard gestures; Cancel and Escape putting back the
 * opening values; OK closing without writes; and the disabled state when there are no grabbers.
 */
#include "adjust/frm_image_control.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "core/acquisition_settings.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_driver.h"

namespace {

class FrmImageControlTest : public testing::Test {
 protected:
  // Gives grabbers 1 to count the contrast and saturation readings that show as 100%. Brightness
  // and hue are left at the driver's defaults, which these tests expect to show as 0. It returns
  // the same driver so the call can sit inline in the dialog's constructor arguments.
  static RecordingDriver& WithStandardGrabbers(RecordingDriver& driver, int16_t count) {
    driver.DeviceCount = count;
    for (int16_t grabber = 1; grabber <= count; ++grabber) {
      driver.Contrast[grabber] = 216;
      driver.SatU[grabber] = 254;
      driver.SatV[grabber] = 214;
    }
    return driver;
  }

  // Driver and platform both record into this one log, so their calls interleave in the order they
  // happened.
  CallLog log_;
  RecordingDriver driver_{log_};
  FakePlatform platform_{log_};
  AcquisitionSettings settings_;
};

// One row of the layout table. It holds the scroll bar's object name, range and opening position,
// and its three labels (current value, minimum caption, maximum caption), all found by object
// name.
struct SliderCase {
  const char* Name;
  const char* AccessibleName;
  int Minimum;
  int Maximum;
  int Value;
  const char* ValueLabel;
  const char* ValueText;
  const char* LeftLabel;
  const char* LeftText;
  const char* RightLabel;
  const char* RightText;
};

TEST_F(FrmImageControlTest, SlidersShowTheirRangesStepsAndLabels) {
  frmImageControl dialog(nullptr, WithStandardGrabbers(driver_, 1), platform_, settings_);
  EXPECT_EQ(dialog.windowTitle(), "Image Control");
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint) << "no control box";
  EXPECT_FALSE(dialog.isModal());

  // Opening positions come from the standard readings: contrast 216, saturation U 254 and
  // saturation V 214 each show as 100.
  const SliderCase sliders[] = {
      {"HScrollBrightness", "Brightness", -50, 49, 0, "labBrightness", "0%", "Label1",
       "Brightness:            -50%", "Label5", "  49%"},
      {"HScrollContrast", "Contrast", 0, 236, 100, "labContrast", "100%", "Label2",
       "Contrast:                   0%", "Label6", "236%"},
      {"HScrollSatU", "Saturation U", 0, 201, 100, "labSatU", "100%", "Label3",
       "Saturation U:            0%", "Label7", "201%"},
      {"HScrollSatV", "Saturation V", 0, 238, 100, "labSatV", "100%", "Label4",
       "Saturation V:            0%", "Label8", "238%"},
      {"HScrollHue", "Hue", -90, 90, 0, "labHue", "0\u00B0", "Label9",
       "Hue:                      -90\u00B0", "Label10", "  90\u00B0"},
  };
  for (const SliderCase& c : sliders) {
    auto* slider = dialog.findChild<QScrollBar*>(c.Name);
    ASSERT_NE(slider, nullptr) << c.Name;
    EXPECT_EQ(slider->orientation(), Qt::Horizontal) << c.Name;
    EXPECT_EQ(slider->accessibleName(), c.AccessibleName) << c.Name;
    EXPECT_EQ(slider->minimum(), c.Minimum) << c.Name;
    EXPECT_EQ(slider->maximum(), c.Maximum) << c.Name;
    EXPECT_EQ(slider->value(), c.Value) << c.Name;
    EXPECT_EQ(slider->singleStep(), 1) << c.Name;
    EXPECT_EQ(slider->pageStep(), 5) << c.Name;
    // The tab-focus bit must be set so keyboard users can reach every slider.
    EXPECT_NE(slider->focusPolicy() & Qt::TabFocus, 0) << c.Name;
    EXPECT_EQ(dialog.findChild<QLabel*>(c.ValueLabel)->text(), QString::fromUtf8(c.ValueText));
    EXPECT_EQ(dialog.findChild<QLabel*>(c.LeftLabel)->text(), QString::fromUtf8(c.LeftText));
    EXPECT_EQ(dialog.findChild<QLabel*>(c.RightLabel)->text(), QString::fromUtf8(c.RightText));
  }
  EXPECT_EQ(dialog.chkUV->text(), "U = V");
  EXPECT_FALSE(dialog.chkUV->isChecked());
  EXPECT_EQ(dialog.chkLuma->text(), "Luma Low Pass");
  EXPECT_TRUE(dialog.chkLuma->isChecked());
  // Label11 is the caption beside the grabber combo.
  EXPECT_EQ(dialog.findChild<QLabel*>("Label11")->text(), "Grabber:");
  EXPECT_EQ(dialog.comboGrabberNumber->accessibleName(), "Grabber");
  EXPECT_EQ(dialog.comboGrabberNumber->currentText(), "1");
  // In Qt button text, & marks the letter used as the Alt-key mnemonic.
  EXPECT_EQ(dialog.cmdStandard->text(), "&Set Standard");
  EXPECT_EQ(dialog.cmdOK->text(), "&OK");
  EXPECT_TRUE(dialog.cmdOK->isDefault());
  EXPECT_EQ(dialog.cmdCancel->text(), "&Cancel");
}

TEST_F(FrmImageControlTest, OperatorGesturesReachTheGrabberAndTheValueLabel) {
  frmImageControl dialog(nullptr, WithStandardGrabbers(driver_, 2), platform_, settings_);
  // Clears grabber 1's opening reads so only the gestures below are compared.
  log_.Clear();

  // One step and one page take brightness from 0 to 1 and then to 6. Each move writes: 3, then 15
  // (6 × 2.56 = 15.36, rounded).
  dialog.HScrollBrightness->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  dialog.HScrollBrightness->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(dialog.labBrightness->text(), "6%");
  // Ticking U = V while both saturations sit at 100 writes nothing. Moving V to 230 is then held
  // at U's maximum, 201, and both sliders end there, which gives the three identical saturation
  // writes.
  dialog.chkUV->click();
  dialog.HScrollSatV->setValue(230);
  EXPECT_EQ(dialog.HScrollSatV->value(), 201) << "held at the top of the U range";
  EXPECT_EQ(dialog.HScrollSatU->value(), 201);
  // activated is the signal a user's pick raises, so emitting it imitates the operator choosing
  // index 1, which is grabber 2.
  emit dialog.comboGrabberNumber->activated(1);
  dialog.chkLuma->click();

  // All five of grabber 2's values are read before anything is written. Its brightness moves the
  // slider from 6 to 0. Saturation U going from 201 back to 100 drags V along, which gives two
  // identical writes. Contrast and hue are already in place.
  EXPECT_EQ(
      log_.Entries(),
      EachChecked({"Set_Brightness(1, 3)", "Set_Brightness(1, 15)", "Set_Saturation(1, 511, 431)",
                   "Set_Saturation(1, 511, 431)", "Set_Saturation(1, 511, 431)",
                   "Get_Brightness(2)", "Get_Contrast(2)", "Get_Sat_U(2)", "Get_Sat_V(2)",
                   "Get_HUE(2)", "Set_Brightness(2, 0)", "Set_Saturation(2, 254, 214)",
                   "Set_Saturation(2, 254, 214)", "Set_LDec(2, 0, 0)"}));
  EXPECT_EQ(dialog.labSatU->text(), "100%");
  EXPECT_EQ(dialog.labSatV->text(), "100%");
}

TEST_F(FrmImageControlTest, KeyboardMovesTheFocusedSlider) {
  frmImageControl dialog(nullptr, WithStandardGrabbers(driver_, 1), platform_, settings_);
  dialog.show();
  // Key clicks need a shown, exposed window, with focus on the hue slider before the log is
  // cleared.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.HScrollHue->setFocus();
  log_.Clear();
  // Right adds one step and PageUp adds five, so hue positions 1 and 6 write 1 and 8, at about 127
  // per 90 degrees.
  QTest::keyClick(dialog.HScrollHue, Qt::Key_Right);
  QTest::keyClick(dialog.HScrollHue, Qt::Key_PageUp);
  EXPECT_EQ(log_.Entries(), EachChecked({"Set_Hue(1, 1)", "Set_Hue(1, 8)"}));
  EXPECT_EQ(dialog.labHue->text(), QString::fromUtf8("6\u00B0"));
}

TEST_F(FrmImageControlTest, CancelAndEscapePutBackTheOpeningValuesAndClose) {
  // Runs once with the Cancel button and once with Escape, each time on a freshly built dialog.
  for (const bool escape : {false, true}) {
    log_.Clear();
    frmImageControl dialog(nullptr, WithStandardGrabbers(driver_, 1), platform_, settings_);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.HScrollContrast->setValue(150);
    // Leaves out the contrast write for 150 so only the restore is compared.
    log_.Clear();
    if (escape)
      QTest::keyClick(&dialog, Qt::Key_Escape);
    else
      dialog.cmdCancel->click();
    // Contrast goes back to the 216 the grabber reported when the dialog opened.
    EXPECT_EQ(log_.Entries(), EachChecked({"Set_Contrast(1, 216)"})) << "escape " << escape;
    EXPECT_FALSE(dialog.isVisible());
  }
}

TEST_F(FrmImageControlTest, OkClosesWithoutWriting) {
  frmImageControl dialog(nullptr, WithStandardGrabbers(driver_, 1), platform_, settings_);
  dialog.show();
  dialog.HScrollContrast->setValue(150);
  log_.Clear();
  dialog.cmdOK->click();
  // After OK the grabber keeps the last values written, so nothing more is sent and the slider
  // stays at 150.
  EXPECT_EQ(log_.Entries(), Calls{});
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.HScrollContrast->value(), 150);
}

TEST_F(FrmImageControlTest, WithoutGrabbersOnlyOkAndCancelAreUsable) {
  // With zero devices, the device count query is the only call at construction. The log is not
  // cleared here, so the final comparison covers construction and Cancel together.
  driver_.DeviceCount = 0;
  frmImageControl dialog(nullptr, driver_, platform_, settings_);
  EXPECT_EQ(dialog.comboGrabberNumber->count(), 0);
  for (QWidget* control : std::initializer_list<QWidget*>{
           dialog.HScrollBrightness, dialog.HScrollContrast, dialog.HScrollSatU, dialog.HScrollSatV,
           dialog.HScrollHue, dialog.chkUV, dialog.chkLuma, dialog.comboGrabberNumber,
           dialog.cmdStandard})
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  EXPECT_TRUE(dialog.cmdOK->isEnabled());
  EXPECT_TRUE(dialog.cmdCancel->isEnabled());
  dialog.cmdCancel->click();
  EXPECT_EQ(log_.Entries(), (Calls{"Max_Device_Number()"}));
}

}  // namespace
