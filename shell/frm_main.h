#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <string>

class GrabberDriver;
class MenuRules;
class Platform;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class FullScreenSwitch;
class frmAboutGrabber;
struct ProgramState;

// The main window: an MDI parent for the live and snapshot windows, and the menu bar
// that reaches every command. It shows the menu flags that MenuRules keeps; the commands
// whose windows live elsewhere are handed in by the application.
class frmMain : public QMainWindow {
  Q_OBJECT

 public:
  struct Commands {
    std::function<void()> LiveImages;
    std::function<void()> ImageControl;
    std::function<void()> Snapshot;
    std::function<void()> Save;
    std::function<void()> SaveAs;
    std::function<void()> BasicSettings;
  };

  frmMain(ProgramState& state, MenuRules& rules, GrabberDriver& driver, Platform& platform);

  void SetCommands(Commands commands) { commands_ = std::move(commands); }

  QMdiArea* MdiArea() const { return mdi_; }
  // Shows `child` as a modeless MDI child window; it becomes the active child.
  QMdiSubWindow* ShowChild(QWidget* child);
  // The active child window's content, or null when no child window is open.
  QWidget* ActiveChild() const;

  // The Save dialog's memory: the last file name chosen, empty the first time.
  std::string CommonDialog1FileName;

  QAction* mnuFileClose;
  QAction* mnuFileSave;
  QAction* mnuFileSaveas;
  QAction* mnuFileExit;
  QAction* mnuLiveImages;
  QAction* mnuImageControl;
  QAction* mnuImageSnapshot;
  QAction* mnuOptionsBasic;
  QAction* mnuOptionsColorBars;
  QAction* mnuInfoAboutGrabber;

 protected:
  // Every child window closes first, running its closing reaction; a running live display
  // is stopped; then the program ends with status 0.
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateMenus();
  void ShowMenuFlags();
  void CloseActiveChild();
  void ShowAboutBox();
  static void Run(const std::function<void()>& command);

  ProgramState& state_;
  MenuRules& rules_;
  GrabberDriver& driver_;
  Platform& platform_;
  QMdiArea* mdi_;
  Commands commands_;
  QPointer<frmAboutGrabber> about_;
  FullScreenSwitch* fullScreen_;
};
