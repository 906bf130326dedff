/*
 * Builds the Window menu on a given QMenu and keeps it in step with the QMdiArea. The fixed
 * commands are wired to the area's own slots, and full screen goes to the FullScreenSwitch. Below
 * the last separator sits a list of open windows that is rebuilt each time the menu is about to
 * show. ListOf takes a snapshot of the area in creation order as a WindowList. That snapshot
 * decides whether the commands are enabled and what each entry says and whether it is checked.
 * Both refresh steps also run once in the constructor, so the menu is correct before its first
 * show.
 */
#include "app/window_menu.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "app/window_list.h"
#include "controls/main_window_port.h"
#include "controls/named_widget.h"
#include "display/full_screen_switch.h"

namespace {

WindowList ListOf(const QMdiArea& mdi) {
  std::vector<std::string> captions;
  int active = -1;
  // Creation order matches the numbering that WindowList gives the entries.
  const QList<QMdiSubWindow*> windows = mdi.subWindowList(QMdiArea::CreationOrder);
  for (QMdiSubWindow* window : windows) {
    // The index is taken before the push, so it is the window's position: if the third window is
    // active, active is 2. With none active it stays -1.
    if (window == mdi.activeSubWindow()) active = static_cast<int>(captions.size());
    captions.push_back(window->windowTitle().toStdString());
  }
  return WindowList(std::move(captions), active);
}
}  // namespace

WindowMenu::WindowMenu(QMenu* menu, QMdiArea* mdi, FullScreenSwitch& fullScreen,
                       const MainWindowPort& main)
    : QObject(menu), menu_(menu), mdi_(mdi) {
  menu_->setObjectName("mnuWindow");
  tile_ = NamedMenuItem(menu_, "mnuWindowTile", "&Tile", {});
  cascade_ = NamedMenuItem(menu_, "mnuWindowCascade", "&Cascade", {});
  menu_->addSeparator()->setObjectName("mnuWindowLine1");
  next_ = NamedMenuItem(menu_, "mnuWindowNext", "Ne&xt", QKeySequence(Qt::CTRL | Qt::Key_F6));
  previous_ = NamedMenuItem(menu_, "mnuWindowPrevious", "Pre&vious",
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6));
  menu_->addSeparator()->setObjectName("mnuWindowLine2");
  fullScreen_ =
      NamedMenuItem(menu_, "mnuWindowFullScreen", "&Full Screen", QKeySequence(Qt::Key_F11));
  listLine_ = menu_->addSeparator();
  listLine_->setObjectName("mnuWindowLine3");

  connect(tile_, &QAction::triggered, mdi_, &QMdiArea::tileSubWindows);
  connect(cascade_, &QAction::triggered, mdi_, &QMdiArea::cascadeSubWindows);
  connect(next_, &QAction::triggered, mdi_, &QMdiArea::activateNextSubWindow);
  connect(previous_, &QAction::triggered, mdi_, &QMdiArea::activatePreviousSubWindow);
  // fullScreen and main are captured by reference, so both must outlive this menu.
  connect(fullScreen_, &QAction::triggered, this,
          [&fullScreen, &main] { fullScreen.Toggle(main.ActiveChild()); });
  // Enabling is re-checked whenever activation changes in the area.
  connect(mdi_, &QMdiArea::subWindowActivated, this, &WindowMenu::ShowCommandFlags);
  connect(menu_, &QMenu::aboutToShow, this, &WindowMenu::ShowWindowList);
  ShowCommandFlags();
  ShowWindowList();
}

void WindowMenu::ShowCommandFlags() {
  const bool enabled = ListOf(*mdi_).CommandsEnabled();
  for (QAction* command : {tile_, cascade_, next_, previous_, fullScreen_})
    command->setEnabled(enabled);
}

void WindowMenu::ShowWindowList() {
  // Old entries are found by their shared object name. deleteLater defers their deletion to the
  // event loop.
  for (QAction* action : menu_->actions())
    if (action->objectName() == "mnuWindowList") {
      menu_->removeAction(action);
      action->deleteLater();
    }
  const std::vector<WindowList::Entry> entries = ListOf(*mdi_).Entries();
  // The separator is hidden when there are no windows to list.
  listLine_->setVisible(!entries.empty());
  // This list comes in the same order as the one ListOf used, so entry i belongs to windows[i].
  const QList<QMdiSubWindow*> windows = mdi_->subWindowList(QMdiArea::CreationOrder);
  for (size_t i = 0; i < entries.size(); ++i) {
    QAction* entry = menu_->addAction(QString::fromStdString(entries[i].Text));
    entry->setObjectName("mnuWindowList");
    entry->setCheckable(true);
    entry->setChecked(entries[i].Checked);
    QMdiSubWindow* window = windows[static_cast<qsizetype>(i)];
    connect(entry, &QAction::triggered, mdi_, [this, window] {
      // A window closed after the list was built is ignored instead of being activated.
      if (mdi_->subWindowList().contains(window)) mdi_->setActiveSubWindow(window);
    });
  }
}
