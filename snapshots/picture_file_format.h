#pragma once

#include <string_view>

// The file formats a picture can be saved in.
enum class PictureFileFormat {
  Bitmap,  // uncompressed Windows bitmap: what "&Save" writes and "Save &as..." offers first
  Png,
};

// The format a file name asks for: PNG for a name ending in ".png" in any case, the bitmap
// format for every other name.
PictureFileFormat FileFormatFor(std::string_view fileName);
