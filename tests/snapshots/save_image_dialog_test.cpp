#include "snapshots/save_image_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <optional>

// The dialog asks nothing about an existing file: the question comes from the command,
// for the name the picture is written under, without an event loop of its own.
TEST(SaveImageDialog, AsksForABitmapNameAtTheLastName) {
  const auto dialog = MakeSaveImageDialog(nullptr, "/tmp/last.bmp");
  EXPECT_EQ(dialog->windowTitle(), "Save Image");
  EXPECT_EQ(dialog->nameFilters(), (QStringList{"Bitmap (*.bmp)", "PNG (*.png)"}));
  EXPECT_EQ(dialog->selectedNameFilter(), "Bitmap (*.bmp)");
  EXPECT_EQ(dialog->defaultSuffix(), "bmp");
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(dialog->selectedFiles(), QStringList{"/tmp/last.bmp"});
}

// A name typed without a suffix is saved in the format of the filter the operator chose.
TEST(SaveImageDialog, TheChosenFilterGivesTheSuffixAddedToABareName) {
  const auto dialog = MakeSaveImageDialog(nullptr, "");
  auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
  ASSERT_NE(types, nullptr);
  types->setCurrentIndex(1);
  emit types->textActivated(types->currentText());
  EXPECT_EQ(dialog->defaultSuffix(), "png");
  types->setCurrentIndex(0);
  emit types->textActivated(types->currentText());
  EXPECT_EQ(dialog->defaultSuffix(), "bmp");
}

template <typename Dialog>
Dialog* OpenDialog(const QWidget& owner) {
  for (Dialog* dialog : owner.findChildren<Dialog*>())
    if (dialog->isVisible()) return dialog;
  return nullptr;
}

// The dialog opens modal to the main window and the opening returns at once; the choice,
// with the chosen filter's format, comes when the dialog is closed.
TEST(SaveImageDialog, OpensWithoutALoopOfItsOwnAndTellsTheChoiceWithItsFormat) {
  QWidget owner;
  owner.show();
  std::vector<std::optional<PictureDesk::SaveChoice>> told;
  const auto keep = [&](const std::optional<PictureDesk::SaveChoice>& choice) {
    told.push_back(choice);
  };
  OpenSaveImageDialog(&owner, "/tmp/shot.png", keep);
  QFileDialog* dialog = OpenDialog<QFileDialog>(owner);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
  dialog->selectNameFilter(kPngFilter);
  static_cast<QDialog*>(dialog)->accept();
  ASSERT_EQ(told.size(), 1U);
  ASSERT_TRUE(told[0]);
  EXPECT_EQ(told[0]->FileName, "/tmp/shot.png");
  EXPECT_EQ(told[0]->Format, PictureFileFormat::Png);

  OpenSaveImageDialog(&owner, "/tmp/shot.bmp", keep);
  OpenDialog<QFileDialog>(owner)->reject();
  ASSERT_EQ(told.size(), 2U);
  EXPECT_FALSE(told[1]);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(owner.findChildren<QFileDialog*>().isEmpty()) << "each dialog goes once closed";
}

struct ReplaceCase {
  const char* Name;
  QMessageBox::StandardButton Clicked;
  bool Replace;
};

TEST(SaveImageDialog, TheReplaceQuestionNamesTheFileAndTellsTheAnswer) {
  QWidget owner;
  owner.show();
  for (const ReplaceCase& c :
       {ReplaceCase{"Yes", QMessageBox::Yes, true}, ReplaceCase{"No", QMessageBox::No, false}}) {
    std::optional<bool> told;
    AskToReplaceFile(&owner, "/tmp/pic.jpg.bmp", [&](bool replace) { told = replace; });
    QMessageBox* box = OpenDialog<QMessageBox>(owner);
    ASSERT_NE(box, nullptr) << c.Name;
    EXPECT_FALSE(told) << c.Name;
    EXPECT_EQ(box->windowModality(), Qt::WindowModal) << c.Name;
    EXPECT_EQ(box->text(), "pic.jpg.bmp already exists.\nDo you want to replace it?") << c.Name;
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No)) << c.Name;
    box->button(c.Clicked)->click();
    EXPECT_EQ(told, c.Replace) << c.Name;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
