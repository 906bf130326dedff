/*
 * Toggles the colour bars through the menu rules, then checks the grabber's error status straight
 * away.
 */
#include "shell/color_bars_switch.h"

#include "driver/grabber_error_check.h"
#include "shell/menu_rules.h"

void SwitchColorBars(MenuRules& rules, GrabberDriver& driver, Platform& platform) {
  rules.ToggleColorBars(driver);
  CheckGrabberError(driver, platform);
}
