#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "adjust/command_button_model.h"
#include "controls/check_box_model.h"
#include "controls/combo_list_model.h"
#include "controls/label_model.h"
#include "controls/scroll_bar_model.h"

class GrabberDriver;
struct AcquisitionSettings;

// Positions of the five sliders: brightness, contrast, saturation U, saturation V, hue.
using SliderPositions = std::array<int, 5>;

// The Image control dialog without its window: the decoder adjustments of one grabber at
// a time. Every slider change goes to SelectedGrabber at once; there is no apply step.
class ImageControlModel {
 public:
  ImageControlModel(GrabberDriver& driver, const AcquisitionSettings& settings);
  ImageControlModel(const ImageControlModel&) = delete;
  ImageControlModel& operator=(const ImageControlModel&) = delete;

  // The opening steps: list the grabbers, select grabber 1 and show its values. With no
  // grabber installed the list stays empty, every control that would reach a grabber is
  // disabled, and nothing is sent.
  void Form_Load();
  void cmdStandard_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

  ScrollBarModel HScrollBrightness{0, -50, 49, 1, 5};
  ScrollBarModel HScrollContrast{100, 0, 236, 1, 5};
  ScrollBarModel HScrollSatU{100, 0, 201, 1, 5};
  ScrollBarModel HScrollSatV{100, 0, 238, 1, 5};
  ScrollBarModel HScrollHue{0, -90, 90, 1, 5};
  LabelModel labBrightness{"0%"};
  LabelModel labContrast{"100%"};
  LabelModel labSatU{"100%"};
  LabelModel labSatV{"100%"};
  LabelModel labHue{"0\u00B0"};
  CheckBoxModel chkUV{0};
  CheckBoxModel chkLuma{1};
  ComboListModel comboGrabberNumber;
  CommandButtonModel cmdStandard;

  // The grabber the sliders show and every change goes to; 0 while there is none.
  int16_t SelectedGrabber = 0;
  SliderPositions OpeningPositions{0, 100, 100, 100, 0};
  static constexpr SliderPositions StandardPositions{0, 100, 100, 100, 0};

  // Runs when OK or Cancel has done its work and the dialog is to close.
  std::function<void()> Close;

 private:
  void WireReactions();
  void DisableGrabberControls();
  // Reads the five values of SelectedGrabber in turn, moving each slider before the next
  // read, so every moved slider's reaction reaches that grabber at once.
  void ReadSlidersFromGrabber();
  void SetSliders(const SliderPositions& positions);
  SliderPositions CurrentPositions() const;
  void WriteValueLabels();

  void Brightness_Change();
  void Contrast_Change();
  void Hue_Change();
  void SatU_Change();
  void SatV_Change();
  void chkUV_Click();
  void chkLuma_Click();
  void comboGrabberNumber_Click();
  void SendSaturation();
  bool HasGrabber() const { return SelectedGrabber > 0; }

  GrabberDriver& driver_;
  const AcquisitionSettings& settings_;
};
