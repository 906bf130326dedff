#pragma once

#include <QObject>

class FullScreenSwitch;
class MainWindowPort;
class QAction;
class QMdiArea;
class QMenu;

// The "&Window" menu, as Qt's MDI example has it: "&Tile", "&Cascade", "Ne&xt" (Ctrl+F6),
// "Pre&vious" (Ctrl+Shift+F6), "&Full Screen" (F11, again to leave it) and the list of open child
// windows with the active one checked; choosing an entry activates its window. WindowList holds the
// entries' rules.
class WindowMenu : public QObject {
  Q_OBJECT

 public:
  WindowMenu(QMenu* menu, QMdiArea* mdi, FullScreenSwitch& fullScreen, const MainWindowPort& main);

 private:
  void ShowCommandFlags();
  void ShowWindowList();

  QMenu* menu_;
  QMdiArea* mdi_;
  QAction* tile_;
  QAction* cascade_;
  QAction* next_;
  QAction* previous_;
  QAction* fullScreen_;
  QAction* listLine_;
};
