#pragma once

#include "acquisition/image_options_memory.h"
#include "controls/check_box_model.h"
#include "controls/combo_list_model.h"
#include "controls/option_button_model.h"
#include "controls/scroll_bar_model.h"
#include "controls/text_box_model.h"
#include "core/deinterlace_method.h"

struct AcquisitionSettings;

// The Image options dialog's controls and the rules that keep resolution, window size and
// position consistent. One instance serves one opening of the dialog: it starts in the
// dialog's initial state, and Load() applies what the last OK remembered. The settings are
// read for their colour system, which decides when the full frame is forced.
class ImageOptionsModel {
 public:
  ImageOptionsModel(const AcquisitionSettings& settings, ImageOptionsMemory& memory);
  ImageOptionsModel(const ImageOptionsModel&) = delete;
  ImageOptionsModel& operator=(const ImageOptionsModel&) = delete;

  // The dialog's opening: counts it and, from the second one on, restores the state the
  // last OK remembered, each step running the reactions its change causes.
  void Load();

  // The six spinners are a text box beside a vertical scroll bar that holds the value.
  TextBoxModel txtResX{"256"};
  ScrollBarModel VScrollResX{256, 60, 720, 4, 4};
  TextBoxModel txtResY{"192", false};
  ScrollBarModel VScrollResY{192, 40, 576, 2, 2, false};

  OptionButtonModel optFreeDefined{false};
  OptionButtonModel optTVFormat{true};
  OptionGroup ResolutionFormat{&optFreeDefined, &optTVFormat};

  TextBoxModel txtSizeX{"256", false};
  ScrollBarModel VScrollSizeX{256, 60, 720, 4, 4, false};
  TextBoxModel txtSizeY{"192", false};
  ScrollBarModel VScrollSizeY{192, 40, 576, 2, 2, false};

  CheckBoxModel chkImageWindow{1};

  OptionButtonModel optField1{false};
  OptionButtonModel optField2{true};
  OptionButtonModel optFullFrame{false};
  OptionGroup FieldChoice{&optField1, &optField2, &optFullFrame};

  // Only a full frame has two fields to deinterlace.
  ComboListModel comboDeinterlace{
      {"Off (fields woven)", "Line doubling", "Blend", "Motion adaptive"}, false};
  DeinterlaceMethod Deinterlace() const;

  CheckBoxModel chkLuma{1};

  TextBoxModel txtPosX{"0", false};
  ScrollBarModel VScrollPosX{0, 0, 0, 4, 4, false};
  TextBoxModel txtPosY{"0", false};
  ScrollBarModel VScrollPosY{0, 0, 0, 2, 2, false};
  CheckBoxModel chkCenter{0};

  OptionButtonModel optMonochrome{false};
  OptionButtonModel optColor{true};
  OptionGroup ColorChoice{&optMonochrome, &optColor};

 private:
  void WireReactions();

  void VScrollResX_Change();
  void VScrollResY_Change();
  void VScrollSizeX_Change();
  void VScrollSizeY_Change();
  void chkCenter_Click();
  void chkImageWindow_Click();
  void optTVFormat_Click();
  void FieldChoice_Click();
  void SetDeinterlace(DeinterlaceMethod method);
  void ValidateSize(TextBoxModel& text, ScrollBarModel& spinner);
  void ValidatePosition(TextBoxModel& text, ScrollBarModel& spinner);

  // The upper bound of PosY for a resolution height and window height: in full frame the
  // position counts lines of one field.
  int PositionYUpper(int resY, int sizeY) const;
  void LockFieldChoice(int resY);
  void SetSizeEnabled(bool enabled);
  void SetPositionEnabled(bool enabled);
  void Restore();

  const AcquisitionSettings& settings_;
  ImageOptionsMemory& memory_;
};
