/*
 * Toggles the colour-bar flag first, then sends grabber 1 the new state and checks for an error.
 */
#include "adjust/color_bars_command.h"

#include "core/menu_rules.h"
#include "driver/grabber_driver.h"
#include "driver/grabber_error_check.h"

void ColorBarsCommand::Toggle() {
  rules_.ToggleColorBars();
  driver_.Set_ColorBars(1, rules_.Flags().ColorBarsChecked ? 1 : 0);
  CheckGrabberError(driver_, platform_);
}
