/*
 * Drives the Image options dialog with random operators and checks its consistency after every
 * action. OperatorSimulation owns one desk and one seeded generator. Each Act performs a spinner
 * step, page, drag or typed text, an option or check box click, or an OK or Cancel followed by a
 * reopening under a random colour system. BrokenRelation then re-derives every relation between
 * controls from their current values and returns the first one that fails. Seeds are fixed, so a
 * failure is reproduced by its seed, and the recorded actions are printed as the story leading to
 * it.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "acquisition/image_options_model.h"
#include "controls/number_text.h"
#include "core/acquisition_settings.h"
#include "core/round_half_even.h"
#include "tests/acquisition/image_options_desk.h"
#include "tests/acquisition/image_options_operator.h"

namespace {

// The first relation the dialog breaks, or empty when it keeps them all.
std::string BrokenRelation(const ImageOptionsModel& d, int16_t colorSystem) {
  const int resX = d.VScrollResX.Value(), resY = d.VScrollResY.Value();
  const int sizeX = d.VScrollSizeX.Value(), sizeY = d.VScrollSizeY.Value();
  const int posX = d.VScrollPosX.Value(), posY = d.VScrollPosY.Value();
  const bool fullFrame = d.optFullFrame.Selected();
  // In full frame the Y position range is half the spare lines, rounded to even. For example, ResY
  // 300 and SizeY 200 give 100 / 2 = 50, and a spare of 101 gives 50.5, which becomes 50.
  const int posYUpper = fullFrame ? RoundHalfEven32((resY - sizeY) / 2.0) : resY - sizeY;

  if (resX < 60 || resX > 720 || resY < 40 || resY > 576) return "resolution out of range";
  if (sizeX < 60 || sizeX > resX || sizeY < 40 || sizeY > resY) return "window out of range";
  // Both the range and the value are checked: a correct value on a stale range would pass the
  // value check alone.
  if (d.VScrollPosX.Lower() != 0 || d.VScrollPosX.Upper() != resX - sizeX) return "PosX range";
  if (posX < 0 || posX > resX - sizeX) return "PosX out of range";
  if (d.VScrollPosY.Lower() != 0 || d.VScrollPosY.Upper() != posYUpper) return "PosY range";
  if (posY < 0 || posY > posYUpper) return "PosY out of range";
  // In TV format ResY must equal three quarters of ResX rounded to even (258 gives 193.5, which
  // becomes 194), and ResY must not be editable.
  if (d.optTVFormat.Selected() &&
      (resY != RoundHalfEven32(3.0 * resX / 4) || d.VScrollResY.Enabled() || d.txtResY.Enabled()))
    return "TV-Format";
  if (d.optFreeDefined.Selected() && !d.VScrollResY.Enabled()) return "free defined";
  // Image = Window requires the window to equal the resolution at position 0 and its size and
  // position controls to be disabled. One control from each spinner pair is sampled.
  if (d.chkImageWindow.Checked() &&
      (sizeX != resX || sizeY != resY || posX != 0 || posY != 0 || d.VScrollSizeX.Enabled() ||
       d.txtSizeY.Enabled() || d.VScrollPosX.Enabled() || d.txtPosY.Enabled()))
    return "Image = Window";
  if (!d.chkImageWindow.Checked() && !d.VScrollSizeX.Enabled()) return "window size locked";
  // Centring is checked on X only: PosX must be half its upper bound rounded to even, for example
  // 5 / 2 = 2.5 becomes 2.
  if (d.chkCenter.Checked() && (d.VScrollPosX.Enabled() || d.txtPosY.Enabled() ||
                                posX != RoundHalfEven32(d.VScrollPosX.Upper() / 2.0)))
    return "center";
  if (!d.chkCenter.Checked() && !d.chkImageWindow.Checked() && !d.txtPosX.Enabled())
    return "position locked";
  // The AUTO fallback of 1000 exceeds the largest ResY of 576, so under AUTO the field choice is
  // never locked.
  const int limit = colorSystem == kPAL_BDGHI ? 288 : colorSystem == kNTSC_M ? 240 : 1000;
  const bool locked = resY > limit;
  if (locked && !fullFrame) return "full frame not forced";
  // The field options must be disabled exactly when the height is locked, and enabled otherwise.
  if (d.optField1.Enabled() == locked || d.optField2.Enabled() == locked ||
      d.optFullFrame.Enabled() == locked)
    return "field lock";
  if (!d.FieldChoice.Selected() || !d.ResolutionFormat.Selected() || !d.ColorChoice.Selected())
    return "an option group without a choice";

  // A size or resolution box may keep a typed fraction that rounds to its spinner's value, such as
  // "256.4" beside 256. Position boxes, by contrast, must show the integer exactly.
  const auto showsValue = [](const TextBoxModel& text, const ScrollBarModel& bar) {
    const std::optional<double> number = ReadNumber(text.Text());
    return number && RoundHalfEven32(*number) == bar.Value();
  };
  if (!showsValue(d.txtResX, d.VScrollResX) || !showsValue(d.txtResY, d.VScrollResY) ||
      !showsValue(d.txtSizeX, d.VScrollSizeX) || !showsValue(d.txtSizeY, d.VScrollSizeY) ||
      d.txtPosX.Text() != IntegerText(posX) || d.txtPosY.Text() != IntegerText(posY))
    return "a text box that does not show its spinner";
  return {};
}

// What an operator may type: numbers of every size and sign, fractions, junk.
std::string RandomText(std::mt19937& random) {
  // Covers what number parsing must reject or clamp: empty and blank text, hex, infinities, NaN,
  // decimal commas, doubled signs, cut-off exponents and overflowing exponents. It also includes
  // forms that parse, such as signs, padding and exponents.
  static const std::vector<std::string> kJunk = {
      "",    "abc", "0x40", "inf",   "nan",    "1,5", "--3", "1e", " ",      "12px",
      "1e9", "-0",  "1e-9", "1e400", "-1e400", ".5",  "5.",  "+7", "  300 ", "2.5e2"};
  switch (std::uniform_int_distribution<int>(0, 3)(random)) {
    case 0:
      return kJunk[std::uniform_int_distribution<size_t>(0, kJunk.size() - 1)(random)];
    case 1:
      // This span runs past both ends of every spinner range, so clamping is exercised from below
      // and above.
      return std::to_string(std::uniform_int_distribution<int>(-100, 900)(random));
    case 2:
      return std::to_string(std::uniform_real_distribution<double>(-10, 800)(random));
    default: {
      // Halves, where even rounding decides.
      return std::to_string(std::uniform_int_distribution<int>(0, 1500)(random) / 2.0);
    }
  }
}

// Private inheritance hides the desk's settings and dialog. Only Open and read-only views are
// exposed to the loop.
class OperatorSimulation : private ImageOptionsDesk {
 public:
  explicit OperatorSimulation(unsigned seed) : random_(seed) {}

  using ImageOptionsDesk::Open;
  const ImageOptionsModel& Dialog() const { return *dialog_; }
  int16_t ColorSystem() const { return settings_.ColorSystem; }

  // One action of the operator on an enabled control, or an OK or Cancel followed by the
  // next opening. Returns what was done, for the failure message.
  std::string Act() {
    ImageOptionsModel& d = *dialog_;
    struct Spinner {
      const char* Name;
      TextBoxModel& Text;
      ScrollBarModel& Bar;
    };
    Spinner spinners[] = {
        {"ResX", d.txtResX, d.VScrollResX},    {"ResY", d.txtResY, d.VScrollResY},
        {"SizeX", d.txtSizeX, d.VScrollSizeX}, {"SizeY", d.txtSizeY, d.VScrollSizeY},
        {"PosX", d.txtPosX, d.VScrollPosX},    {"PosY", d.txtPosY, d.VScrollPosY}};
    OptionButtonModel* options[] = {&d.optFreeDefined, &d.optTVFormat,   &d.optField1, &d.optField2,
                                    &d.optFullFrame,   &d.optMonochrome, &d.optColor};
    CheckBoxModel* checks[] = {&d.chkImageWindow, &d.chkLuma, &d.chkCenter};

    // Ten equal outcomes: half are spinner actions, two are option clicks, two are check box
    // toggles and one is OK or Cancel.
    const int kind = Pick(0, 9);
    if (kind <= 4) {
      Spinner& s = spinners[Pick(0, 5)];
      // A disabled spinner is skipped as a whole, so its text box is never typed into either.
      if (!s.Bar.Enabled()) return "nothing";
      switch (kind) {
        case 0:
          Pick(0, 1) ? s.Bar.StepUp() : s.Bar.StepDown();
          return std::string("arrow ") + s.Name;
        case 1:
          Pick(0, 1) ? s.Bar.PageUp() : s.Bar.PageDown();
          return std::string("page ") + s.Name;
        case 2:
          s.Bar.DragTo(Pick(s.Bar.RangeMin(), s.Bar.RangeMax()));
          return std::string("drag ") + s.Name;
        default: {
          const std::string text = RandomText(random_);
          Enter(s.Text, text);
          return std::string("type ") + s.Name + " \"" + text + '"';
        }
      }
    }
    if (kind <= 6) {
      OptionButtonModel* option = options[Pick(0, 6)];
      // Disabled options and check boxes are left alone, since an operator cannot click them.
      if (option->Enabled()) option->Select();
      return "option";
    }
    if (kind <= 8) {
      CheckBoxModel* check = checks[Pick(0, 2)];
      if (check->Enabled()) check->Toggle();
      return "check box";
    }
    // Cancel reopens without committing. The colour system changes before the reopening, so
    // restored values meet a new field limit, including a height that is now locked.
    const bool ok = Pick(0, 1);
    if (ok) PressOK();
    static const int16_t kSystems[] = {kNTSC_M, kPAL_BDGHI, kAUTO};
    settings_.ColorSystem = kSystems[Pick(0, 2)];
    Open();
    return std::string(ok ? "OK" : "Cancel") + ", reopened with colour system " +
           std::to_string(settings_.ColorSystem);
  }

 private:
  // Both bounds are inclusive.
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::mt19937 random_;
};

TEST(ImageOptionsInvariantTest, RandomOperatorsNeverLeaveTheDialogInconsistent) {
  // 3000 seeds of 60 actions each. FAIL ends the test at the first broken relation, so only one
  // story is printed.
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    OperatorSimulation simulation(seed);
    simulation.Open();
    std::vector<std::string> actions;
    for (int step = 0; step < 60; ++step) {
      actions.push_back(simulation.Act());
      const std::string broken = BrokenRelation(simulation.Dialog(), simulation.ColorSystem());
      if (broken.empty()) continue;
      std::string story;
      for (const std::string& action : actions) story += "\n  " + action;
      FAIL() << broken << " after seed " << seed << ":" << story << "\n"
             << Describe(simulation.Dialog());
    }
  }
}

}  // namespace
