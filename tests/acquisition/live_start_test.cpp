#include "acquisition/live_start.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "acquisition/multi_options_model.h"
#include "core/menu_rules.h"
#include "core/program_state.h"
#include "tests/acquisition/live_start_fakes.h"
#include "tests/support/fake_platform.h"
#include "tests/support/menu_flags.h"
#include "tests/support/recording_driver.h"

namespace {

class LiveStartTest : public testing::Test {
 protected:
  // Field 2 copies field 1, so the expected Set_Image call repeats the same seven values twice; a
  // full frame of 640 x 480 grey pixels gives the 307200-byte buffer most expectations use.
  LiveStartTest() {
    state_.Settings.Field1 = {10, 20, 640, 240, 640, 240, kGrey8};
    state_.Settings.Field2 = state_.Settings.Field1;
    state_.Settings.ColorSystem = kPAL_BDGHI;
    state_.Settings.FullFrame = 1;
    state_.Settings.ImageWidth = 640;
    state_.Settings.ImageHeight = 480;
  }

  // Leaves a grabber's panel as a scan that found these channels does.
  void Found(int16_t grabber, const std::string& channel1, const std::string& channel2 = "") {
    // Ticks and enables the grabber's box and fills its channel boxes; an empty second channel
    // selects one window, any other text selects two.
    MultiOptionsModel::Panel& panel = dialog_.PanelOf(grabber);
    panel.chkGrabber.SetEnabled(true);
    panel.chkGrabber.SetValue(1);
    panel.comboChannel1.SetText(channel1);
    if (channel2.empty()) {
      panel.optWindow1.Select();
    } else {
      panel.comboChannel2.SetText(channel2);
      panel.optWindow2.Select();
    }
  }

  // Ignores whether the start succeeded; the close callback only logs, so a test sees whether and
  // when the dialog would close.
  void PressOK() {
    start_.Run(dialog_, [this] { log_.Add("CloseDialog()"); });
  }

  // Expected driver calls for one grabber's image and colour system, each followed by Get_Error,
  // as LiveStart reads the driver's error after every setting call.
  static Calls SetUp(int grabber) {
    const std::string g = std::to_string(grabber);
    return {"Set_Image(" + g +
                ", 10, 20, 640, 240, 640, 240, 6, 10, 20, 640, 240, 640, 240, 6, 1, 1, 1)",
            "Get_Error()", "Set_Color_System(" + g + ", 1)", "Get_Error()"};
  }

  CallLog log_;
  RecordingDriver driver_{log_};
  FakePlatform platform_{log_};
  ProgramState state_;
  MenuRules rules_{state_, [this] { log_.Add("MenuFlagsChanged()"); }};
  FakeLiveWindowFactory windows_{log_};
  MultiOptionsModel dialog_{driver_, platform_};
  std::optional<LiveSelection> handedToLoop_;
  MenuFlags flagsWhenLoopStarted_;
  LiveStart start_{state_, driver_, platform_, windows_, rules_, [this](const LiveSelection& s) {
                     log_.Add("RunLiveLoop()");
                     handedToLoop_ = s;
                     flagsWhenLoopStarted_ = rules_.Flags();
                   }};
};

Calls Joined(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// One chosen window per grabber: grabber 4 is initialized, given its buffer and window and set up
// completely before grabber 2 begins, and only then does the dialog close, the flags change and
// the loop run.
TEST_F(LiveStartTest, GrabberFourIsSetUpBeforeGrabberTwoThenTheDialogClosesAndTheLoopRuns) {
  Found(4, "3");
  Found(2, "1");
  PressOK();

  EXPECT_EQ(log_.Entries(), Joined({{"Initialize(4)", "GetPictureBufferAddress(4, 307200)",
                                     "OpenLiveWindow(Grabber 4, channel 3, 640x480)"},
                                    SetUp(4),
                                    {"Initialize(2)", "GetPictureBufferAddress(2, 307200)",
                                     "OpenLiveWindow(Grabber 2, channel 1, 640x480)"},
                                    SetUp(2),
                                    {"CloseDialog()", "MenuFlagsChanged()", "RunLiveLoop()"}}));

  // The selection holds one board per grabber number; the checks below follow grabber 4's window
  // and buffer pointers back to the fakes, and grabbers left unchosen carry no window.
  ASSERT_TRUE(handedToLoop_);
  const LiveBoard& four = handedToLoop_->ForGrabber(4);
  EXPECT_EQ(four.WindowCount, 1);
  EXPECT_EQ(four.Channel1, 3);
  EXPECT_EQ(four.Channel2, 0);
  EXPECT_EQ(four.PictureBuffer, driver_.Buffers[4].data());
  EXPECT_EQ(four.LiveWindow1, windows_.Opened[0]);
  EXPECT_EQ(four.LiveWindow2, nullptr);
  EXPECT_EQ(handedToLoop_->ForGrabber(2).LiveWindow1, windows_.Opened[1]);
  EXPECT_EQ(handedToLoop_->ForGrabber(3).WindowCount, 0);
  EXPECT_EQ(handedToLoop_->ForGrabber(1).WindowCount, 0);
  // The file commands are already enabled when the loop starts, not after it returns.
  EXPECT_TRUE(flagsWhenLoopStarted_.FileCloseEnabled && flagsWhenLoopStarted_.FileSaveEnabled &&
              flagsWhenLoopStarted_.FileSaveasEnabled);
}

// Value and Enabled set grabber 3's box; Chosen says whether grabber 3 should then be started.
struct ChoiceCase {
  int Value;
  bool Enabled;
  bool Chosen;
  friend void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << "value " << c.Value << (c.Enabled ? ", enabled" : ", disabled");
  }
};

class ChoiceTest : public LiveStartTest, public testing::WithParamInterface<ChoiceCase> {};

// Grabber 1 is always chosen, so the start goes through in every case and one opened window is
// grabber 1's; a second one can only be grabber 3's.
TEST_P(ChoiceTest, AGrabberTakesPartOnlyWhenItsBoxIsCheckedAndEnabled) {
  Found(1, "4");
  Found(3, "2");
  dialog_.PanelOf(3).chkGrabber.SetValue(GetParam().Value);
  dialog_.PanelOf(3).chkGrabber.SetEnabled(GetParam().Enabled);
  PressOK();

  EXPECT_EQ(log_.Count("Initialize(3)"), GetParam().Chosen ? 1 : 0);
  EXPECT_EQ(windows_.Opened.size(), GetParam().Chosen ? 2u : 1u);
  ASSERT_TRUE(handedToLoop_);
  EXPECT_EQ(handedToLoop_->ForGrabber(3).WindowCount, GetParam().Chosen ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Boxes, ChoiceTest,
                         testing::Values(ChoiceCase{1, true, true}, ChoiceCase{1, false, false},
                                         ChoiceCase{0, true, false}, ChoiceCase{0, false, false}));

// Leave puts the panels in a state where no grabber counts as chosen; doing nothing leaves the
// fixture's dialog as it was built.
struct NothingChosenCase {
  const char* Name;
  std::function<void(MultiOptionsModel&)> Leave;
  friend void PrintTo(const NothingChosenCase& c, std::ostream* os) { *os << c.Name; }
};

class NothingChosenTest : public LiveStartTest,
                          public testing::WithParamInterface<NothingChosenCase> {};

// A display without windows would have nothing the operator could close to stop it.
TEST_P(NothingChosenTest, TellsTheOperatorAndLeavesTheDialogOpenWithNothingStarted) {
  // Run reports failure, and the single logged entry is the message: no driver call, no window, no
  // dialog close and no flag change.
  GetParam().Leave(dialog_);
  EXPECT_FALSE(start_.Run(dialog_, [this] { log_.Add("CloseDialog()"); }));
  EXPECT_EQ(log_.Entries(), (Calls{"Message(no grabber chosen! | Error Multi Options)"}));
  EXPECT_FALSE(handedToLoop_);
  EXPECT_EQ(rules_.Flags(), Flags(false, false)) << "the file commands stay disabled";
}

INSTANTIATE_TEST_SUITE_P(
    Panels, NothingChosenTest,
    testing::Values(NothingChosenCase{"NoneInstalled", [](MultiOptionsModel&) {}},
                    NothingChosenCase{"EveryBoxUnticked",
                                      [](MultiOptionsModel& d) {
                                        for (int16_t g = 1; g <= 4; ++g) {
                                          d.PanelOf(g).chkGrabber.SetEnabled(true);
                                          d.PanelOf(g).chkGrabber.SetValue(0);
                                        }
                                      }},
                    // Checked but greyed, as a scan that found no signal leaves them.
                    NothingChosenCase{"NoSignalAnywhere",
                                      [](MultiOptionsModel& d) {
                                        for (int16_t g = 1; g <= 4; ++g) {
                                          d.PanelOf(g).chkGrabber.SetValue(1);
                                          d.PanelOf(g).chkGrabber.SetEnabled(false);
                                        }
                                      }}),
    [](const auto& info) { return std::string(info.param.Name); });

// The windows of the first start may still be open: the next starts' captions differ.
// A start with nothing chosen opens no window and takes no number.
TEST_F(LiveStartTest, LaterStartsNumberTheirWindowsCaptions) {
  // Four starts on grabber 3 with two windows: the second has the box unticked and opens nothing,
  // so the third start's captions get " (2)" and the fourth's " (3)"; both windows of a start
  // share the number.
  Found(3, "2", "5");
  PressOK();
  dialog_.PanelOf(3).chkGrabber.SetValue(0);
  PressOK();
  dialog_.PanelOf(3).chkGrabber.SetValue(1);
  PressOK();
  PressOK();
  EXPECT_EQ(log_.Only({"OpenLiveWindow"}),
            (Calls{"OpenLiveWindow(Grabber 3, channel 2, 640x480)",
                   "OpenLiveWindow(Grabber 3, channel 5, 640x480)",
                   "OpenLiveWindow(Grabber 3, channel 2 (2), 640x480)",
                   "OpenLiveWindow(Grabber 3, channel 5 (2), 640x480)",
                   "OpenLiveWindow(Grabber 3, channel 2 (3), 640x480)",
                   "OpenLiveWindow(Grabber 3, channel 5 (3), 640x480)"}));
}

TEST_F(LiveStartTest, TwoWindowsOnChannelsTwoAndFiveShareTheGrabbersOneBuffer) {
  Found(3, "2", "5");
  PressOK();

  EXPECT_EQ(
      log_.Only({"GetPictureBufferAddress", "OpenLiveWindow"}),
      (Calls{"GetPictureBufferAddress(3, 307200)", "OpenLiveWindow(Grabber 3, channel 2, 640x480)",
             "OpenLiveWindow(Grabber 3, channel 5, 640x480)"}));
  const LiveBoard& three = handedToLoop_->ForGrabber(3);
  EXPECT_EQ(three.WindowCount, 2);
  EXPECT_EQ(three.Channel1, 2);
  EXPECT_EQ(three.Channel2, 5);
  EXPECT_EQ(three.PictureBuffer, driver_.Buffers[3].data());
  EXPECT_EQ(three.LiveWindow1, windows_.Opened[0]);
  EXPECT_EQ(three.LiveWindow2, windows_.Opened[1]);
  for (const auto& [window, channel] :
       {std::pair{windows_.Opened[0], 2}, {windows_.Opened[1], 5}}) {
    EXPECT_EQ(window->Source.Grabber, 3) << "each window knows the board it shows";
    EXPECT_EQ(window->Source.Channel, channel) << "and its input";
  }
}

// Each window of a full frame gets a deinterlacer of its own (a motion adaptive one keeps
// its window's previous frame), with the method the settings held at the start; the
// field modes and "Off" show the frame as grabbed.
TEST_F(LiveStartTest, EachFullFrameWindowGetsItsOwnDeinterlacerUnlessItIsOff) {
  // FullFrame 0 is a field mode: no deinterlacer whatever the method.
  const struct {
    int16_t FullFrame;
    DeinterlaceMethod Method;
    bool Deinterlaced;
  } cases[] = {{1, DeinterlaceMethod::MotionAdaptive, true},
               {1, DeinterlaceMethod::LineDoubling, true},
               {1, DeinterlaceMethod::Off, false},
               {0, DeinterlaceMethod::MotionAdaptive, false}};
  Found(3, "2", "5");
  // Each pass is a new start on the same fixture, with the settings changed just before OK is
  // pressed.
  for (const auto& c : cases) {
    state_.Settings.FullFrame = c.FullFrame;
    state_.Settings.Deinterlace = c.Method;
    PressOK();
    const LiveBoard& three = handedToLoop_->ForGrabber(3);
    SCOPED_TRACE(static_cast<int>(c.Method));
    if (!c.Deinterlaced) {
      EXPECT_EQ(three.Deinterlacer1, nullptr);
      EXPECT_EQ(three.Deinterlacer2, nullptr);
      continue;
    }
    ASSERT_NE(three.Deinterlacer1, nullptr);
    ASSERT_NE(three.Deinterlacer2, nullptr);
    // Distinct objects per window, as a motion adaptive one holds its own window's previous frame;
    // only the first window's method is checked.
    EXPECT_NE(three.Deinterlacer1, three.Deinterlacer2);
    EXPECT_EQ(three.Deinterlacer1->Method(), c.Method);
  }
}

// A full frame's windows take the field order the driver reports once their image is set
// (a driver without the report weaves the top field first); a field mode has none. It
// stays with the windows when the settings change during the live display.
TEST_F(LiveStartTest, EachWindowKeepsTheFieldOrderOfItsBoardAsStarted) {
  // Reported is what the driver gives for grabber 3; nullopt leaves it without a report, which
  // must still give top field first.
  const struct {
    int16_t FullFrame;
    std::optional<int16_t> Reported;
    FieldOrder Expected;
  } cases[] = {{1, std::nullopt, FieldOrder::TopFirst},
               {1, morvane::kTopFieldFirst, FieldOrder::TopFirst},
               {1, morvane::kBottomFieldFirst, FieldOrder::BottomFirst},
               {1, morvane::kFieldsProgressive, FieldOrder::Progressive},
               {0, morvane::kBottomFieldFirst, FieldOrder::Progressive}};
  Found(3, "2", "5");
  Found(1, "4");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.FullFrame << " " << c.Reported.value_or(-1));
    // Clearing the reports makes the nullopt case real; grabber 1 always reports top field first
    // as a control.
    driver_.FieldOrders.clear();
    if (c.Reported) driver_.FieldOrders[3] = *c.Reported;
    driver_.FieldOrders[1] = morvane::kTopFieldFirst;
    state_.Settings.FullFrame = c.FullFrame;
    // Emptied per pass so indexes 0 and 1 are grabber 3's windows and 2 is grabber 1's, which also
    // checks that grabber 3 is opened first.
    windows_.Opened.clear();
    PressOK();
    // Flipping the mode after the start must not change the windows' field order.
    state_.Settings.FullFrame = 1 - c.FullFrame;
    ASSERT_EQ(windows_.Opened.size(), 3U);
    EXPECT_EQ(windows_.Opened[0]->Fields, c.Expected) << "grabber 3, window 1";
    EXPECT_EQ(windows_.Opened[1]->Fields, c.Expected) << "grabber 3, window 2";
    EXPECT_EQ(windows_.Opened[2]->Fields,
              c.FullFrame ? FieldOrder::TopFirst : FieldOrder::Progressive)
        << "grabber 1, its own board's";
  }
}

TEST_F(LiveStartTest, ADisabledSecondWindowOptionStillGivesTwoWindows) {
  // An extended scan after a one-channel scan leaves window "2" selected but disabled.
  Found(1, "1", "5");
  dialog_.PanelOf(1).optWindow2.SetEnabled(false);
  dialog_.PanelOf(1).comboChannel2.SetEnabled(false);
  // The window count follows the selected option, not whether it is enabled; the disabled second
  // channel box does not drop the window either.
  PressOK();
  EXPECT_EQ(handedToLoop_->ForGrabber(1).WindowCount, 2);
  EXPECT_EQ(log_.Count("OpenLiveWindow"), 2);
}

TEST_F(LiveStartTest, ADriverErrorWhileSettingUpEndsTheProgramWithTheWindowsOpen) {
  Found(4, "3");
  Found(2, "1");
  // Grabber 4's Set_Image fails: the error is read, the message shown and the program ended, so
  // its colour system is never set, grabber 2 is never initialized and the dialog does not close.
  driver_.FailOn("Set_Image", 4, 5);
  EXPECT_THROW(PressOK(), ProgramEnded);
  EXPECT_EQ(log_.Entries(),
            (Calls{"Initialize(4)", "GetPictureBufferAddress(4, 307200)",
                   "OpenLiveWindow(Grabber 4, channel 3, 640x480)", SetUp(4)[0], "Get_Error()",
                   "Message(unknown parameter)", "Stop_Grabber(1)", "EndProgram(3)"}));
}

// Width and Height are doubles so the rounding of half sizes can be tested; BufferCall and
// WindowCall are the expected log entries.
struct BufferCase {
  const char* Name;
  double Width;
  double Height;
  int16_t PixelFormat;
  const char* BufferCall;
  const char* WindowCall;
  friend void PrintTo(const BufferCase& c, std::ostream* os) { *os << c.Name; }
};

class BufferSizeTest : public LiveStartTest, public testing::WithParamInterface<BufferCase> {};

// The buffer holds ImageHeight rows, each ImageWidth pixels times their bytes per pixel, rounded
// up to a multiple of four; colour 640 x 480 is 1920 bytes a row, so 921600, and the window takes
// the rounded size itself.
TEST_P(BufferSizeTest, TheBufferHoldsRowsPaddedToWholeWords) {
  state_.Settings.ImageWidth = GetParam().Width;
  state_.Settings.ImageHeight = GetParam().Height;
  state_.Settings.Field1.PixelFormat = GetParam().PixelFormat;
  Found(2, "4");
  PressOK();
  EXPECT_EQ(log_.Only({"GetPictureBufferAddress", "OpenLiveWindow"}),
            (Calls{GetParam().BufferCall, GetParam().WindowCall}));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, BufferSizeTest,
    testing::Values(
        BufferCase{"Grey640x480", 640, 480, kGrey8, "GetPictureBufferAddress(2, 307200)",
                   "OpenLiveWindow(Grabber 2, channel 4, 640x480)"},
        BufferCase{"Colour640x480", 640, 480, kRgb24, "GetPictureBufferAddress(2, 921600)",
                   "OpenLiveWindow(Grabber 2, channel 4, 640x480)"},
        // 641 grey bytes pad to 644, 1923 colour bytes to 1924.
        BufferCase{"GreyOddWidth", 641, 480, kGrey8, "GetPictureBufferAddress(2, 309120)",
                   "OpenLiveWindow(Grabber 2, channel 4, 641x480)"},
        BufferCase{"ColourOddWidth", 641, 480, kRgb24, "GetPictureBufferAddress(2, 923520)",
                   "OpenLiveWindow(Grabber 2, channel 4, 641x480)"},
        // Half sizes round to the even neighbour: 384 x 288, and 382 x 286 (rows of 384).
        BufferCase{"HalvesUp", 383.5, 287.5, kGrey8, "GetPictureBufferAddress(2, 110592)",
                   "OpenLiveWindow(Grabber 2, channel 4, 384x288)"},
        BufferCase{"HalvesDown", 382.5, 286.5, kGrey8, "GetPictureBufferAddress(2, 109824)",
                   "OpenLiveWindow(Grabber 2, channel 4, 382x286)"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct DelayCase {
  const char* Name;
  const char* Text;
  int16_t Delay;
  friend void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.Name; }
};

class DelayTest : public LiveStartTest, public testing::WithParamInterface<DelayCase> {};

// Grabber 1 is chosen so the start goes through and the selection reaches the loop.
TEST_P(DelayTest, TheDelayIsARoundedNumberOfMillisecondsWithinZeroTo32767) {
  Found(1, "1");
  dialog_.txtDelay.Type(GetParam().Text);
  PressOK();
  ASSERT_TRUE(handedToLoop_);
  EXPECT_EQ(handedToLoop_->LiveDelay, GetParam().Delay);
}

// Text that is not wholly a number gives 0, as does a negative one; longer delays clamp to 32767,
// and halves round to the even neighbour.
INSTANTIATE_TEST_SUITE_P(
    Texts, DelayTest,
    testing::Values(DelayCase{"Empty", "", 0}, DelayCase{"Letters", "abc", 0},
                    DelayCase{"HalfDown", "2.5", 2}, DelayCase{"HalfUp", "3.5", 4},
                    DelayCase{"Whole", "40", 40}, DelayCase{"Negative", "-5", 0},
                    DelayCase{"TooLong", "99999", 32767}, DelayCase{"Longest", "32767", 32767},
                    DelayCase{"NumberThenLetters", "12ms", 0}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
