#include "app/frm_recording_options.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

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
