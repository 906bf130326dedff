#pragma once

#include <QFileDialog>
#include <memory>
#include <optional>
#include <string>

inline const QString kBitmapFilter = "Bitmap (*.bmp)";
inline const QString kPngFilter = "PNG (*.png)";

// The Save dialog of "Save &as...": titled "Save Image", the filters "Bitmap (*.bmp)", first
// and chosen, and "PNG (*.png)"; the chosen filter's suffix is added to a name typed without
// one, and a question comes before an existing file is replaced. It starts at `startName`,
// the last name chosen.
std::unique_ptr<QFileDialog> MakeSaveImageDialog(QWidget* owner, const std::string& startName);

// Shows the dialog modally; the chosen file name, or nothing when the operator cancels.
std::optional<std::string> ChooseSaveImageFile(QWidget* owner, const std::string& startName);
