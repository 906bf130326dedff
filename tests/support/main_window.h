#pragma once

#include <QAction>

#include "app/frm_main.h"

// The main window's menu item named `name`: the window keeps its actions to itself.
inline QAction* MenuItem(const QWidget& window, const char* name) {
  return window.findChild<QAction*>(name);
}

// Commands that do nothing, for suites that use the main window as the child windows' host.
inline frmMain::Commands NoCommands() {
  const auto none = [] {};
  return {none, none, none, none, none, none, none, none, none, none, none};
}
