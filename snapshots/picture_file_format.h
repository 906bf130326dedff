#pragma once

#include <string>
#include <string_view>

// The file formats a picture can be saved in.
enum class PictureFileFormat {
  Bitmap,  // uncompressed Windows bitmap: what "&Save" writes and "Save &as..." offers first
  Png,
};

// The format a file name asks for: PNG for a name ending in ".png" in any case, the bitmap
// format for every other name.
PictureFileFormat FileFormatFor(std::string_view fileName);

// The name a picture is saved under in the format the operator chose: a name ending in
// ".bmp" or ".png" in any case keeps its suffix, and with it the format it names; any
// other name ("pic.jpg", "pic") takes the chosen format's suffix, so the name always says
// what the file holds.
std::string NameInFormat(const std::string& fileName, PictureFileFormat chosen);
