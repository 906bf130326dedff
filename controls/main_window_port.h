#pragma once

class QMdiSubWindow;
class QWidget;

// The main window as its child windows reach it: live and snapshot windows are shown in
// it, and the picture commands ask it which child is active.
class MainWindowPort {
 public:
  virtual ~MainWindowPort() = default;
  // Shows `child` as a modeless child window; it becomes the active child.
  virtual QMdiSubWindow* ShowChild(QWidget* child) = 0;
  // The active child window's content, or null when no child window is open.
  virtual QWidget* ActiveChild() const = 0;
};
