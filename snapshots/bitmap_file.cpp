/*
 * Converts a kept picture to the pixel layout its file format needs, then writes it. Grey pictures
 * become 8-bit grey through an explicit per-pixel conversion; all others become 24-bit RGB. The
 * image is encoded into memory first and only then passed to WriteCompleteFile, so a failed
 * encoding touches no file.
 */
#include "snapshots/bitmap_file.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

namespace {
// Entry n is the grey (n, n, n), so an indexed pixel's value is its grey level.
QList<QRgb> GreyColourTable() {
  QList<QRgb> table;
  table.reserve(256);
  for (int level = 0; level < 256; ++level) table.append(qRgb(level, level, level));
  return table;
}

QImage GreyLayout(const QImage& image) {
  // Converting to RGB32 first lets any source format be read as one QRgb per pixel.
  const QImage source = image.convertToFormat(QImage::Format_RGB32);
  QImage grey(source.size(), QImage::Format_Indexed8);
  grey.setColorTable(GreyColourTable());
  for (int y = 0; y < source.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    uchar* out = grey.scanLine(y);
    // qGray weights the channels 11:16:5 out of 32, so pure red (255, 0, 0) gives 87.
    for (int x = 0; x < source.width(); ++x) out[x] = static_cast<uchar>(qGray(in[x]));
  }
  return grey;
}
}  // namespace

QImage BitmapLayout(const KeptPicture& picture) {
  if (picture.Grey) return GreyLayout(picture.Image);
  return picture.Image.convertToFormat(QImage::Format_RGB888);
}

QImage PngLayout(const KeptPicture& picture) {
  // Converting the indexed grey image to Grayscale8 keeps each level, so the PNG stores a single
  // grey channel.
  if (picture.Grey) return GreyLayout(picture.Image).convertToFormat(QImage::Format_Grayscale8);
  return picture.Image.convertToFormat(QImage::Format_RGB888);
}

std::optional<QString> WritePictureFile(const KeptPicture& picture, const QString& fileName,
                                        PictureFileFormat format, ExistingFile existing) {
  // A null image is refused before any file is touched.
  if (picture.Image.isNull()) return QString("the window holds no picture");
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const bool png = format == PictureFileFormat::Png;
  QImageWriter writer(&buffer, png ? "png" : "bmp");
  if (!writer.write(png ? PngLayout(picture) : BitmapLayout(picture))) return writer.errorString();
  if (const std::optional<std::string> failure =
          WriteCompleteFile(QFile::encodeName(fileName).toStdString(),
                            {bytes.constData(), static_cast<size_t>(bytes.size())}, existing))
    return QString::fromStdString(*failure);
  return std::nullopt;
}
