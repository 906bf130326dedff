/*
 * Tests FileFormatFor, which picks PNG or bitmap from a name's last suffix in any case, and
 * NameInFormat, which keeps a name ending in a known format's suffix and otherwise appends the
 * chosen format's suffix.
 */
#include "snapshots/picture_file_format.h"

#include <gtest/gtest.h>

TEST(PictureFileFormat, FollowsTheNamesSuffixInAnyCase) {
  EXPECT_EQ(FileFormatFor("shot.png"), PictureFileFormat::Png);
  EXPECT_EQ(FileFormatFor("/tmp/Shot.PNG"), PictureFileFormat::Png);
  EXPECT_EQ(FileFormatFor("Grab1.BMP"), PictureFileFormat::Bitmap);
  // Only the last suffix counts, and a name that is just "png", with no dot, is a bitmap like any
  // name without a known suffix.
  EXPECT_EQ(FileFormatFor("shot.png.bmp"), PictureFileFormat::Bitmap);
  EXPECT_EQ(FileFormatFor("png"), PictureFileFormat::Bitmap);
  EXPECT_EQ(FileFormatFor("picture"), PictureFileFormat::Bitmap);
}

struct NameCase {
  const char* Typed;
  PictureFileFormat Chosen;
  const char* Saved;
};

// The file written is named for its format: a known suffix stays, any other gets one.
TEST(PictureFileFormat, ANameWithoutTheSuffixOfAFormatWrittenTakesTheChosenOnes) {
  // A trailing dot is not a suffix, so "pic." gets ".bmp", and ".png" inside a folder name does
  // not count for the file.
  const NameCase cases[] = {
      {"/tmp/pic.jpg", PictureFileFormat::Bitmap, "/tmp/pic.jpg.bmp"},
      {"/tmp/pic.jpg", PictureFileFormat::Png, "/tmp/pic.jpg.png"},
      {"pic", PictureFileFormat::Png, "pic.png"},
      {"pic.", PictureFileFormat::Bitmap, "pic..bmp"},
      {"/tmp/pic.BMP", PictureFileFormat::Png, "/tmp/pic.BMP"},
      {"pic.Png", PictureFileFormat::Bitmap, "pic.Png"},
      {"/a.png/pic", PictureFileFormat::Bitmap, "/a.png/pic.bmp"},
  };
  for (const NameCase& c : cases) EXPECT_EQ(NameInFormat(c.Typed, c.Chosen), c.Saved) << c.Typed;
}
