/*
 * Maps file names to picture formats by a case-insensitive suffix check, and adds the chosen
 * format's suffix to a name that names neither format.
 */
#include "snapshots/picture_file_format.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kPng = ".png";
constexpr std::string_view kBmp = ".bmp";

// Whether `fileName` ends in `suffix`, given in lower case, in any case.
bool EndsIn(std::string_view fileName, std::string_view suffix) {
  if (fileName.size() < suffix.size()) return false;
  const std::string_view end = fileName.substr(fileName.size() - suffix.size());
  return std::equal(end.begin(), end.end(), suffix.begin(), [](char a, char b) {
    // Only the name's bytes are lowered, so suffix must already be lower case; the unsigned char
    // cast keeps tolower defined for bytes above 127.
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

}  // namespace

PictureFileFormat FileFormatFor(std::string_view fileName) {
  return EndsIn(fileName, kPng) ? PictureFileFormat::Png : PictureFileFormat::Bitmap;
}

std::string NameInFormat(const std::string& fileName, PictureFileFormat chosen) {
  if (EndsIn(fileName, kPng) || EndsIn(fileName, kBmp)) return fileName;
  return fileName + std::string(chosen == PictureFileFormat::Png ? kPng : kBmp);
}
