#pragma once

#include <QFileDialog>
#include <memory>
#include <optional>
#include <string>

// The Save dialog of "Save &as...": titled "Save Image", one filter "Bitmap (*.bmp)", the
// suffix .bmp added to a name typed without one, and a question before an existing file is
// replaced. It starts at `startName`, the last name chosen.
std::unique_ptr<QFileDialog> MakeSaveImageDialog(QWidget* owner, const std::string& startName);

// Shows the dialog modally; the chosen file name, or nothing when the operator cancels.
std::optional<std::string> ChooseSaveImageFile(QWidget* owner, const std::string& startName);
