#include "snapshots/picture_file_format.h"

#include <gtest/gtest.h>

TEST(PictureFileFormat, FollowsTheNamesSuffixInAnyCase) {
  EXPECT_EQ(FileFormatFor("shot.png"), PictureFileFormat::Png);
  EXPECT_EQ(FileFormatFor("/tmp/Shot.PNG"), PictureFileFormat::Png);
  EXPECT_EQ(FileFormatFor("Grab1.BMP"), PictureFileFormat::Bitmap);
  EXPECT_EQ(FileFormatFor("shot.png.bmp"), PictureFileFormat::Bitmap);
  EXPECT_EQ(FileFormatFor("png"), PictureFileFormat::Bitmap);
  EXPECT_EQ(FileFormatFor("picture"), PictureFileFormat::Bitmap);
}
