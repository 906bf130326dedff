/*
 * Tests MultiOptionsModel, the widget-free model of the multi-grabber dialog, against a recording
 * driver. Load reads the grabber count and scans the installed grabbers from the highest down.
 * Each probe of a channel is a fixed sequence: switch, error check, settle, two status reads. The
 * base-model scan walks channels 1 to 9 and stops at the second signal. Selecting the extended
 * model rescans by groups that begin at channels 1, 5 and 9. PanelState flattens one grabber's
 * panel into a comparable value, so each scan's outcome is asserted in a single comparison. The
 * helpers build the expected call lists that the log is compared against.
 */
#include "acquisition/multi_options_model.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "acquisition/probe_progress.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_driver.h"

namespace {

// What the operator sees of one grabber's panel.
struct PanelState {
  // Mirrors chkGrabber's value: 1 checked, 0 unchecked.
  int Value = 0;
  bool CheckEnabled = false;
  bool Window1Enabled = false;
  bool Window2Enabled = false;
  bool List1Enabled = false;
  bool List2Enabled = false;
  int Window = 2;  // the selected window option
  std::string List1;
  std::string List2;

  // The defaulted comparison checks every field, so an unexpected enabled flag or list text fails
  // the test.
  bool operator==(const PanelState&) const = default;
};

// Lets gtest print a PanelState on failure; the five enabled flags are written as five adjacent
// 0/1 digits.
std::ostream& operator<<(std::ostream& out, const PanelState& s) {
  return out << "{value " << s.Value << ", enabled chk/w1/w2/l1/l2 " << s.CheckEnabled
             << s.Window1Enabled << s.Window2Enabled << s.List1Enabled << s.List2Enabled
             << ", window " << s.Window << ", lists \"" << s.List1 << "\" \"" << s.List2 << "\"}";
}

PanelState StateOf(const MultiOptionsModel::Panel& p) {
  return {p.chkGrabber.Value(),
          p.chkGrabber.Enabled(),
          p.optWindow1.Enabled(),
          p.optWindow2.Enabled(),
          p.comboChannel1.Enabled(),
          p.comboChannel2.Enabled(),
          p.optWindow1.Selected() ? 1 : 2,
          p.comboChannel1.Text(),
          p.comboChannel2.Text()};
}

// The state of a panel that no scan has touched: unchecked, all disabled, window 2, both lists
// empty.
const PanelState kUntouched{};
// Checked but disabled: a scan found no signal.
const PanelState kNoSignal{1, false, false, false, false, false, 2, "", ""};

PanelState OneChannel(const std::string& list1, const std::string& list2 = "") {
  // One channel found: checked, with window 1 selected and only the first list and window option
  // usable.
  return {1, true, true, false, true, false, 1, list1, list2};
}
PanelState TwoChannels(const std::string& list1, const std::string& list2) {
  // Two channels found: everything is enabled, with window 2 selected and both lists filled.
  return {1, true, true, true, true, true, 2, list1, list2};
}

Calls Probe(int grabber, int channel) {
  const std::string g = std::to_string(grabber);
  // The exact call sequence of one probe, such as Probe(3, 7): switch to channel 7, check for an
  // error, sleep 200, then read grabber 3's status twice.
  return {"Set_Channel(" + g + ", " + std::to_string(channel) + ")", "Get_Error()", "Sleep(200)",
          "Get_Signal_Status(" + g + ")", "Get_Signal_Status(" + g + ")"};
}

// Only the channel switches, for tests that filter the log down to Set_Channel calls.
Calls Switches(int grabber, std::initializer_list<int> channels) {
  Calls calls;
  for (int channel : channels)
    calls.push_back("Set_Channel(" + std::to_string(grabber) + ", " + std::to_string(channel) +
                    ")");
  return calls;
}

class MultiOptionsModelTest : public testing::Test {
 protected:
  // A signal on exactly these channels of the grabber, none on the others.
  void SignalsOn(int16_t grabber, std::set<int16_t> channels) {
    // Channels in the set read (2, 0), which counts as a signal by its first reading; every other
    // channel of 1 to 9 reads (0, 0).
    for (int16_t channel = 1; channel <= 9; ++channel)
      driver_.SetSignal(grabber, channel, channels.count(channel) ? 2 : 0, 0);
  }

  // Opens with `count` grabbers and forgets the opening's calls.
  void OpenWith(int16_t count) {
    driver_.DeviceCount = count;
    model_.Load();
    // Clearing the log after Load leaves only the calls made by the action under test.
    log_.Clear();
  }

  CallLog log_;
  RecordingDriver driver_{log_};
  FakePlatform platform_{log_};
  MultiOptionsModel model_{driver_, platform_};
};

TEST_F(MultiOptionsModelTest, EveryPanelStartsDisabledUncheckedWithNineChannelsAndTheBaseModel) {
  for (int16_t grabber = 1; grabber <= 4; ++grabber) {
    const MultiOptionsModel::Panel& panel = model_.PanelOf(grabber);
    EXPECT_EQ(StateOf(panel), kUntouched) << "grabber " << grabber;
    // Each list offers channels 1 to 9 as text, in order.
    EXPECT_EQ(panel.comboChannel1.Entries(),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(panel.comboChannel2.Entries(), panel.comboChannel1.Entries());
    EXPECT_TRUE(panel.optKR.Selected() && panel.optKR.Enabled());
    EXPECT_TRUE(!panel.optKRM.Selected() && panel.optKRM.Enabled());
  }
  EXPECT_EQ(model_.txtDelay.Text(), "0");
  // Building the model calls nothing in the driver; probing starts only with Load.
  EXPECT_TRUE(log_.Entries().empty());
}

TEST_F(MultiOptionsModelTest, ProbeSwitchesChecksSettlesAndReadsTheStatusTwice) {
  // Only the second reading, 3, indicates a signal, so this also shows that both reads happen.
  driver_.SetSignal(3, 7, 0, 3);
  EXPECT_TRUE(model_.ProbeChannel(3, 7));
  EXPECT_EQ(log_.Entries(), Probe(3, 7));
}

struct SignalCase {
  int16_t S1;
  int16_t S2;
  bool Signal;
  friend void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << "readings " << c.S1 << ", " << c.S2;
  }
};

class SignalRuleTest : public MultiOptionsModelTest,
                       public testing::WithParamInterface<SignalCase> {};

// Judging by the cases below, only exact values count: 5 or 3 as the first reading, or 2 as the
// second, do not make a signal.
TEST_P(SignalRuleTest, ASignalIsAFirstReadingOfTwoOrASecondReadingOfThree) {
  driver_.SetSignal(1, 4, GetParam().S1, GetParam().S2);
  EXPECT_EQ(model_.ProbeChannel(1, 4), GetParam().Signal);
}

INSTANTIATE_TEST_SUITE_P(Readings, SignalRuleTest,
                         testing::Values(SignalCase{2, 0, true}, SignalCase{2, 9, true},
                                         SignalCase{0, 3, true}, SignalCase{5, 3, true},
                                         SignalCase{3, 2, false}, SignalCase{0, 0, false},
                                         SignalCase{1, 1, false}, SignalCase{3, 3, true}));

// Records each probe's announcement in the shared log.
class RecordingProgress : public ProbeProgress {
 public:
  // Writes into the shared log, so each announcement can be ordered against the driver's calls.
  explicit RecordingProgress(CallLog& log) : log_(log) {}
  void Probing(int16_t grabber, int16_t channel) override {
    log_.Add("Probing(" + std::to_string(grabber) + ", " + std::to_string(channel) + ")");
  }

 private:
  CallLog& log_;
};

TEST_F(MultiOptionsModelTest, EveryProbeIsAnnouncedBeforeItsChannelSwitch) {
  RecordingProgress progress{log_};
  MultiOptionsModel shown{driver_, platform_, &progress};
  driver_.DeviceCount = 2;
  SignalsOn(2, {3, 4});
  SignalsOn(1, {1});
  // Grabber 2 is scanned first and stops at channel 4, its second signal; grabber 1 has one
  // signal, so all nine of its channels are probed.
  shown.Load();
  Calls expected;
  for (const auto& [grabber, channels] : std::vector<std::pair<int, std::vector<int>>>{
           {2, {1, 2, 3, 4}}, {1, {1, 2, 3, 4, 5, 6, 7, 8, 9}}})
    for (int channel : channels) {
      const std::string probe = std::to_string(grabber) + ", " + std::to_string(channel) + ")";
      // Every probe must log its announcement directly before its switch.
      expected.insert(expected.end(), {"Probing(" + probe, "Set_Channel(" + probe});
    }
  EXPECT_EQ(log_.Only({"Probing", "Set_Channel"}), expected);

  log_.Clear();
  // The extended rescan of grabber 2 probes group 1-4 up to its signal at 3, group 5-8 entirely,
  // then channel 9, so channel 4 is never announced.
  shown.PanelOf(2).optKRM.Select();
  EXPECT_EQ(log_.Only({"Probing"}),
            (Calls{"Probing(2, 1)", "Probing(2, 2)", "Probing(2, 3)", "Probing(2, 5)",
                   "Probing(2, 6)", "Probing(2, 7)", "Probing(2, 8)", "Probing(2, 9)"}));
}

TEST_F(MultiOptionsModelTest, ADriverErrorAfterAChannelSwitchEndsTheProgramBeforeTheSettle) {
  driver_.DeviceCount = 2;
  // The first switch on grabber 2 is made to fail.
  driver_.FailOn("Set_Channel", 2, 4);
  EXPECT_THROW(model_.Load(), ProgramEnded);
  // The failure is caught at Get_Error: no Sleep or status read follows. The message, the grabber
  // stop and the program end follow in that order.
  EXPECT_EQ(log_.Entries(),
            (Calls{"Max_Device_Number()", "Set_Channel(2, 1)", "Get_Error()",
                   "Message(can't find grabber)", "Stop_Grabber(1)", "EndProgram(3)"}));
}

TEST_F(MultiOptionsModelTest, CountTwoScansGrabberTwoBeforeOneAndLeavesThreeAndFourUntouched) {
  driver_.DeviceCount = 2;
  SignalsOn(2, {1, 2});
  SignalsOn(1, {4});
  // Grabber 2 stops at its second signal after two probes; grabber 1 has only one signal, so all
  // nine of its channels are probed.
  EXPECT_TRUE(model_.Load());

  Calls expected{"Max_Device_Number()"};
  for (const Calls& probe :
       {Probe(2, 1), Probe(2, 2), Probe(1, 1), Probe(1, 2), Probe(1, 3), Probe(1, 4), Probe(1, 5),
        Probe(1, 6), Probe(1, 7), Probe(1, 8), Probe(1, 9)})
    expected.insert(expected.end(), probe.begin(), probe.end());
  EXPECT_EQ(log_.Entries(), expected);
  EXPECT_EQ(StateOf(model_.PanelOf(2)), TwoChannels("1", "2"));
  EXPECT_EQ(StateOf(model_.PanelOf(1)), OneChannel("4"));
  EXPECT_EQ(StateOf(model_.PanelOf(3)), kUntouched);
  EXPECT_EQ(StateOf(model_.PanelOf(4)), kUntouched);
  // The count reported is the driver's count, not the number of panels.
  EXPECT_EQ(model_.GrabberCount(), 2);
}

struct CountCase {
  int16_t Count;
  // Consecutive switches on one grabber collapse into a single entry, so this list gives the scan
  // order of the grabbers.
  std::vector<int16_t> Scanned;  // in the order scanned
  friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.Count << " grabbers"; }
};

class GrabberCountTest : public MultiOptionsModelTest,
                         public testing::WithParamInterface<CountCase> {};

TEST_P(GrabberCountTest, TheInstalledGrabbersAreScannedFromTheHighestDown) {
  driver_.DeviceCount = GetParam().Count;
  EXPECT_TRUE(model_.Load());
  std::vector<int16_t> scanned;
  for (const std::string& call : log_.Only({"Set_Channel"})) {
    // Reads the grabber from the single character after "Set_Channel("; this works because grabber
    // numbers are one digit.
    const auto grabber = static_cast<int16_t>(call[std::string("Set_Channel(").size()] - '0');
    if (scanned.empty() || scanned.back() != grabber) scanned.push_back(grabber);
  }
  EXPECT_EQ(scanned, GetParam().Scanned);
  EXPECT_EQ(log_.Count("Message"), 0);
}

// Probing a board that is not there is a fatal driver error, so a grabber beyond the
// count offers no board model to click.
TEST_P(GrabberCountTest, TheBoardModelOptionsOfGrabbersBeyondTheCountAreDisabled) {
  driver_.DeviceCount = GetParam().Count;
  model_.Load();
  for (int16_t grabber = 1; grabber <= 4; ++grabber) {
    const MultiOptionsModel::Panel& panel = model_.PanelOf(grabber);
    const bool installed = grabber <= GetParam().Count;
    // optKR stays selected on every grabber, while only the installed grabbers can be clicked.
    EXPECT_EQ(panel.optKR.Enabled(), installed) << "grabber " << grabber;
    EXPECT_EQ(panel.optKRM.Enabled(), installed) << "grabber " << grabber;
    EXPECT_TRUE(panel.optKR.Selected()) << "grabber " << grabber;
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, GrabberCountTest,
                         testing::Values(CountCase{1, {1}}, CountCase{2, {2, 1}},
                                         CountCase{3, {3, 2, 1}}, CountCase{4, {4, 3, 2, 1}},
                                         CountCase{7, {4, 3, 2, 1}}));

TEST_F(MultiOptionsModelTest, NoGrabberGivesTheMessageAndNoDialog) {
  driver_.DeviceCount = 0;
  // With no grabber, Load returns false after a single driver call and shows the error message.
  EXPECT_FALSE(model_.Load());
  EXPECT_EQ(log_.Entries(), (Calls{"Max_Device_Number()",
                                   "Message(can't find framegrabber! | Error Multi Options)"}));
}

TEST_F(MultiOptionsModelTest, ProbesRunInsideTheBusyHookAndTheMessageAfterIt) {
  // The hook wraps every batch of probes, so a view can show a busy state around them.
  model_.WhileProbing = [this](const std::function<void()>& probes) {
    log_.Add("busy");
    probes();
    log_.Add("idle");
  };
  driver_.DeviceCount = 0;
  model_.Load();
  // Even with nothing to probe, the hook runs, and the message comes after it ends.
  EXPECT_EQ(log_.Entries(), (Calls{"Max_Device_Number()", "busy", "idle",
                                   "Message(can't find framegrabber! | Error Multi Options)"}));

  log_.Clear();
  model_.PanelOf(2).optKRM.Select();
  EXPECT_EQ(log_.Entries().front(), "busy");
  EXPECT_EQ(log_.Entries().back(), "idle");
  // With no signals set, the extended rescan probes all nine channels inside one busy and idle
  // pair.
  EXPECT_EQ(log_.Count("Set_Channel"), 9);
}

struct BaseScanCase {
  const char* Name;
  std::set<int16_t> Signals;
  Calls Switches;
  PanelState After;
  friend void PrintTo(const BaseScanCase& c, std::ostream* os) { *os << c.Name; }
};

class BaseScanTest : public MultiOptionsModelTest,
                     public testing::WithParamInterface<BaseScanCase> {};

TEST_P(BaseScanTest, ProbesChannelByChannelAndKeepsTheFirstTwoWithASignal) {
  SignalsOn(4, GetParam().Signals);
  driver_.DeviceCount = 4;
  model_.Load();
  // The prefix filter keeps only grabber 4's switches, the first grabber scanned when the count is
  // 4.
  EXPECT_EQ(log_.Only({"Set_Channel(4"}), GetParam().Switches);
  EXPECT_EQ(StateOf(model_.PanelOf(4)), GetParam().After);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, BaseScanTest,
    testing::Values(
        BaseScanCase{
            "ThreeAndSeven", {3, 7}, Switches(4, {1, 2, 3, 4, 5, 6, 7}), TwoChannels("3", "7")},
        BaseScanCase{"NineAlone", {9}, Switches(4, {1, 2, 3, 4, 5, 6, 7, 8, 9}), OneChannel("9")},
        BaseScanCase{"None", {}, Switches(4, {1, 2, 3, 4, 5, 6, 7, 8, 9}), kNoSignal},
        BaseScanCase{"StopsAtTheSecond", {1, 2, 3}, Switches(4, {1, 2}), TwoChannels("1", "2")}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MultiOptionsModelTest, ABaseRescanEnablesAndChecksThePanelAgain) {
  SignalsOn(1, {2, 3});
  OpenWith(1);
  // Toggling the check box turns its value to 0.
  model_.PanelOf(1).chkGrabber.Toggle();  // the operator unchecks the grabber
  SignalsOn(1, {5});
  // The extended rescan leaves the check box unchecked and keeps "3" in the disabled second list.
  model_.PanelOf(1).optKRM.Select();  // finds "5" only, on the panel as it is
  ASSERT_EQ(StateOf(model_.PanelOf(1)),
            (PanelState{0, true, true, false, true, false, 1, "5", "3"}));
  log_.Clear();
  model_.PanelOf(1).optKR.Select();
  EXPECT_EQ(log_.Count("Set_Channel(1"), 9);
  // The base rescan probes all nine channels, sets the value back to 1 and enables the panel; the
  // stale "3" remains in the second list.
  EXPECT_EQ(StateOf(model_.PanelOf(1)), OneChannel("5", "3"));
}

struct ExtendedScanCase {
  const char* Name;
  std::set<int16_t> SignalsAtOpening;
  std::set<int16_t> SignalsAtRescan;
  Calls Switches;
  PanelState After;
  friend void PrintTo(const ExtendedScanCase& c, std::ostream* os) { *os << c.Name; }
};

class ExtendedScanTest : public MultiOptionsModelTest,
                         public testing::WithParamInterface<ExtendedScanCase> {};

// Each group is searched up to its first signal, and the group is listed by its first channel: "1"
// for 1-4, "5" for 5-8, "9" for 9. The scan stops once two groups are found.
TEST_P(ExtendedScanTest, ProbesTheGroupsAndOffersEachByItsFirstChannel) {
  SignalsOn(1, GetParam().SignalsAtOpening);
  OpenWith(1);
  SignalsOn(1, GetParam().SignalsAtRescan);
  model_.PanelOf(1).optKRM.Select();
  EXPECT_EQ(log_.Only({"Set_Channel"}), GetParam().Switches);
  EXPECT_EQ(StateOf(model_.PanelOf(1)), GetParam().After);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, ExtendedScanTest,
    testing::Values(
        // The second list keeps what the opening scan put there, disabled.
        ExtendedScanCase{"TwoAndThree",
                         {2, 3},
                         {2, 3},
                         Switches(1, {1, 2, 5, 6, 7, 8, 9}),
                         OneChannel("1", "3")},
        ExtendedScanCase{"SixAndNine",
                         {6, 9},
                         {6, 9},
                         Switches(1, {1, 2, 3, 4, 5, 6, 9}),
                         TwoChannels("5", "9")},
        ExtendedScanCase{"OneAndFive", {1, 5}, {1, 5}, Switches(1, {1, 5}), TwoChannels("1", "5")},
        // Two groups after a one-channel scan: window "2" and the second list filled,
        // both left disabled.
        ExtendedScanCase{"TwoGroupsAfterOneChannel",
                         {2},
                         {1, 6},
                         Switches(1, {1, 5, 6}),
                         {1, true, true, false, true, false, 2, "1", "5"}},
        // After a scan without signal the box stays disabled whatever is found.
        ExtendedScanCase{"SignalAfterNoSignal",
                         {},
                         {3},
                         Switches(1, {1, 2, 3, 5, 6, 7, 8, 9}),
                         {1, false, false, false, false, false, 1, "1", ""}}),
    [](const auto& info) { return std::string(info.param.Name); });

// OpenWith(4) with no signals leaves every panel in kNoSignal before grabber 2 gets a signal on 7.
TEST_F(MultiOptionsModelTest, EachBoardModelOptionActsOnItsOwnGrabberOnly) {
  OpenWith(4);
  SignalsOn(2, {7});
  model_.PanelOf(2).optKRM.Select();
  model_.PanelOf(2).optKR.Select();
  // The extended scan probes 1-4, then 5-7 up to the hit, then 9; the base scan that follows
  // probes all nine because only one channel has a signal.
  Calls expected = Switches(2, {1, 2, 3, 4, 5, 6, 7, 9});
  const Calls base = Switches(2, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  expected.insert(expected.end(), base.begin(), base.end());
  EXPECT_EQ(log_.Only({"Set_Channel"}), expected);
  EXPECT_EQ(StateOf(model_.PanelOf(2)), OneChannel("7"));
  // The other grabbers are not rescanned and keep their no-signal state.
  for (int16_t other : {1, 3, 4}) EXPECT_EQ(StateOf(model_.PanelOf(other)), kNoSignal);
}

}  // namespace
