#pragma once

#include <sstream>
#include <string>

#include "acquisition/image_options_model.h"

// What the operator does in the Image options dialog, as the tests spell it.

// Types into a box and leaves it, so its validation runs.
inline void Enter(TextBoxModel& box, const std::string& text) {
  box.Type(text);
  box.LoseFocus();
}

// Every control's state in one line, to compare two openings of the dialog.
inline std::string Describe(const ImageOptionsModel& d) {
  std::ostringstream out;
  const auto spinner = [&out](const char* name, const TextBoxModel& text,
                              const ScrollBarModel& bar) {
    out << name << '=' << bar.Value() << " [" << bar.Lower() << ',' << bar.Upper() << "] \""
        << text.Text() << '"' << (bar.Enabled() ? "" : " off") << (text.Enabled() ? "" : " off")
        << "; ";
  };
  const auto option = [&out](const char* name, const OptionButtonModel& o) {
    out << name << (o.Selected() ? "*" : "") << (o.Enabled() ? "" : " off") << "; ";
  };
  const auto check = [&out](const char* name, const CheckBoxModel& c) {
    out << name << '=' << c.Value() << (c.Enabled() ? "" : " off") << "; ";
  };
  spinner("ResX", d.txtResX, d.VScrollResX);
  spinner("ResY", d.txtResY, d.VScrollResY);
  option("free", d.optFreeDefined);
  option("tv", d.optTVFormat);
  spinner("SizeX", d.txtSizeX, d.VScrollSizeX);
  spinner("SizeY", d.txtSizeY, d.VScrollSizeY);
  check("window", d.chkImageWindow);
  option("field1", d.optField1);
  option("field2", d.optField2);
  option("full", d.optFullFrame);
  check("luma", d.chkLuma);
  spinner("PosX", d.txtPosX, d.VScrollPosX);
  spinner("PosY", d.txtPosY, d.VScrollPosY);
  check("center", d.chkCenter);
  option("mono", d.optMonochrome);
  option("color", d.optColor);
  out << "deinterlace=" << d.comboDeinterlace.Text() << (d.comboDeinterlace.Enabled() ? "" : " off")
      << "; ";
  return out.str();
}
