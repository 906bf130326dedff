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
  int value = 0;
  bool checkEnabled = false;
  bool window1Enabled = false;
  bool window2Enabled = false;
  bool list1Enabled = false;
  bool list2Enabled = false;
  int window = 2;  // the selected window option
  std::string list1;
  std::string list2;

  bool operator==(const PanelState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PanelState& s) {
  return out << "{value " << s.value << ", enabled chk/w1/w2/l1/l2 " << s.checkEnabled
             << s.window1Enabled << s.window2Enabled << s.list1Enabled << s.list2Enabled
             << ", window " << s.window << ", lists \"" << s.list1 << "\" \"" << s.list2 << "\"}";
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

const PanelState kUntouched{};
// Checked but disabled: a scan found no signal.
const PanelState kNoSignal{1, false, false, false, false, false, 2, "", ""};

PanelState OneChannel(const std::string& list1, const std::string& list2 = "") {
  return {1, true, true, false, true, false, 1, list1, list2};
}
PanelState TwoChannels(const std::string& list1, const std::string& list2) {
  return {1, true, true, true, true, true, 2, list1, list2};
}

Calls Probe(int grabber, int channel) {
  const std::string g = std::to_string(grabber);
  return {"Set_Channel(" + g + ", " + std::to_string(channel) + ")", "Get_Error()", "Sleep(200)",
          "Get_Signal_Status(" + g + ")", "Get_Signal_Status(" + g + ")"};
}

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
    for (int16_t channel = 1; channel <= 9; ++channel)
      driver.SetSignal(grabber, channel, channels.count(channel) ? 2 : 0, 0);
  }

  // Opens with `count` grabbers and forgets the opening's calls.
  void OpenWith(int16_t count) {
    driver.DeviceCount = count;
    model.Load();
    log.Clear();
  }

  CallLog log;
  RecordingDriver driver{log};
  FakePlatform platform{log};
  MultiOptionsModel model{driver, platform};
};

TEST_F(MultiOptionsModelTest, EveryPanelStartsDisabledUncheckedWithNineChannelsAndTheBaseModel) {
  for (int16_t grabber = 1; grabber <= 4; ++grabber) {
    const MultiOptionsModel::Panel& panel = model.PanelOf(grabber);
    EXPECT_EQ(StateOf(panel), kUntouched) << "grabber " << grabber;
    EXPECT_EQ(panel.comboChannel1.Entries(),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(panel.comboChannel2.Entries(), panel.comboChannel1.Entries());
    EXPECT_TRUE(panel.optKR.Selected() && panel.optKR.Enabled());
    EXPECT_TRUE(!panel.optKRM.Selected() && panel.optKRM.Enabled());
  }
  EXPECT_EQ(model.txtDelay.Text(), "0");
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(MultiOptionsModelTest, ProbeSwitchesChecksSettlesAndReadsTheStatusTwice) {
  driver.SetSignal(3, 7, 0, 3);
  EXPECT_TRUE(model.ProbeChannel(3, 7));
  EXPECT_EQ(log.Entries(), Probe(3, 7));
}

struct SignalCase {
  int16_t s1;
  int16_t s2;
  bool signal;
  friend void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << "readings " << c.s1 << ", " << c.s2;
  }
};

class SignalRuleTest : public MultiOptionsModelTest,
                       public testing::WithParamInterface<SignalCase> {};

TEST_P(SignalRuleTest, ASignalIsAFirstReadingOfTwoOrASecondReadingOfThree) {
  driver.SetSignal(1, 4, GetParam().s1, GetParam().s2);
  EXPECT_EQ(model.ProbeChannel(1, 4), GetParam().signal);
}

INSTANTIATE_TEST_SUITE_P(Readings, SignalRuleTest,
                         testing::Values(SignalCase{2, 0, true}, SignalCase{2, 9, true},
                                         SignalCase{0, 3, true}, SignalCase{5, 3, true},
                                         SignalCase{3, 2, false}, SignalCase{0, 0, false},
                                         SignalCase{1, 1, false}, SignalCase{3, 3, true}));

// Records each probe's announcement in the shared log.
class RecordingProgress : public ProbeProgress {
 public:
  explicit RecordingProgress(CallLog& log) : log_(log) {}
  void Probing(int16_t grabber, int16_t channel) override {
    log_.Add("Probing(" + std::to_string(grabber) + ", " + std::to_string(channel) + ")");
  }

 private:
  CallLog& log_;
};

TEST_F(MultiOptionsModelTest, EveryProbeIsAnnouncedBeforeItsChannelSwitch) {
  RecordingProgress progress{log};
  MultiOptionsModel shown{driver, platform, &progress};
  driver.DeviceCount = 2;
  SignalsOn(2, {3, 4});
  SignalsOn(1, {1});
  shown.Load();
  Calls expected;
  for (const auto& [grabber, channels] : std::vector<std::pair<int, std::vector<int>>>{
           {2, {1, 2, 3, 4}}, {1, {1, 2, 3, 4, 5, 6, 7, 8, 9}}})
    for (int channel : channels) {
      const std::string probe = std::to_string(grabber) + ", " + std::to_string(channel) + ")";
      expected.insert(expected.end(), {"Probing(" + probe, "Set_Channel(" + probe});
    }
  EXPECT_EQ(log.Only({"Probing", "Set_Channel"}), expected);

  log.Clear();
  shown.PanelOf(2).optKRM.Select();
  EXPECT_EQ(log.Only({"Probing"}),
            (Calls{"Probing(2, 1)", "Probing(2, 2)", "Probing(2, 3)", "Probing(2, 5)",
                   "Probing(2, 6)", "Probing(2, 7)", "Probing(2, 8)", "Probing(2, 9)"}));
}

TEST_F(MultiOptionsModelTest, ADriverErrorAfterAChannelSwitchEndsTheProgramBeforeTheSettle) {
  driver.DeviceCount = 2;
  driver.FailOn("Set_Channel", 2, 4);
  EXPECT_THROW(model.Load(), ProgramEnded);
  EXPECT_EQ(log.Entries(),
            (Calls{"Max_Device_Number()", "Set_Channel(2, 1)", "Get_Error()",
                   "Message(can't find grabber)", "Stop_Grabber(1)", "EndProgram(3)"}));
}

TEST_F(MultiOptionsModelTest, CountTwoScansGrabberTwoBeforeOneAndLeavesThreeAndFourUntouched) {
  driver.DeviceCount = 2;
  SignalsOn(2, {1, 2});
  SignalsOn(1, {4});
  EXPECT_TRUE(model.Load());

  Calls expected{"Max_Device_Number()"};
  for (const Calls& probe :
       {Probe(2, 1), Probe(2, 2), Probe(1, 1), Probe(1, 2), Probe(1, 3), Probe(1, 4), Probe(1, 5),
        Probe(1, 6), Probe(1, 7), Probe(1, 8), Probe(1, 9)})
    expected.insert(expected.end(), probe.begin(), probe.end());
  EXPECT_EQ(log.Entries(), expected);
  EXPECT_EQ(StateOf(model.PanelOf(2)), TwoChannels("1", "2"));
  EXPECT_EQ(StateOf(model.PanelOf(1)), OneChannel("4"));
  EXPECT_EQ(StateOf(model.PanelOf(3)), kUntouched);
  EXPECT_EQ(StateOf(model.PanelOf(4)), kUntouched);
  EXPECT_EQ(model.GrabberCount(), 2);
}

struct CountCase {
  int16_t count;
  std::vector<int16_t> scanned;  // in the order scanned
  friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.count << " grabbers"; }
};

class GrabberCountTest : public MultiOptionsModelTest,
                         public testing::WithParamInterface<CountCase> {};

TEST_P(GrabberCountTest, TheInstalledGrabbersAreScannedFromTheHighestDown) {
  driver.DeviceCount = GetParam().count;
  EXPECT_TRUE(model.Load());
  std::vector<int16_t> scanned;
  for (const std::string& call : log.Only({"Set_Channel"})) {
    const auto grabber = static_cast<int16_t>(call[std::string("Set_Channel(").size()] - '0');
    if (scanned.empty() || scanned.back() != grabber) scanned.push_back(grabber);
  }
  EXPECT_EQ(scanned, GetParam().scanned);
  EXPECT_EQ(log.Count("Message"), 0);
}

// Probing a board that is not there is a fatal driver error, so a grabber beyond the
// count offers no board model to click.
TEST_P(GrabberCountTest, TheBoardModelOptionsOfGrabbersBeyondTheCountAreDisabled) {
  driver.DeviceCount = GetParam().count;
  model.Load();
  for (int16_t grabber = 1; grabber <= 4; ++grabber) {
    const MultiOptionsModel::Panel& panel = model.PanelOf(grabber);
    const bool installed = grabber <= GetParam().count;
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
  driver.DeviceCount = 0;
  EXPECT_FALSE(model.Load());
  EXPECT_EQ(log.Entries(), (Calls{"Max_Device_Number()",
                                  "Message(can't find framegrabber! | Error Multi Options)"}));
}

TEST_F(MultiOptionsModelTest, ProbesRunInsideTheBusyHookAndTheMessageAfterIt) {
  model.WhileProbing = [this](const std::function<void()>& probes) {
    log.Add("busy");
    probes();
    log.Add("idle");
  };
  driver.DeviceCount = 0;
  model.Load();
  EXPECT_EQ(log.Entries(), (Calls{"Max_Device_Number()", "busy", "idle",
                                  "Message(can't find framegrabber! | Error Multi Options)"}));

  log.Clear();
  model.PanelOf(2).optKRM.Select();
  EXPECT_EQ(log.Entries().front(), "busy");
  EXPECT_EQ(log.Entries().back(), "idle");
  EXPECT_EQ(log.Count("Set_Channel"), 9);
}

struct BaseScanCase {
  const char* name;
  std::set<int16_t> signals;
  Calls switches;
  PanelState after;
  friend void PrintTo(const BaseScanCase& c, std::ostream* os) { *os << c.name; }
};

class BaseScanTest : public MultiOptionsModelTest,
                     public testing::WithParamInterface<BaseScanCase> {};

TEST_P(BaseScanTest, ProbesChannelByChannelAndKeepsTheFirstTwoWithASignal) {
  SignalsOn(4, GetParam().signals);
  driver.DeviceCount = 4;
  model.Load();
  EXPECT_EQ(log.Only({"Set_Channel(4"}), GetParam().switches);
  EXPECT_EQ(StateOf(model.PanelOf(4)), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, BaseScanTest,
    testing::Values(
        BaseScanCase{
            "ThreeAndSeven", {3, 7}, Switches(4, {1, 2, 3, 4, 5, 6, 7}), TwoChannels("3", "7")},
        BaseScanCase{"NineAlone", {9}, Switches(4, {1, 2, 3, 4, 5, 6, 7, 8, 9}), OneChannel("9")},
        BaseScanCase{"None", {}, Switches(4, {1, 2, 3, 4, 5, 6, 7, 8, 9}), kNoSignal},
        BaseScanCase{"StopsAtTheSecond", {1, 2, 3}, Switches(4, {1, 2}), TwoChannels("1", "2")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MultiOptionsModelTest, ABaseRescanEnablesAndChecksThePanelAgain) {
  SignalsOn(1, {2, 3});
  OpenWith(1);
  model.PanelOf(1).chkGrabber.Toggle();  // the operator unchecks the grabber
  SignalsOn(1, {5});
  model.PanelOf(1).optKRM.Select();  // finds "5" only, on the panel as it is
  ASSERT_EQ(StateOf(model.PanelOf(1)),
            (PanelState{0, true, true, false, true, false, 1, "5", "3"}));
  log.Clear();
  model.PanelOf(1).optKR.Select();
  EXPECT_EQ(log.Count("Set_Channel(1"), 9);
  EXPECT_EQ(StateOf(model.PanelOf(1)), OneChannel("5", "3"));
}

struct ExtendedScanCase {
  const char* name;
  std::set<int16_t> signalsAtOpening;
  std::set<int16_t> signalsAtRescan;
  Calls switches;
  PanelState after;
  friend void PrintTo(const ExtendedScanCase& c, std::ostream* os) { *os << c.name; }
};

class ExtendedScanTest : public MultiOptionsModelTest,
                         public testing::WithParamInterface<ExtendedScanCase> {};

TEST_P(ExtendedScanTest, ProbesTheGroupsAndOffersEachByItsFirstChannel) {
  SignalsOn(1, GetParam().signalsAtOpening);
  OpenWith(1);
  SignalsOn(1, GetParam().signalsAtRescan);
  model.PanelOf(1).optKRM.Select();
  EXPECT_EQ(log.Only({"Set_Channel"}), GetParam().switches);
  EXPECT_EQ(StateOf(model.PanelOf(1)), GetParam().after);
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
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MultiOptionsModelTest, EachBoardModelOptionActsOnItsOwnGrabberOnly) {
  OpenWith(4);
  SignalsOn(2, {7});
  model.PanelOf(2).optKRM.Select();
  model.PanelOf(2).optKR.Select();
  Calls expected = Switches(2, {1, 2, 3, 4, 5, 6, 7, 9});
  const Calls base = Switches(2, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  expected.insert(expected.end(), base.begin(), base.end());
  EXPECT_EQ(log.Only({"Set_Channel"}), expected);
  EXPECT_EQ(StateOf(model.PanelOf(2)), OneChannel("7"));
  for (int16_t other : {1, 3, 4}) EXPECT_EQ(StateOf(model.PanelOf(other)), kNoSignal);
}

}  // namespace
