#pragma once

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QString>
#include <QWidget>

// A captioned widget carrying its control's established name as objectName, so tests,
// accessibility tools and readers find it by that name.
template <typename Widget>
Widget* Named(QWidget* parent, const QString& name, const QString& caption) {
  auto* widget = new Widget(caption, parent);
  widget->setObjectName(name);
  return widget;
}

// A dialog's command button: Enter presses only the dialog's default button, never the
// button that happens to hold the focus.
inline QPushButton* CommandButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = Named<QPushButton>(parent, name, caption);
  button->setAutoDefault(false);
  return button;
}

// The row of buttons under a dialog: OK at its left end, Cancel at its right.
inline QHBoxLayout* OkCancelRow(QPushButton* ok, QPushButton* cancel) {
  auto* row = new QHBoxLayout;
  row->addWidget(ok);
  row->addStretch();
  row->addWidget(cancel);
  return row;
}

// A menu item carrying its established name as objectName, with its shortcut.
inline QAction* NamedMenuItem(QMenu* menu, const char* name, const QString& caption,
                              const QKeySequence& shortcut = {}) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  action->setShortcut(shortcut);
  return action;
}
