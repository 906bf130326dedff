#pragma once

#include <QFileDialog>
#include <memory>
#include <string>

#include "snapshots/picture_desk.h"

inline const QString kBitmapFilter = "Bitmap (*.bmp)";
inline const QString kPngFilter = "PNG (*.png)";

// The Save dialog of "Save &as...": titled "Save Image", the filters "Bitmap (*.bmp)", first
// and chosen, and "PNG (*.png)"; the chosen filter's suffix is added to a name typed without
// one. It starts at `startName`, the last name chosen. It asks nothing about an existing
// file: the name it gives may still take a suffix, and the question comes for the name
// the picture is written under.
std::unique_ptr<QFileDialog> MakeSaveImageDialog(QWidget* owner, const std::string& startName);

// Shows the dialog modal to `owner` and returns at once; `chosen` is told the choice once
// the dialog is closed, and the dialog goes.
void OpenSaveImageDialog(QWidget* owner, const std::string& startName,
                         PictureDesk::ChoiceHandler chosen);

// Asks, modal to `owner`, whether the existing file `fileName` is to be replaced ("No" is
// the default), and returns at once; `answer` is told the answer.
void AskToReplaceFile(QWidget* owner, const std::string& fileName,
                      PictureDesk::AnswerHandler answer);
