/*
 * Drives the Image options dialog through ImageOptionsCommand as an operator would, with real Qt
 * widgets, keys and mouse events. Each test opens the dialog through the command, either modeless
 * or modal, acts on its widgets, and then checks the widgets, the settings in the program state,
 * the command's memory and the CallLog that the recording driver and the fake platform both write
 * to. Driver calls from OK appear in the log as soon as the click is handled, but the Multi
 * options step only appears after a later processEvents. The fixture routes that step through
 * openMultiOptions_, so a test can replace it after the command is built.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <memory>

#include "acquisition/frm_image_options.h"
#include "acquisition/image_options_command.h"
#include "acquisition/image_options_model.h"
#include "core/program_state.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_driver.h"

namespace {

class ImageOptionsViewTest : public testing::Test {
 protected:
  // Every test uses the PAL_BDGHI colour system. The constructor body runs after command_ is
  // built, but before any test opens the dialog.
  ImageOptionsViewTest() { state_.Settings.ColorSystem = kPAL_BDGHI; }

  // Shows the dialog without waiting for it, with the input focus in its window.
  frmImageOptions& OpenModeless() {
    command_.OpenModeless();
    frmImageOptions* dialog = command_.Dialog();
    // The dialog is made the active window before the tests run, so setFocus, focus loss and the
    // move of focus to OK take effect in these tests.
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();
    return *dialog;
  }
  // Focus comes first so that moving away later makes the box lose focus and validate. selectAll
  // makes the typed text replace the old value, so typing "1000" over "256" gives "1000" and not
  // "2561000".
  void TypeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
  }

  // Declaration order is also construction order. log_ must exist before driver_ and platform_,
  // which take it, and command_ comes last because it takes all of them.
  ProgramState state_;
  CallLog log_;
  RecordingDriver driver_{log_};
  FakePlatform platform_{log_};
  QWidget owner_;
  // What the command's last step does; a test may replace it.
  std::function<void()> openMultiOptions_ = [this] { log_.Add("OpenMultiOptions()"); };
  // The lambda reads openMultiOptions_ each time it is called. A test that reassigns the member
  // after construction, as the modal OK test does, still replaces the step.
  ImageOptionsCommand command_{&owner_, state_, driver_, platform_,
                               [this] { openMultiOptions_(); }};
};

TEST_F(ImageOptionsViewTest, ShowsItsRowsInOrderWithNamedCaptionedControls) {
  frmImageOptions& d = OpenModeless();
  EXPECT_EQ(d.windowTitle(), "Image Options");
  EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);

  // The top edge is mapped into the dialog's coordinates, so controls inside nested layouts
  // compare on the same scale.
  const auto top = [&d](QWidget* w) { return w->mapTo(&d, QPoint(0, 0)).y(); };
  const std::vector<QWidget*> rows = {
      d.txtResX,          d.optTVFormat, d.txtSizeX, d.chkImageWindow, d.optField1,
      d.comboDeinterlace, d.chkLuma,     d.txtPosX,  d.optMonochrome,  d.cmdOK};
  // Each row must start strictly below the one before it, which checks the whole visual order in
  // one loop.
  for (size_t i = 1; i < rows.size(); ++i)
    EXPECT_LT(top(rows[i - 1]), top(rows[i])) << rows[i]->objectName().toStdString();
  EXPECT_LT(d.cmdOK->x(), d.cmdCancel->x());

  // Every line edit and scroll bar must carry an accessible name, whatever its object name.
  for (QWidget* w : d.findChildren<QWidget*>()) {
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QScrollBar*>(w)) {
      EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    }
  }
  for (const char* name :
       {"txtResX",        "VScrollResX", "txtResY",      "VScrollResY",  "optFreeDefined",
        "optTVFormat",    "txtSizeX",    "VScrollSizeX", "txtSizeY",     "VScrollSizeY",
        "chkImageWindow", "optField1",   "optField2",    "optFullFrame", "chkLuma",
        "txtPosX",        "VScrollPosX", "txtPosY",      "VScrollPosY",  "chkCenter",
        "optMonochrome",  "optColor",    "cmdOK",        "cmdCancel",    "comboDeinterlace"})
    EXPECT_NE(d.findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(d.comboDeinterlace->accessibleName(), "Deinterlace");
  // The deinterlace box is disabled while a field is chosen, because Field2 is the default.
  // Clicking full frame enables it.
  ASSERT_EQ(d.comboDeinterlace->count(), 4);
  EXPECT_EQ(d.comboDeinterlace->currentText(), "Motion adaptive");
  EXPECT_FALSE(d.comboDeinterlace->isEnabled());
  d.optFullFrame->click();
  EXPECT_TRUE(d.comboDeinterlace->isEnabled());
  EXPECT_EQ(d.chkImageWindow->text(), "Image = Window");
  EXPECT_EQ(d.optTVFormat->text(), "TV-Format");
  EXPECT_EQ(d.cmdOK->text(), "&OK");
  EXPECT_EQ(d.cmdCancel->text(), "&Cancel");
}

TEST_F(ImageOptionsViewTest, WidgetsFollowTheRulesBothWays) {
  frmImageOptions& d = OpenModeless();
  EXPECT_EQ(d.txtResX->text().toStdString(), "256");
  EXPECT_FALSE(d.txtResY->isEnabled());
  EXPECT_TRUE(d.optField2->isChecked());

  // One Up step takes ResX from 256 to 260. TV-Format then fixes ResY at 260 * 3 / 4 = 195, and
  // SizeX follows ResX to 260.
  QTest::keyClick(d.VScrollResX, Qt::Key_Up);
  EXPECT_EQ(d.txtResX->text().toStdString(), "260");
  EXPECT_EQ(d.txtResY->text().toStdString(), "195") << "TV-Format: 3/4 of 260";
  EXPECT_EQ(d.txtSizeX->text().toStdString(), "260");

  d.chkImageWindow->click();
  EXPECT_TRUE(d.txtSizeX->isEnabled());
  EXPECT_TRUE(d.VScrollPosY->isEnabled());
  d.optFreeDefined->click();
  // Free-defined must be chosen first, because under TV-Format ResY is tied to ResX and is
  // disabled.
  QTest::keyClick(d.VScrollResY, Qt::Key_Home);
  EXPECT_EQ(d.txtResY->text().toStdString(), "576") << "Home goes to the top, the upper bound";
  // ResY at 576 lines forces full frame, so the field choices are disabled.
  EXPECT_TRUE(d.optFullFrame->isChecked());
  EXPECT_FALSE(d.optField1->isEnabled());
}

TEST_F(ImageOptionsViewTest, TypedTextIsValidatedBeforeOKCommitsThenMultiOptionsFollows) {
  frmImageOptions& d = OpenModeless();
  // "1000" is over the limit. Validation on OK brings it down to 720, and 720 * 3 / 4 = 540 lines
  // under TV-Format then forces full frame.
  TypeInto(d.txtResX, "1000");
  QTest::mouseClick(d.cmdOK, Qt::LeftButton);

  EXPECT_EQ(state_.Settings.Field2.ResX, 720);
  EXPECT_EQ(state_.Settings.Field1.ResY, 270) << "full frame forced by 540 lines, halved";
  EXPECT_EQ(command_.Memory().ResXText, "720");
  EXPECT_EQ(command_.Dialog(), nullptr);
  // The commit's driver calls run inside the click. The Multi options step is queued and only runs
  // at the next processEvents.
  EXPECT_EQ(log_.Entries(), (Calls{"Set_Composite(1)", "Set_LDec(1, 0, 0)", "Get_Error()"}))
      << "the Multi options dialog waits until the click has been handled";
  QApplication::processEvents();
  EXPECT_EQ(log_.Entries().back(), "OpenMultiOptions()");
}

TEST_F(ImageOptionsViewTest, PointerOverFreeSpaceTakesTheFocusToOKAndValidates) {
  frmImageOptions& d = OpenModeless();
  TypeInto(d.txtResX, "abc");
  // A move at (2, 2) lands on the dialog itself, not on a control, which stands for the pointer
  // over free space. The focus then leaves the box, and "abc" is turned back to 256.
  QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), d.mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&d, &move);
  QApplication::processEvents();
  EXPECT_TRUE(d.cmdOK->hasFocus());
  EXPECT_EQ(d.txtResX->text().toStdString(), "256");
}

TEST_F(ImageOptionsViewTest, CancelAndEscapeCloseWithoutEffect) {
  frmImageOptions& first = OpenModeless();
  TypeInto(first.txtResX, "400");
  QTest::mouseClick(first.cmdCancel, Qt::LeftButton);
  EXPECT_EQ(command_.Dialog(), nullptr);

  frmImageOptions& second = OpenModeless();
  QTest::keyClick(&second, Qt::Key_Escape);
  EXPECT_EQ(command_.Dialog(), nullptr);
  QApplication::processEvents();
  // Neither way of closing may reach the driver, write the settings or save the memory. Width 0
  // and an empty ResXText show that nothing was stored.
  EXPECT_EQ(log_.Entries(), Calls{});
  EXPECT_EQ(state_.Settings.ImageWidth, 0);
  EXPECT_EQ(command_.Memory().ResXText, "");
}

TEST_F(ImageOptionsViewTest, ASecondOpeningBringsTheOpenDialogForward) {
  frmImageOptions& open = OpenModeless();
  // Neither a second modeless opening nor a modal one may build a new dialog. The one already open
  // is brought forward instead.
  command_.OpenModeless();
  command_.OpenModal();
  EXPECT_EQ(command_.Dialog(), &open);
  EXPECT_EQ(owner_.findChildren<frmImageOptions*>().size(), 1);
}

// From the menu the dialog is modal to the main window but runs no event loop of its own:
// the opening returns at once, and the live display's waits go on serving the windows.
TEST_F(ImageOptionsViewTest, FromTheMenuTheDialogOpensModalWithoutALoopOfItsOwn) {
  bool opened = false;
  bool servedDuringOpening = false;
  // A zero-delay timer fires at the next pass of an event loop. If OpenModal ran a loop of its
  // own, the timer would fire before opened is set and servedDuringOpening would be true.
  QTimer::singleShot(0, [&] {
    servedDuringOpening = !opened;
    if (frmImageOptions* d = command_.Dialog()) d->cmdCancel->click();
  });
  command_.OpenModal();
  opened = true;
  frmImageOptions* d = command_.Dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowModality(), Qt::WindowModal);
  QApplication::processEvents();
  EXPECT_FALSE(servedDuringOpening);
}

TEST_F(ImageOptionsViewTest, ModalOKOpensMultiOptionsAfterTheClickAndTheNextOpeningRestores) {
  // The flag starts true, so the test only passes if the replaced step actually runs and sees no
  // open dialog.
  bool dialogOpenWhenMultiOptionsOpened = true;
  openMultiOptions_ = [&] {
    dialogOpenWhenMultiOptionsOpened = command_.Dialog() != nullptr;
    log_.Add("OpenMultiOptions()");
  };
  command_.OpenModal();
  frmImageOptions* d = command_.Dialog();
  ASSERT_NE(d, nullptr);
  // Choosing Field1 changes the middle Set_LDec argument from 0 to 1, compared with the default
  // Field2.
  d->optField1->click();
  d->cmdOK->click();
  EXPECT_EQ(log_.Entries(), (Calls{"Set_Composite(1)", "Set_LDec(1, 1, 0)", "Get_Error()"}));
  QApplication::processEvents();
  EXPECT_EQ(log_.Entries().back(), "OpenMultiOptions()");
  EXPECT_FALSE(dialogOpenWhenMultiOptionsOpened);
  EXPECT_EQ(state_.Settings.Field1.ResX, 256);

  command_.OpenModal();
  d = command_.Dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->optField1->isChecked()) << "the second opening restores the first OK";
  d->cmdCancel->click();
  QApplication::processEvents();
  EXPECT_EQ(command_.Dialog(), nullptr);
  // Each opening loads the memory once, so two openings give 2. The cancelled second opening adds
  // no Multi options call.
  EXPECT_EQ(command_.Memory().LoadCount, 2);
  EXPECT_EQ(log_.Count("OpenMultiOptions"), 1);
}

}  // namespace
