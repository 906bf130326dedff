#include "app/frm_recording_options.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

// The window shows the options, and what the operator does in its widgets reaches them on
// OK; every control has a name a screen reader can say.
TEST(FrmRecordingOptionsTest, WidgetsShowAndStoreTheOptions) {
  RecordingOptions options{"/srv/rec", RecordingCodec::H264};
  frmRecordingOptions dialog(nullptr, options, "/default", "/home/op");
  EXPECT_EQ(dialog.windowTitle(), "Recording Options");
  EXPECT_EQ(dialog.txtFolder->text(), "/srv/rec");
  EXPECT_EQ(dialog.txtFolder->accessibleName(), "Folder");
  EXPECT_TRUE(dialog.optH264->isChecked());
  EXPECT_EQ(dialog.optH264->text(), "&H.264 (small files)");
  EXPECT_EQ(dialog.optFFV1->text(), "FF&V1 (lossless)");
  EXPECT_TRUE(dialog.chkTimeStamp->isChecked());
  EXPECT_EQ(dialog.chkTimeStamp->objectName(), "chkTimeStamp");
  EXPECT_EQ(dialog.chkTimeStamp->accessibleName(), "Time stamp in the picture");
  EXPECT_EQ(dialog.txtSplitMinutes->text(), "60");
  EXPECT_EQ(dialog.txtSplitMinutes->accessibleName(), "New file every");
  EXPECT_EQ(dialog.txtKeepFreeGB->text(), "5");
  EXPECT_EQ(dialog.txtKeepFreeGB->accessibleName(), "Keep free (GB)");

  int committed = 0;
  dialog.Committed = [&committed] { ++committed; };
  dialog.show();
  dialog.txtFolder->selectAll();
  dialog.txtFolder->insert("/tmp/clips");  // as typed
  dialog.optFFV1->click();
  // Leaving a number box shows the number it read: here the range's top.
  dialog.txtSplitMinutes->selectAll();
  dialog.txtSplitMinutes->insert("2000");
  QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(dialog.txtSplitMinutes, &leaving);
  EXPECT_EQ(dialog.txtSplitMinutes->text(), "1440");
  dialog.txtKeepFreeGB->selectAll();
  dialog.txtKeepFreeGB->insert("2.5");
  dialog.chkTimeStamp->click();
  dialog.cmdOK->click();
  EXPECT_EQ(options.Folder, "/tmp/clips");
  EXPECT_EQ(options.Codec, RecordingCodec::FFV1);
  EXPECT_EQ(options.SplitMinutes, 1440);
  EXPECT_EQ(options.KeepFreeGB, 2.5);
  EXPECT_FALSE(options.TimeStamp);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(committed, 1);
}

// Recording on motion: the choice, the seconds and the slider, named as their labels say,
// with their defaults, and stored on OK.
TEST(FrmRecordingOptionsTest, MotionControlsShowAndStoreTheirOptions) {
  RecordingOptions options{"/srv/rec", RecordingCodec::H264};
  frmRecordingOptions dialog(nullptr, options, "/default", "/home/op");
  EXPECT_EQ(dialog.comboRecordWhen->objectName(), "comboRecordWhen");
  EXPECT_EQ(dialog.comboRecordWhen->accessibleName(), "Record");
  EXPECT_EQ(dialog.comboRecordWhen->currentText(), "Always");
  EXPECT_EQ(dialog.comboRecordWhen->count(), 2);
  EXPECT_EQ(dialog.txtPreMotion->objectName(), "txtPreMotion");
  EXPECT_EQ(dialog.txtPreMotion->accessibleName(), "Seconds before motion");
  EXPECT_EQ(dialog.txtPreMotion->text(), "5");
  EXPECT_EQ(dialog.txtPostMotion->objectName(), "txtPostMotion");
  EXPECT_EQ(dialog.txtPostMotion->accessibleName(), "Seconds after motion");
  EXPECT_EQ(dialog.txtPostMotion->text(), "10");
  EXPECT_EQ(dialog.HScrollMotion->objectName(), "HScrollMotion");
  EXPECT_EQ(dialog.HScrollMotion->accessibleName(), "Motion sensitivity");
  EXPECT_EQ(dialog.HScrollMotion->value(), 50);
  EXPECT_EQ(dialog.HScrollMotion->minimum(), 1);
  EXPECT_EQ(dialog.HScrollMotion->maximum(), 100);

  dialog.show();
  // As the operator picks it: the combo's own activation.
  dialog.comboRecordWhen->setCurrentIndex(1);
  emit dialog.comboRecordWhen->activated(1);
  dialog.txtPreMotion->selectAll();
  dialog.txtPreMotion->insert("3");
  dialog.txtPostMotion->selectAll();
  dialog.txtPostMotion->insert("400");
  QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(dialog.txtPostMotion, &leaving);
  EXPECT_EQ(dialog.txtPostMotion->text(), "300");
  dialog.HScrollMotion->setValue(70);
  dialog.cmdOK->click();
  EXPECT_EQ(options.When, RecordWhen::OnMotion);
  EXPECT_EQ(options.PreMotionSeconds, 3);
  EXPECT_EQ(options.PostMotionSeconds, 300);
  EXPECT_EQ(options.MotionSensitivity, 70);
}

// A relative folder is refused in a message box over the dialog, which stays open with
// the options unchanged.
TEST(FrmRecordingOptionsTest, ARelativeFolderIsSaidAndKeepsTheDialogOpen) {
  RecordingOptions options{"/srv/rec", RecordingCodec::H264};
  frmRecordingOptions dialog(nullptr, options, "/default", "/home/op");
  int committed = 0;
  dialog.Committed = [&committed] { ++committed; };
  dialog.show();
  dialog.txtFolder->selectAll();
  dialog.txtFolder->insert("clips");
  dialog.cmdOK->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(options.Folder, "/srv/rec");
  EXPECT_EQ(committed, 0);
  auto* box = dialog.findChild<QMessageBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->text().toStdString(), RelativeFolderMessage("clips"));
  box->accept();
}

TEST(FrmRecordingOptionsTest, EscapeIsCancel) {
  RecordingOptions options{"/srv/rec", RecordingCodec::FFV1};
  frmRecordingOptions dialog(nullptr, options, "/default", "/home/op");
  dialog.show();
  dialog.optH264->click();
  dialog.reject();
  EXPECT_EQ(options.Codec, RecordingCodec::FFV1);
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
