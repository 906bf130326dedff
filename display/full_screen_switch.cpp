/*
 * Opens a FullScreenView for a picture window, either on a double-click in it or through Toggle.
 * It watches each MDI child's content as that child becomes active. At most one view exists at a
 * time. view_ is a QPointer, so it becomes null when the view deletes itself on close.
 */
#include "display/full_screen_switch.h"

#include <QAction>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "display/full_screen_view.h"
#include "display/picture_window.h"

FullScreenSwitch::FullScreenSwitch(QMdiArea* mdi, QWidget* main)
    : QObject(main), mdi_(mdi), main_(main) {
  // Each activated child's content gets this object as an event filter, so double-clicks reach
  // eventFilter.
  connect(mdi_, &QMdiArea::subWindowActivated, this, &FullScreenSwitch::Watch);
}

void FullScreenSwitch::Watch(QMdiSubWindow* window) {
  // Installing a filter twice keeps one.
  if (window && window->widget()) window->widget()->installEventFilter(this);
}

void FullScreenSwitch::Show(QWidget* child) {
  const auto* picture = dynamic_cast<const PictureWindow*>(child);
  // Children that keep no picture are ignored, as is any request while a view is already open.
  if (!picture || view_) return;
  view_ = new FullScreenView(child, *picture, main_);
  // The main window's shortcuts work in the view too, F11 among them, which closes it.
  for (QAction* command : main_->findChildren<QAction*>())
    if (!command->shortcut().isEmpty()) view_->addAction(command);
  // Once the view is gone, focus returns to the main window.
  connect(view_, &QObject::destroyed, main_, [main = main_] { main->activateWindow(); });
  view_->showFullScreen();
  view_->activateWindow();
  view_->setFocus();
}

void FullScreenSwitch::Toggle(QWidget* child) {
  if (view_)
    view_->close();
  else
    Show(child);
}

bool FullScreenSwitch::eventFilter(QObject* watched, QEvent* event) {
  // The double-click is only observed: the base filter returns false, so the child still receives
  // it.
  if (event->type() == QEvent::MouseButtonDblClick) Show(qobject_cast<QWidget*>(watched));
  return QObject::eventFilter(watched, event);
}
