// The pictures the V4L2 library delivers, byte for byte: the fake device's frames tell
// each pixel's input, field, line and column, so every format, field mode, window and
// device gives one exact picture, bottom-up with padded rows, and nothing is written past
// the size asked.
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "boards/v4l2/pixel_rows.h"
#include "tests/boards/v4l2/fake_machine_test.h"
#include "tests/boards/v4l2/frame_pattern.h"
#include "tests/boards/v4l2/full_range_grey.h"

namespace {

using morvane::kFieldReady;
using morvane::kFrameReady;
using morvane::kGrey8;
using morvane::kNTSC_M;
using morvane::kPAL_BDGHI;
using morvane::kRgb24;
using Field = std::array<int16_t, 7>;

Field Unused(int16_t format) {
  return {0, 0, 0, 0, 0, 0, format};
}

struct PictureCase {
  const char* Name;
  const char* Machine;
  int16_t Channel;
  Field F1;
  Field F2;
  int16_t FullFrame;
  int16_t ColorSystem;
  // Rows short of the whole picture in the size asked, with a few bytes over.
  int RowsShort;
  friend void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.Name; }
};

// The picture the case asks for, worked out from the frame the device captures.
class ExpectedPicture {
 public:
  // Each grabbed field can have its own window, so the width and field rows are the larger of the
  // grabbed fields' values. A shorter field in a full frame then leaves zero rows, as Row's first
  // check shows. Bytes per pixel follow the format of the first grabbed field: 3 for kRgb24 and 1
  // for anything else.
  ExpectedPicture(const PictureCase& c, const v4l2_pix_format& format) : case_(c), format_(format) {
    for (int f = 0; f < 2; ++f)
      if (Grabbed(f)) {
        width_ = std::max<int>(width_, FieldOf(f)[2]);
        fieldRows_ = std::max<int>(fieldRows_, FieldOf(f)[3]);
      }
    bytesPerPixel_ = FieldOf(FirstField())[6] == kRgb24 ? 3 : 1;
  }

  // Rows are padded to a multiple of 4 bytes: 301 grey pixels take 304 bytes, and 250 RGB pixels
  // (750 bytes) take 752.
  int RowBytes() const { return (width_ * bytesPerPixel_ + 3) / 4 * 4; }
  // A full frame interleaves both fields, so 288 field rows give 576 picture rows.
  int Height() const { return C().FullFrame ? 2 * fieldRows_ : fieldRows_; }

  // Row `row` of the picture from its top.
  std::vector<uint8_t> Row(int row) const {
    std::vector<uint8_t> bytes(static_cast<size_t>(RowBytes()), 0);
    // In a full frame, even picture rows come from F1 and odd rows from F2, each field supplying
    // row >> 1. Otherwise every row comes from the one grabbed field.
    const int field = C().FullFrame ? row & 1 : FirstField();
    const int windowRow = C().FullFrame ? row >> 1 : row;
    const Field& g = FieldOf(field);
    const int scaledRow = g[1] + windowRow;
    // Rows past this field's window, or past the scaled image, stay all zero. For {100, 50, 300,
    // 200, 320, 240}, scaledRow reaches 240 at windowRow 190, so rows 190 to 199 are zero.
    if (windowRow >= g[3] || scaledRow >= g[5]) return bytes;
    const int line = scaledRow * FieldLines(field) / g[5];
    // Channel counts from 1, while the pattern's inputs count from 0.
    const int input = C().Channel - 1;
    // Columns past the scaled image width stay zero. For {100, 50, 300, 200, 320, 240}, 320 − 100
    // = 220 pixels are drawn and the last 80 of the 300 stay zero.
    const int visible = std::clamp(g[4] - g[0], 0, static_cast<int>(g[2]));
    for (int x = 0; x < visible; ++x) {
      // The device column is the scaled column mapped onto the captured width: with a width of 720
      // and g[4] = 360, x = 10 at g[0] = 0 reads column 20.
      const int column = (g[0] + x) * static_cast<int>(format_.width) / g[4];
      uint8_t* pixel = bytes.data() + x * bytesPerPixel_;
      const uint8_t luma = frame_pattern::Luma(input, field, line, column);
      if (bytesPerPixel_ == 1) {
        // GREY as it is; the luma of the YUV formats stretched to full range.
        *pixel = format_.pixelformat == V4L2_PIX_FMT_GREY ? luma : FullRangeGrey(luma);
      } else if (Planar()) {
        // The colour of chroma line L / 2 for frame line L: the device took it from frame
        // line 2 (L / 2).
        const bool single = SingleField();
        const int frameLine = single ? line : 2 * line + field;
        const int from = frameLine / 2 * 2;
        const int fromField = single ? field : from & 1;
        const int fromLine = single ? from : from >> 1;
        const auto bgr =
            pixel_rows::Bt601Bgr(luma, frame_pattern::ChromaU(input, fromField, fromLine, column),
                                 frame_pattern::ChromaV(input, fromField, fromLine, column));
        std::copy(bgr.begin(), bgr.end(), pixel);
      } else if (format_.pixelformat != V4L2_PIX_FMT_YUYV &&
                 format_.pixelformat != V4L2_PIX_FMT_UYVY) {
        // Formats that are neither 4:2:0 nor packed YUV carry the pattern's colours as they are,
        // so the expected pixel is the pattern's BGR itself.
        const auto bgr = frame_pattern::Bgr(input, field, line, column);
        std::copy(bgr.begin(), bgr.end(), pixel);
      } else {
        // Packed YUYV and UYVY: the chroma is taken from the same field, line and column as the
        // luma, then converted with BT.601.
        const auto bgr =
            pixel_rows::Bt601Bgr(luma, frame_pattern::ChromaU(input, field, line, column),
                                 frame_pattern::ChromaV(input, field, line, column));
        std::copy(bgr.begin(), bgr.end(), pixel);
      }
    }
    return bytes;
  }

 private:
  const PictureCase& C() const { return case_; }
  // Field 0 is F1 and field 1 is F2.
  const Field& FieldOf(int f) const { return f == 0 ? C().F1 : C().F2; }
  bool Grabbed(int f) const {
    const Field& g = FieldOf(f);
    // A field counts as grabbed if any of its first six values is nonzero; Unused zeroes all six.
    return !std::all_of(g.begin(), g.begin() + 6, [](int16_t v) { return v == 0; });
  }
  // With F1 unused, F2 is the first field.
  int FirstField() const { return Grabbed(0) ? 0 : 1; }
  // A device delivering TOP or BOTTOM fields gives buffers of one field, so every line of the
  // buffer belongs to that field.
  bool SingleField() const {
    return format_.field == V4L2_FIELD_TOP || format_.field == V4L2_FIELD_BOTTOM;
  }
  // These are the 4:2:0 formats, whose chroma is shared between pairs of lines.
  bool Planar() const {
    switch (format_.pixelformat) {
      case V4L2_PIX_FMT_NV12:
      case V4L2_PIX_FMT_NV21:
      case V4L2_PIX_FMT_YUV420:
      case V4L2_PIX_FMT_YVU420:
      case V4L2_PIX_FMT_NV12M:
      case V4L2_PIX_FMT_NV21M:
      case V4L2_PIX_FMT_YUV420M:
      case V4L2_PIX_FMT_YVU420M:
        return true;
      default:
        return false;
    }
  }
  // An interlaced buffer of height h gives field 0 the extra line when h is odd: 575 lines give
  // 288 and 287, and 576 lines give 288 each.
  int FieldLines(int field) const {
    const auto height = static_cast<int>(format_.height);
    if (SingleField()) return height;
    return field == 0 ? (height + 1) / 2 : height / 2;
  }

  // Holds a reference, so the PictureCase must outlive this object; GetParam's case lasts the
  // whole test.
  const PictureCase& case_;
  // Copied, so the expected picture keeps the format read once after SetImage.
  v4l2_pix_format format_;
  int width_ = 0;
  int fieldRows_ = 0;
  int bytesPerPixel_ = 1;
};

// The named fake machine; "card-" and a pixel format: the analogue cards offering that
// format alone; "mplane-" and a pixel format: the NV12 grabber of the multi-planar
// interface offering that format alone.
FakeMachine MachineNamed(const std::string& name) {
  // Built once and shared by every call, since it is static.
  static const std::map<std::string, uint32_t> kFormats{
      {"card-rgb24", V4L2_PIX_FMT_RGB24},       {"card-xbgr32", V4L2_PIX_FMT_XBGR32},
      {"card-bgr32", V4L2_PIX_FMT_BGR32},       {"card-uyvy", V4L2_PIX_FMT_UYVY},
      {"card-nv12", V4L2_PIX_FMT_NV12},         {"card-nv21", V4L2_PIX_FMT_NV21},
      {"card-yuv420", V4L2_PIX_FMT_YUV420},     {"card-yvu420", V4L2_PIX_FMT_YVU420},
      {"mplane-nv12", V4L2_PIX_FMT_NV12},       {"mplane-nv21m", V4L2_PIX_FMT_NV21M},
      {"mplane-yuv420m", V4L2_PIX_FMT_YUV420M}, {"mplane-yvu420m", V4L2_PIX_FMT_YVU420M}};
  const auto format = kFormats.find(name);
  // Names missing from the table go straight to FakeMachine::Named.
  if (format == kFormats.end()) return FakeMachine::Named(name).value();
  FakeMachine machine =
      FakeMachine::Named(name.starts_with("card-") ? "analog4" : "nv12-mplane").value();
  // Only node 0's list of capture formats is replaced, so that node offers the one format the case
  // names.
  machine.Nodes[0].Capture->PixelFormats = {format->second};
  return machine;
}

// Parameterised fixture: each PictureCase runs once on a freshly loaded fake machine.
class PictureTest : public FakeMachineTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureTest, DeliversTheExactPictureWithinTheSizeAsked) {
  const PictureCase& c = GetParam();
  // The order matters: the channel and image are set before the device's format is read, because
  // ExpectedPicture depends on the format SetImage chose.
  Load(MachineNamed(c.Machine));
  ASSERT_EQ(boards_->Set_Channel(1, c.Channel), 0);
  ASSERT_EQ(SetImage(1, c.F1, c.F2, c.FullFrame, c.ColorSystem), 0);
  ASSERT_EQ(boards_->Get_Error(), 0) << errors_.str();
  // Reads device 0's format after SetImage, so the expected rows follow the format actually
  // chosen.
  const ExpectedPicture expected(c, system_->Device(0).Format());

  // Room for the largest picture of the cases (a full 720 × 576 frame at 3 bytes a pixel) plus
  // 4096 bytes of slack beyond it.
  constexpr size_t kRoom = 720 * 576 * 3 + 4096;
  uint8_t* roomy = boards_->GetPictureBufferAddress(1, kRoom);
  ASSERT_NE(roomy, nullptr);
  // Sentinel bytes: anything the grab leaves at 0xA5 was not written.
  std::fill(roomy, roomy + kRoom, uint8_t{0xA5});
  const size_t rowBytes = static_cast<size_t>(expected.RowBytes());
  const int rows = expected.Height() - c.RowsShort;
  // Short cases ask for whole rows plus 5 bytes, too few for another row. In
  // CardGreyThreeRowsShort, 258 grey pixels make 260-byte rows and 194 − 3 = 191 rows fit, so the
  // size is 260 × 191 + 5 = 49665.
  const size_t size = rowBytes * static_cast<size_t>(rows) + (c.RowsShort ? 5 : 0);
  // Asking again with a smaller size must return the same buffer, so the sentinel fill stays in
  // place for the checks below.
  ASSERT_EQ(boards_->GetPictureBufferAddress(1, static_cast<int32_t>(size)), roomy);

  // A full frame must report kFrameReady and a single field kFieldReady.
  EXPECT_EQ(Grab(1, c.FullFrame ? kFrameReady : kFieldReady),
            c.FullFrame ? kFrameReady : kFieldReady);
  // Bottom-up: the buffer's first row is the lowest picture row that fits.
  for (int row = 0; row < rows; ++row) {
    // Picture row `row` lies rows − 1 − row rows into the buffer. With 191 of 194 rows, picture
    // row 190 is at offset 0, and the bottom 3 picture rows are left out.
    const uint8_t* at = roomy + static_cast<size_t>(rows - 1 - row) * rowBytes;
    const std::vector<uint8_t> want = expected.Row(row);
    // The comparison covers the whole padded row, so the padding bytes must be zero as well.
    ASSERT_TRUE(std::equal(want.begin(), want.end(), at)) << "picture row " << row;
  }
  // Every byte from the asked size up to kRoom must still hold the sentinel.
  EXPECT_TRUE(std::all_of(roomy + size, roomy + kRoom, [](uint8_t b) { return b == 0xA5; }))
      << "nothing past the size asked";
  EXPECT_EQ(boards_->Get_Error(), 0) << errors_.str();
}

// Each case is named by its Name. A field array gives offsets, window size and scaled size in the
// order Row reads them, with its format last; Unused marks a field not grabbed.
INSTANTIATE_TEST_SUITE_P(
    Formats, PictureTest,
    ::testing::Values(
        // The analogue card scales in hardware and has GREY and BGR24 of its own.
        PictureCase{"CardGreyFieldOne",
                    "analog4",
                    3,
                    {0, 0, 720, 288, 720, 288, kGrey8},
                    Unused(kGrey8),
                    0,
                    kPAL_BDGHI,
                    0},
        PictureCase{"CardColourFieldTwoScaled",
                    "analog4",
                    1,
                    Unused(kRgb24),
                    {0, 0, 360, 240, 360, 240, kRgb24},
                    0,
                    kPAL_BDGHI,
                    0},
        PictureCase{"CardColourFullFrame",
                    "analog4",
                    3,
                    {0, 0, 720, 288, 720, 288, kRgb24},
                    {0, 0, 720, 288, 720, 288, kRgb24},
                    1,
                    kPAL_BDGHI,
                    0},
        PictureCase{"CardGreyOddWindow",
                    "analog4",
                    1,
                    {37, 21, 301, 155, 350, 250, kGrey8},
                    Unused(kGrey8),
                    0,
                    kPAL_BDGHI,
                    0},
        PictureCase{"CardColourWindowPastTheImage",
                    "analog4",
                    3,
                    {100, 50, 300, 200, 320, 240, kRgb24},
                    Unused(kRgb24),
                    0,
                    kPAL_BDGHI,
                    0},
        PictureCase{"CardColourNtscField",
                    "analog4",
                    1,
                    {0, 0, 720, 240, 720, 240, kRgb24},
                    Unused(kRgb24),
                    0,
                    kNTSC_M,
                    0},
        PictureCase{"CardGreyThreeRowsShort",
                    "analog4",
                    1,
                    {0, 0, 258, 194, 258, 194, kGrey8},
                    Unused(kGrey8),
                    0,
                    kPAL_BDGHI,
                    3},
        PictureCase{"CardRgb24",
                    "card-rgb24",
                    2,
                    {5, 3, 300, 200, 320, 240, kRgb24},
                    Unused(kRgb24),
                    0,
                    kPAL_BDGHI,
                    0},
        PictureCase{"CardXbgr32",
                    "card-xbgr32",
                    3,
                    {0, 0, 720, 288, 720, 288, kRgb24},
                    {0, 0, 720, 288, 720, 288, kRgb24},
                    1,
                    kPAL_BDGHI,
                    0},
        PictureCase{"CardBgr32ScaledInSoftware",
                    "card-bgr32",
                    1,
                    Unused(kRgb24),
                    {1, 2, 250, 100, 719, 287, kRgb24},
                    0,
                    kPAL_BDGHI,
                    0},
        PictureCase{"CardUyvyColour",
                    "card-uyvy",
                    4,
                    {0, 0, 720, 288, 720, 288, kRgb24},
                    Unused(kRgb24),
                    0,
                    kPAL_BDGHI,
                    0},
        PictureCase{"CardUyvyGreyOddWindow",
                    "card-uyvy",
                    1,
                    {7, 0, 333, 100, 700, 200, kGrey8},
                    Unused(kGrey8),
                    0,
                    kPAL_BDGHI,
                    0},
        // The 4:2:0 formats: in one buffer from the analogue card, and through the
        // multi-planar interface, their planes apart or in one plane.
        PictureCase{"CardNv12ColourFullFrame",
                    "card-nv12",
                    3,
                    {0, 0, 720, 288, 720, 288, kRgb24},
                    {0, 0, 720, 288, 720, 288, kRgb24},
                    1,
                    kPAL_BDGHI,
                    0},
        PictureCase{"CardNv21ColourFieldTwoOddWindow",
                    "card-nv21",
                    1,
                    Unused(kRgb24),
                    {7, 3, 331, 151, 701, 283, kRgb24},
                    0,
                    kPAL_BDGHI,
                    0},
        PictureCase{"CardYuv420GreyField",
                    "card-yuv420",
                    2,
                    {0, 0, 360, 240, 360, 240, kGrey8},
                    Unused(kGrey8),
                    0,
                    kPAL_BDGHI,
                    0},
        PictureCase{"CardYvu420ColourThreeRowsShort",
                    "card-yvu420",
                    1,
                    {0, 0, 352, 288, 352, 288, kRgb24},
                    Unused(kRgb24),
                    0,
                    kPAL_BDGHI,
                    3},
        PictureCase{"Nv12mColourFullFrame",
                    "nv12-mplane",
                    1,
                    {0, 0, 720, 288, 720, 288, kRgb24},
                    {0, 0, 720, 288, 720, 288, kRgb24},
                    1,
                    kPAL_BDGHI,
                    0},
        PictureCase{"Nv12mColourFieldOne",
                    "nv12-mplane",
                    1,
                    {0, 0, 720, 288, 720, 288, kRgb24},
                    Unused(kRgb24),
                    0,
                    kPAL_BDGHI,
                    0},
        PictureCase{"Nv12mGreyFullFrameOddWindow",
                    "nv12-mplane",
                    1,
                    {5, 9, 301, 123, 355, 199, kGrey8},
                    {5, 9, 301, 123, 355, 199, kGrey8},
                    1,
                    kPAL_BDGHI,
                    0},
        PictureCase{"MplaneNv12InOnePlane",
                    "mplane-nv12",
                    1,
                    {0, 0, 640, 240, 640, 240, kRgb24},
                    {0, 0, 640, 240, 640, 240, kRgb24},
                    1,
                    kNTSC_M,
                    0},
        PictureCase{"MplaneNv21mColourField",
                    "mplane-nv21m",
                    1,
                    Unused(kRgb24),
                    {0, 0, 720, 288, 720, 288, kRgb24},
                    0,
                    kPAL_BDGHI,
                    0},
        PictureCase{"MplaneYuv420mColourScaled",
                    "mplane-yuv420m",
                    1,
                    {3, 0, 301, 101, 333, 111, kRgb24},
                    {3, 0, 301, 101, 333, 111, kRgb24},
                    1,
                    kPAL_BDGHI,
                    0},
        PictureCase{"MplaneYvu420mGreyField",
                    "mplane-yvu420m",
                    1,
                    {0, 0, 720, 288, 720, 288, kGrey8},
                    Unused(kGrey8),
                    0,
                    kPAL_BDGHI,
                    0},
        // The USB grabber delivers whole interlaced YUYV frames of full size only.
        PictureCase{"UsbColourFieldOneFromFrames",
                    "usb",
                    1,
                    {0, 0, 720, 288, 720, 288, kRgb24},
                    Unused(kRgb24),
                    0,
                    kPAL_BDGHI,
                    0},
        PictureCase{"UsbGreyFieldTwoScaledInSoftware",
                    "usb",
                    1,
                    Unused(kGrey8),
                    {0, 0, 360, 288, 360, 288, kGrey8},
                    0,
                    kPAL_BDGHI,
                    0},
        PictureCase{"UsbColourFullFrameOddWindow",
                    "usb",
                    2,
                    {3, 1, 333, 201, 700, 500, kRgb24},
                    {3, 1, 333, 201, 700, 500, kRgb24},
                    1,
                    kPAL_BDGHI,
                    0},
        PictureCase{"UsbColourTwoRowsShort",
                    "usb",
                    1,
                    {0, 0, 720, 288, 720, 288, kRgb24},
                    Unused(kRgb24),
                    0,
                    kPAL_BDGHI,
                    2},
        // The webcam has progressive YUYV frames of a few sizes.
        PictureCase{"WebcamColourFieldFromEveryOtherLine",
                    "webcam",
                    1,
                    {0, 0, 320, 240, 320, 240, kRgb24},
                    Unused(kRgb24),
                    0,
                    kPAL_BDGHI,
                    0},
        PictureCase{"WebcamGreyFullFrame",
                    "webcam",
                    1,
                    {0, 0, 640, 240, 640, 240, kGrey8},
                    {0, 0, 640, 240, 640, 240, kGrey8},
                    1,
                    kPAL_BDGHI,
                    0},
        PictureCase{"WebcamColourFullFrame",
                    "webcam",
                    1,
                    {0, 0, 640, 240, 640, 240, kRgb24},
                    {0, 0, 640, 240, 640, 240, kRgb24},
                    1,
                    kPAL_BDGHI,
                    0},
        PictureCase{"WebcamColourScaledWindow",
                    "webcam",
                    1,
                    {11, 7, 200, 100, 360, 288, kRgb24},
                    {11, 7, 200, 100, 360, 288, kRgb24},
                    1,
                    kPAL_BDGHI,
                    0}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
