#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "acquisition/live_loop.h"
#include "adjust/basic_settings_model.h"
#include "adjust/image_control_model.h"
#include "core/menu_rules.h"
#include "core/program_state.h"
#include "tests/acquisition/fake_live_window.h"
#include "tests/acquisition/live_desk.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_driver.h"

// What the operator may do while a wait of the live display serves the window system's
// events. The fake platform runs the operator's action inside one chosen wait.

namespace {

class LiveReentryTest : public testing::Test, public LiveDesk {
 public:
  LiveReentryTest() {
    WindowOpened = [this] { Rules.LiveWindowOpened(); };
    // Grabber 4 with two windows, grabber 2 with one; the delay makes every cycle three
    // waits: the ready wait, the delay and one frame poll.
    Choose(4, 1, 2);
    Choose(2, 3);
    Selection.LiveDelay = 20;
    // Ends the display after two passes when the operator's action has not ended it.
    Platform.OnPumpEvents = [this] {
      if (++Pumps == 2) State.StopLive = -1;
    };
  }

  // Closes a live window as the operator does: it stops drawing, then its closing rules run.
  void CloseLiveWindow(int16_t grabber, int number) {
    Log.Add("Close " + std::to_string(grabber) + "." + std::to_string(number));
    Window(grabber, number)->Close();
    Rules.LiveWindowClosed();
  }

  // Runs `action` once, inside the `wait`-th wait of the display (counted from 1).
  void DuringWait(int wait, std::function<void()> action) {
    Platform.OnSleep = [this, wait, action = std::move(action)] {
      if (++Sleeps == wait) action();
    };
  }

  // The loop's own steps, and what the operator's actions log.
  Calls Steps() const {
    return Log.Only({"Set_Channel", "Start_Grabber", "Stop_Grabber", "Window", "PumpEvents",
                     "Close", "Exit", "Snapshot", "Save"});
  }

  MenuRules Rules{State, [] {}};
  int Pumps = 0;
  int Sleeps = 0;
};

Calls Cycle(int16_t grabber, int16_t channel, int number, const std::string& buffer) {
  const std::string window = "Window " + std::to_string(grabber) + "." + std::to_string(number);
  const std::string g = std::to_string(grabber);
  return {"Set_Channel(" + g + ", " + std::to_string(channel) + ")", "Start_Grabber(" + g + ")",
          window + ": screen 16x8 of buffer " + buffer, window + ": kept 16x8 of buffer " + buffer,
          "Stop_Grabber(" + g + ")"};
}

// A cycle from its paint on: what follows a wait that did not stop it.
Calls FromThePaint(int16_t grabber, int16_t channel, int number, const std::string& buffer) {
  const Calls cycle = Cycle(grabber, channel, number, buffer);
  return Calls(cycle.begin() + 2, cycle.end());
}

Calls Join(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const Calls kPass =
    Join({Cycle(4, 1, 1, "4"), Cycle(4, 2, 2, "4"), Cycle(2, 3, 1, "2"), {"PumpEvents()"}});

// --- what a wait may start, and what the display does after it ---

struct ReentryCase {
  const char* Name;
  int Wait;  // 3: the frame poll of window 4.1's cycle in the first pass
  std::function<void(LiveReentryTest&)> Action;
  std::function<Calls()> Expected;
};

void PrintTo(const ReentryCase& reentry, std::ostream* out) {
  *out << reentry.Name;
}

class ReentryTest : public LiveReentryTest, public testing::WithParamInterface<ReentryCase> {};

TEST_P(ReentryTest, TheDisplayStaysSoundAfterTheWait) {
  DuringWait(GetParam().Wait, [this] { GetParam().Action(*this); });
  RunLive();
  EXPECT_EQ(Steps(), GetParam().Expected());
}

INSTANTIATE_TEST_SUITE_P(
    Operator, ReentryTest,
    testing::Values(
        // The window is not painted; its grabber is still stopped and the pass runs on.
        ReentryCase{
            "ClosingTheLiveWindowUnderWay", 3, [](LiveReentryTest& t) { t.CloseLiveWindow(4, 1); },
            [] {
              return Join(
                  {{"Set_Channel(4, 1)", "Start_Grabber(4)", "Close 4.1", "Stop_Grabber(4)"},
                   Cycle(4, 2, 2, "4"),
                   Cycle(2, 3, 1, "2"),
                   {"PumpEvents()"}});
            }},
        ReentryCase{
            "ClosingAnotherLiveWindow", 3, [](LiveReentryTest& t) { t.CloseLiveWindow(2, 1); },
            [] {
              return Join(
                  {{"Set_Channel(4, 1)", "Start_Grabber(4)", "Close 2.1"},
                   FromThePaint(4, 1, 1, "4"),
                   Cycle(4, 2, 2, "4"),
                   {"Set_Channel(2, 3)", "Start_Grabber(2)", "Stop_Grabber(2)", "PumpEvents()"}});
            }},
        // Snapshot windows are no business of the display: it runs on.
        ReentryCase{"ClosingASnapshotWindow", 3,
                    [](LiveReentryTest& t) {
                      t.Rules.SnapshotWindowOpened();
                      t.Log.Add("Close snapshot 1");
                      t.Rules.SnapshotWindowClosed();
                    },
                    [] {
                      Calls first = kPass;
                      first.insert(first.begin() + 2, "Close snapshot 1");
                      return Join({first, kPass});
                    }},
        // The main window closes its children: no driver call follows, not even a stop.
        ReentryCase{"Exit", 3,
                    [](LiveReentryTest& t) {
                      t.Log.Add("Exit");
                      t.Rules.MainWindowClosing();
                      for (auto& [key, window] : t.Windows) window->Close();
                    },
                    [] {
                      return Calls{"Set_Channel(4, 1)", "Start_Grabber(4)", "Exit"};
                    }},
        // While the board writes the next frame into the buffer, a snapshot and a save
        // read the window's kept picture: the last one painted whole.
        ReentryCase{"SnapshotAndSaveMidCycle", 3 + 9,
                    [](LiveReentryTest& t) {
                      t.Buffers[4][0] = 40;
                      t.Log.Add("Snapshot of " + t.Window(4, 1)->KeptPicture());
                      t.Log.Add("Save of " + t.Window(4, 1)->KeptPicture());
                    },
                    [] {
                      return Join(
                          {kPass,
                           {"Set_Channel(4, 1)", "Start_Grabber(4)",
                            "Snapshot of kept 16x8 of buffer 4", "Save of kept 16x8 of buffer 4"},
                           FromThePaint(4, 1, 1, "40"),
                           Cycle(4, 2, 2, "40"),
                           Cycle(2, 3, 1, "2"),
                           {"PumpEvents()"}});
                    }},
        // The nested display runs until a window closes at its first yield; the outer one
        // then paints nothing more from its buffers, stops the grabber it started and ends.
        ReentryCase{"ASecondLiveStart", 3,
                    [](LiveReentryTest& t) {
                      static std::vector<uint8_t> buffer(16 * 8, 9);
                      LiveSelection nested;
                      nested.ForGrabber(1) = {1,       buffer.data(), 6,      0, t.Window(1, 1),
                                              nullptr, nullptr,       nullptr};
                      t.Platform.OnPumpEvents = [&t] { t.State.StopLive = -1; };
                      RunLiveLoop(nested, t.State, t.Driver, t.Platform);
                    },
                    [] {
                      return Join({{"Set_Channel(4, 1)", "Start_Grabber(4)"},
                                   Cycle(1, 6, 1, "9"),
                                   {"PumpEvents()", "Stop_Grabber(4)"}});
                    }}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- dialogs opened during a wait ---

// The slice of the log from the delay wait of the first cycle to the grab that follows it.
Calls AroundTheDelay(const Calls& entries) {
  const auto from = std::find(entries.begin(), entries.end(), "Sleep(20)");
  const auto to = std::find(from, entries.end(), "Start_Grabber(4)");
  return Calls(from, to == entries.end() ? to : to + 1);
}

TEST_F(LiveReentryTest, AnImageControlChangeReachesTheBoardBetweenTwoCallsOfTheLoop) {
  Driver.DeviceCount = 4;
  ImageControlModel dialog(Driver, Platform, State.Settings, [] {});
  dialog.Form_Load();
  Log.Clear();
  DuringWait(2, [&] { dialog.HScrollBrightness.SetValue(10); });
  RunLive();
  const Calls slice = AroundTheDelay(Log.Entries());
  ASSERT_GE(slice.size(), 4u);
  EXPECT_EQ(slice.front(), "Sleep(20)");
  EXPECT_EQ(slice.back(), "Start_Grabber(4)");
  EXPECT_TRUE(std::all_of(slice.begin() + 1, slice.end() - 1, [](const std::string& call) {
    return call.starts_with("Set_Brightness(1, ") || call == "Get_Error()";
  })) << testing::PrintToString(slice);
  EXPECT_EQ(Steps(), Join({kPass, kPass})) << "the display runs on as before";
}

// Basic Settings is modal: the wait that opened it returns only once it has closed, and
// its choice waits for the next live start, as the display keeps what it started with.
TEST_F(LiveReentryTest, BasicSettingsHoldsTheLoopInsideTheWaitUntilItCloses) {
  BasicSettingsModel dialog(State.Settings, [] {});
  DuringWait(2, [&] {
    Log.Add("Basic Settings opened");
    dialog.Form_Load();
    dialog.optNTSC_M.Select();
    dialog.cmdOK_Click();
    Log.Add("Basic Settings closed");
  });
  RunLive();
  EXPECT_EQ(AroundTheDelay(Log.Entries()), (Calls{"Sleep(20)", "Basic Settings opened",
                                                  "Basic Settings closed", "Start_Grabber(4)"}));
  EXPECT_EQ(Steps(), Join({kPass, kPass}));
}

TEST_F(LiveReentryTest, AFatalDriverErrorFromADialogDuringAWaitEndsTheProgramWithItsMessage) {
  Driver.DeviceCount = 4;
  ImageControlModel dialog(Driver, Platform, State.Settings, [] {});
  dialog.Form_Load();
  Log.Clear();
  Driver.FailOn("Set_Brightness", 1, 2);
  DuringWait(2, [&] { dialog.HScrollBrightness.SetValue(10); });
  try {
    RunLive();
    FAIL() << "the program went on";
  } catch (const ProgramEnded& ended) {
    EXPECT_NE(ended.Status, 0);
  }
  const Calls& entries = Log.Entries();
  ASSERT_FALSE(entries.empty());
  EXPECT_TRUE(entries.back().starts_with("EndProgram(")) << "no call of the loop after it";
  EXPECT_EQ(Log.Count("Message"), 1);
  EXPECT_EQ(Log.Count("Start_Grabber"), 0);
}

}  // namespace
