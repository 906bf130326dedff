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
    driver_.DeviceCount = 1;
    driver_.Contrast[1] = 216;
    driver_.SatU[1] = 254;
    driver_.SatV[1] = 214;
  }

  static void DeleteClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  CallLog log_;
  RecordingDriver driver_{log_};
  FakePlatform platform_{log_};
  AcquisitionSettings settings_;
  QWidget owner_;
  AdjustCommands commands_{&owner_, driver_, platform_, settings_};
};

TEST_F(AdjustCommandsTest, ImageControlOpensOnceAndIsBroughtForwardWhenOpenedAgain) {
  commands_.ShowImageControl();
  frmImageControl* first = commands_.ImageControl();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(first->isModal());
  EXPECT_EQ(first->parentWidget(), &owner_);

  commands_.ShowImageControl();
  EXPECT_EQ(commands_.ImageControl(), first);
  EXPECT_EQ(owner_.findChildren<frmImageControl*>().size(), 1);
  EXPECT_EQ(log_.Count("Max_Device_Number"), 1) << "the opening steps ran once";
}

TEST_F(AdjustCommandsTest, ImageControlOpensAfreshAfterOk) {
  commands_.ShowImageControl();
  commands_.ImageControl()->HScrollHue->setValue(5);
  commands_.ImageControl()->chkLuma->click();
  commands_.ImageControl()->cmdOK->click();
  DeleteClosedWindows();
  EXPECT_EQ(commands_.ImageControl(), nullptr);
  EXPECT_TRUE(owner_.findChildren<frmImageControl*>().isEmpty());

  commands_.ShowImageControl();
  EXPECT_EQ(log_.Count("Max_Device_Number"), 2) << "the driver is read anew";
  EXPECT_EQ(commands_.ImageControl()->HScrollHue->value(), 5) << "the grabber kept the hue";
  EXPECT_TRUE(commands_.ImageControl()->chkLuma->isChecked()) << "controls start afresh";
}

TEST_F(AdjustCommandsTest, BasicSettingsIsModalAndReturnsWhenClosed) {
  settings_.ColorSystem = kPAL_BDGHI;
  bool wasModal = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<frmBasicSettings*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    wasModal = dialog->isModal() && dialog->parentWidget() == &owner_;
    dialog->optNTSC_M->click();
    dialog->cmdCancel->click();
  });
  commands_.ShowBasicSettings();
  EXPECT_TRUE(wasModal);
  EXPECT_EQ(settings_.ColorSystem, kPAL_BDGHI);
  EXPECT_TRUE(owner_.findChildren<frmBasicSettings*>().isEmpty());
  EXPECT_EQ(log_.Entries(), Calls{}) << "the dialog sends nothing to a grabber";
}

}  // namespace
