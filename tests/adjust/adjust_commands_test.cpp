/*
 * Tests AdjustCommands, which opens the image control and basic settings dialogs as children of an
 * owner widget, using a RecordingDriver, a FakePlatform and shared AcquisitionSettings. The image
 * control window is modeless and kept as one instance that a second opening brings forward; after
 * OK it is deleted, and the next opening reads the driver again. Basic settings opens
 * window-modal, returns without running an event loop of its own, and never opens twice. Closed
 * windows are destroyed through deferred-delete events, so the tests flush those before checking
 * that none remain.
 */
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
  // One grabber, with contrast and both saturation readings set so the dialog has board values to
  // read when it opens.
  void SetUp() override {
    driver_.DeviceCount = 1;
    driver_.Contrast[1] = 216;
    driver_.SatU[1] = 254;
    driver_.SatV[1] = 214;
  }

  // Windows closed with deferred deletion are only destroyed once DeferredDelete events are
  // dispatched; without this step the closed dialog would still be among the owner's children.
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
  // Max_Device_Number marks each run of the opening steps, so a count of 1 shows that the second
  // call only raised the existing window.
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
  // The hue survives because it was sent to the grabber and read back; chkLuma, which was clicked
  // before OK, shows checked again because it starts from its initial state.
  EXPECT_EQ(commands_.ImageControl()->HScrollHue->value(), 5) << "the grabber kept the hue";
  EXPECT_TRUE(commands_.ImageControl()->chkLuma->isChecked()) << "controls start afresh";
}

// Modal to the main window, but the opening returns at once: the live display's waits go
// on serving the windows behind it.
TEST_F(AdjustCommandsTest, BasicSettingsOpensModalWithoutALoopOfItsOwnAndOnlyOnce) {
  settings_.ColorSystem = kPAL_BDGHI;
  bool opened = false;
  bool servedDuringOpening = false;
  // A zero-delay timer fires only inside an event loop. If ShowBasicSettings ran its own loop, the
  // timer would fire while opened was still false; here it fires at processEvents, after both
  // calls, and cancels the dialog.
  QTimer::singleShot(0, [&] {
    servedDuringOpening = !opened;
    if (auto* dialog = owner_.findChild<frmBasicSettings*>()) dialog->cmdCancel->click();
  });
  commands_.ShowBasicSettings();
  opened = true;
  commands_.ShowBasicSettings();
  ASSERT_EQ(owner_.findChildren<frmBasicSettings*>().size(), 1);
  auto* dialog = owner_.findChild<frmBasicSettings*>();
  EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
  EXPECT_TRUE(dialog->isVisible());
  // The pick stores NTSC, then Cancel from the timer at processEvents puts back PAL_BDGHI, the
  // code the dialog opened with.
  dialog->optNTSC_M->click();
  QApplication::processEvents();
  EXPECT_FALSE(servedDuringOpening);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(owner_.findChildren<frmBasicSettings*>().isEmpty());
  EXPECT_EQ(settings_.ColorSystem, kPAL_BDGHI);
  EXPECT_EQ(log_.Entries(), Calls{}) << "the dialog sends nothing to a grabber";
}

}  // namespace
