// The pictures the simulated boards deliver, through the program's run-time binding.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

#include "tests/boards/contract/grab_helpers.h"

namespace {

using namespace board_test;

// SetUp loads the driver and resets the boards before every test body. A fatal failure in SetUp
// skips the body, so the bodies use driver_ without checking it for null.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_ = LoadSimulatedBoards();
    ASSERT_NE(driver_, nullptr);
    ResetBoards(*driver_);
  }

  // Colour bars on board 1 as a 720 x 288 field.
  Picture Bars(int16_t pixelFormat = kRgb24) {
    // The bars are switched on before the image is set. Bars() is used with kRgb24 and kGrey8
    // only: the grab assumes 3 bytes per pixel for kRgb24 and 1 byte for any other format.
    driver_->Set_ColorBars(1, 1);
    SetImage(*driver_, 1, Window(720, 288, 720, 288, pixelFormat), Unused(pixelFormat));
    return Grab(*driver_, 1, 720, 288, pixelFormat == kRgb24 ? 3 : 1);
  }

  // Owned by the fixture and freed after each test, so every test gets its own loaded driver.
  std::unique_ptr<LibraryDriver> driver_;
};

// Pairs a pixel format with its bytes per pixel. Name becomes the instance's test name.
struct LayoutCase {
  const char* Name;
  int16_t PixelFormat;
  int BytesPerPixel;
  // Lets gtest print the case's name in failure messages instead of its raw bytes.
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.Name; }
};

class PictureLayoutTest : public PictureTest, public ::testing::WithParamInterface<LayoutCase> {};

// A 258 x 194 window on an image scaled to 200 x 100: columns 200 on and rows 100 on lie
// beyond the image and are black; colour bars make every image row the same.
TEST_P(PictureLayoutTest, OddWidthRowsArePaddedBottomUpAndBlackBeyondTheImage) {
  const LayoutCase& c = GetParam();
  driver_->Set_ColorBars(1, 1);
  ASSERT_EQ(SetImage(*driver_, 1, {0, 0, 258, 194, 200, 100, c.PixelFormat}, Unused(c.PixelFormat)),
            0);
  ASSERT_EQ(driver_->Get_Error(), 0);
  const Picture picture = Grab(*driver_, 1, 258, 194, c.BytesPerPixel);
  const int rowBytes = picture.RowBytes();
  // Rows are padded to a multiple of four bytes. In colour, 258 × 3 = 774 rounds up to 776; in
  // grey, 258 rounds up to 260.
  ASSERT_EQ(rowBytes, c.BytesPerPixel == 3 ? 776 : 260);

  // One row of zeros, used to check black rows, black columns and padding.
  const std::vector<uint8_t> zeros(static_cast<size_t>(rowBytes), 0);
  // TopRow counts rows from the picture's top. Rows 100 to 193 lie below the 100-row image, so
  // they must be zero across their whole width, padding included.
  for (int y = 0; y < 194; ++y) {
    const uint8_t* row = picture.TopRow(y);
    if (y >= 100) {
      EXPECT_TRUE(std::equal(row, row + rowBytes, zeros.begin())) << "row " << y;
      continue;
    }
    // Vertical bars make every image row equal to the top row.
    EXPECT_TRUE(std::equal(row, row + rowBytes, picture.TopRow(0))) << "row " << y;
    // From byte 200 × bpp (600 in colour) to the row's end, the bytes must be zero. This covers
    // the columns past the image and the padding bytes 774 and 775.
    EXPECT_TRUE(std::equal(row + 200 * c.BytesPerPixel, row + rowBytes, zeros.begin()))
        << "row " << y << " past column 200";
  }
  // The first bar is white, the last black: a top-down or mirrored layout fails here.
  EXPECT_GT(picture.Bgr(0, 0)[0], 150);
  // Column 199, the image's last, must fall in the black bar.
  EXPECT_EQ(picture.Bgr(199, 0), (std::array<int, 3>{0, 0, 0}));
  // The buffer's first row is the picture's bottom row, which is black.
  EXPECT_TRUE(std::equal(picture.Bytes.begin(), picture.Bytes.begin() + rowBytes, zeros.begin()));
  // The buffer's last row is the picture's top row. It holds bars, so it cannot be all zero.
  EXPECT_FALSE(std::equal(picture.Bytes.end() - rowBytes, picture.Bytes.end(), zeros.begin()));
}

// The lambda names each instance by its case, giving for example
// Formats/PictureLayoutTest.…/Grey8.
INSTANTIATE_TEST_SUITE_P(Formats, PictureLayoutTest,
                         ::testing::Values(LayoutCase{"Grey8", kGrey8, 1},
                                           LayoutCase{"Rgb24", kRgb24, 3}),
                         [](const auto& info) { return std::string(info.param.Name); });

// F1 and F2 are the two fields' settings, and FullFrame is passed on to SetImage. Size is the
// buffer size under test. SomethingFits says whether any part of the picture is expected to land
// inside Size.
struct BufferCase {
  const char* Name;
  FieldValues F1;
  FieldValues F2;
  int16_t FullFrame;
  int32_t Size;
  bool SomethingFits;
  friend void PrintTo(const BufferCase& c, std::ostream* os) { *os << c.Name; }
};

class BufferLimitTest : public PictureTest, public ::testing::WithParamInterface<BufferCase> {};

// The buffer is first asked for with room to spare and filled with a mark, then asked for
// again at the size under test: everything past that size must keep the mark.
TEST_P(BufferLimitTest, NeverWritesPastTheSizeAskedFor) {
  const BufferCase& c = GetParam();
  // A full 720 × 576 colour frame is 1,244,160 bytes. With 4096 bytes added, kRoom is 1,248,256,
  // larger than every Size in the cases.
  constexpr int32_t kRoom = 720 * 576 * 3 + 4096;
  uint8_t* roomy = driver_->GetPictureBufferAddress(1, kRoom);
  ASSERT_NE(roomy, nullptr);
  std::fill(roomy, roomy + kRoom, uint8_t{0xA5});
  uint8_t* buffer = driver_->GetPictureBufferAddress(1, c.Size);
  // A smaller request hands back the same address. The mark therefore still sits past c.Size.
  ASSERT_EQ(buffer, roomy);
  SetImage(*driver_, 1, c.F1, c.F2, kPAL_BDGHI, c.FullFrame);
  ASSERT_EQ(driver_->Get_Error(), 0);

  // The 45 ms wait is longer than one 40 ms PAL frame. It gives the running grabber time to
  // deliver before Data_Present polls it and the grabber stops.
  driver_->Start_Grabber(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(45));
  driver_->Data_Present(1);
  driver_->Stop_Grabber(1);

  // Every byte from c.Size up to kRoom must still hold the 0xA5 mark.
  EXPECT_TRUE(std::all_of(buffer + c.Size, buffer + kRoom, [](uint8_t b) { return b == 0xA5; }));
  // When nothing fits, buffer[0] may rightly keep the mark, so it is checked only when something
  // fits.
  if (c.SomethingFits) {
    EXPECT_NE(buffer[0], 0xA5) << "the picture was written";
  }
}

const FieldValues kFullHalf = Window(720, 288, 720, 288, kRgb24);

// Each case is sized just under what a careless copy would write. UnpaddedGrey gives 258 × 194 =
// 50,052 bytes, while padded rows need 260 × 194 = 50,440. UnpaddedColour gives 150,156 bytes
// against 776 × 194 = 150,544. FullFrameOneLineShort gives 720 × 575 × 3 = 1,242,000 bytes, one
// 2160-byte line short of 576 lines. The window case lies at offset 500, 400 and gets 1000 bytes.
// LessThanOneRow gets 100 bytes, under one 2160-byte row.
INSTANTIATE_TEST_SUITE_P(
    Geometries, BufferLimitTest,
    ::testing::Values(
        // Unpadded rows, as a buffer of width x height bytes would be.
        BufferCase{"UnpaddedGrey", Window(258, 194, 258, 194, kGrey8), Unused(kGrey8), 0, 258 * 194,
                   true},
        BufferCase{"UnpaddedColour", Window(258, 194, 258, 194, kRgb24), Unused(kRgb24), 0,
                   258 * 194 * 3, true},
        // A full frame of 575 lines: each field rounds up to 288, one line too many.
        BufferCase{"FullFrameOneLineShort", Window(720, 288, 720, 288, kRgb24), kFullHalf, 1,
                   720 * 575 * 3, true},
        BufferCase{"WindowFarPastTheImage",
                   {500, 400, 720, 576, 720, 576, kRgb24},
                   Unused(kRgb24),
                   0,
                   1000,
                   false},
        BufferCase{"LessThanOneRow", Window(720, 288, 720, 288, kRgb24), Unused(kRgb24), 0, 100,
                   false}),
    [](const auto& info) { return std::string(info.param.Name); });

// The first 64-byte block is written only after the larger buffer was handed out, so it must still
// be memory the program may write.
TEST_F(PictureTest, AnEarlierBufferStaysUsableWhenALargerOneIsHandedOut) {
  uint8_t* small = driver_->GetPictureBufferAddress(2, 64);
  uint8_t* large = driver_->GetPictureBufferAddress(2, 720 * 576 * 3 + 8192);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_NE(small, large);
  std::fill(small, small + 64, uint8_t{1});
  // A later small request returns the larger buffer rather than the first block.
  EXPECT_EQ(driver_->GetPictureBufferAddress(2, 64), large) << "a smaller size reuses the buffer";
}

TEST_F(PictureTest, ColourBarsAreTheEightStandardBarsLeftToRight) {
  const Picture picture = Bars(kRgb24);
  // White, yellow, cyan, green, magenta, red, blue, black at 75 %: which of red, green
  // and blue are on.
  constexpr std::array<std::array<bool, 3>, 8> kOnRgb{{{true, true, true},
                                                       {true, true, false},
                                                       {false, true, true},
                                                       {false, true, false},
                                                       {true, false, true},
                                                       {true, false, false},
                                                       {false, false, true},
                                                       {false, false, false}}};
  for (int bar = 0; bar < 8; ++bar) {
    // Each 90-column bar is sampled at offsets 2 and 45 (x grows by 43; offset 88 stops the loop),
    // away from the bar edges. For bar 3 these are columns 272 and 315.
    for (int x = bar * 90 + 2; x < bar * 90 + 88; x += 43) {
      // Bgr yields blue, green, red. The next line reorders them to RGB so they can index kOnRgb.
      const auto [b, g, r] = picture.Bgr(x, 144);
      const std::array<int, 3> rgb{r, g, b};
      // 75 % of 255 is 191.25, so a channel that is on must read 191 ± 6, and a channel that is
      // off must read 0 ± 6.
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(rgb[static_cast<size_t>(k)],
                    kOnRgb[static_cast<size_t>(bar)][static_cast<size_t>(k)] ? 191 : 0, 6)
            << "bar " << bar << " column " << x << " channel "
            << "RGB"[k];
      // Rows 0 and 287 are the top and bottom of the 288-row field.
      EXPECT_EQ(picture.Bgr(x, 0), picture.Bgr(x, 287)) << "bars are vertical";
    }
  }
}

TEST_F(PictureTest, SwitchingColourBarsOffBringsTheSceneBack) {
  const Picture bars = Bars(kRgb24);
  driver_->Set_ColorBars(1, 0);
  driver_->Set_Channel(1, 1);
  const Picture scene = Grab(*driver_, 1, 720, 288, 3);
  // Only inequality is checked, so any change of content after bars are switched off passes.
  EXPECT_NE(scene.Bytes, bars.Bytes);
}

// Fraction of neighbouring pixel pairs along rows whose levels differ by more than 24:
// high for snow, low for a scene.
double RoughNeighbours(const Picture& picture) {
  int rough = 0, pairs = 0;
  for (int y = 0; y < picture.Height; y += 3)
    for (int x = 1; x < picture.Width; ++x, ++pairs)
      rough += std::abs(picture.Bgr(x, y)[1] - picture.Bgr(x - 1, y)[1]) > 24;
  return static_cast<double>(rough) / pairs;
}

// Fraction of pixels whose blue, green and red are not all alike.
double Colourful(const Picture& picture) {
  int colourful = 0;
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x) {
      const auto [b, g, r] = picture.Bgr(x, y);
      // A pixel counts as colourful when its largest and smallest channels differ by more than 20.
      colourful += std::max({b, g, r}) - std::min({b, g, r}) > 20;
    }
  return static_cast<double>(colourful) / (picture.Width * picture.Height);
}

// Signal says whether this board's channel carries a signal, which chooses the expectation.
struct InputCase {
  const char* Name;
  int16_t Grabber;
  int16_t Channel;
  bool Signal;
  friend void PrintTo(const InputCase& c, std::ostream* os) { *os << c.Name; }
};

class InputPictureTest : public PictureTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputPictureTest, ASignalShowsAColourfulMovingSceneNoSignalShowsSnow) {
  const InputCase& c = GetParam();
  SetImage(*driver_, c.Grabber, Window(360, 288, 360, 288, kRgb24), Unused(kRgb24));
  driver_->Set_Channel(c.Grabber, c.Channel);
  const Picture first = Grab(*driver_, c.Grabber, 360, 288, 3);
  // A 40 ms pause, one PAL frame period, makes the second grab a later frame.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  const Picture second = Grab(*driver_, c.Grabber, 360, 288, 3);

  // The pictures must change whether or not there is a signal: a moving scene in one case, snow in
  // the other.
  EXPECT_NE(first.Bytes, second.Bytes) << "two frames differ";
  if (c.Signal) {
    EXPECT_GT(Colourful(first), 0.5);
    EXPECT_LT(RoughNeighbours(first), 0.1);
  } else {
    // Exactly 0: every snow pixel has blue, green and red within 20 of each other.
    EXPECT_EQ(Colourful(first), 0.0) << "snow is grey";
    EXPECT_GT(RoughNeighbours(first), 0.5);
  }
}

// These match the default signals checked in SimConfigTest: board 1 channels 1 and 3, board 2
// channels 2 and 5. Board 1 channel 2 has no signal.
INSTANTIATE_TEST_SUITE_P(Inputs, InputPictureTest,
                         ::testing::Values(InputCase{"Board1Channel1", 1, 1, true},
                                           InputCase{"Board2Channel5", 2, 5, true},
                                           InputCase{"Board1Channel2", 1, 2, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PictureTest, EachBoardAndChannelHasItsOwnScene) {
  const FieldValues field = Window(720, 288, 720, 288, kGrey8);
  SetImage(*driver_, 1, field, Unused(kGrey8));
  SetImage(*driver_, 2, field, Unused(kGrey8));
  driver_->Set_Channel(1, 1);
  const Picture board1Channel1 = Grab(*driver_, 1, 720, 288, 1);
  driver_->Set_Channel(1, 3);
  const Picture board1Channel3 = Grab(*driver_, 1, 720, 288, 1);
  driver_->Set_Channel(2, 2);
  const Picture board2Channel2 = Grab(*driver_, 2, 720, 288, 1);
  // Compare the upper part, where the titles stand and nothing moves.
  auto title = [](const Picture& p) {
    // The buffer is stored bottom-up, so its last 100 rows of 720 bytes are the picture's top 100
    // rows. Grey rows of 720 bytes need no padding, so the byte count is exact.
    return std::vector<uint8_t>(p.Bytes.end() - 720 * 100, p.Bytes.end());
  };
  EXPECT_NE(title(board1Channel1), title(board1Channel3));
  EXPECT_NE(title(board1Channel1), title(board2Channel2));
}

TEST_F(PictureTest, FieldTwoAndFullFrameDeliverTheRequestedSizeAndFormat) {
  driver_->Set_ColorBars(1, 1);
  // Only field two is set; field one gets Unused.
  SetImage(*driver_, 1, Unused(kRgb24), Window(360, 240, 360, 240, kRgb24));
  const Picture field2 = Grab(*driver_, 1, 360, 240, 3);
  // With 45-column bars, column 40 lies in the white bar, where blue is about 191.
  EXPECT_NEAR(field2.Bgr(40, 120)[0], 191, 6);
  // Pixel 359, 239 is the last one and lies in the black bar, which must be exactly 0.
  EXPECT_NEAR(field2.Bgr(359, 239)[0], 0, 0);

  const FieldValues half = Window(360, 240, 360, 240, kRgb24);
  SetImage(*driver_, 1, half, half, kPAL_BDGHI, 1);
  // With full frame on, two 240-row fields give 360 × 480, and the grab waits for kFrameReady.
  const Picture frame = Grab(*driver_, 1, 360, 480, 3, kFrameReady);
  // Rows 0 and 1 come from different fields, and rows 238 and 479 lie inside and at the bottom of
  // the frame. All must equal field two's row 0.
  for (int y : {0, 1, 238, 479}) EXPECT_EQ(frame.Bgr(50, y), field2.Bgr(50, 0)) << "row " << y;
}

// Adjust changes one setting on the driver. Expect compares the bars grabbed before and after that
// change.
struct AdjustmentCase {
  const char* Name;
  int16_t PixelFormat;
  std::function<void(GrabberDriver&)> Adjust;
  // Checks the adjusted bars against the bars at the start settings.
  std::function<void(const Picture& before, const Picture& after)> Expect;
  friend void PrintTo(const AdjustmentCase& c, std::ostream* os) { *os << c.Name; }
};

class AdjustmentTest : public PictureTest, public ::testing::WithParamInterface<AdjustmentCase> {};

// Bars() sets the image and the bars again each time, so before and after differ only by the
// adjustment.
TEST_P(AdjustmentTest, ActsVisiblyOnThePicture) {
  const Picture before = Bars(GetParam().PixelFormat);
  GetParam().Adjust(*driver_);
  const Picture after = Bars(GetParam().PixelFormat);
  GetParam().Expect(before, after);
}

// Gives the spread between the largest and smallest channel at row 10. It is 0 for grey.
int Spread(const Picture& p, int x) {
  const auto [b, g, r] = p.Bgr(x, 10);
  return std::max({b, g, r}) - std::min({b, g, r});
}

// These are the centres of 90-column bars: bar 0 (white) at 45, bar 1 (yellow) at 135, bar 5 (red)
// at 5 × 90 + 45 = 495, and bar 7 (black) at 675.
constexpr int kWhite = 45, kYellow = 135, kRed = 495, kBlack = 675;

INSTANTIATE_TEST_SUITE_P(
    Settings, AdjustmentTest,
    ::testing::Values(
        AdjustmentCase{"BrighterRaisesTheMeanLuma", kGrey8,
                       [](auto& d) { d.Set_Brightness(1, 60); },
                       [](const Picture& before, const Picture& after) {
                         // A brightness of +60 must lift the mean level by more than 30.
                         EXPECT_GT(after.MeanLevel(), before.MeanLevel() + 30);
                       }},
        AdjustmentCase{"DarkerLowersTheMeanLuma", kGrey8, [](auto& d) { d.Set_Brightness(1, -60); },
                       [](const Picture& before, const Picture& after) {
                         EXPECT_LT(after.MeanLevel(), before.MeanLevel() - 30);
                       }},
        AdjustmentCase{"LessContrastBringsWhiteAndBlackCloser", kRgb24,
                       [](auto& d) { d.Set_Contrast(1, 108); },
                       [](const Picture& before, const Picture& after) {
                         // This is the green gap between the white and black bars.
                         const int wide = before.Bgr(kWhite, 0)[1] - before.Bgr(kBlack, 0)[1];
                         const int narrow = after.Bgr(kWhite, 0)[1] - after.Bgr(kBlack, 0)[1];
                         // Integer arithmetic: if wide is 191, narrow must stay below 382 / 3 =
                         // 127.
                         EXPECT_LT(narrow, wide * 2 / 3);
                       }},
        AdjustmentCase{"NoSaturationLeavesGrey", kRgb24, [](auto& d) { d.Set_Saturation(1, 0, 0); },
                       [](const Picture& before, const Picture& after) {
                         // This guards the check below: before the change, yellow's red and green
                         // near 191 against blue near 0 give a spread over 150.
                         EXPECT_GT(Spread(before, kYellow), 150);
                         // One sample every 30 columns, 24 in all, must be grey within 2.
                         for (int x = 0; x < 720; x += 30) EXPECT_LE(Spread(after, x), 2) << x;
                       }},
        AdjustmentCase{"MoreSaturationStrengthensColour", kRgb24,
                       [](auto& d) { d.Set_Saturation(1, 400, 340); },
                       [](const Picture& before, const Picture& after) {
                         // Raised saturation must widen the red bar's spread by more than 30.
                         EXPECT_GT(Spread(after, kRed), Spread(before, kRed) + 30);
                       }},
        AdjustmentCase{
            "HueTurnsColoursAndLeavesGreyAlone", kRgb24, [](auto& d) { d.Set_Hue(1, 127); },
            [](const Picture& before, const Picture& after) {
              // Hue must leave the white bar unchanged, since it holds no colour.
              EXPECT_EQ(after.Bgr(kWhite, 0), before.Bgr(kWhite, 0));
              const auto b = before.Bgr(kRed, 0), a = after.Bgr(kRed, 0);
              // The red bar's three channels must move by more than 100 in total.
              EXPECT_GT(std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]), 100);
            }},
        AdjustmentCase{
            "LumaLowPassSoftensTheEdgesBetweenBars", kRgb24, [](auto& d) { d.Set_LDec(1, 1, 0); },
            [](const Picture& before, const Picture& after) {
              // Between blue (x 540..629) and black the level steps at once
              // without the filter and in stages with it.
              auto steps = [](const Picture& p) {
                int n = 0;
                // This counts changes over the 8 neighbour pairs from 626/627 to 633/634. Without
                // the filter, the only change is between 629 and 630.
                for (int x = 626; x < 634; ++x) n += p.Bgr(x, 0) != p.Bgr(x + 1, 0);
                return n;
              };
              EXPECT_EQ(steps(before), 1);
              EXPECT_GE(steps(after), 3);
              // Column 45 is far from any edge, so the filter must leave it unchanged.
              EXPECT_EQ(after.Bgr(kWhite, 0), before.Bgr(kWhite, 0)) << "flat areas stay";
            }}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
