#include "snapshots/save_image_dialog.h"

#include <gtest/gtest.h>

TEST(SaveImageDialog, AsksForABitmapNameWithOverwriteQuestionAtTheLastName) {
  const auto dialog = MakeSaveImageDialog(nullptr, "/tmp/last.bmp");
  EXPECT_EQ(dialog->windowTitle(), "Save Image");
  EXPECT_EQ(dialog->nameFilters(), QStringList{"Bitmap (*.bmp)"});
  EXPECT_EQ(dialog->defaultSuffix(), "bmp");
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(dialog->selectedFiles(), QStringList{"/tmp/last.bmp"});
}
