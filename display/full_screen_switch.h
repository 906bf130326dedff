#pragma once

#include <QObject>
#include <QPointer>

#include "display/full_screen_view.h"

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Shows the picture of a live or snapshot window full screen: on a double-click in the
// window, or for the window the Window menu's "&Full Screen" (F11) hands in; F11 again
// closes it. When the view closes the main window and its MDI area are back as they were.
class FullScreenSwitch : public QObject {
  Q_OBJECT

 public:
  FullScreenSwitch(QMdiArea* mdi, QWidget* main);

  // The picture of `child`, when it is a window that keeps one. The view takes the main
  // window's shortcuts.
  void Show(QWidget* child);
  // Closes the view when it is open, else shows `child`'s picture.
  void Toggle(QWidget* child);
  FullScreenView* View() const { return view_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Watch(QMdiSubWindow* window);

  QMdiArea* mdi_;
  QWidget* main_;
  QPointer<FullScreenView> view_;
};
