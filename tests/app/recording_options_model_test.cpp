/*
 * Drives RecordingOptionsModel the way an operator would and checks what it stores, shows and
 * reports. Each DialogCase gives the options the dialog opens with, the actions taken and the
 * options expected afterwards, with whether OK committed, whether the dialog closed and which
 * message appeared. The fixture builds the model over options_ with a default folder and a home
 * folder, and wires its Close, ChooseFolder, ShowMessage and Committed callbacks to counters and a
 * message list the test then reads. Every case calls Form_Load first, checks each control against
 * the opening options, runs its actions and compares the results. Two separate tests cover mending
 * a refused folder and the start folder handed to the folder chooser.
 */
#include "app/recording_options_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "recording/space_keeper.h"

namespace {

// One operator scenario; cases fill the fields in order (Name, Opening, Act, Expected, Committed,
// Closed, Message), so a refusal ends with false, false and its message, and a Cancel only with
// false.
struct DialogCase {
  const char* Name;
  // The options the dialog opens with; also the starting value of the fixture's options_.
  RecordingOptions Opening;
  // What the operator does between opening and closing.
  std::function<void(RecordingOptionsModel&)> Act;
  // What options_ must hold after Act, and also at the moment Committed is called.
  RecordingOptions Expected;
  // OK stored the options (and the settings file is written), or the dialog refused them.
  bool Committed = true;
  // Whether Close was called exactly once; a refused folder leaves the dialog open.
  bool Closed = true;
  // The message shown, if any.
  std::string Message = "";
  // Lets gtest name the case by its Name in failure output instead of dumping its bytes.
  friend void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.Name; }
};

class RecordingOptionsModelTest : public testing::TestWithParam<DialogCase> {
 protected:
  // Declared before model_ so it is initialised before the model that is built over it; the tests
  // expect the model to write stored options back into this object.
  RecordingOptions options_ = GetParam().Opening;
  // Number of Close calls; each case expects 0 or 1.
  int closed_ = 0;
  // Number of Committed calls; incremented only after that callback has checked the stored
  // options.
  int committed_ = 0;
  // Every text passed to ShowMessage, in order.
  std::vector<std::string> messages_;
  // The second argument is the folder an emptied box falls back to, the third is the home folder
  // that "~" expands to. ChooseFolder ignores where it starts and always answers
  // "/media/disk/recordings", which BrowseFillsTheFolderBox expects in the box.
  RecordingOptionsModel model_{
      options_,
      "/home/op/Videos/Grabber-Demo",
      "/home/op",
      {.Close = [this] { ++closed_; },
       .ChooseFolder = [](const std::string&) { return std::string("/media/disk/recordings"); },
       .ShowMessage = [this](const std::string& text) { messages_.push_back(text); },
       .Committed =
           [this] {
             // Written with what OK stored.
             EXPECT_EQ(options_, GetParam().Expected);
             // Counting after the check means a commit that fires before the options are stored
             // still fails the case.
             ++committed_;
           }}};
};

TEST_P(RecordingOptionsModelTest, ShowsTheOptionsAndStoresThemOnOkOnly) {
  const DialogCase& c = GetParam();
  // Form_Load fills the controls from the options; the checks below would see empty controls
  // without it.
  model_.Form_Load();
  EXPECT_EQ(model_.txtFolder.Text(), c.Opening.Folder);
  EXPECT_EQ(model_.optFFV1.Selected(), c.Opening.Codec == RecordingCodec::FFV1);
  EXPECT_EQ(model_.chkTimeStamp.Checked(), c.Opening.TimeStamp);
  // The split minutes show as plain std::to_string of the int, e.g. 30 as "30".
  EXPECT_EQ(model_.txtSplitMinutes.Text(), std::to_string(c.Opening.SplitMinutes));
  // The gigabytes box is compared with GigabytesText, so the test follows that formatting rather
  // than fixing its own.
  EXPECT_EQ(model_.txtKeepFreeGB.Text(), GigabytesText(c.Opening.KeepFreeGB));
  // Only OnMotion shows "On motion"; any other value of When is expected to show "Always".
  EXPECT_EQ(model_.comboRecordWhen.Text(),
            c.Opening.When == RecordWhen::OnMotion ? "On motion" : "Always");
  EXPECT_EQ(model_.txtPreMotion.Text(), std::to_string(c.Opening.PreMotionSeconds));
  EXPECT_EQ(model_.txtPostMotion.Text(), std::to_string(c.Opening.PostMotionSeconds));
  EXPECT_EQ(model_.HScrollMotion.Value(), c.Opening.MotionSensitivity);
  // The scenario runs only after every opening value has been checked.
  c.Act(model_);
  EXPECT_EQ(options_, c.Expected);
  // Exactly one commit on an accepted OK, none on Cancel or a refusal.
  EXPECT_EQ(committed_, c.Committed ? 1 : 0);
  EXPECT_EQ(closed_, c.Closed ? 1 : 0);
  // A case with an empty Message expects no message at all; otherwise exactly one, equal to it.
  EXPECT_EQ(messages_,
            c.Message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Message});
}

// Only Folder and Codec are given; every other field keeps its default.
const RecordingOptions kH264{"/srv/rec", RecordingCodec::H264};
const RecordingOptions kFfv1{"/srv/rec", RecordingCodec::FFV1};
// kFfv1 with TimeStamp off; toggling kFfv1's time stamp is expected to give this, so the default
// TimeStamp is true.
const RecordingOptions kFfv1Clean{
    .Folder = "/srv/rec", .Codec = RecordingCodec::FFV1, .TimeStamp = false};
// 30-minute files and 0.5 GB kept free, the values "no number" input must leave unchanged.
const RecordingOptions kHalfHourHalfGB{"/srv/rec", RecordingCodec::H264, 30, 0.5};

// kH264 at "/srv/rec" with only the split minutes and the gigabytes kept free changed.
RecordingOptions WithNumbers(int splitMinutes, double keepFreeGB) {
  return {"/srv/rec", RecordingCodec::H264, splitMinutes, keepFreeGB};
}

// Starts from kH264 and changes just the four motion fields, so a case differs from kH264 only
// where it records on motion.
RecordingOptions OnMotion(int before, int after, int sensitivity) {
  RecordingOptions options = kH264;
  options.When = RecordWhen::OnMotion;
  options.PreMotionSeconds = before;
  options.PostMotionSeconds = after;
  options.MotionSensitivity = sensitivity;
  return options;
}

// Picks "Record" (0 "Always", 1 "On motion"), types the seconds and leaves each box, drags
// the sensitivity, then OK; the boxes show what they read on leaving.
std::function<void(RecordingOptionsModel&)> MotionAndOk(int record, const std::string& before,
                                                        const std::string& after, int sensitivity,
                                                        const std::string& beforeShown,
                                                        const std::string& afterShown) {
  // Captures by value so the strings live as long as the returned action. Worked cases: pre "31"
  // shows "30" and post "0" shows "1" (the nearer bounds), pre "2.6" rounds to "3", and post
  // "soon" keeps the previous 5.
  return [=](RecordingOptionsModel& m) {
    // The entries are checked in order because Pick takes an index: 0 is "Always", 1 is "On
    // motion".
    EXPECT_EQ(m.comboRecordWhen.Entries(), (std::vector<std::string>{"Always", "On motion"}));
    m.comboRecordWhen.Pick(record);
    m.txtPreMotion.Type(before);
    // Leaving the box is what makes it read and redisplay its value, so the shown text is compared
    // only after LoseFocus.
    m.txtPreMotion.LoseFocus();
    EXPECT_EQ(m.txtPreMotion.Text(), beforeShown);
    m.txtPostMotion.Type(after);
    m.txtPostMotion.LoseFocus();
    EXPECT_EQ(m.txtPostMotion.Text(), afterShown);
    // The sensitivity ends up in MotionSensitivity unchanged, e.g. 1 or 100.
    m.HScrollMotion.DragTo(sensitivity);
    // Only OK stores anything; before it, options_ still holds the opening values.
    m.cmdOK_Click();
  };
}

// Types into the number boxes, leaves each as the operator does, then OK.
std::function<void(RecordingOptionsModel&)> TypeNumbersAndOk(const std::string& minutes,
                                                             const std::string& gigabytes,
                                                             const std::string& minutesShown,
                                                             const std::string& gigabytesShown) {
  // Worked cases: minutes "1441" shows "1440" and gigabytes "-3" shows "0"; "14.6" rounds to "15"
  // and "0.125" to "0.13"; "hourly" and "2,5" are no numbers, so 30 and 0.5 stay, since the
  // decimal point is '.' only.
  return [=](RecordingOptionsModel& m) {
    m.txtSplitMinutes.Type(minutes);
    m.txtSplitMinutes.LoseFocus();
    // The box must already show the value it read before OK, e.g. " 0 " as "0".
    EXPECT_EQ(m.txtSplitMinutes.Text(), minutesShown);
    m.txtKeepFreeGB.Type(gigabytes);
    m.txtKeepFreeGB.LoseFocus();
    EXPECT_EQ(m.txtKeepFreeGB.Text(), gigabytesShown);
    m.cmdOK_Click();
  };
}

// Types a folder without leaving the box and presses OK, so the folder is read only on OK.
std::function<void(RecordingOptionsModel&)> TypeAndOk(const std::string& folder) {
  return [folder](RecordingOptionsModel& m) {
    m.txtFolder.Type(folder);
    m.cmdOK_Click();
  };
}

// The last argument names each test after its case, so every Name must be unique and a valid test
// name.
INSTANTIATE_TEST_SUITE_P(
    Operator, RecordingOptionsModelTest,
    testing::Values(
        DialogCase{"OkKeepsWhatWasShown", kFfv1, [](auto& m) { m.cmdOK_Click(); }, kFfv1},
        DialogCase{"OkStoresATypedFolderAndTheCodec",
                   kH264,
                   [](auto& m) {
                     // Typing alone changes nothing; the typed folder and the codec reach options_
                     // only through OK.
                     m.txtFolder.Type("/tmp/clips");
                     m.optFFV1.Select();
                     m.cmdOK_Click();
                   },
                   {"/tmp/clips", RecordingCodec::FFV1}},
        DialogCase{"OkStoresTheTimeStampTurnedOff", kFfv1,
                   [](auto& m) {
                     // Toggle flips the opening value; from kFfv1 that turns the time stamp off.
                     m.chkTimeStamp.Toggle();
                     m.cmdOK_Click();
                   },
                   kFfv1Clean},
        DialogCase{"OkStoresTheTimeStampTurnedOn", kFfv1Clean,
                   [](auto& m) {
                     m.chkTimeStamp.Toggle();
                     m.cmdOK_Click();
                   },
                   kFfv1},
        DialogCase{"CancelKeepsTheTimeStamp", kFfv1Clean,
                   [](auto& m) {
                     m.chkTimeStamp.Toggle();
                     // Cancel closes without committing, so the toggled time stamp is dropped.
                     m.cmdCancel_Click();
                   },
                   kFfv1Clean, false},
        DialogCase{"CancelKeepsTheOptions", kH264,
                   [](auto& m) {
                     m.txtFolder.Type("/tmp/clips");
                     m.optFFV1.Select();
                     // Neither the typed folder nor the chosen codec survives Cancel.
                     m.cmdCancel_Click();
                   },
                   kH264, false},
        DialogCase{"AnEmptiedFolderIsTheDefault",
                   kH264,
                   TypeAndOk("  "),
                   {"/home/op/Videos/Grabber-Demo", RecordingCodec::H264}},
        DialogCase{"BrowseFillsTheFolderBox",
                   kH264,
                   [](auto& m) {
                     // The box takes whatever ChooseFolder answers, here "/media/disk/recordings",
                     // and OK stores it.
                     m.cmdBrowse_Click();
                     m.cmdOK_Click();
                   },
                   {"/media/disk/recordings", RecordingCodec::H264}},
        // A typed folder is a full path, as a shell reads it.
        DialogCase{"SpacesAroundTheFolderAreDropped",
                   kH264,
                   TypeAndOk(" \t/tmp/x y  "),
                   {"/tmp/x y", RecordingCodec::H264}},
        DialogCase{"TildeSlashIsInTheHomeFolder",
                   kH264,
                   TypeAndOk(" ~/clips"),
                   {"/home/op/clips", RecordingCodec::H264}},
        DialogCase{
            "TildeAloneIsTheHomeFolder", kH264, TypeAndOk("~"), {"/home/op", RecordingCodec::H264}},
        DialogCase{"ARelativeFolderIsRefused", kH264,
                   [](auto& m) {
                     // The surrounding spaces are dropped before the check, so the message quotes
                     // "clips"; the refusal stores nothing at all, the FFV1 choice included, and
                     // the dialog stays open.
                     m.txtFolder.Type(" clips ");
                     m.optFFV1.Select();
                     m.cmdOK_Click();
                   },
                   kH264, false, false,
                   "The recording folder \"clips\" is not a full path: type one that starts "
                   "with / or ~/."},
        DialogCase{"ADotFolderIsRefused", kH264, TypeAndOk("./clips"), kH264, false, false,
                   RelativeFolderMessage("./clips")},
        // The number boxes read as every text box of the program: beyond the range is the
        // nearer bound, no number is the value before, the decimal point is '.'.
        DialogCase{"OkStoresTheSplitAndTheSpaceKept", kH264,
                   TypeNumbersAndOk("15", "2.5", "15", "2.5"), WithNumbers(15, 2.5)},
        DialogCase{"ZeroIsOneFileAndNoDeleting", kH264, TypeNumbersAndOk(" 0 ", "0", "0", "0"),
                   WithNumbers(0, 0)},
        DialogCase{"BeyondTheRangesIsTheNearerBound", kH264,
                   TypeNumbersAndOk("1441", "-3", "1440", "0"), WithNumbers(1440, 0)},
        DialogCase{"FractionsRoundToWholeMinutesAndHundredthsOfAGB", kH264,
                   TypeNumbersAndOk("14.6", "0.125", "15", "0.13"), WithNumbers(15, 0.13)},
        DialogCase{"NoNumberKeepsTheValueBefore", kHalfHourHalfGB,
                   TypeNumbersAndOk("hourly", "2,5", "30", "0.5"), kHalfHourHalfGB},
        DialogCase{"CancelKeepsTheNumbers", kHalfHourHalfGB,
                   [](auto& m) {
                     // The boxes are typed into but never left, and Cancel drops even that, so the
                     // options stay at 30 and 0.5.
                     m.txtSplitMinutes.Type("5");
                     m.txtKeepFreeGB.Type("9");
                     m.cmdCancel_Click();
                   },
                   kHalfHourHalfGB, false},
        DialogCase{"AnotherUsersTildeIsRefused", kH264, TypeAndOk("~op2/clips"), kH264, false,
                   false, RelativeFolderMessage("~op2/clips")},
        // Recording on motion: the choice, the seconds within their ranges, the slider.
        DialogCase{"OkStoresRecordingOnMotion", kH264, MotionAndOk(1, "3", "5", 80, "3", "5"),
                   OnMotion(3, 5, 80)},
        DialogCase{"MotionSecondsBeyondTheRangesAreTheNearerBound", kH264,
                   MotionAndOk(1, "31", "0", 100, "30", "1"), OnMotion(30, 1, 100)},
        DialogCase{"MotionSecondsRoundAndNoNumberKeepsTheValueBefore", OnMotion(3, 5, 80),
                   MotionAndOk(1, "2.6", "soon", 1, "3", "5"), OnMotion(3, 5, 1)},
        DialogCase{"AlwaysAgain", OnMotion(3, 5, 80), MotionAndOk(0, "3", "5", 80, "3", "5"),
                   [] {
                     // Switching back to Always changes only When; the seconds and the sensitivity
                     // from before stay stored.
                     RecordingOptions o = OnMotion(3, 5, 80);
                     o.When = RecordWhen::Always;
                     return o;
                   }()}),
    [](const auto& info) { return std::string(info.param.Name); });

// A refused folder stays in the box to be mended, and OK then takes the mended one (here
// under a home folder given with a closing slash).
TEST(RecordingOptionsFolderTest, ARefusedFolderCanBeMended) {
  // The model here opens over its own options, with "/home/op/" as home folder.
  RecordingOptions options{"/srv/rec", RecordingCodec::H264};
  int closed = 0;
  int messages = 0;
  RecordingOptionsModel model{options,
                              "/default",
                              "/home/op/",
                              {.Close = [&closed] { ++closed; },
                               .ChooseFolder = [](const std::string&) { return std::string(); },
                               .ShowMessage = [&messages](const std::string&) { ++messages; },
                               .Committed = [] {}}};
  model.Form_Load();
  // A relative folder, which OK refuses.
  model.txtFolder.Type("clips");
  model.cmdOK_Click();
  // The refused text stays as typed, and the dialog stays open.
  EXPECT_EQ(model.txtFolder.Text(), "clips");
  EXPECT_EQ(closed, 0);
  // "~" joined to a home folder that ends in '/' gives one slash: "/home/op/clips".
  model.txtFolder.Type("~/clips");
  model.cmdOK_Click();
  EXPECT_EQ(options.Folder, "/home/op/clips");
  EXPECT_EQ(closed, 1);
  // One message for the refusal; the mended OK adds none.
  EXPECT_EQ(messages, 1);
}

// The folder dialog opens at the folder in the box; cancelling it changes nothing.
TEST(RecordingOptionsBrowseTest, StartsAtTheFolderShownAndKeepsItWhenCancelled) {
  // Checks where the chooser starts and what an empty answer does to the box.
  RecordingOptions options{"/srv/rec", RecordingCodec::H264};
  std::string from;
  RecordingOptionsModel model{options,
                              "/default",
                              "/home/op",
                              {.Close = [] {},
                               .ChooseFolder =
                                   [&from](const std::string& start) {
                                     // Records the start folder the model passes to the chooser.
                                     from = start;
                                     // An empty answer stands for the chooser being cancelled.
                                     return std::string();
                                   },
                               .ShowMessage = [](const std::string&) {},
                               .Committed = [] {}}};
  model.Form_Load();
  model.txtFolder.Type("/srv/other");
  model.cmdBrowse_Click();
  // The chooser starts at the text now in the box, not at the stored "/srv/rec".
  EXPECT_EQ(from, "/srv/other");
  // An empty answer leaves the box as it was.
  EXPECT_EQ(model.txtFolder.Text(), "/srv/other");
}

}  // namespace
