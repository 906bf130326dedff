#include "snapshots/save_image_dialog.h"

std::unique_ptr<QFileDialog> MakeSaveImageDialog(QWidget* owner, const std::string& startName) {
  auto dialog = std::make_unique<QFileDialog>(owner, "Save Image");
  dialog->setObjectName("CommonDialog1");
  dialog->setNameFilters({kBitmapFilter, kPngFilter});
  dialog->selectNameFilter(kBitmapFilter);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setDefaultSuffix("bmp");
  // A name typed without a suffix takes the chosen filter's, and so its format.
  QFileDialog* view = dialog.get();
  QObject::connect(view, &QFileDialog::filterSelected, view, [view](const QString& filter) {
    view->setDefaultSuffix(filter == kPngFilter ? "png" : "bmp");
  });
  dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
  if (!startName.empty()) dialog->selectFile(QString::fromStdString(startName));
  return dialog;
}

std::optional<std::string> ChooseSaveImageFile(QWidget* owner, const std::string& startName) {
  const std::unique_ptr<QFileDialog> dialog = MakeSaveImageDialog(owner, startName);
  if (dialog->exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog->selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.first().toStdString();
}
