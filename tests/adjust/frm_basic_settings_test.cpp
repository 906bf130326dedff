/*
 * Tests the Qt dialog frmBasicSettings directly on an AcquisitionSettings. It covers the captions,
 * which radio buttons are enabled and checked on opening, and that a click writes its
 * colour-system code at once. Cancel or Escape puts back the code the dialog opened with, and OK
 * keeps the chosen code. Options are looked up by object name, so renaming a widget breaks these
 * lookups.
 */
#include "adjust/frm_basic_settings.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/acquisition_settings.h"

namespace {

// One row per radio button: its object name, caption, and expected enabled and checked state on
// opening.
struct OptionCase {
  const char* Name;
  const char* Caption;
  bool Enabled;
  bool Selected;
};

TEST(FrmBasicSettingsTest, ShowsBothFramesWithTheirOptions) {
  AcquisitionSettings settings;
  settings.ColorSystem = kPAL_BDGHI;
  frmBasicSettings dialog(nullptr, settings);
  EXPECT_EQ(dialog.windowTitle(), "Basic Settings");
  // With no close button, the only ways out are OK, Cancel and Escape.
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint) << "no control box";
  EXPECT_EQ(dialog.fraColorSystem->title(), "Color System");
  EXPECT_EQ(dialog.fraGrabbertype->title(), "Grabbertype");
  // The whole grabber-type frame is disabled, yet KR-210 still shows checked.
  EXPECT_FALSE(dialog.fraGrabbertype->isEnabled());

  const OptionCase options[] = {
      {"optNTSC_M", "NTSC_M", true, false}, {"optPAL_BDGHI", "PAL_BDGHI", true, true},
      {"optSECAM", "SECAM", false, false},  {"optPAL_M", "PAL_M", false, false},
      {"optPAL_N", "PAL_N", false, false},  {"optAUTO", "AUTO", true, false},
      {"optKR210", "KR-210", false, true},  {"optPB440", "PB-440", false, false},
      {"NT520", "NT-520", false, false},    {"NT520M3", "NT-520-M3", false, false},
  };
  for (const OptionCase& c : options) {
    auto* option = dialog.findChild<QRadioButton*>(c.Name);
    ASSERT_NE(option, nullptr) << c.Name;
    EXPECT_EQ(option->text(), c.Caption) << c.Name;
    EXPECT_EQ(option->isEnabled(), c.Enabled) << c.Name;
    EXPECT_EQ(option->isChecked(), c.Selected) << c.Name;
  }
  EXPECT_EQ(dialog.cmdOK->text(), "&OK");
  EXPECT_EQ(dialog.cmdCancel->text(), "&Cancel");
  // Neither button is the dialog's default button.
  EXPECT_FALSE(dialog.cmdOK->isDefault());
  EXPECT_FALSE(dialog.cmdCancel->isDefault());
}

TEST(FrmBasicSettingsTest, ClicksStoreTheCodeAndCancelOrEscapePutsBackTheOpeningOne) {
  // The same steps run twice on a fresh dialog, once leaving by Cancel and once by Escape, and
  // both must restore AUTO.
  for (const bool escape : {false, true}) {
    AcquisitionSettings settings;
    settings.ColorSystem = kAUTO;
    frmBasicSettings dialog(nullptr, settings);
    dialog.show();
    // Waiting for exposure makes sure the later key click reaches a shown window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(dialog.optAUTO->isChecked());

    dialog.optNTSC_M->click();
    EXPECT_EQ(settings.ColorSystem, kNTSC_M);
    EXPECT_FALSE(dialog.optAUTO->isChecked()) << "the options are exclusive";
    // A click on a disabled radio button does nothing, so the code stays at NTSC_M.
    dialog.optSECAM->click();
    EXPECT_EQ(settings.ColorSystem, kNTSC_M) << "a disabled option cannot be chosen";

    if (escape)
      QTest::keyClick(&dialog, Qt::Key_Escape);
    else
      dialog.cmdCancel->click();
    EXPECT_EQ(settings.ColorSystem, kAUTO) << "escape " << escape;
    EXPECT_FALSE(dialog.isVisible());
  }
}

TEST(FrmBasicSettingsTest, OkKeepsTheChosenCode) {
  AcquisitionSettings settings;
  settings.ColorSystem = kPAL_BDGHI;
  frmBasicSettings dialog(nullptr, settings);
  dialog.show();
  dialog.optAUTO->click();
  dialog.cmdOK->click();
  EXPECT_EQ(settings.ColorSystem, kAUTO);
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
