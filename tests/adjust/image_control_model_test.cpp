/*
 * Drives ImageControlModel through its slider, checkbox, combo and button models. Each test checks
 * the driver calls a gesture produces and the captions shown. Driver and platform record into one
 * CallLog, and the close callback counts closings in closed_. Form_Load has to run first: it asks
 * for the device count and reads grabber 1, and later gestures write to the selected grabber.
 * Parameterised tables cover rounding and range ends for reads and writes, the U = V chains, Set
 * Standard choosing the luma filter by picture width, Cancel restoring across grabbers, and driver
 * failures ending the program.
 */
#include "adjust/image_control_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/acquisition_settings.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_driver.h"

namespace {

// Takes first by value, so the caller's list is untouched; the result is first followed by second.
Calls Joined(Calls first, const Calls& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The calls every opening with at least one grabber begins with: the device count, then grabber
// 1's five values in this order.
const Calls kOpeningReads =
    Joined({"Max_Device_Number()"}, EachChecked({"Get_Brightness(1)", "Get_Contrast(1)",
                                                 "Get_Sat_U(1)", "Get_Sat_V(1)", "Get_HUE(1)"}));

class ImageControlModelTest : public testing::Test {
 protected:
  // The values a decoder reports after reset: they show as 0, 100, 100, 100, 0.
  void GiveStandardValues(int16_t grabber) {
    driver_.Brightness[grabber] = 0;
    driver_.Contrast[grabber] = 216;
    driver_.SatU[grabber] = 254;
    driver_.SatV[grabber] = 214;
    driver_.Hue[grabber] = 0;
  }

  // Opens with `count` grabbers, all reporting the standard values unless a test changed
  // them beforehand, and forgets the opening's calls.
  void OpenWithGrabbers(int16_t count) {
    driver_.DeviceCount = count;
    for (int16_t grabber = 1; grabber <= count; ++grabber)
      if (!driver_.Contrast.contains(grabber)) GiveStandardValues(grabber);
    model_.Form_Load();
    // Clears after loading so each test sees only the calls of its own gestures.
    log_.Clear();
  }

  // Brightness, contrast, U, V and hue, in the order SliderPositions literals use.
  SliderPositions Positions() const {
    return {model_.HScrollBrightness.Value(), model_.HScrollContrast.Value(),
            model_.HScrollSatU.Value(), model_.HScrollSatV.Value(), model_.HScrollHue.Value()};
  }

  std::vector<std::string> Labels() const {
    return {model_.labBrightness.Caption(), model_.labContrast.Caption(), model_.labSatU.Caption(),
            model_.labSatV.Caption(), model_.labHue.Caption()};
  }

  CallLog log_;
  RecordingDriver driver_{log_};
  FakePlatform platform_{log_};
  AcquisitionSettings settings_;
  int closed_ = 0;
  // Declared after the driver, platform and settings it refers to, so those members exist when it
  // is constructed.
  ImageControlModel model_{driver_, platform_, settings_, [this] { ++closed_; }};
};

// --- opening ---

TEST_F(ImageControlModelTest, OpeningWithTheStandardValuesReadsGrabberOneAndWritesNothing) {
  driver_.DeviceCount = 3;
  GiveStandardValues(1);
  // Grabber 1's standard readings land on the sliders' starting positions, so nothing moves and
  // nothing is written. Grabbers 2 and 3 are only listed, not read.
  model_.Form_Load();

  EXPECT_EQ(log_.Entries(), kOpeningReads);
  EXPECT_EQ(model_.comboGrabberNumber.Entries(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(model_.comboGrabberNumber.Text(), "1");
  EXPECT_EQ(model_.SelectedGrabber, 1);
  EXPECT_EQ(Positions(), (SliderPositions{0, 100, 100, 100, 0}));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"0%", "100%", "100%", "100%", "0\u00B0"}));
  EXPECT_EQ(model_.chkUV.Value(), 0);
  EXPECT_EQ(model_.chkLuma.Value(), 1);
}

TEST_F(ImageControlModelTest, OpeningWithBrightnessTenMovesTheSliderAndWritesItBack) {
  driver_.DeviceCount = 1;
  GiveStandardValues(1);
  driver_.Brightness[1] = 10;
  // 10 / 2.56 = 3.9 shows at position 4. Moving the slider from 0 to 4 then writes 4 × 2.56 =
  // 10.24, rounded to 10.
  model_.Form_Load();

  EXPECT_EQ(log_.Entries(), Joined(kOpeningReads, EachChecked({"Set_Brightness(1, 10)"})));
  EXPECT_EQ(model_.HScrollBrightness.Value(), 4);
  EXPECT_EQ(model_.labBrightness.Caption(), "4%");
}

struct ReadCase {
  const char* Name;
  // Pointers to members pick which driver map to seed and which slider and label to check, so one
  // test body serves every value.
  std::map<int16_t, int16_t> RecordingDriver::*Values;
  int16_t DriverValue;
  ScrollBarModel ImageControlModel::*Slider;
  int Position;
  LabelModel ImageControlModel::*Label;
  const char* Caption;
  // Gives gtest the case's name when it prints a failing parameter.
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.Name; }
};

class ImageControlReadTest : public ImageControlModelTest,
                             public testing::WithParamInterface<ReadCase> {};

TEST_P(ImageControlReadTest, DriverValueShowsAtItsRoundedPosition) {
  const ReadCase& c = GetParam();
  GiveStandardValues(1);
  (driver_.*c.Values)[1] = c.DriverValue;
  OpenWithGrabbers(1);
  // Worked examples: brightness 32 / 2.56 = 12.5 goes to the even 12, and 96 gives 37.5, which
  // goes to 38. Contrast 27 / 2.16 = 12.5 gives 12. Contrast 511 gives 236.6, which rounds past
  // the maximum and is held at 236.
  EXPECT_EQ((model_.*c.Slider).Value(), c.Position);
  EXPECT_EQ((model_.*c.Label).Caption(), c.Caption);
}

// Ties go to the even neighbour; values beyond a slider's range show at its nearest end.
INSTANTIATE_TEST_SUITE_P(
    TiesAndRangeEnds, ImageControlReadTest,
    testing::Values(
        ReadCase{"Brightness32", &RecordingDriver::Brightness, 32,
                 &ImageControlModel::HScrollBrightness, 12, &ImageControlModel::labBrightness,
                 "12%"},
        ReadCase{"Brightness96", &RecordingDriver::Brightness, 96,
                 &ImageControlModel::HScrollBrightness, 38, &ImageControlModel::labBrightness,
                 "38%"},
        ReadCase{"BrightnessMinus32", &RecordingDriver::Brightness, -32,
                 &ImageControlModel::HScrollBrightness, -12, &ImageControlModel::labBrightness,
                 "-12%"},
        ReadCase{"Contrast27", &RecordingDriver::Contrast, 27, &ImageControlModel::HScrollContrast,
                 12, &ImageControlModel::labContrast, "12%"},
        ReadCase{"Contrast81", &RecordingDriver::Contrast, 81, &ImageControlModel::HScrollContrast,
                 38, &ImageControlModel::labContrast, "38%"},
        ReadCase{"Brightness127AtTheTop", &RecordingDriver::Brightness, 127,
                 &ImageControlModel::HScrollBrightness, 49, &ImageControlModel::labBrightness,
                 "49%"},
        ReadCase{"Contrast511AtTheTop", &RecordingDriver::Contrast, 511,
                 &ImageControlModel::HScrollContrast, 236, &ImageControlModel::labContrast, "236%"},
        ReadCase{"HueMinus128AtTheBottom", &RecordingDriver::Hue, -128,
                 &ImageControlModel::HScrollHue, -90, &ImageControlModel::labHue, "-90\u00B0"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.Name); });

TEST_F(ImageControlModelTest, ValueBeyondTheRangeWritesOnlyWhenTheSliderMoves) {
  GiveStandardValues(1);
  GiveStandardValues(2);
  driver_.Brightness[1] = 127;
  driver_.Brightness[2] = 127;
  driver_.DeviceCount = 2;
  model_.Form_Load();
  // 127 / 2.56 = 49.6 rounds to 50 and is held at 49. Moving from 0 to 49 writes 49 × 2.56 =
  // 125.44, which rounds to 125.
  EXPECT_EQ(log_.Only({"Set_"}), (Calls{"Set_Brightness(1, 125)"}))
      << "the move from 0 to the end of the range is a change";

  log_.Clear();
  // Grabber 2's identical reading lands on 49 again, so the slider does not change and no write
  // follows.
  model_.comboGrabberNumber.Pick(1);
  EXPECT_EQ(log_.Only({"Set_"}), Calls{}) << "the slider is at the end already";
  EXPECT_EQ(model_.HScrollBrightness.Value(), 49);
}

TEST_F(ImageControlModelTest, WithoutGrabbersOpensEmptyDisabledAndSendsNothing) {
  driver_.DeviceCount = 0;
  model_.Form_Load();

  EXPECT_EQ(log_.Entries(), (Calls{"Max_Device_Number()"}));
  EXPECT_TRUE(model_.comboGrabberNumber.Entries().empty());
  EXPECT_EQ(model_.comboGrabberNumber.Text(), "");
  // SelectedGrabber stays 0, so no grabber number is ever passed to the driver.
  EXPECT_EQ(model_.SelectedGrabber, 0);
  for (const ControlModel* control : std::initializer_list<const ControlModel*>{
           &model_.HScrollBrightness, &model_.HScrollContrast, &model_.HScrollSatU,
           &model_.HScrollSatV, &model_.HScrollHue, &model_.chkUV, &model_.chkLuma,
           &model_.comboGrabberNumber, &model_.cmdStandard})
    EXPECT_FALSE(control->Enabled());
  EXPECT_EQ(Labels(), (std::vector<std::string>{"0%", "100%", "100%", "100%", "0\u00B0"}));

  // With no grabbers, moving the controls' models sends nothing. Cancel has nothing to restore but
  // still closes once.
  model_.HScrollBrightness.SetValue(10);
  model_.chkLuma.SetValue(0);
  model_.cmdCancel_Click();
  EXPECT_EQ(log_.Entries(), (Calls{"Max_Device_Number()"}));
  EXPECT_EQ(closed_, 1);
}

// --- writing ---

struct WriteCase {
  const char* Name;
  ScrollBarModel ImageControlModel::*Slider;
  int Position;
  const char* Call;
  LabelModel ImageControlModel::*Label;
  const char* Caption;
  friend void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.Name; }
};

class ImageControlWriteTest : public ImageControlModelTest,
                              public testing::WithParamInterface<WriteCase> {};

TEST_P(ImageControlWriteTest, MovedSliderShowsItsPositionAndWritesTheRoundedProduct) {
  const WriteCase& c = GetParam();
  // Opens at the standard values, so the saturation that is not moved stays 214 (V) or 254 (U) in
  // the write.
  OpenWithGrabbers(1);
  (model_.*c.Slider).SetValue(c.Position);
  // Ties go to the even integer: saturation U 25 × 2.54 = 63.5 gives 64, 75 gives 190.5 then 190,
  // 125 gives 317.5 then 318, and 175 gives 444.5 then 444. Brightness -50 and 49 give -128 and
  // 125, contrast 236 gives 510, and hue ±90 and 5 give ±127 and 7.
  EXPECT_EQ(log_.Entries(), EachChecked({c.Call}));
  EXPECT_EQ((model_.*c.Label).Caption(), c.Caption);
}

INSTANTIATE_TEST_SUITE_P(
    TiesAndRangeEnds, ImageControlWriteTest,
    testing::Values(WriteCase{"SatU25", &ImageControlModel::HScrollSatU, 25,
                              "Set_Saturation(1, 64, 214)", &ImageControlModel::labSatU, "25%"},
                    WriteCase{"SatU75", &ImageControlModel::HScrollSatU, 75,
                              "Set_Saturation(1, 190, 214)", &ImageControlModel::labSatU, "75%"},
                    WriteCase{"SatU125", &ImageControlModel::HScrollSatU, 125,
                              "Set_Saturation(1, 318, 214)", &ImageControlModel::labSatU, "125%"},
                    WriteCase{"SatU175", &ImageControlModel::HScrollSatU, 175,
                              "Set_Saturation(1, 444, 214)", &ImageControlModel::labSatU, "175%"},
                    WriteCase{"SatU201", &ImageControlModel::HScrollSatU, 201,
                              "Set_Saturation(1, 511, 214)", &ImageControlModel::labSatU, "201%"},
                    WriteCase{"SatV238", &ImageControlModel::HScrollSatV, 238,
                              "Set_Saturation(1, 254, 510)", &ImageControlModel::labSatV, "238%"},
                    WriteCase{"BrightnessMinus50", &ImageControlModel::HScrollBrightness, -50,
                              "Set_Brightness(1, -128)", &ImageControlModel::labBrightness, "-50%"},
                    WriteCase{"Brightness49", &ImageControlModel::HScrollBrightness, 49,
                              "Set_Brightness(1, 125)", &ImageControlModel::labBrightness, "49%"},
                    WriteCase{"Contrast236", &ImageControlModel::HScrollContrast, 236,
                              "Set_Contrast(1, 510)", &ImageControlModel::labContrast, "236%"},
                    WriteCase{"HueMinus90", &ImageControlModel::HScrollHue, -90, "Set_Hue(1, -127)",
                              &ImageControlModel::labHue, "-90\u00B0"},
                    WriteCase{"Hue90", &ImageControlModel::HScrollHue, 90, "Set_Hue(1, 127)",
                              &ImageControlModel::labHue, "90\u00B0"},
                    WriteCase{"Hue5", &ImageControlModel::HScrollHue, 5, "Set_Hue(1, 7)",
                              &ImageControlModel::labHue, "5\u00B0"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.Name); });

TEST_F(ImageControlModelTest, OperatorGesturesStepByOneAndByFive) {
  OpenWithGrabbers(1);
  // From 0: step up to 1 writes 3, page up to 6 writes 15, page down to 1 writes 3, and step down
  // to 0 writes 0.
  model_.HScrollBrightness.StepUp();
  model_.HScrollBrightness.PageUp();
  model_.HScrollBrightness.PageDown();
  model_.HScrollBrightness.StepDown();
  EXPECT_EQ(log_.Entries(), EachChecked({"Set_Brightness(1, 3)", "Set_Brightness(1, 15)",
                                         "Set_Brightness(1, 3)", "Set_Brightness(1, 0)"}));
}

TEST_F(ImageControlModelTest, LumaLowPassSwitchesTheFilterOfTheSelectedGrabber) {
  OpenWithGrabbers(2);
  // Unticks the filter on grabber 1. The checkbox keeps its state when grabber 2 is picked, and
  // ticking it again writes 1 to grabber 2, the selected grabber.
  model_.chkLuma.Toggle();
  model_.comboGrabberNumber.Pick(1);
  log_.Clear();
  model_.chkLuma.Toggle();
  EXPECT_EQ(log_.Entries(), EachChecked({"Set_LDec(2, 1, 0)"}));
}

// --- U = V ---

struct UVCase {
  const char* Name;
  int U;
  int V;
  int Uv;
  // The gesture under test, run after the setup once the log is cleared.
  std::function<void(ImageControlModel&)> Action;
  Calls Logged;
  int UAfter;
  int VAfter;
  friend void PrintTo(const UVCase& c, std::ostream* os) { *os << c.Name; }
};

class ImageControlUVTest : public ImageControlModelTest,
                           public testing::WithParamInterface<UVCase> {};

TEST_P(ImageControlUVTest, SaturationsFollowEachOtherOncePerNestedReaction) {
  const UVCase& c = GetParam();
  OpenWithGrabbers(1);
  model_.HScrollSatU.SetValue(c.U);
  model_.HScrollSatV.SetValue(c.V);
  // The checkbox is set after the positions. The cases that start with it ticked use equal U and
  // V, so ticking pulls nothing.
  model_.chkUV.SetValue(c.Uv);
  log_.Clear();

  c.Action(model_);
  // MovingUTakesVAlong as a worked example: U moves to 120 and writes 305 (120 × 2.54 = 304.8). V
  // follows to 120. The write appears twice, and both times it carries the final pair.
  EXPECT_EQ(log_.Entries(), EachChecked(c.Logged));
  EXPECT_EQ(model_.HScrollSatU.Value(), c.UAfter);
  EXPECT_EQ(model_.HScrollSatV.Value(), c.VAfter);
  EXPECT_EQ(model_.labSatU.Caption(), std::to_string(c.UAfter) + "%");
  EXPECT_EQ(model_.labSatV.Caption(), std::to_string(c.VAfter) + "%");
}

INSTANTIATE_TEST_SUITE_P(
    Chains, ImageControlUVTest,
    testing::Values(UVCase{"VAboveTheTopOfUIsHeldThere", 100, 100, 1,
                           [](ImageControlModel& m) { m.HScrollSatV.SetValue(230); },
                           Calls(3, "Set_Saturation(1, 511, 431)"), 201, 201},
                    UVCase{"CheckingPullsVToU", 150, 90, 0,
                           [](ImageControlModel& m) { m.chkUV.Toggle(); },
                           Calls{"Set_Saturation(1, 381, 322)"}, 150, 150},
                    UVCase{"UncheckingChangesNothing", 120, 120, 1,
                           [](ImageControlModel& m) { m.chkUV.Toggle(); }, Calls{}, 120, 120},
                    UVCase{"MovingUTakesVAlong", 100, 100, 1,
                           [](ImageControlModel& m) { m.HScrollSatU.SetValue(120); },
                           Calls(2, "Set_Saturation(1, 305, 257)"), 120, 120},
                    UVCase{"MovingVTakesUAlong", 100, 100, 1,
                           [](ImageControlModel& m) { m.HScrollSatV.SetValue(50); },
                           Calls(2, "Set_Saturation(1, 127, 107)"), 50, 50},
                    UVCase{"UncheckedSaturationsMoveAlone", 100, 100, 0,
                           [](ImageControlModel& m) { m.HScrollSatU.SetValue(120); },
                           Calls{"Set_Saturation(1, 305, 214)"}, 120, 100}),
    [](const testing::TestParamInfo<UVCase>& info) { return std::string(info.param.Name); });

TEST_F(ImageControlModelTest, VAboveTheTopOfUShowsItsPositionBeforeBeingHeld) {
  OpenWithGrabbers(1);
  model_.chkUV.SetValue(1);
  std::vector<std::string> vCaptions;
  // Records each caption V shows: first 230, then 201 after the hold at U's maximum pulls V back.
  model_.labSatV.ViewChanged = [&] { vCaptions.push_back(model_.labSatV.Caption()); };
  model_.HScrollSatV.SetValue(230);
  EXPECT_EQ(vCaptions, (std::vector<std::string>{"230%", "201%"}));
}

// --- choosing another grabber ---

// All five values are read before the sliders move, so the saturation V the grabber had
// is read before "U = V" writes over it.
TEST_F(ImageControlModelTest, ChoosingAnotherGrabberWithUEqualsVReadsAndSendsToIt) {
  GiveStandardValues(2);
  driver_.Brightness[2] = 20;  // position 8
  driver_.SatU[2] = 127;       // position 50
  driver_.SatV[2] = 300;       // position 140
  // Grabber 2's contrast is already set, so OpenWithGrabbers keeps the values above and only
  // grabber 1 gets the standard ones.
  OpenWithGrabbers(2);
  model_.chkUV.SetValue(1);
  log_.Clear();

  model_.comboGrabberNumber.Pick(1);
  // Brightness 0 to 8 writes 20 (8 × 2.56 = 20.48). U moving to 50 drags V along, giving (127,
  // 107) twice. V then moves to the 140 read earlier and drags U to 140, giving (356, 300) twice.
  // Contrast and hue are already at 100 and 0.
  EXPECT_EQ(log_.Entries(),
            EachChecked({"Get_Brightness(2)", "Get_Contrast(2)", "Get_Sat_U(2)", "Get_Sat_V(2)",
                         "Get_HUE(2)", "Set_Brightness(2, 20)", "Set_Saturation(2, 127, 107)",
                         "Set_Saturation(2, 127, 107)", "Set_Saturation(2, 356, 300)",
                         "Set_Saturation(2, 356, 300)"}));
  EXPECT_EQ(model_.SelectedGrabber, 2);
  EXPECT_EQ(Positions(), (SliderPositions{8, 100, 140, 140, 0}));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"8%", "100%", "140%", "140%", "0\u00B0"}));
  EXPECT_EQ(model_.chkUV.Value(), 1);
  EXPECT_EQ(model_.chkLuma.Value(), 1);
}

// --- Set Standard ---

struct StandardCase {
  double ImageWidth;
  int LumaBefore;
  int LumaAfter;
  Calls LdecCalls;
  friend void PrintTo(const StandardCase& c, std::ostream* os) {
    *os << "width " << c.ImageWidth << ", luma " << c.LumaBefore;
  }
};

class ImageControlStandardTest : public ImageControlModelTest,
                                 public testing::WithParamInterface<StandardCase> {};

TEST_P(ImageControlStandardTest, LumaLowPassFollowsThePictureWidth) {
  const StandardCase& c = GetParam();
  settings_.ImageWidth = c.ImageWidth;
  OpenWithGrabbers(1);
  model_.chkLuma.SetValue(c.LumaBefore);
  log_.Clear();

  model_.cmdStandard_Click();
  EXPECT_EQ(model_.chkLuma.Value(), c.LumaAfter);
  // Widths 320 and 0 tick the filter, while 360 and 720 untick it. Set_LDec is sent only when the
  // box actually changes.
  EXPECT_EQ(log_.Only({"Set_LDec"}), c.LdecCalls);
}

INSTANTIATE_TEST_SUITE_P(Widths, ImageControlStandardTest,
                         testing::Values(StandardCase{320, 1, 1, {}},
                                         StandardCase{320, 0, 1, {"Set_LDec(1, 1, 0)"}},
                                         StandardCase{360, 1, 0, {"Set_LDec(1, 0, 0)"}},
                                         StandardCase{720, 1, 0, {"Set_LDec(1, 0, 0)"}},
                                         StandardCase{720, 0, 0, {}},
                                         StandardCase{0, 0, 1, {"Set_LDec(1, 1, 0)"}}));

TEST_F(ImageControlModelTest, SetStandardMovesTheSlidersInOrderAndUnchecksUEqualsV) {
  settings_.ImageWidth = 320;
  OpenWithGrabbers(1);
  model_.HScrollBrightness.SetValue(10);
  model_.HScrollContrast.SetValue(50);
  model_.chkUV.SetValue(1);
  model_.HScrollSatU.SetValue(150);
  model_.HScrollHue.SetValue(5);
  log_.Clear();

  model_.cmdStandard_Click();
  // Before the click: brightness 10, contrast 50, both saturations tied at 150, hue 5. Each value
  // goes back to standard in this order. The saturation write appears twice, as when V follows U.
  // Set Standard does not close the model.
  EXPECT_EQ(log_.Entries(), EachChecked({"Set_Brightness(1, 0)", "Set_Contrast(1, 216)",
                                         "Set_Saturation(1, 254, 214)",
                                         "Set_Saturation(1, 254, 214)", "Set_Hue(1, 0)"}));
  EXPECT_EQ(Positions(), (SliderPositions{0, 100, 100, 100, 0}));
  EXPECT_EQ(model_.chkUV.Value(), 0);
  EXPECT_EQ(closed_, 0);
}

// --- OK and Cancel ---

TEST_F(ImageControlModelTest, OkClosesAndLeavesTheValuesOnTheGrabber) {
  OpenWithGrabbers(1);
  model_.HScrollContrast.SetValue(150);
  log_.Clear();
  model_.cmdOK_Click();
  // OK writes nothing, so the grabber keeps contrast 324 (150 × 2.16), and the model closes once.
  EXPECT_EQ(log_.Entries(), Calls{});
  EXPECT_EQ(closed_, 1);
}

// The grabbers of the Cancel and fault tables: 1 at the standard values, 2 and 3 each
// with values of their own that show without a change (8, 50, 100, 100, 10 and
// -10, 150, 50, 140, -20), 3 with its saturations apart.
class ImageControlGrabbersTest : public ImageControlModelTest {
 protected:
  void OpenWithThreeGrabbers() {
    GiveStandardValues(1);
    SetValues(2, {20, 108, 254, 214, 14});
    SetValues(3, {-26, 324, 127, 300, -28});
    OpenWithGrabbers(3);
  }

  // Values are in brightness, contrast, U, V, hue order, as in the driver maps below.
  void SetValues(int16_t grabber, const AdjustmentValues& values) {
    driver_.Brightness[grabber] = values[0];
    driver_.Contrast[grabber] = values[1];
    driver_.SatU[grabber] = values[2];
    driver_.SatV[grabber] = values[3];
    driver_.Hue[grabber] = values[4];
  }
};

using Steps = std::function<void(ImageControlModel&)>;

// The operator picks grabber `number` in the list.
void Choose(ImageControlModel& m, int number) {
  // Pick takes a zero-based list index, hence number - 1.
  m.comboGrabberNumber.Pick(number - 1);
}

struct CancelCase {
  const char* Name;
  Steps Before;
  Calls Logged;
  friend void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.Name; }
};

class ImageControlCancelTest : public ImageControlGrabbersTest,
                               public testing::WithParamInterface<CancelCase> {};

TEST_P(ImageControlCancelTest, PutsBackOnEveryGrabberShownWhatItHadWhenFirstShown) {
  const CancelCase& c = GetParam();
  OpenWithThreeGrabbers();
  c.Before(model_);
  log_.Clear();

  // For each grabber that was shown, in grabber order, Cancel writes the fields whose value
  // differs from that grabber's first reading. Within a grabber the order is brightness, contrast,
  // saturation, hue.
  model_.cmdCancel_Click();
  EXPECT_EQ(log_.Entries(), EachChecked(c.Logged));
  EXPECT_EQ(closed_, 1);
}

// Cancel writes only what differs, grabber by grabber in the order of their numbers.
INSTANTIATE_TEST_SUITE_P(
    GrabberSwitches, ImageControlCancelTest,
    testing::Values(
        CancelCase{"OneUnchanged", [](ImageControlModel&) {}, {}},
        CancelCase{"OneChanged",
                   [](ImageControlModel& m) {
                     m.HScrollBrightness.SetValue(10);
                     m.HScrollHue.SetValue(5);
                   },
                   {"Set_Brightness(1, 0)", "Set_Hue(1, 0)"}},
        CancelCase{"OneThenTwo",
                   [](ImageControlModel& m) {
                     // Grabber 1's contrast and grabber 2's brightness are each put back to their
                     // first readings, 216 and 20.
                     m.HScrollContrast.SetValue(150);
                     Choose(m, 2);
                     m.HScrollBrightness.SetValue(-5);
                   },
                   {"Set_Contrast(1, 216)", "Set_Brightness(2, 20)"}},
        CancelCase{"OneTwoOne",
                   [](ImageControlModel& m) {
                     // Coming back to grabber 1 reads it again, but Cancel still restores its
                     // first reading of 254 and 214, along with brightness 0 and grabber 2's hue
                     // 14.
                     m.HScrollSatU.SetValue(120);
                     Choose(m, 2);
                     m.HScrollHue.SetValue(30);
                     Choose(m, 1);
                     m.HScrollBrightness.SetValue(-20);
                   },
                   {"Set_Brightness(1, 0)", "Set_Saturation(1, 254, 214)", "Set_Hue(2, 14)"}},
        CancelCase{"OneThreeTwo",
                   [](ImageControlModel& m) {
                     // Grabber 3 gets back contrast 324 and its first saturation pair. Grabber 2's
                     // hue -45 goes back to 14.
                     m.HScrollBrightness.SetValue(5);
                     Choose(m, 3);
                     m.HScrollContrast.SetValue(90);
                     m.HScrollSatV.SetValue(60);
                     Choose(m, 2);
                     m.HScrollHue.SetValue(-45);
                   },
                   {"Set_Brightness(1, 0)", "Set_Hue(2, 14)", "Set_Contrast(3, 324)",
                    "Set_Saturation(3, 127, 300)"}},
        CancelCase{"ShownButUnchanged",
                   [](ImageControlModel& m) {
                     // Readings map back to the same positions, so showing each grabber writes
                     // nothing and leaves nothing to restore.
                     Choose(m, 3);
                     Choose(m, 2);
                     Choose(m, 1);
                   },
                   {}},
        CancelCase{"ChangedAndChangedBack",
                   [](ImageControlModel& m) {
                     Choose(m, 2);
                     m.HScrollContrast.SetValue(60);
                     // Position 50 writes 108 again, which equals grabber 2's first reading, so
                     // Cancel has nothing to write.
                     m.HScrollContrast.SetValue(50);
                   },
                   {}},
        CancelCase{"UEqualsVPullsTheSaturationsTogether",
                   [](ImageControlModel& m) {
                     m.chkUV.SetValue(1);
                     // With U = V ticked, choosing grabber 3 ties its saturations, so its first
                     // pair (127, 300) must be written back.
                     Choose(m, 3);
                   },
                   {"Set_Saturation(3, 127, 300)"}},
        CancelCase{"SetStandardLeavesTheLumaFilterAlone",
                   [](ImageControlModel& m) {
                     Choose(m, 2);
                     m.chkLuma.Toggle();
                     // Set Standard moved grabber 2's brightness, contrast and hue off its own
                     // values. Its saturations were already standard, and the luma toggle is not
                     // undone.
                     m.cmdStandard_Click();
                   },
                   {"Set_Brightness(2, 20)", "Set_Contrast(2, 108)", "Set_Hue(2, 14)"}}),
    [](const testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.Name); });

TEST_F(ImageControlModelTest, CancelLeavesTheLumaFilterAndUEqualsVAsTheyAre) {
  OpenWithGrabbers(1);
  model_.chkLuma.Toggle();
  model_.chkUV.Toggle();
  log_.Clear();
  model_.cmdCancel_Click();
  EXPECT_EQ(log_.Entries(), Calls{});
  // Cancel writes nothing here, so the luma filter stays unticked and U = V stays ticked.
  EXPECT_EQ(model_.chkLuma.Value(), 0);
  EXPECT_EQ(model_.chkUV.Value(), 1);
}

TEST_F(ImageControlModelTest, CancelPutsBackAValueBeyondTheSliderRangeAsTheGrabberHadIt) {
  GiveStandardValues(1);
  driver_.Brightness[1] = 127;
  OpenWithGrabbers(1);
  model_.cmdCancel_Click();
  // Cancel writes the raw reading 127, not the 125 the opening wrote while showing it at the end
  // of the range.
  EXPECT_EQ(log_.Entries(), EachChecked({"Set_Brightness(1, 127)"}))
      << "showing it at the end of the range wrote 125";
}

// --- driver errors ---

struct FaultOperation {
  const char* Name;
  Steps Before;
  const char* FailingOperation;
  int16_t Grabber;
  Steps Action;
  const char* FailingCall;
  friend void PrintTo(const FaultOperation& c, std::ostream* os) { *os << c.Name; }
};

struct FaultCode {
  const char* Name;
  int16_t Code;
  const char* Message;
  friend void PrintTo(const FaultCode& c, std::ostream* os) { *os << c.Name; }
};

class ImageControlFaultTest
    : public ImageControlGrabbersTest,
      public testing::WithParamInterface<std::tuple<FaultOperation, FaultCode>> {};

TEST_P(ImageControlFaultTest, FailingCallEndsTheProgramWithItsMessageAtOnce) {
  const auto& [operation, code] = GetParam();
  // A null Before marks the opening cases: Form_Load itself is the action, so the model is not
  // opened first and only grabber 1 gets values.
  if (operation.Before) {
    OpenWithThreeGrabbers();
    operation.Before(model_);
  } else {
    GiveStandardValues(1);
    driver_.DeviceCount = 3;
  }
  // Arms the driver so the named operation on this grabber fails with this code.
  driver_.FailOn(operation.FailingOperation, operation.Grabber, code.Code);
  log_.Clear();

  // ProgramEnded leaves the gesture at once, so no later driver call follows the shutdown.
  EXPECT_THROW(operation.Action(model_), ProgramEnded);
  const Calls& entries = log_.Entries();
  // Only the last five calls are compared, because the calls leading up to each failure differ
  // from case to case.
  ASSERT_GE(entries.size(), 5u);
  EXPECT_EQ(
      Calls(entries.end() - 5, entries.end()),
      (Calls{operation.FailingCall, "Get_Error()", std::string("Message(") + code.Message + ")",
             "Stop_Grabber(1)", "EndProgram(3)"}));
  // The check that the message appears only once shows the failure is reported a single time.
  EXPECT_EQ(log_.Count("Message"), 1);
}

const FaultOperation kFaultOperations[] = {
    {"OpeningReadsBrightness", nullptr, "Get_Brightness", 1,
     [](ImageControlModel& m) { m.Form_Load(); }, "Get_Brightness(1)"},
    {"OpeningReadsContrast", nullptr, "Get_Contrast", 1,
     [](ImageControlModel& m) { m.Form_Load(); }, "Get_Contrast(1)"},
    {"OpeningReadsSaturationU", nullptr, "Get_Sat_U", 1,
     [](ImageControlModel& m) { m.Form_Load(); }, "Get_Sat_U(1)"},
    {"OpeningReadsSaturationV", nullptr, "Get_Sat_V", 1,
     [](ImageControlModel& m) { m.Form_Load(); }, "Get_Sat_V(1)"},
    {"OpeningReadsHue", nullptr, "Get_HUE", 1, [](ImageControlModel& m) { m.Form_Load(); },
     "Get_HUE(1)"},
    {"BrightnessSlider", [](ImageControlModel&) {}, "Set_Brightness", 1,
     [](ImageControlModel& m) { m.HScrollBrightness.SetValue(5); }, "Set_Brightness(1, 13)"},
    {"ContrastSlider", [](ImageControlModel&) {}, "Set_Contrast", 1,
     [](ImageControlModel& m) { m.HScrollContrast.SetValue(150); }, "Set_Contrast(1, 324)"},
    {"SaturationSlider", [](ImageControlModel&) {}, "Set_Saturation", 1,
     [](ImageControlModel& m) { m.HScrollSatV.SetValue(50); }, "Set_Saturation(1, 254, 107)"},
    {"HueSlider", [](ImageControlModel&) {}, "Set_Hue", 1,
     [](ImageControlModel& m) { m.HScrollHue.SetValue(5); }, "Set_Hue(1, 7)"},
    {"LumaLowPass", [](ImageControlModel&) {}, "Set_LDec", 1,
     [](ImageControlModel& m) { m.chkLuma.Toggle(); }, "Set_LDec(1, 0, 0)"},
    {"ChoosingAGrabber", [](ImageControlModel&) {}, "Get_Sat_V", 2,
     [](ImageControlModel& m) { Choose(m, 2); }, "Get_Sat_V(2)"},
    {"WritingBackTheChosenGrabber", [](ImageControlModel&) {}, "Set_Brightness", 2,
     [](ImageControlModel& m) { Choose(m, 2); }, "Set_Brightness(2, 20)"},
    {"SetStandard", [](ImageControlModel& m) { m.HScrollContrast.SetValue(150); }, "Set_Contrast",
     1, [](ImageControlModel& m) { m.cmdStandard_Click(); }, "Set_Contrast(1, 216)"},
    {"Cancel",
     [](ImageControlModel& m) {
       // Grabber 3's hue moves from -20 to 0, so Cancel's restore of -28 to grabber 3 is the call
       // made to fail.
       Choose(m, 3);
       m.HScrollHue.SetValue(0);
     },
     "Set_Hue", 3, [](ImageControlModel& m) { m.cmdCancel_Click(); }, "Set_Hue(3, -28)"},
};

// Two specific codes, each with its own message, plus a code outside them that gets the general
// message.
const FaultCode kFaultCodes[] = {
    {"CantFindDeviceNumber", 1, "can't find device number"},
    {"CantFindGrabber", 4, "can't find grabber"},
    {"Unexpected", -1, "unexpected error...have fun!"},
};

INSTANTIATE_TEST_SUITE_P(OperationsAndCodes, ImageControlFaultTest,
                         testing::Combine(testing::ValuesIn(kFaultOperations),
                                          testing::ValuesIn(kFaultCodes)),
                         [](const testing::TestParamInfo<ImageControlFaultTest::ParamType>& info) {
                           // Combine runs every operation with every code, and each test is named
                           // by joining the two names.
                           return std::string(std::get<0>(info.param).Name) + "_" +
                                  std::get<1>(info.param).Name;
                         });

}  // namespace
