#pragma once

#include <QImage>
#include <QString>
#include <optional>

#include "display/picture_window.h"
#include "snapshots/complete_file.h"
#include "snapshots/picture_file_format.h"

// The layout a kept picture is saved in as a bitmap: 8-bit indexed with a 256-entry grey
// colour table for a grey picture, 24-bit colour otherwise. The full table matters: Qt
// writes an indexed image with 16 colours or fewer as a 4-bit bitmap.
QImage BitmapLayout(const KeptPicture& picture);

// The layout a kept picture is saved in as PNG: 8-bit grey for a grey picture, 24-bit
// colour otherwise.
QImage PngLayout(const KeptPicture& picture);

// Writes the picture in `format` (an uncompressed BMP or a PNG) as a file that is complete
// on disk or not there at all (WriteCompleteFile). Returns why it failed, or nothing on
// success.
std::optional<QString> WritePictureFile(const KeptPicture& picture, const QString& fileName,
                                        PictureFileFormat format, ExistingFile existing);
