/*
 * Checks WritePictureFile: grey and colour pictures are written as uncompressed BMP or as PNG,
 * read back with ImageMagick and compared by format, geometry, class, palette, depth and RGB
 * pixels, and for BMP also by raw header fields; a missing folder or a picture without an image is
 * reported and leaves no file.
 */
#include "snapshots/bitmap_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "tests/snapshots/image_magick.h"
#include "tests/snapshots/test_pictures.h"

namespace {

// BitsPerPixel is the value the BMP header should hold; ImageClass and ColormapEntries are what
// ImageMagick reports, with no colormap for colour.
struct LayoutCase {
  const char* Name;
  KeptPicture Picture;
  int BitsPerPixel;
  const char* ImageClass;
  const char* ColormapEntries;
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.Name; }
};

class BitmapFileLayout : public testing::TestWithParam<LayoutCase> {
 protected:
  // Each test gets its own folder, removed when the fixture is destroyed.
  QTemporaryDir dir_;
};

// Odd widths need padded rows; the 256-wide grey ramp holds every level once.
INSTANTIATE_TEST_SUITE_P(
    Pictures, BitmapFileLayout,
    testing::Values(LayoutCase{"Grey7x5", GreyPicture(7, 5), 8, "PseudoClass", "256"},
                    LayoutCase{"GreyRamp256x2", GreyPicture(256, 2), 8, "PseudoClass", "256"},
                    LayoutCase{"Colour7x5", ColourPicture(7, 5), 24, "DirectClass", ""},
                    LayoutCase{"Colour1x1", ColourPicture(1, 1), 24, "DirectClass", ""}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.Name; });

TEST_P(BitmapFileLayout, IsAnUncompressedBmpThatReadsBackPixelForPixel) {
  const LayoutCase& c = GetParam();
  const QString fileName = dir_.filePath("picture.bmp");
  ASSERT_EQ(WritePictureFile(c.Picture, fileName, PictureFileFormat::Bitmap, ExistingFile::Replace),
            std::nullopt);

  const ReadBack file = ReadWithImageMagick(fileName);
  EXPECT_EQ(file.Format.substr(0, 3), "BMP");
  // A 7x5 picture reads as 7x5+0+0, with no offset.
  EXPECT_EQ(file.Geometry, QString("%1x%2+0+0")
                               .arg(c.Picture.Image.width())
                               .arg(c.Picture.Image.height())
                               .toStdString());
  EXPECT_EQ(file.Class, c.ImageClass);
  EXPECT_EQ(file.ColormapEntries, c.ColormapEntries);
  // Eight bits per channel, for grey and colour alike.
  EXPECT_EQ(file.Depth, "8-bit");
  EXPECT_EQ(file.Compression, "None");
  EXPECT_EQ(file.Rgb, RgbBytes(c.Picture.Image));

  QFile raw(fileName);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  const QByteArray bytes = raw.readAll();
  // 54 bytes are the 14-byte file header and the 40-byte info header, so the fields read below lie
  // inside the file.
  ASSERT_GE(bytes.size(), 54);
  // Offset 28 is the info header's bit count: 8 for grey, 24 for colour.
  EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), c.BitsPerPixel);
  // Offset 2 holds the file size the file header announces.
  EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 2), static_cast<quint32>(bytes.size()))
      << "the size the header announces is on disk";
}

TEST(BitmapFile, AFolderThatIsNotThereIsReportedAndNothingIsWritten) {
  QTemporaryDir dir;
  const QString fileName = dir.filePath("missing/picture.bmp");
  const std::optional<QString> failure = WritePictureFile(
      ColourPicture(4, 4), fileName, PictureFileFormat::Bitmap, ExistingFile::Replace);
  ASSERT_TRUE(failure.has_value());
  // The reason given is the system's text for a path that does not exist.
  EXPECT_EQ(*failure, "No such file or directory");
  EXPECT_FALSE(QFile::exists(fileName));
}

TEST(BitmapFile, AWindowWithoutAPictureIsReported) {
  QTemporaryDir dir;
  // A default KeptPicture holds no image; the write must fail rather than create an empty file.
  EXPECT_TRUE(WritePictureFile(KeptPicture{}, dir.filePath("empty.bmp"), PictureFileFormat::Bitmap,
                               ExistingFile::Replace)
                  .has_value());
  EXPECT_FALSE(QFile::exists(dir.filePath("empty.bmp")));
}

struct PngCase {
  const char* Name;
  KeptPicture Picture;
  const char* ColorType;  // what libpng's header says: grey or three 8-bit channels
  friend void PrintTo(const PngCase& c, std::ostream* os) { *os << c.Name; }
};

class PngFileLayout : public testing::TestWithParam<PngCase> {
 protected:
  QTemporaryDir dir_;
};

INSTANTIATE_TEST_SUITE_P(Pictures, PngFileLayout,
                         testing::Values(PngCase{"Grey7x5", GreyPicture(7, 5), "0"},
                                         PngCase{"GreyRamp256x2", GreyPicture(256, 2), "0"},
                                         PngCase{"Colour7x5", ColourPicture(7, 5), "2"},
                                         PngCase{"Colour1x1", ColourPicture(1, 1), "2"}),
                         [](const testing::TestParamInfo<PngCase>& info) {
                           return info.param.Name;
                         });

// Grey is saved as 8-bit grey, colour as 24-bit: no palette, no alpha channel.
TEST_P(PngFileLayout, HoldsThePixelsOfTheBitmapAtTheDepthGrabbed) {
  const PngCase& c = GetParam();
  const QString png = dir_.filePath("picture.png");
  const QString bmp = dir_.filePath("picture.bmp");
  ASSERT_EQ(WritePictureFile(c.Picture, png, PictureFileFormat::Png, ExistingFile::Replace),
            std::nullopt);
  // A BMP of the same picture gives the reference pixels the PNG is compared with.
  ASSERT_EQ(WritePictureFile(c.Picture, bmp, PictureFileFormat::Bitmap, ExistingFile::Replace),
            std::nullopt);

  const ReadBack file = ReadWithImageMagick(png);
  EXPECT_EQ(file.Format.substr(0, 3), "PNG");
  EXPECT_EQ(file.Depth, "8-bit");
  // Only the first character is compared, as the field may carry more after the number; PNG colour
  // type 0 is grey, 2 is RGB.
  EXPECT_EQ(file.PngColorType.substr(0, 1), c.ColorType);
  EXPECT_EQ(file.Rgb, RgbBytes(c.Picture.Image));
  EXPECT_EQ(file.Rgb, ReadWithImageMagick(bmp).Rgb);
}

}  // namespace
