#pragma once

#include <QImage>
#include <QString>
#include <optional>

#include "shell/picture_window.h"
#include "snapshots/complete_file.h"

// The layout a kept picture is saved in: 8-bit indexed with a 256-entry grey colour table
// for a grey picture, 24-bit colour otherwise. The full table matters: Qt writes an indexed
// image with 16 colours or fewer as a 4-bit bitmap.
QImage BitmapLayout(const KeptPicture& picture);

// Writes the picture as an uncompressed BMP file that is complete on disk or not there at
// all (WriteCompleteFile). Returns why it failed, or nothing on success.
std::optional<QString> WriteBitmapFile(const KeptPicture& picture, const QString& fileName,
                                       ExistingFile existing);
