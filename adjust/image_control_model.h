#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>

#include "controls/check_box_model.h"
#include "controls/combo_list_model.h"
#include "controls/command_button_model.h"
#include "controls/label_model.h"
#include "controls/scroll_bar_model.h"

struct BoardAdjustments;

class GrabberDriver;
class Platform;
struct AcquisitionSettings;

// Positions of the five sliders: brightness, contrast, saturation U, saturation V, hue.
using SliderPositions = std::array<int, 5>;
// The driver values of the same five settings, in the same order.
using AdjustmentValues = std::array<int16_t, 5>;

// The Image control dialog without its window: the decoder adjustments of one grabber at
// a time. Every slider change goes to SelectedGrabber at once; there is no apply step.
// Every driver call is followed by the driver error check, so a failing call ends the
// program with its own message at once.
class ImageControlModel {
 public:
  // `close` runs when OK or Cancel has done its work and the dialog is to close.
  ImageControlModel(GrabberDriver& driver, Platform& platform, const AcquisitionSettings& settings,
                    std::function<void()> close);
  ImageControlModel(const ImageControlModel&) = delete;
  ImageControlModel& operator=(const ImageControlModel&) = delete;

  // The opening steps: list the grabbers, select grabber 1 and show its values. With no
  // grabber installed the list stays empty, every control that would reach a grabber is
  // disabled, and nothing is sent.
  void Form_Load();
  void cmdStandard_Click();
  void cmdOK_Click();
  // Puts back, on every grabber shown since the opening, the values it had when it was
  // first shown, then closes. The luma filter and "U = V" stay as they are.
  void cmdCancel_Click();

  // The sliders' ranges, in the order of SliderPositions.
  static constexpr SliderPositions kLowestPositions{-50, 0, 0, 0, -90};
  static constexpr SliderPositions kHighestPositions{49, 236, 201, 238, 90};

  ScrollBarModel HScrollBrightness{0, kLowestPositions[0], kHighestPositions[0], 1, 5};
  ScrollBarModel HScrollContrast{100, kLowestPositions[1], kHighestPositions[1], 1, 5};
  ScrollBarModel HScrollSatU{100, kLowestPositions[2], kHighestPositions[2], 1, 5};
  ScrollBarModel HScrollSatV{100, kLowestPositions[3], kHighestPositions[3], 1, 5};
  ScrollBarModel HScrollHue{0, kLowestPositions[4], kHighestPositions[4], 1, 5};
  LabelModel labBrightness{"0%"};
  LabelModel labContrast{"100%"};
  LabelModel labSatU{"100%"};
  LabelModel labSatV{"100%"};
  LabelModel labHue{"0\u00B0"};
  CheckBoxModel chkUV{0};
  CheckBoxModel chkLuma{1};
  ComboListModel comboGrabberNumber;
  CommandButtonModel cmdStandard;

  // What this opening left on every grabber it showed: the slider positions, and the luma
  // filter where the operator switched it.
  std::map<int16_t, BoardAdjustments> Adjustments() const;

  // The grabber the sliders show and every change goes to; 0 while there is none.
  int16_t SelectedGrabber = 0;
  static constexpr SliderPositions StandardPositions{0, 100, 100, 100, 0};

 private:
  void WireReactions();
  void DisableGrabberControls();
  // Reads the five values of SelectedGrabber, then moves the sliders to them in order;
  // every moved slider's reaction sends its value back to that grabber. All five are read
  // before any is written, so what the grabber had is known even where "U = V" couples
  // the saturations.
  void ShowSelectedGrabber();
  AdjustmentValues ReadValues(int16_t grabber);
  void SetSliders(const SliderPositions& positions);
  void WriteValueLabels();
  void PutBack(int16_t grabber, const AdjustmentValues& opening);

  void Brightness_Change();
  void Contrast_Change();
  void Hue_Change();
  void SatU_Change();
  void SatV_Change();
  void chkUV_Click();
  void chkLuma_Click();
  void comboGrabberNumber_Click();
  void SendSaturationPositions();
  bool HasGrabber() const { return SelectedGrabber > 0; }

  // The driver writes, each checked, keeping currentValues_ up to date.
  void WriteBrightness(int16_t grabber, int16_t value);
  void WriteContrast(int16_t grabber, int16_t value);
  void WriteSaturation(int16_t grabber, int16_t u, int16_t v);
  void WriteHue(int16_t grabber, int16_t value);
  // Returns the result of the driver call just made, once the error check has passed.
  int16_t Checked(int16_t result);

  GrabberDriver& driver_;
  Platform& platform_;
  const AcquisitionSettings& settings_;
  const std::function<void()> close_;
  // For every grabber shown since the opening: the values it had when first shown, and
  // the values it has now as far as this dialog has read or written them.
  std::map<int16_t, AdjustmentValues> openingValues_;
  std::map<int16_t, AdjustmentValues> currentValues_;
  std::map<int16_t, int16_t> lumaValues_;
};
