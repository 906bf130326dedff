#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <string>

#include "controls/main_window_port.h"

class MenuRules;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class FullScreenSwitch;
class frmAboutGrabber;
struct ProgramState;

// The main window: an MDI parent for the live and snapshot windows, and the menu bar
// that reaches every command. It shows the menu flags that MenuRules keeps; the commands
// whose windows live elsewhere are handed in by the application.
class frmMain : public QMainWindow, public MainWindowPort {
  Q_OBJECT

 public:
  struct Commands {
    std::function<void()> LiveImages;
    std::function<void()> ImageControl;
    std::function<void()> Snapshot;
    std::function<void()> Save;
    std::function<void()> SaveAs;
    std::function<void()> BasicSettings;
    std::function<void()> ColorBars;
    std::function<void()> Recording;
    std::function<void()> RecordingOptions;
    std::function<void()> Publishing;
    std::function<void()> PublishingOptions;
  };

  frmMain(ProgramState& state, MenuRules& rules, Commands commands);

  // Shows the flags MenuRules keeps; the rules call it after every change.
  void ShowMenuFlags();

  QMdiArea* MdiArea() const { return mdi_; }
  QAction& RecordingAction() const { return *mnuFileRecording; }
  QAction& PublishingAction() const { return *mnuFilePublishing; }
  QMdiSubWindow* ShowChild(QWidget* child) override;
  QWidget* ActiveChild() const override;

  // The Save dialog's memory: the last file name chosen, empty the first time.
  std::string CommonDialog1FileName;

 protected:
  // Every child window closes first, running its closing reaction; a running live display
  // is stopped; then the program ends with status 0.
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateMenus();
  QMdiSubWindow* ActiveFrame() const;
  void CloseActiveChild();
  // The window that was active before `closing`, still open, or null.
  QMdiSubWindow* PreviouslyActive(const QMdiSubWindow* closing) const;
  void ShowAboutBox();

  ProgramState& state_;
  MenuRules& rules_;
  const Commands commands_;
  QMdiArea* mdi_;
  QPointer<frmAboutGrabber> about_;
  FullScreenSwitch* fullScreen_;
  QAction* mnuFileClose;
  QAction* mnuFileSave;
  QAction* mnuFileSaveas;
  QAction* mnuFileRecording;
  QAction* mnuFilePublishing;
  QAction* mnuFileExit;
  QAction* mnuLiveImages;
  QAction* mnuImageControl;
  QAction* mnuImageSnapshot;
  QAction* mnuOptionsBasic;
  QAction* mnuOptionsColorBars;
  QAction* mnuOptionsRecording;
  QAction* mnuOptionsPublishing;
  QAction* mnuInfoAboutGrabber;
};
