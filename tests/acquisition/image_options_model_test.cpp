/*
 * Checks the Image options dialog model one behaviour at a time: its first appearance, how typed
 * text is read, clamped and rounded, and how TV format, the field limit, Image = Window, luma and
 * centring drive other controls. It also checks how window and position are cut back, and what a
 * reopening restores after OK or Cancel. Each case opens the dialog through the desk, acts on the
 * controls, and compares values, ranges, enabled states or the whole Describe text.
 */
#include "acquisition/image_options_model.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/acquisition_settings.h"
#include "core/round_half_even.h"
#include "tests/acquisition/image_options_desk.h"
#include "tests/acquisition/image_options_operator.h"

namespace {

// One program run: the settings, the dialog's memory and the dialog's openings.
class ImageOptionsModelTest : public testing::Test, protected ImageOptionsDesk {
 protected:
  // Frees size and position for the operator.
  ImageOptionsModel& OpenFree() {
    // Only Image = Window is cleared here: TV format stays selected, so ResY still follows ResX.
    Open();
    dialog_->chkImageWindow.SetValue(0);
    return *dialog_;
  }
};

TEST_F(ImageOptionsModelTest, FirstOpeningShowsTheInitialState) {
  const ImageOptionsModel& d = Open();
  // Each spinner prints as value, [range] and text, and each off marks a disabled control. A star
  // marks the selected option of a group. On the first opening Image = Window and luma are
  // checked.
  EXPECT_EQ(Describe(d),
            "ResX=256 [60,720] \"256\"; ResY=192 [40,576] \"192\" off off; free; tv*; "
            "SizeX=256 [60,720] \"256\" off off; SizeY=192 [40,576] \"192\" off off; window=1; "
            "field1; field2*; full; luma=1; PosX=0 [0,0] \"0\" off off; "
            "PosY=0 [0,0] \"0\" off off; center=0; mono; color*; "
            "deinterlace=Motion adaptive off; ");
  // LoadCount counts openings, so it is 1 after the first.
  EXPECT_EQ(memory_.LoadCount, 1);
}

// The text typed into ResX, the spinner value it must produce, and the text the box must then
// show.
struct TypedCase {
  const char* Typed;
  int Value;
  const char* Text;
};

// Names each instance by its typed text in the test output.
void PrintTo(const TypedCase& c, std::ostream* out) {
  *out << '"' << c.Typed << '"';
}

class TypedResolutionTest : public ImageOptionsModelTest,
                            public testing::WithParamInterface<TypedCase> {};

TEST_P(TypedResolutionTest, ValidationClampsBeforeRoundingAndKeepsTheValueOnJunk) {
  ImageOptionsModel& d = Open();
  Enter(d.txtResX, GetParam().Typed);
  EXPECT_EQ(d.VScrollResX.Value(), GetParam().Value);
  EXPECT_EQ(d.txtResX.Text(), GetParam().Text);
  // ResY is checked too, because TV format is selected by default and ResY follows three quarters
  // of ResX.
  EXPECT_EQ(d.VScrollResY.Value(), RoundHalfEven32(3.0 * GetParam().Value / 4));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedResolutionTest,
    testing::Values(TypedCase{"1000", 720, "720"}, TypedCase{"12", 60, "60"},
                    TypedCase{"letters", 256, "256"}, TypedCase{"300.5", 300, "300"},
                    // Rounds to the value it already has: the fraction stays as typed.
                    TypedCase{"256.4", 256, "256.4"},
                    // Above the bound before rounding, though it rounds to the bound.
                    TypedCase{"720.4", 720, "720"}, TypedCase{"59.6", 60, "60"},
                    TypedCase{" 400 ", 400, "400"}, TypedCase{"4e2", 400, "400"},
                    TypedCase{"1e400", 720, "720"}, TypedCase{"-300", 60, "60"},
                    TypedCase{"0x100", 256, "256"}, TypedCase{"inf", 256, "256"},
                    TypedCase{"nan", 256, "256"}, TypedCase{"300,5", 256, "256"},
                    TypedCase{"", 256, "256"}));

TEST_F(ImageOptionsModelTest, ADecimalCommaLocaleReadsTypedNumbersTheSame) {
  // Saves the current C locale so that it can be restored.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 not installed";
  ImageOptionsModel& d = Open();
  Enter(d.txtResX, "300.5");
  Enter(d.txtSizeX, "300,5");
  // The locale is restored before any expectation, so a failure here does not leave a
  // decimal-comma locale for later tests.
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(d.VScrollResX.Value(), 300);
  // Under the comma locale the point is still read as the decimal point, and the comma is still
  // rejected, leaving 256.
  EXPECT_EQ(d.txtSizeX.Text(), "300");
}

class TVFormatTest : public ImageOptionsModelTest,
                     public testing::WithParamInterface<std::pair<int, int>> {};

// The new height is checked in both the spinner and the text box.
TEST_P(TVFormatTest, HeightFollowsThreeQuartersOfTheWidthRoundedToEven) {
  ImageOptionsModel& d = Open();
  d.VScrollResX.DragTo(GetParam().first);
  EXPECT_EQ(d.VScrollResY.Value(), GetParam().second);
  EXPECT_EQ(d.txtResY.Text(), std::to_string(GetParam().second));
}

// 258 gives 193.5, which rounds up to even 194. 254 gives 190.5, which rounds down to even 190.
INSTANTIATE_TEST_SUITE_P(Widths, TVFormatTest,
                         testing::Values(std::pair{720, 540}, std::pair{60, 45},
                                         std::pair{258, 194}, std::pair{254, 190}));

struct FieldLockCase {
  int16_t ColorSystem;
  // The largest ResY at which the field choice stays free for that colour system.
  int Limit;
};

void PrintTo(const FieldLockCase& c, std::ostream* out) {
  *out << "colour system " << c.ColorSystem << ", limit " << c.Limit;
}

class FieldLockTest : public ImageOptionsModelTest,
                      public testing::WithParamInterface<FieldLockCase> {};

// At the limit the default field 2 is still selected. One step above forces full frame and
// disables all three options.
TEST_P(FieldLockTest, AboveTheLimitFullFrameIsForcedAndTheChoiceLocked) {
  settings_.ColorSystem = GetParam().ColorSystem;
  ImageOptionsModel& d = Open();
  d.optFreeDefined.Select();
  d.VScrollResY.DragTo(GetParam().Limit);
  EXPECT_TRUE(d.optField2.Selected());

  d.VScrollResY.StepUp();
  EXPECT_TRUE(d.optFullFrame.Selected());
  EXPECT_FALSE(d.optField1.Enabled());
  EXPECT_FALSE(d.optField2.Enabled());
  EXPECT_FALSE(d.optFullFrame.Enabled());

  // Stepping back below the limit re-enables the options without returning to field 2.
  d.VScrollResY.StepDown();
  EXPECT_TRUE(d.optFullFrame.Selected()) << "the choice stays where it was forced";
  EXPECT_TRUE(d.optField1.Enabled());
  EXPECT_TRUE(d.optField2.Enabled());
  EXPECT_TRUE(d.optFullFrame.Enabled());
}

INSTANTIATE_TEST_SUITE_P(ColorSystems, FieldLockTest,
                         testing::Values(FieldLockCase{kPAL_BDGHI, 288},
                                         FieldLockCase{kNTSC_M, 240}));

TEST_F(ImageOptionsModelTest, WithAutoTheHeightNeverTouchesTheFieldChoice) {
  settings_.ColorSystem = kAUTO;
  ImageOptionsModel& d = Open();
  d.optFreeDefined.Select();
  // Under AUTO even the largest height of 576 leaves field 1 selectable.
  d.VScrollResY.DragTo(576);
  EXPECT_TRUE(d.optField2.Selected());
  EXPECT_TRUE(d.optField1.Enabled());
  d.optField1.Select();
  EXPECT_TRUE(d.optField1.Selected());
}

TEST_F(ImageOptionsModelTest, ImageEqualsWindowFollowsTheResolution) {
  ImageOptionsModel& d = Open();
  // With Image = Window checked, ResX 400 gives ResY 300 through TV format. The window follows at
  // 400 x 300, and PosX collapses to the range 0 to 0.
  d.VScrollResX.DragTo(400);
  EXPECT_EQ(d.VScrollSizeX.Value(), 400);
  EXPECT_EQ(d.VScrollSizeY.Value(), 300);
  EXPECT_EQ(d.txtSizeX.Text(), "400");
  EXPECT_EQ(d.VScrollPosX.Value(), 0);
  EXPECT_EQ(d.VScrollPosX.Upper(), 0);
  EXPECT_EQ(d.chkLuma.Value(), 0);
}

TEST_F(ImageOptionsModelTest, LumaFollowsEachResolutionChangeAtThreeHundredSixty) {
  ImageOptionsModel& d = Open();
  // At 356 luma is checked, and one arrow step up clears it. Each resolution change sets luma
  // anew, and the operator may still toggle it afterwards.
  d.VScrollResX.DragTo(356);
  EXPECT_EQ(d.chkLuma.Value(), 1);
  d.VScrollResX.StepUp();
  EXPECT_EQ(d.chkLuma.Value(), 0);
  d.chkLuma.Toggle();
  EXPECT_EQ(d.chkLuma.Value(), 1) << "the operator may change it afterwards";
}

TEST_F(ImageOptionsModelTest, LoweringTheResolutionBelowTheWindowShrinksTheWindow) {
  ImageOptionsModel& d = OpenFree();
  EXPECT_TRUE(d.VScrollSizeX.Enabled());
  EXPECT_TRUE(d.txtPosX.Enabled());
  // ResX 400 with the window at 256 allows PosX 0 to 144. Dropping ResX to 200 cuts the window to
  // 200, which leaves PosX only 0.
  d.VScrollResX.DragTo(400);
  d.VScrollPosX.DragTo(100);
  d.VScrollResX.DragTo(200);
  EXPECT_EQ(d.VScrollSizeX.Value(), 200);
  EXPECT_EQ(d.txtSizeX.Text(), "200");
  EXPECT_EQ(d.VScrollPosX.Upper(), 0);
  EXPECT_EQ(d.VScrollPosX.Value(), 0);
  EXPECT_EQ(d.txtPosX.Text(), "0");
}

TEST_F(ImageOptionsModelTest, RaisingTheWindowAboveTheResolutionIsCutBack) {
  ImageOptionsModel& d = OpenFree();
  // With the resolution at 256 x 192, arrow, page and typed raises of the window are all cut back
  // to the resolution.
  d.VScrollSizeX.StepUp();
  d.VScrollSizeY.PageUp();
  Enter(d.txtSizeX, "700");
  EXPECT_EQ(d.VScrollSizeX.Value(), 256);
  EXPECT_EQ(d.txtSizeX.Text(), "256");
  EXPECT_EQ(d.VScrollSizeY.Value(), 192);
  EXPECT_EQ(d.VScrollPosX.Upper(), 0);
}

// Resolution and window width, and the centred PosX they must give.
struct CentreCase {
  int ResX;
  int SizeX;
  int PosX;
  friend void PrintTo(const CentreCase& c, std::ostream* os) {
    *os << "ResX " << c.ResX << ", SizeX " << c.SizeX;
  }
};

class CentreTest : public ImageOptionsModelTest, public testing::WithParamInterface<CentreCase> {};

// Centring uses the resolution and size entered afterwards, and keeps the position disabled.
TEST_P(CentreTest, CentringRoundsHalfTheRangeToEven) {
  ImageOptionsModel& d = OpenFree();
  d.chkCenter.SetValue(1);
  d.VScrollResX.DragTo(GetParam().ResX);
  d.VScrollSizeX.DragTo(GetParam().SizeX);
  EXPECT_EQ(d.VScrollPosX.Value(), GetParam().PosX);
  EXPECT_EQ(d.txtPosX.Text(), std::to_string(GetParam().PosX));
  EXPECT_FALSE(d.VScrollPosX.Enabled());
  EXPECT_FALSE(d.txtPosY.Enabled());
}

INSTANTIATE_TEST_SUITE_P(Ranges, CentreTest,
                         testing::Values(CentreCase{256, 251, 2}, CentreCase{256, 249, 4},
                                         CentreCase{400, 256, 72}));

TEST_F(ImageOptionsModelTest, FieldAndFullFrameHalveAndDoubleThePositionRangeWithoutCentring) {
  ImageOptionsModel& d = OpenFree();
  d.optFreeDefined.Select();
  d.chkCenter.SetValue(1);
  d.optFullFrame.Select();
  d.VScrollResY.DragTo(300);
  d.VScrollSizeY.DragTo(200);
  // Full frame halves the spare (300 - 200) / 2 = 50, and centring puts PosY at 25.
  EXPECT_EQ(d.VScrollPosY.Upper(), 50);
  EXPECT_EQ(d.VScrollPosY.Value(), 25);

  d.optField1.Select();
  // Field 1 doubles the range to 100, but PosY stays 25: a field change does not re-centre.
  EXPECT_EQ(d.VScrollPosY.Upper(), 100);
  EXPECT_EQ(d.VScrollPosY.Value(), 25);

  d.chkCenter.SetValue(0);
  d.VScrollPosY.DragTo(90);
  d.optFullFrame.Select();
  EXPECT_EQ(d.VScrollPosY.Upper(), 50);
  // Without centring, 90 exceeds the new full-frame bound of 50 and is cut down to it, in the text
  // box too.
  EXPECT_EQ(d.VScrollPosY.Value(), 50);
  EXPECT_EQ(d.txtPosY.Text(), "50");
}

TEST_F(ImageOptionsModelTest, UncheckingCenterFreesThePositionOnlyWithoutImageEqualsWindow) {
  ImageOptionsModel& d = Open();
  d.chkCenter.SetValue(1);
  d.chkCenter.SetValue(0);
  // While Image = Window is checked, clearing Center leaves the position locked.
  EXPECT_FALSE(d.txtPosX.Enabled());
  d.chkImageWindow.SetValue(0);
  d.chkCenter.SetValue(1);
  d.chkCenter.SetValue(0);
  EXPECT_TRUE(d.txtPosX.Enabled());
  EXPECT_TRUE(d.VScrollPosY.Enabled());
}

TEST_F(ImageOptionsModelTest, CheckingImageEqualsWindowResetsSizeAndPosition) {
  ImageOptionsModel& d = OpenFree();
  d.VScrollResX.DragTo(400);
  d.VScrollSizeX.DragTo(200);
  d.VScrollSizeY.DragTo(100);
  d.VScrollPosX.DragTo(40);
  d.VScrollPosY.DragTo(20);
  d.chkImageWindow.SetValue(1);
  // Checking Image = Window resets the window to the resolution, 400 x 300, and the position to 0.
  EXPECT_EQ(d.VScrollSizeX.Value(), 400);
  EXPECT_EQ(d.VScrollSizeY.Value(), 300);
  EXPECT_EQ(d.VScrollPosX.Value(), 0);
  EXPECT_EQ(d.VScrollPosY.Value(), 0);
  EXPECT_FALSE(d.txtSizeY.Enabled());
  EXPECT_FALSE(d.VScrollPosX.Enabled());
}

struct PositionCase {
  int SizeX;  // with ResX 256, the upper bound of PosX is 256 - sizeX
  // Positions are kept even, so a bound of 3 or 7 allows 2 or 6 at most.
  const char* Typed;
  int Value;
};

void PrintTo(const PositionCase& c, std::ostream* out) {
  *out << "bound " << 256 - c.SizeX << ", \"" << c.Typed << '"';
}

class TypedPositionTest : public ImageOptionsModelTest,
                          public testing::WithParamInterface<PositionCase> {};

TEST_P(TypedPositionTest, APositionIsKeptEvenAndWithinItsRange) {
  ImageOptionsModel& d = OpenFree();
  d.VScrollSizeX.DragTo(GetParam().SizeX);
  // 2 is the value that unreadable text must leave in place.
  d.VScrollPosX.DragTo(2);
  Enter(d.txtPosX, GetParam().Typed);
  EXPECT_EQ(d.VScrollPosX.Value(), GetParam().Value);
  EXPECT_EQ(d.txtPosX.Text(), std::to_string(GetParam().Value));
}

INSTANTIATE_TEST_SUITE_P(Texts, TypedPositionTest,
                         testing::Values(PositionCase{192, "7", 8}, PositionCase{192, "5", 4},
                                         PositionCase{192, "1", 0}, PositionCase{192, "6.9", 6},
                                         PositionCase{192, "100", 64}, PositionCase{192, "-3", 0},
                                         PositionCase{192, "2", 2}, PositionCase{192, "junk", 2},
                                         // Even rounding would give 4, one above the bound: the
                                         // largest even value within it is taken.
                                         PositionCase{253, "3", 2}, PositionCase{253, "9", 2},
                                         PositionCase{249, "7", 6}));

TEST_F(ImageOptionsModelTest, SecondOpeningAfterOKRestoresEveryControl) {
  ImageOptionsModel& d = OpenFree();
  d.optFreeDefined.Select();
  Enter(d.txtResX, "400");
  Enter(d.txtResY, "280");
  Enter(d.txtSizeX, "321");
  Enter(d.txtSizeY, "201");
  Enter(d.txtPosX, "38");
  Enter(d.txtPosY, "50");
  d.optField1.Select();
  d.optMonochrome.Select();
  // Describe captures every control, so the reopening must match it exactly, including the odd
  // typed sizes and the field and colour choices.
  const std::string atOK = Describe(d);
  PressOK();

  EXPECT_EQ(Describe(Open()), atOK);
  EXPECT_EQ(memory_.LoadCount, 2);
}

TEST_F(ImageOptionsModelTest, SecondOpeningAfterOKRestoresCentredFullFrameWithImageWindow) {
  ImageOptionsModel& d = Open();
  d.chkCenter.SetValue(1);
  d.VScrollResX.DragTo(480);
  d.optFullFrame.Select();
  const std::string atOK = Describe(d);
  PressOK();
  EXPECT_EQ(Describe(Open()), atOK);
}

TEST_F(ImageOptionsModelTest, SecondOpeningAfterAFirstCancelShowsTheUncheckedState) {
  Open().VScrollResX.DragTo(500);
  // A Cancel on the first opening commits no memory. The second opening therefore shows Image =
  // Window and luma unchecked, unlike the first, and ResX is back at 256.
  EXPECT_EQ(Describe(Open()),
            "ResX=256 [60,720] \"256\"; ResY=192 [40,576] \"192\" off off; free; tv*; "
            "SizeX=256 [60,720] \"256\"; SizeY=192 [40,576] \"192\"; window=0; "
            "field1; field2*; full; luma=0; PosX=0 [0,0] \"0\"; "
            "PosY=0 [0,0] \"0\"; center=0; mono; color*; deinterlace=Motion adaptive off; ");
}

// The list has something to deinterlace in a full frame only: whichever way the full frame
// is chosen (by the operator, or forced by a resolution above one field), the list follows,
// and its choice is kept while it is disabled.
TEST_F(ImageOptionsModelTest, DeinterlaceIsEnabledOnlyWithTheFullFrame) {
  // Entry order matters, because the tests cast entry indexes straight to DeinterlaceMethod.
  ImageOptionsModel& d = Open();
  EXPECT_EQ(d.comboDeinterlace.Entries(),
            (std::vector<std::string>{"Off (fields woven)", "Line doubling", "Blend",
                                      "Motion adaptive"}));
  EXPECT_EQ(d.Deinterlace(), DeinterlaceMethod::MotionAdaptive);
  EXPECT_FALSE(d.comboDeinterlace.Enabled());
  d.optFullFrame.Select();
  EXPECT_TRUE(d.comboDeinterlace.Enabled());
  d.comboDeinterlace.Pick(1);
  d.optField1.Select();
  // The list is disabled with field 1, but its pick of line doubling is kept.
  EXPECT_FALSE(d.comboDeinterlace.Enabled());
  EXPECT_EQ(d.Deinterlace(), DeinterlaceMethod::LineDoubling);
  d.optField2.Select();
  EXPECT_FALSE(d.comboDeinterlace.Enabled());
  // With TV format, 720 gives 540 lines. That exceeds the PAL field limit of 288, so full frame is
  // forced and the list is enabled again.
  d.VScrollResX.DragTo(720);  // 540 lines: more than a PAL field holds
  EXPECT_TRUE(d.optFullFrame.Selected());
  EXPECT_TRUE(d.comboDeinterlace.Enabled());
}

TEST_F(ImageOptionsModelTest, TheDeinterlaceChoiceReachesTheSettingsAtOKAndIsRestored) {
  // Entries are visited out of order so that each OK replaces a different previous choice.
  for (const int entry : {0, 2, 1, 3}) {
    ImageOptionsModel& d = Open();
    d.optFullFrame.Select();
    d.comboDeinterlace.Pick(entry);
    const std::string atOK = Describe(d);
    PressOK();
    EXPECT_EQ(settings_.Deinterlace, static_cast<DeinterlaceMethod>(entry));
    EXPECT_EQ(memory_.Deinterlace, static_cast<DeinterlaceMethod>(entry));
    EXPECT_EQ(Describe(Open()), atOK);
  }
  // Cancel keeps what the last OK chose.
  Open().comboDeinterlace.Pick(0);
  EXPECT_EQ(Open().Deinterlace(), DeinterlaceMethod::MotionAdaptive);
  EXPECT_EQ(settings_.Deinterlace, DeinterlaceMethod::MotionAdaptive);
}

struct LumaCase {
  int ResX;
  // The resolution at OK, the luma value set at OK, and the luma value a reopening must show.
  int LumaAtOk;
  int LumaRestored;
  friend void PrintTo(const LumaCase& c, std::ostream* os) {
    *os << "ResX " << c.ResX << ", luma " << c.LumaAtOk;
  }
};

class LumaRestoreTest : public ImageOptionsModelTest,
                        public testing::WithParamInterface<LumaCase> {};

TEST_P(LumaRestoreTest, TheLumaChoiceSurvivesOnlyWhenTheResolutionDoesNotChange) {
  ImageOptionsModel& d = Open();
  d.VScrollResX.DragTo(GetParam().ResX);
  d.chkLuma.SetValue(GetParam().LumaAtOk);
  PressOK();
  EXPECT_EQ(Open().chkLuma.Value(), GetParam().LumaRestored);
}

INSTANTIATE_TEST_SUITE_P(Choices, LumaRestoreTest,
                         testing::Values(LumaCase{400, 1, 0}, LumaCase{256, 0, 0},
                                         LumaCase{256, 1, 1}, LumaCase{320, 0, 1}));

TEST_F(ImageOptionsModelTest, ARememberedPositionAboveAForcedFullFrameRangeIsCutDown) {
  // AUTO allows field 1 at 576 lines, so PosY can reach 576 - 40 = 536 before OK.
  settings_.ColorSystem = kAUTO;
  ImageOptionsModel& d = OpenFree();
  d.optFreeDefined.Select();
  d.optField1.Select();
  d.VScrollResY.DragTo(576);
  d.VScrollSizeY.DragTo(40);
  d.VScrollPosY.DragTo(536);
  PressOK();

  settings_.ColorSystem = kPAL_BDGHI;
  ImageOptionsModel& reopened = Open();
  EXPECT_TRUE(reopened.optFullFrame.Selected());
  EXPECT_FALSE(reopened.optField1.Enabled());
  // Under PAL, 576 lines force full frame. The bound becomes (576 - 40) / 2 = 268, and the
  // remembered 536 is cut down to it.
  EXPECT_EQ(reopened.VScrollPosY.Upper(), 268);
  EXPECT_EQ(reopened.VScrollPosY.Value(), 268);
  EXPECT_EQ(reopened.txtPosY.Text(), "268");
}

TEST_F(ImageOptionsModelTest, ATypedFractionStaysInTheBoxAndIsRemembered) {
  ImageOptionsModel& d = OpenFree();
  Enter(d.txtSizeX, "200.4");
  // 199.9 rounds to the 200 already held, so the box keeps the fraction as typed. The memory keeps
  // it too, and a reopening reads it back as 200.
  Enter(d.txtSizeX, "199.9");
  EXPECT_EQ(d.VScrollSizeX.Value(), 200);
  EXPECT_EQ(d.txtSizeX.Text(), "199.9");
  PressOK();
  EXPECT_EQ(memory_.SizeXText, "199.9");
  EXPECT_EQ(Open().VScrollSizeX.Value(), 200);
}

}  // namespace
