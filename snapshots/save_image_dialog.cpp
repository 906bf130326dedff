/*
 * Builds the Save Image file dialog and the replace question as non-blocking Qt dialogs: each is
 * opened with open(), so the call returns at once, and the handler runs from the finished signal,
 * after which the dialog is deleted.
 */
#include "snapshots/save_image_dialog.h"

#include <QFileInfo>
#include <QMessageBox>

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
  // The dialog itself is the lambda's context object, so the connection ends when the dialog is
  // deleted.
  QObject::connect(view, &QFileDialog::filterSelected, view, [view](const QString& filter) {
    view->setDefaultSuffix(filter == kPngFilter ? "png" : "bmp");
  });
  // Qt's own question would run an event loop of its own, inside the live display's wait.
  dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
  if (!startName.empty()) dialog->selectFile(QString::fromStdString(startName));
  return dialog;
}

void OpenSaveImageDialog(QWidget* owner, const std::string& startName,
                         PictureDesk::ChoiceHandler chosen) {
  // Released from the unique_ptr, the dialog is owned by the finished handler, which uses
  // deleteLater so the dialog can still be read while the handler runs.
  QFileDialog* dialog = MakeSaveImageDialog(owner, startName).release();
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, chosen](int result) {
    dialog->deleteLater();
    const QStringList files = dialog->selectedFiles();
    // A rejected dialog, or an accepted one with no file, counts as cancelled, and the handler is
    // told nothing was chosen.
    if (result != QDialog::Accepted || files.isEmpty()) {
      chosen(std::nullopt);
      return;
    }
    chosen(PictureDesk::SaveChoice{files.first().toStdString(),
                                   dialog->selectedNameFilter() == kPngFilter
                                       ? PictureFileFormat::Png
                                       : PictureFileFormat::Bitmap});
  });
  dialog->open();
}

void AskToReplaceFile(QWidget* owner, const std::string& fileName,
                      PictureDesk::AnswerHandler answer) {
  const QString name = QFileInfo(QString::fromStdString(fileName)).fileName();
  auto* box = new QMessageBox(QMessageBox::Warning, "Save Image",
                              QString("%1 already exists.\nDo you want to replace it?").arg(name),
                              QMessageBox::Yes | QMessageBox::No, owner);
  box->setObjectName("ReplaceQuestion");
  box->setDefaultButton(QMessageBox::No);
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(box, &QDialog::finished, box, [box, answer] {
    // Any close other than clicking Yes, such as Escape or the window's close button, answers no.
    answer(box->clickedButton() == box->button(QMessageBox::Yes));
  });
  box->open();
}
