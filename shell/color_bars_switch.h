#pragma once

class GrabberDriver;
class MenuRules;
class Platform;

// "&Color Bars": flips the check mark, switches the test pattern on grabber 1 and checks
// the driver's error at once, so a failed switch ends the program with its own message.
void SwitchColorBars(MenuRules& rules, GrabberDriver& driver, Platform& platform);
