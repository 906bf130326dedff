// libmorvane-v4l2.so on the kernel's virtual video driver, through the driver's C
// interface as the program binds it: vivid's colour bars come out as the exact bytes of
// the picture buffer, its signal modes as signal status, and an input switch on a
// streaming device (which vivid refuses while buffers exist) goes through and delivers
// no frame from before the switch and its settle time. The library's path comes from
// VIVID_LIBRARY; grabbers 1..4 are vivid's four capture nodes.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "tests/boards/contract/grab_helpers.h"
#include "tests/vivid/device_controls.h"
#include "tests/vivid/video_node.h"
#include "tests/vivid/vivid_library_fixture.h"

namespace {

using board_test::FieldValues;
using board_test::Grab;
using board_test::Picture;
using board_test::SetImage;
using board_test::Unused;
using board_test::Window;
using morvane::kFieldReady;
using morvane::kFrameReady;
using morvane::kGrey8;
using morvane::kPAL_BDGHI;
using morvane::kRgb24;

// vivid's own controls, which have no standard ids.
constexpr uint32_t kStandardSignalMode = 0x00f0f03c;
constexpr int32_t kSignalCurrentStandard = 0;
constexpr int32_t kSignalNone = 1;
constexpr int32_t kSignalNoLock = 2;

// The eight 75 % bars, centred at x = 45 + 90 i of a 720-pixel line, as vivid sends them
// in BGR24 (blue, green, red; grey pictures: GreyBars()): white, yellow, cyan, green,
// magenta, red, blue, black.
constexpr std::array<std::array<int, 3>, 8> kColourBars{{{0xbf, 0xbf, 0xbf},
                                                         {0x00, 0xbf, 0xbf},
                                                         {0xbf, 0xbf, 0x00},
                                                         {0x00, 0xbf, 0x00},
                                                         {0xbf, 0x00, 0xbf},
                                                         {0x00, 0x00, 0xbf},
                                                         {0xbf, 0x00, 0x00},
                                                         {0x00, 0x00, 0x00}}};
// Pixels the scaler and the converter may round differently.

class VividLibraryTest : public VividLibraryFixture {
 protected:
  void TearDown() override {
    if (!Loaded()) return;
    for (int16_t grabber = 1; grabber <= 4; ++grabber) Driver().Stop_Grabber(grabber);
    EXPECT_EQ(Driver().Get_Error(), 0);
  }
};

struct BarsCase {
  const char* Name;
  int16_t PixelFormat;
  bool FullFrame;
  // The window cut out of the 720 x 288 field.
  int16_t PosX, PosY, SizeX, SizeY;
  friend void PrintTo(const BarsCase& c, std::ostream* os) { *os << c.Name; }
};

std::string CaseName(const ::testing::TestParamInfo<BarsCase>& info) {
  return info.param.Name;
}

class VividBarsTest : public VividLibraryTest, public ::testing::WithParamInterface<BarsCase> {};

TEST_P(VividBarsTest, DeliversTheColourBarsVividSends) {
  const BarsCase& c = GetParam();
  constexpr int16_t kGrabber = 1;
  auto node = NodeOf(kGrabber);
  ASSERT_EQ(Driver().Set_Channel(kGrabber, 2), 0);
  ShowBars(*node);
  FieldValues field = Window(c.SizeX, c.SizeY, 720, 288, c.PixelFormat);
  field.PosX = c.PosX;
  field.PosY = c.PosY;
  FieldValues second = c.FullFrame ? field : Unused(c.PixelFormat);
  ASSERT_EQ(SetImage(Driver(), kGrabber, field, second, kPAL_BDGHI, c.FullFrame ? 1 : 0), 0);
  const int bytesPerPixel = c.PixelFormat == kRgb24 ? 3 : 1;
  const int height = c.FullFrame ? 2 * c.SizeY : c.SizeY;
  // The first picture after the bars were switched on may still be settling: take the
  // second.
  Grab(Driver(), kGrabber, c.SizeX, height, bytesPerPixel, c.FullFrame ? kFrameReady : kFieldReady);
  const Picture picture = Grab(Driver(), kGrabber, c.SizeX, height, bytesPerPixel,
                               c.FullFrame ? kFrameReady : kFieldReady);
  ASSERT_EQ(picture.Bytes.size(), static_cast<size_t>(picture.RowBytes()) * height);

  for (int bar = 0; bar < 8; ++bar) {
    const int x = 45 + 90 * bar - c.PosX;
    if (x < 0 || x >= c.SizeX) continue;
    // vivid's first line of a field is not part of the bars.
    for (const int y : {4, height / 2, height - 4}) {
      const auto bgr = picture.Bgr(x, y);
      const std::array<int, 3> expected =
          bytesPerPixel == 1 ? std::array<int, 3>{GreyBars()[bar], GreyBars()[bar], GreyBars()[bar]}
                             : kColourBars[static_cast<size_t>(bar)];
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(bgr[static_cast<size_t>(i)], expected[static_cast<size_t>(i)], BarsTolerance())
            << "bar " << bar << " at (" << x << ", " << y << "), byte " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Vivid, VividBarsTest,
    ::testing::Values(BarsCase{"GreyField", kGrey8, false, 0, 0, 720, 288},
                      BarsCase{"GreyFrame", kGrey8, true, 0, 0, 720, 288},
                      BarsCase{"ColourField", kRgb24, false, 0, 0, 720, 288},
                      BarsCase{"ColourFrame", kRgb24, true, 0, 0, 720, 288},
                      BarsCase{"GreyFieldWindow", kGrey8, false, 90, 40, 362, 101},
                      BarsCase{"ColourFrameWindow", kRgb24, true, 180, 20, 270, 200}),
    CaseName);

struct SignalCase {
  const char* Name;
  int32_t Mode;
  int16_t Status;
  friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.Name; }
};

class VividSignalTest : public VividLibraryTest,
                        public ::testing::WithParamInterface<SignalCase> {};

TEST_P(VividSignalTest, ReportsVividsSignalModeAsSignalStatus) {
  const SignalCase& c = GetParam();
  constexpr int16_t kGrabber = 3;
  auto node = NodeOf(kGrabber);
  for (const int16_t channel : {2, 1}) {
    ASSERT_EQ(Driver().Set_Channel(kGrabber, channel), 0);
    ASSERT_EQ(SetControl(*node, kStandardSignalMode, c.Mode), 0);
    EXPECT_EQ(Driver().Get_Signal_Status(kGrabber), c.Status) << "channel " << channel;
    EXPECT_EQ(SetControl(*node, kStandardSignalMode, kSignalCurrentStandard), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Vivid, VividSignalTest,
                         ::testing::Values(SignalCase{"NoSignal", kSignalNone, 0},
                                           SignalCase{"NoLock", kSignalNoLock, 2},
                                           SignalCase{"Locked", kSignalCurrentStandard, 3}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(VividLibraryTest, SwitchesTheInputOfAStreamingDeviceThatRefusesWhileBuffersExist) {
  constexpr int16_t kGrabber = 2;
  auto node = NodeOf(kGrabber);
  ShowBars(*node);
  ASSERT_EQ(SetImage(Driver(), kGrabber, Window(360, 288, 360, 288, kGrey8), Unused(kGrey8)), 0);
  ASSERT_EQ(Driver().Set_Channel(kGrabber, 1), 0);
  Grab(Driver(), kGrabber, 360, 288, 1);
  // Streaming goes on after Stop_Grabber, so vivid holds the input.
  EXPECT_EQ(node->SelectInput(node->CurrentInput() == 0 ? 1 : 0), EBUSY);

  for (const int16_t channel : {2, 4, 3, 1}) {
    ASSERT_EQ(Driver().Set_Channel(kGrabber, channel), 0) << "channel " << channel;
    EXPECT_EQ(Driver().Get_Error(), 0);
    EXPECT_EQ(node->CurrentInput(), static_cast<unsigned>(channel - 1));
    const Picture picture = Grab(Driver(), kGrabber, 360, 288, 1);
    // The field scaled to half its width: bar i is centred at x = 22.5 + 45 i.
    EXPECT_NEAR(picture.Bgr(22, 100)[0], GreyBars()[0], BarsTolerance()) << "channel " << channel;
    EXPECT_NEAR(picture.Bgr(157, 100)[0], GreyBars()[3], BarsTolerance()) << "channel " << channel;
  }
}

TEST_F(VividLibraryTest, DeliversNoFrameFromBeforeTheSwitchAndItsSettleTime) {
  constexpr int16_t kGrabber = 4;
  auto node = NodeOf(kGrabber);
  const auto white = FindControl(*node, "Test Pattern");
  ASSERT_TRUE(white);
  const auto whiteValue = MenuValue(*node, *white, "100% White");
  ASSERT_TRUE(whiteValue);
  ShowBars(*node);
  ASSERT_EQ(Driver().Set_Channel(kGrabber, 1), 0);
  ASSERT_EQ(SetImage(Driver(), kGrabber, Window(720, 288, 720, 288, kGrey8), Unused(kGrey8)), 0);
  Grab(Driver(), kGrabber, 720, 288, 1);

  for (const int16_t channel : {2, 3}) {
    // Bars until the switch, white after it: any bar in the picture came from before.
    uint8_t* buffer = Driver().GetPictureBufferAddress(kGrabber, 720 * 288);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(Driver().Start_Grabber(kGrabber), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    ASSERT_EQ(SetControl(*node, kTestPattern, static_cast<int32_t>(*whiteValue)), 0);
    const auto switched = std::chrono::steady_clock::now();
    ASSERT_EQ(Driver().Set_Channel(kGrabber, channel), 0);
    uint32_t reg = 0;
    EXPECT_EQ(Driver().Read_Local_DWord(kGrabber, 0, &reg), 0);
    EXPECT_TRUE(reg & 2) << "the ready bit reads busy right after the switch";
    const auto limit = switched + std::chrono::seconds(2);
    while (Driver().Data_Present(kGrabber) != kFieldReady &&
           std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(Driver().Data_Present(kGrabber), kFieldReady);
    for (int bar = 0; bar < 8; ++bar)
      EXPECT_GT(buffer[144 * 720 + 45 + 90 * bar], 0xe0)
          << "bar " << bar << ", channel " << channel;
    Driver().Stop_Grabber(kGrabber);
    ShowBars(*node);
  }
}

}  // namespace
