#include "snapshots/save_image_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>

TEST(SaveImageDialog, AsksForABitmapNameWithOverwriteQuestionAtTheLastName) {
  const auto dialog = MakeSaveImageDialog(nullptr, "/tmp/last.bmp");
  EXPECT_EQ(dialog->windowTitle(), "Save Image");
  EXPECT_EQ(dialog->nameFilters(), (QStringList{"Bitmap (*.bmp)", "PNG (*.png)"}));
  EXPECT_EQ(dialog->selectedNameFilter(), "Bitmap (*.bmp)");
  EXPECT_EQ(dialog->defaultSuffix(), "bmp");
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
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
