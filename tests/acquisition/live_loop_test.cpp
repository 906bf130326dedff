/*
 * Runs the live display loop, its ready wait and its frame wait against LiveDesk, and reads the
 * results from one shared CallLog. Every driver call is logged followed by Get_Error(). The fake
 * platform logs Sleep, Now, PumpEvents and messages, and each fake window logs its paints as
 * "Window g.n: screen/kept WxH of buffer g". The loop runs until State.StopLive becomes -1, and
 * the tests usually set it from the platform's PumpEvents hook, so one pass is everything between
 * two yields. Parameterised suites cover each failing driver call and the register values the
 * ready wait sees.
 */
#include "acquisition/live_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "acquisition/image_options_memory.h"
#include "acquisition/image_options_model.h"
#include "acquisition/settings_commit.h"
#include "core/program_state.h"
#include "display/frame_display.h"
#include "display/motion_detector.h"
#include "tests/acquisition/fake_live_window.h"
#include "tests/acquisition/live_desk.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_driver.h"

namespace {

class LiveLoopTest : public testing::Test, protected LiveDesk {
 protected:
  // The loop stops at the test after the `passes`-th yield, as if a window closed there.
  void StopAfterPasses(int passes) {
    // The counter in pumps_ is shared with tests that install their own hook, so those tests can
    // reset it between runs.
    Platform.OnPumpEvents = [this, passes] {
      // Setting -1 at the passes-th yield lets exactly that many passes run. For example,
      // StopAfterPasses(2) stops at the second PumpEvents().
      if (++pumps_ >= passes) State.StopLive = -1;
    };
  }

  int pumps_ = 0;
};

TEST_F(LiveLoopTest, AGrabCycleSwitchesWaitsGrabsPaintsTwiceAndStops) {
  Choose(2, 5);
  Selection.LiveDelay = 40;
  StopAfterPasses(1);
  RunLive();
  // One window's cycle runs as follows: select the channel, then one ready-wait round (read the
  // register, write 253, sleep 10), then the 40 ms LiveDelay. Next the grabber starts, the frame
  // wait reads the clock and polls once, the frame is painted to the screen and kept, the grabber
  // stops, and the loop yields.
  EXPECT_EQ(Log.Entries(),
            (Calls{"Set_Channel(2, 5)", "Get_Error()", "Read_Local_DWord(2, 0)", "Get_Error()",
                   "Write_Local_DWord(2, 0, 253)", "Get_Error()", "Sleep(10)", "Sleep(40)",
                   "Start_Grabber(2)", "Get_Error()", "Now()", "Sleep(5)", "Data_Present(2)",
                   "Get_Error()", "Window 2.1: screen 16x8 of buffer 2",
                   "Window 2.1: kept 16x8 of buffer 2", "Stop_Grabber(2)", "Get_Error()",
                   "PumpEvents()"}));
  EXPECT_TRUE(Window(2, 1)->PersistentDrawing()) << "the window is left drawing into its picture";
}

// Each frame goes to the window's recording once it is kept, from its board's buffer,
// stamped with the moment the board delivered it.
TEST_F(LiveLoopTest, EachKeptFrameGoesToTheWindowsRecordingWithItsGrabTime) {
  Choose(1, 7);
  // Grabber 4 has two windows on the same channel, so each window still gets its own switch and
  // its own grab.
  Choose(4, 3, 3);
  StopAfterPasses(2);
  const auto before = std::chrono::steady_clock::now();
  RunLive();
  const auto after = std::chrono::steady_clock::now();
  // Over two passes, each of the three windows records both frames, and each frame comes from its
  // own grabber's buffer.
  for (const auto& [grabber, window] : {std::pair{1, 1}, {4, 1}, {4, 2}}) {
    SCOPED_TRACE("window " + std::to_string(grabber) + "." + std::to_string(window));
    const auto& recorded = Window(grabber, window)->Recorded;
    ASSERT_EQ(recorded.size(), 2u);
    for (const auto& frame : recorded) {
      EXPECT_EQ(frame.Buffer, grabber);
      EXPECT_EQ(frame.After, "Window " + std::to_string(grabber) + "." + std::to_string(window) +
                                 ": kept 16x8 of buffer " + std::to_string(grabber));
      EXPECT_GE(frame.Grabbed, before);
      EXPECT_LE(frame.Grabbed, after);
    }
    // Grab times must fall between the run's start and end, and they must strictly increase from
    // one pass to the next.
    EXPECT_LT(recorded[0].Grabbed, recorded[1].Grabbed);
  }
}

// A full frame is shown and kept deinterlaced, through the window's own deinterlacer; the
// recording is handed the picture buffer, both fields as grabbed.
TEST_F(LiveLoopTest, AWindowKeepsTheDeinterlacedFrameAndRecordsTheWovenOne) {
  Choose(3, 1, 2);
  std::vector<uint8_t>& woven = Buffers[3];
  for (size_t row = 0; row < 8; ++row)
    std::fill_n(woven.begin() + static_cast<std::ptrdiff_t>(row * 16), 16, row % 2 ? 200 : 10);
  const std::vector<uint8_t> grabbed = woven;
  LiveBoard& board = Selection.ForGrabber(3);
  board.Deinterlacer1 = std::make_shared<Deinterlacer>(DeinterlaceMethod::Blend, 16, 8, 8);
  // Setting KeptByteCount makes the fake window copy that many bytes of what it keeps, so the test
  // can compare pictures.
  for (const int window : {1, 2}) Window(3, window)->KeptByteCount = grabbed.size();
  StopAfterPasses(2);
  RunLive();

  // A second deinterlacer built with the same parameters gives the expected picture on its own.
  Deinterlacer expected(DeinterlaceMethod::Blend, 16, 8, 8);
  const uint8_t* shown = expected.Deinterlace(grabbed.data());
  EXPECT_EQ(Window(3, 1)->KeptBytes, std::vector<uint8_t>(shown, shown + grabbed.size()));
  EXPECT_NE(Window(3, 1)->KeptBytes, grabbed);
  EXPECT_EQ(Window(3, 2)->KeptBytes, grabbed) << "a window without a deinterlacer shows the weave";
  for (const int window : {1, 2}) {
    ASSERT_EQ(Window(3, window)->Recorded.size(), 2u);
    // Each recording gets the board's picture buffer itself, not the deinterlaced picture shown in
    // the window.
    for (const auto& frame : Window(3, window)->Recorded) EXPECT_EQ(frame.Bits, woven.data());
  }
  EXPECT_EQ(woven, grabbed) << "the picture buffer is left as grabbed";
}

// A window with a detector is told each frame's verdict, detected at the sensitivity the
// settings hold when the frame comes; a window without one is told nothing.
TEST_F(LiveLoopTest, AWindowWithADetectorIsToldAboutMotionEveryFrame) {
  Choose(3, 1, 2);
  const auto detector = std::make_shared<MotionDetector>(16, 8, 8, 10);
  Selection.ForGrabber(3).MotionDetector1 = detector;
  // The sensitivity is set in the settings after the detector is built. The check at the end shows
  // the loop hands it to the detector.
  State.Settings.MotionSensitivity = 80;
  StopAfterPasses(3);
  RunLive();
  // Each buffer is filled with one value and never changes, so none of the three frames shows
  // motion.
  EXPECT_EQ(Window(3, 1)->Motion, (std::vector<bool>{false, false, false}))
      << "a picture that stands still";
  EXPECT_TRUE(Window(3, 2)->Motion.empty());
  EXPECT_EQ(detector->Sensitivity(), 80);
}

// A window that does not record is handed nothing: the loop neither stamps its frames
// nor offers them.
TEST_F(LiveLoopTest, AWindowThatDoesNotRecordIsHandedNoFrames) {
  Choose(1, 7);
  Choose(4, 3, 3);
  Window(4, 2)->Records = false;
  StopAfterPasses(2);
  RunLive();
  // Records = false only affects that window. The loop still grabs and paints for it.
  EXPECT_TRUE(Window(4, 2)->Recorded.empty());
  EXPECT_EQ(Window(4, 1)->Recorded.size(), 2u) << "the other windows of the pass still record";
  EXPECT_EQ(Window(1, 1)->Recorded.size(), 2u);
}

TEST_F(LiveLoopTest, APassServesTheChosenGrabbersFourToOneFromTheirOwnBuffers) {
  Choose(1, 7);
  Choose(2, 2);
  Choose(4, 3, 3);
  StopAfterPasses(2);
  RunLive();
  // Grabbers are served from 4 down to 1, and the windows within a grabber from 1 to 2. Each
  // window gets its own Set_Channel before its paints.
  const Calls pass{"Set_Channel(4, 3)",
                   "Window 4.1: screen 16x8 of buffer 4",
                   "Window 4.1: kept 16x8 of buffer 4",
                   "Set_Channel(4, 3)",
                   "Window 4.2: screen 16x8 of buffer 4",
                   "Window 4.2: kept 16x8 of buffer 4",
                   "Set_Channel(2, 2)",
                   "Window 2.1: screen 16x8 of buffer 2",
                   "Window 2.1: kept 16x8 of buffer 2",
                   "Set_Channel(1, 7)",
                   "Window 1.1: screen 16x8 of buffer 1",
                   "Window 1.1: kept 16x8 of buffer 1",
                   "PumpEvents()"};
  Calls twoPasses = pass;
  twoPasses.insert(twoPasses.end(), pass.begin(), pass.end());
  // Only keeps the entries that start with the given prefixes, which hides the wait and register
  // traffic.
  EXPECT_EQ(Log.Only({"Set_Channel", "Window", "PumpEvents"}), twoPasses);
  // Every start is matched by a stop, so no grabber is left running between passes.
  EXPECT_EQ(Log.Count("Start_Grabber"), Log.Count("Stop_Grabber"));
}

TEST_F(LiveLoopTest, PreparesTheDisplayHeaderFromTheSettingsWhenItStarts) {
  State.Settings.ImageWidth = 321;
  State.Settings.BitsPerPixel = 24;
  StopAfterPasses(1);
  RunLive();
  EXPECT_EQ(State.DisplayBitmap.bmiHeader.biWidth, 321);
  EXPECT_EQ(State.DisplayBitmap.bmiHeader.biBitCount, 24);
}

TEST_F(LiveLoopTest, WithNoGrabberChosenEachPassOnlyYields) {
  StopAfterPasses(3);
  RunLive();
  EXPECT_EQ(Log.Entries(), (Calls{"PumpEvents()", "PumpEvents()", "PumpEvents()"}));
}

TEST_F(LiveLoopTest, AStopFlagLeftFromAnEarlierCloseIsClearedAtStart) {
  Choose(3, 1);
  // The flag is already -1 on entry. If the loop did not clear it at start, it would end after the
  // first pass, not the second.
  State.StopLive = -1;
  std::vector<int16_t> flagAtYield;
  Platform.OnPumpEvents = [&] {
    flagAtYield.push_back(State.StopLive);
    if (flagAtYield.size() == 2) State.StopLive = -1;
  };
  RunLive();
  EXPECT_EQ(flagAtYield, (std::vector<int16_t>{0, 0}));
  EXPECT_EQ(Log.Count("Set_Channel"), 2);
}

TEST_F(LiveLoopTest, AFailingPaintIsReportedAndTheRestOfThePassStillRuns) {
  Choose(4, 1);
  Choose(3, 1);
  Choose(1, 1);
  // LinesCopied set to 0 makes both of this window's paints report failure. Each failure gets its
  // own message.
  Window(3, 1)->LinesCopied = 0;
  RunLive();  // no window closes: the failed paint alone ends the loop
  EXPECT_EQ(Log.Only({"Window", "Message", "Stop_Grabber", "PumpEvents"}),
            (Calls{"Window 4.1: screen 16x8 of buffer 4", "Window 4.1: kept 16x8 of buffer 4",
                   "Stop_Grabber(4)", "Window 3.1: screen 16x8 of buffer 3",
                   "Message(error: StretchDIBits copied 0 pixellines)",
                   "Window 3.1: kept 16x8 of buffer 3",
                   "Message(error: StretchDIBits copied 0 pixellines)", "Stop_Grabber(3)",
                   "Window 1.1: screen 16x8 of buffer 1", "Window 1.1: kept 16x8 of buffer 1",
                   "Stop_Grabber(1)", "PumpEvents()"}));
  // The failed paint leaves the stop flag at -1. The current pass still finishes, and the loop
  // ends at its yield without the hook setting anything.
  EXPECT_EQ(State.StopLive, -1);
}

TEST_F(LiveLoopTest, AWindowClosedInsideThePaintFailureMessageIsNotUsedAgainByThePass) {
  Choose(4, 1, 2);
  Choose(3, 5);
  Window(4, 1)->LinesCopied = 0;
  // The message hook closes window 4.1 while the failure is being shown. Its kept paint must then
  // be skipped, while 4.2 and grabber 3 are still served.
  Platform.OnMessage = [this] {
    Window(4, 1)->Close();
    State.StopLive = -1;
  };
  RunLive();
  EXPECT_EQ(Log.Only({"Window", "Message", "Stop_Grabber", "PumpEvents"}),
            (Calls{"Window 4.1: screen 16x8 of buffer 4",
                   "Message(error: StretchDIBits copied 0 pixellines)", "Stop_Grabber(4)",
                   "Window 4.2: screen 16x8 of buffer 4", "Window 4.2: kept 16x8 of buffer 4",
                   "Stop_Grabber(4)", "Window 3.1: screen 16x8 of buffer 3",
                   "Window 3.1: kept 16x8 of buffer 3", "Stop_Grabber(3)", "PumpEvents()"}));
}

TEST_F(LiveLoopTest, ANestedLiveStartEndsTheOuterLoopWhenItEnds) {
  Choose(2, 1);
  LiveSelection nested;
  std::vector<uint8_t> nestedBuffer(16 * 8, 9);
  nested.ForGrabber(1) = {1, nestedBuffer.data(), 6, 0, Window(1, 1), nullptr, nullptr, nullptr};
  // The first yield starts a nested loop that shows channel 6 through window 1.1. At the nested
  // loop's first yield, pumps_ reaches 2 and sets the flag, which ends the nested loop and then
  // the outer one with no second outer pass.
  Platform.OnPumpEvents = [&] {
    if (++pumps_ == 1)
      RunLiveLoop(nested, State, Driver, Platform);
    else
      State.StopLive = -1;  // a window closes during the nested loop's first yield
  };
  RunLive();
  EXPECT_EQ(Log.Only({"Set_Channel", "PumpEvents"}),
            (Calls{"Set_Channel(2, 1)", "PumpEvents()", "Set_Channel(1, 6)", "PumpEvents()"}));
}

TEST_F(LiveLoopTest, ACommitWhileTheDisplayRunsWaitsForTheNextLiveStart) {
  Choose(1, 2);
  AcquisitionSettings& settings = State.Settings;
  ImageOptionsMemory memory;
  ImageOptionsModel dialog(settings, memory);
  dialog.Load();
  dialog.optFullFrame.Select();
  dialog.optColor.Select();
  Platform.OnPumpEvents = [&] {
    if (++pumps_ == 1) {
      Log.Add("OK in Image Options");
      // The commit runs inside a yield, as an OK in the dialog would while the display runs. Full
      // frame and colour give ReadyStatus1 15 and 24 bits.
      CommitImageOptions(dialog, settings, memory, Driver, Platform);
    } else {
      State.StopLive = -1;
    }
  };
  RunLive();

  ASSERT_EQ(settings.ReadyStatus1, 15) << "the commit has written the settings";
  ASSERT_EQ(settings.BitsPerPixel, 24);
  const Calls pass{"Window 1.1: screen 16x8 of buffer 1", "Window 1.1: kept 16x8 of buffer 1",
                   "PumpEvents()"};
  const Calls commit{"OK in Image Options", "Set_Composite(1)", "Set_LDec(1, 1, 0)", "Get_Error()"};
  EXPECT_EQ(Log.Only({"Window", "PumpEvents", "OK"}),
            (Calls{pass[0], pass[1], pass[2], commit[0], pass[0], pass[1], pass[2]}));
  const Calls& entries = Log.Entries();
  const auto ok = std::find(entries.begin(), entries.end(), commit[0]);
  // There must be at least four entries from the OK marker onward, so that building Calls(ok, ok +
  // 4) stays inside the log.
  ASSERT_GE(std::distance(ok, entries.end()), 4);
  EXPECT_EQ(Calls(ok, ok + 4), commit) << "the commit's driver calls still go out";
  // DataPresentDefault is still 13, the value the run began with. One poll per pass therefore
  // matches, even after the commit has stored 15.
  EXPECT_EQ(Log.Count("Data_Present"), 2) << "both passes wait for the ready value they began with";

  // The next live start takes the committed settings.
  Log.Clear();
  pumps_ = 0;
  StopAfterPasses(1);
  // The next run waits for 15. The default now gives that value, so one poll is enough, and the
  // run paints at the committed size and depth.
  Driver.DataPresentDefault = 15;
  RunLive();
  const std::string size = std::to_string(static_cast<int>(settings.ImageWidth)) + "x" +
                           std::to_string(static_cast<int>(settings.ImageHeight));
  EXPECT_EQ(Log.Only({"Window"}), (Calls{"Window 1.1: screen " + size + " of buffer 1",
                                         "Window 1.1: kept " + size + " of buffer 1"}));
  EXPECT_EQ(Log.Count("Data_Present"), 1);
  EXPECT_EQ(State.DisplayBitmap.bmiHeader.biBitCount, 24);
}

// --- driver errors ---

struct LiveFaultCase {
  // Name is only used to name the test instance and to print it.
  const char* Name;
  // Operation is the driver call that FailOn makes fail.
  const char* Operation;
  // Code is the error code that Get_Error reports after the failing call.
  int16_t Code;
  const char* Call;  // the failing call as the log shows it
  const char* Message;
  friend void PrintTo(const LiveFaultCase& c, std::ostream* os) { *os << c.Name; }
};

class LiveFaultTest : public LiveLoopTest, public testing::WithParamInterface<LiveFaultCase> {};

// An error is reported right after the call that caused it, before any other driver call
// or paint, and ends the program there; grabber 1 is stopped as after every driver error.
TEST_P(LiveFaultTest, ShowsTheMessageAtTheFailingCallAndEndsTheProgram) {
  Choose(4, 3);
  Choose(3, 5);
  // The failure is aimed at grabber 3's call, as each case's Call string shows. Grabber 4 is
  // served first and succeeds.
  Driver.FailOn(GetParam().Operation, 3, GetParam().Code);
  // Ending the program in the fake platform shows up as a ProgramEnded exception, so the run can
  // be observed to stop.
  EXPECT_THROW(RunLive(), ProgramEnded);

  const Calls& entries = Log.Entries();
  const auto failing = std::find(entries.begin(), entries.end(), GetParam().Call);
  ASSERT_NE(failing, entries.end());
  // After the failing call come only Get_Error, the message, the stop of grabber 1 and EndProgram.
  // There is no paint and no further driver call for grabber 3.
  EXPECT_EQ(
      Calls(failing, entries.end()),
      (Calls{GetParam().Call, "Get_Error()", std::string("Message(") + GetParam().Message + ")",
             "Stop_Grabber(1)", "EndProgram(3)"}));
  // A count of two means both of window 4.1's paints happened before grabber 3 failed.
  EXPECT_EQ(Log.Count("Window 4.1"), 2) << "grabber 4 was served first";
  EXPECT_EQ(Log.Count("PumpEvents"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, LiveFaultTest,
    testing::Values(
        LiveFaultCase{"SetChannel", "Set_Channel", 4, "Set_Channel(3, 5)", "can't find grabber"},
        LiveFaultCase{"ReadRegister", "Read_Local_DWord", 2, "Read_Local_DWord(3, 0)",
                      "register non-existent"},
        LiveFaultCase{"WriteRegister", "Write_Local_DWord", 2, "Write_Local_DWord(3, 0, 253)",
                      "register non-existent"},
        LiveFaultCase{"StartGrabber", "Start_Grabber", 3, "Start_Grabber(3)",
                      "initialisation failed"},
        LiveFaultCase{"DataPresent", "Data_Present", 5, "Data_Present(3)", "unknown parameter"},
        LiveFaultCase{"StopGrabber", "Stop_Grabber", 1, "Stop_Grabber(3)",
                      "can't find device number"},
        LiveFaultCase{"UnknownCode", "Set_Channel", -1, "Set_Channel(3, 5)",
                      "unexpected error...have fun!"}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- the ready wait ---

struct ReadyWaitCase {
  const char* Name;
  // The reads return these values in order, and then RegisterAfter for every read after that.
  std::deque<uint32_t> RegisterValues;
  uint32_t RegisterAfter = 0;
  int Repetitions;
  friend void PrintTo(const ReadyWaitCase& c, std::ostream* os) { *os << c.Name; }
};

class ReadyWaitTest : public LiveLoopTest, public testing::WithParamInterface<ReadyWaitCase> {};

// Each round reads the register, writes 253 and sleeps 10 ms. The wait ends once a read has bit 1
// (value 2) clear, or after kReadyWaitRepetitions rounds.
TEST_P(ReadyWaitTest, ReadsWritesAndSleepsUntilBitOneReadsClear) {
  Driver.RegisterValues = GetParam().RegisterValues;
  Driver.RegisterDefault = GetParam().RegisterAfter;
  LiveContext live{State, Driver, Platform};
  WaitForBoardReady(3, live);
  Calls expected;
  for (int i = 0; i < GetParam().Repetitions; ++i)
    expected.insert(expected.end(), {"Read_Local_DWord(3, 0)", "Get_Error()",
                                     "Write_Local_DWord(3, 0, 253)", "Get_Error()", "Sleep(10)"});
  EXPECT_EQ(Log.Entries(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Registers, ReadyWaitTest,
    testing::Values(ReadyWaitCase{"ClearAtOnce", {0}, 0, 1},
                    ReadyWaitCase{"OnlyBitOneCounts", {0xFFFFFFFDu}, 0, 1},
                    ReadyWaitCase{"BusyTwice", {2, 3}, 0, 3},
                    // A board that never reads ready is given up on after about 0.5 s.
                    ReadyWaitCase{"StuckBoard", {}, 2, kReadyWaitRepetitions}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LiveLoopTest, AStuckBoardStillGetsItsGrabAndPaintWithoutAMessage) {
  Choose(1, 1);
  // With 2 the register never clears bit 1, so the wait runs all its rounds and then goes on
  // without reporting an error.
  Driver.RegisterDefault = 2;
  StopAfterPasses(1);
  RunLive();
  EXPECT_EQ(Log.Count("Read_Local_DWord"), kReadyWaitRepetitions);
  EXPECT_EQ(Log.Count("Window 1.1"), 2);
  EXPECT_EQ(Log.Count("Message"), 0);
}

// --- the frame wait ---

TEST_F(LiveLoopTest, AFrameReadyAtTheFirstPollEndsTheWaitWithoutReadingTheClockAgain) {
  Driver.DataPresentValues = {kReady};
  LiveContext live{State, Driver, Platform};
  WaitForFrame(4, kReady, live);
  // The clock is read before each sleep and poll. A matching first poll ends the wait with no
  // second Now().
  EXPECT_EQ(Log.Entries(), (Calls{"Now()", "Sleep(5)", "Data_Present(4)", "Get_Error()"}));
}

TEST_F(LiveLoopTest, TheTimeIsTestedAfterEveryPollThatDidNotMatch) {
  // 0 and 14 do not match, so the clock is read again and the wait polls again until the third
  // value matches.
  Driver.DataPresentValues = {0, 14, kReady};
  LiveContext live{State, Driver, Platform};
  WaitForFrame(4, kReady, live);
  EXPECT_EQ(Log.Entries(), (Calls{"Now()", "Sleep(5)", "Data_Present(4)", "Get_Error()", "Now()",
                                  "Sleep(5)", "Data_Present(4)", "Get_Error()", "Now()", "Sleep(5)",
                                  "Data_Present(4)", "Get_Error()"}));
}

TEST_F(LiveLoopTest, NoFrameWithinFourTenthsOfASecondPaintsAnywayWithoutAMessage) {
  Choose(1, 2);
  Driver.DataPresentDefault = 14;  // a status, but not the ready one
  StopAfterPasses(1);
  const auto start = Platform.Now();
  RunLive();
  // Polls come every 5 ms until 400 ms have passed, which gives 400 / 5 = 80 polls.
  EXPECT_EQ(Log.Count("Data_Present"), 80) << "a poll every 5 ms up to 0.4 s";
  EXPECT_EQ(Log.Count("Window 1.1"), 2);
  EXPECT_EQ(Log.Count("Message"), 0);
  // The 410 ms are the ready wait's single 10 ms sleep plus the 80 polls of 5 ms each.
  EXPECT_EQ(Platform.Now() - start, std::chrono::milliseconds(10 + 400));
}

}  // namespace
