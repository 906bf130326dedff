#include "adjust/adjust_commands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include "adjust/frm_basic_settings.h"
#include "adjust/frm_image_control.h"
#include "core/acquisition_settings.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_driver.h"

namespace {

class AdjustCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    driver.DeviceCount = 1;
    driver.Contrast[1] = 216;
    driver.SatU[1] = 254;
    driver.SatV[1] = 214;
  }

  static void DeleteClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  CallLog log;
  RecordingDriver driver{log};
  FakePlatform platform{log};
  AcquisitionSettings settings;
  QWidget owner;
  AdjustCommands commands{&owner, driver, platform, settings};
};

TEST_F(AdjustCommandsTest, ImageControlOpensOnceAndIsBroughtForwardWhenOpenedAgain) {
  commands.ShowImageControl();
  frmImageControl* first = commands.ImageControl();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(first->isModal());
  EXPECT_EQ(first->parentWidget(), &owner);

  commands.ShowImageControl();
  EXPECT_EQ(commands.ImageControl(), first);
  EXPECT_EQ(owner.findChildren<frmImageControl*>().size(), 1);
  EXPECT_EQ(log.Count("Max_Device_Number"), 1) << "the opening steps ran once";
}

TEST_F(AdjustCommandsTest, ImageControlOpensAfreshAfterOk) {
  commands.ShowImageControl();
  commands.ImageControl()->HScrollHue->setValue(5);
  commands.ImageControl()->chkLuma->click();
  commands.ImageControl()->cmdOK->click();
  DeleteClosedWindows();
  EXPECT_EQ(commands.ImageControl(), nullptr);
  EXPECT_TRUE(owner.findChildren<frmImageControl*>().isEmpty());

  commands.ShowImageControl();
  EXPECT_EQ(log.Count("Max_Device_Number"), 2) << "the driver is read anew";
  EXPECT_EQ(commands.ImageControl()->HScrollHue->value(), 5) << "the grabber kept the hue";
  EXPECT_TRUE(commands.ImageControl()->chkLuma->isChecked()) << "controls start afresh";
}

TEST_F(AdjustCommandsTest, BasicSettingsIsModalAndReturnsWhenClosed) {
  settings.ColorSystem = kPAL_BDGHI;
  bool wasModal = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<frmBasicSettings*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    wasModal = dialog->isModal() && dialog->parentWidget() == &owner;
    dialog->optNTSC_M->click();
    dialog->cmdCancel->click();
  });
  commands.ShowBasicSettings();
  EXPECT_TRUE(wasModal);
  EXPECT_EQ(settings.ColorSystem, kPAL_BDGHI);
  EXPECT_TRUE(owner.findChildren<frmBasicSettings*>().isEmpty());
  EXPECT_EQ(log.Entries(), Calls{}) << "the dialog sends nothing to a grabber";
}

}  // namespace
