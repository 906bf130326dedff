/*
 * Exercises frmPublishingOptions on its own, built over a PublishingOptions and a password string
 * that it edits in place. The last constructor argument says whether a keyring is present. OK
 * writes both values and calls Committed once. A bad address keeps the dialog open behind a
 * message box and leaves the options untouched, and Escape leaves the password as it was.
 */
#include "app/frm_publishing_options.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

// The window shows the options, and what the operator types reaches them on OK; every
// text box has the words of its label as the name a screen reader says.
TEST(FrmPublishingOptionsTest, WidgetsShowAndStoreTheOptions) {
  PublishingOptions options;
  std::string password = "old";
  // true means a keyring is present, so labKeyring stays hidden.
  frmPublishingOptions dialog(nullptr, options, password, true);
  EXPECT_EQ(dialog.windowTitle(), "Publishing Options");
  EXPECT_EQ(dialog.txtAddress->text(), "rtsp://localhost:8554/grabber{grabber}/channel{channel}");
  EXPECT_EQ(dialog.txtBitRate->text(), "2000");
  EXPECT_EQ(dialog.txtKeyframe->text(), "1");
  EXPECT_EQ(dialog.txtPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(dialog.txtAddress->accessibleName(), "Server address");
  EXPECT_EQ(dialog.txtPassword->accessibleName(), "Password or stream key");
  EXPECT_EQ(dialog.txtBitRate->accessibleName(), "Bit rate per window (kbit/s)");
  EXPECT_EQ(dialog.txtKeyframe->accessibleName(), "Keyframe every (s)");
  EXPECT_FALSE(dialog.labKeyring->isVisibleTo(&dialog));

  int committed = 0;
  dialog.Committed = [&committed] { ++committed; };
  dialog.show();
  dialog.txtAddress->selectAll();
  dialog.txtAddress->insert("rtmp://127.0.0.1/live/{key}-{grabber}-{channel}");
  dialog.txtPassword->selectAll();
  dialog.txtPassword->insert("new secret");
  dialog.txtBitRate->setFocus();
  dialog.txtBitRate->selectAll();
  dialog.txtBitRate->insert("90000");
  dialog.cmdOK->click();
  // The typed 90000 comes back as kHighestBitRate: an over-large bit rate is brought down to the
  // limit, not refused.
  EXPECT_EQ(options, (PublishingOptions{"rtmp://127.0.0.1/live/{key}-{grabber}-{channel}",
                                        PublishingOptionsModel::kHighestBitRate, 1}));
  EXPECT_EQ(password, "new secret");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(committed, 1);
}

// The number box being edited is checked as the focus leaves it, before OK acts.
TEST(FrmPublishingOptionsTest, ANumberBoxIsCheckedWhenTheFocusLeavesIt) {
  PublishingOptions options;
  std::string password;
  frmPublishingOptions dialog(nullptr, options, password, true);
  dialog.show();
  // The window must be active for the focus change to deliver the focus-out event that runs the
  // check.
  QApplication::setActiveWindow(&dialog);
  dialog.txtKeyframe->setFocus();
  dialog.txtKeyframe->selectAll();
  QTest::keyClicks(dialog.txtKeyframe, "often");
  dialog.txtBitRate->setFocus();
  // "often" is not a number, so the box falls back to its previous value of 1.
  EXPECT_EQ(dialog.txtKeyframe->text(), "1");
}

TEST(FrmPublishingOptionsTest, AnUnknownSchemeIsSaidAndKeepsTheDialogOpen) {
  PublishingOptions options;
  std::string password;
  frmPublishingOptions dialog(nullptr, options, password, true);
  dialog.show();
  dialog.txtAddress->selectAll();
  dialog.txtAddress->insert("udp://127.0.0.1:1234");
  dialog.cmdOK->click();
  EXPECT_TRUE(dialog.isVisible());
  // Options still equal a default-built PublishingOptions, so a refused OK writes nothing.
  EXPECT_EQ(options, PublishingOptions{});
  auto* box = dialog.findChild<QMessageBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(),
            "The server address \"udp://127.0.0.1:1234\" cannot be published to: it must start "
            "with rtsp://, rtmp:// or srt://.");
  // Closes the message box so the test leaves no window open behind it.
  box->accept();
}

TEST(FrmPublishingOptionsTest, WithoutAKeyringItSaysThePasswordLastsUntilTheProgramEnds) {
  PublishingOptions options;
  std::string password;
  // false means there is no keyring, so the label must be shown.
  frmPublishingOptions dialog(nullptr, options, password, false);
  EXPECT_TRUE(dialog.labKeyring->isVisibleTo(&dialog));
  EXPECT_EQ(dialog.labKeyring->text(),
            "No keyring service: the password is kept until the program ends.");
}

TEST(FrmPublishingOptionsTest, EscapeIsCancel) {
  PublishingOptions options;
  std::string password = "kept";
  frmPublishingOptions dialog(nullptr, options, password, true);
  dialog.show();
  dialog.txtPassword->selectAll();
  dialog.txtPassword->insert("typed");
  QTest::keyClick(&dialog, Qt::Key_Escape);
  // Escape rejects the dialog, so the typed password is dropped and the caller's string keeps its
  // old value.
  EXPECT_EQ(password, "kept");
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
