#include "snapshots/picture_file_format.h"

#include <algorithm>
#include <cctype>

PictureFileFormat FileFormatFor(std::string_view fileName) {
  constexpr std::string_view kPng = ".png";
  if (fileName.size() < kPng.size()) return PictureFileFormat::Bitmap;
  const std::string_view suffix = fileName.substr(fileName.size() - kPng.size());
  const bool png = std::equal(suffix.begin(), suffix.end(), kPng.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
  return png ? PictureFileFormat::Png : PictureFileFormat::Bitmap;
}
