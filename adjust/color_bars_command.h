#pragma once

class GrabberDriver;
class MenuRules;
class Platform;

// "&Color Bars": flips the menu's check mark and switches the test pattern on grabber 1
// (always grabber 1) to match. A failed switch is fatal at once, with its own message.
class ColorBarsCommand {
 public:
  ColorBarsCommand(MenuRules& rules, GrabberDriver& driver, Platform& platform)
      : rules_(rules), driver_(driver), platform_(platform) {}

  void Toggle();

 private:
  MenuRules& rules_;
  GrabberDriver& driver_;
  Platform& platform_;
};
