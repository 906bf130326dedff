#pragma once

#include <QByteArray>
#include <QString>
#include <string>

// A saved file as ImageMagick, a reader this program did not write, sees it.
struct ReadBack {
  std::string Format;           // "BMP3 (Microsoft Windows bitmap image (V3))"
  std::string Geometry;         // "7x5+0+0"
  std::string Class;            // "PseudoClass" for a palette image, "DirectClass" otherwise
  std::string ColormapEntries;  // empty without a palette
  std::string Depth;            // "8-bit" per channel
  std::string Compression;      // "None"
  std::string PngColorType;     // a PNG's header: "0 (Grayscale)", "2 (RGB)"; empty otherwise
  QByteArray Rgb;               // top row first, three bytes a pixel
};

ReadBack ReadWithImageMagick(const QString& fileName);
