#include "app/frm_main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include "app/frm_about_grabber.h"
#include "app/screen_fit.h"
#include "app/window_menu.h"
#include "controls/named_widget.h"
#include "core/menu_rules.h"
#include "core/program_state.h"
#include "display/full_screen_switch.h"

frmMain::frmMain(ProgramState& state, MenuRules& rules, Commands commands)
    : state_(state),
      rules_(rules),
      commands_(std::move(commands)),
      mdi_(new QMdiArea(this)),
      fullScreen_(new FullScreenSwitch(mdi_, this)) {
  setObjectName("frmMain");
  setWindowTitle("Grabber-Demo");
  mdi_->setObjectName("MdiArea");
  mdi_->setBackground(palette().brush(QPalette::Dark));
  // Live and snapshot windows keep their picture's size. Without scroll bars Qt makes
  // room for tiled windows by growing the main window, past the screen's edge.
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);
  CreateMenus();

  ShowMenuFlags();
  // Maximised; the place and size also hold where no window manager maximises.
  setWindowState(Qt::WindowMaximized);
  FitWithinScreen(*this);
}

void frmMain::CreateMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("mnuFile");
  mnuFileClose = NamedMenuItem(file, "mnuFileClose", "&Close", QKeySequence(Qt::Key_Delete));
  mnuFileSave = NamedMenuItem(file, "mnuFileSave", "&Save", QKeySequence(Qt::CTRL | Qt::Key_V));
  mnuFileSaveas = NamedMenuItem(file, "mnuFileSaveas", "Save &as...");
  mnuFileRecording = NamedMenuItem(file, "mnuFileRecording", "Start &Recording",
                                   QKeySequence(Qt::CTRL | Qt::Key_R));
  mnuFilePublishing = NamedMenuItem(file, "mnuFilePublishing", "Start &Publishing",
                                    QKeySequence(Qt::CTRL | Qt::Key_P));
  // Enabled while a live display runs.
  mnuFileRecording->setEnabled(false);
  mnuFilePublishing->setEnabled(false);
  file->addSeparator()->setObjectName("mnuFileLine1");
  mnuFileExit = NamedMenuItem(file, "mnuFileExit", "&Exit", QKeySequence(Qt::CTRL | Qt::Key_X));

  QMenu* image = menuBar()->addMenu("&Image");
  image->setObjectName("mnuImage");
  mnuLiveImages =
      NamedMenuItem(image, "mnuLiveImages", "&Live Images...", QKeySequence(Qt::CTRL | Qt::Key_L));
  image->addSeparator()->setObjectName("mnuImageLine1");
  mnuImageControl = NamedMenuItem(image, "mnuImageControl", "&Image Control...");
  mnuImageSnapshot =
      NamedMenuItem(image, "mnuImageSnapshot", "Sna&pshot", QKeySequence(Qt::CTRL | Qt::Key_H));

  QMenu* options = menuBar()->addMenu("&Options");
  options->setObjectName("mnuOptions");
  mnuOptionsBasic = NamedMenuItem(options, "mnuOptionsBasic", "&Basic Settings...");
  options->addSeparator()->setObjectName("mnuOptionsLine1");
  mnuOptionsColorBars = NamedMenuItem(options, "mnuOptionsColorBars", "&Color Bars");
  mnuOptionsColorBars->setCheckable(true);
  mnuOptionsRecording = NamedMenuItem(options, "mnuOptionsRecording", "&Recording...");
  mnuOptionsPublishing = NamedMenuItem(options, "mnuOptionsPublishing", "&Publishing...");

  new WindowMenu(menuBar()->addMenu("&Window"), mdi_, *fullScreen_, *this);

  QMenu* info = menuBar()->addMenu("&Info");
  info->setObjectName("mnuInfo");
  mnuInfoAboutGrabber = NamedMenuItem(info, "mnuInfoAboutGrabber", "&About Grabber...");

  connect(mnuFileClose, &QAction::triggered, this, [this] { CloseActiveChild(); });
  connect(mnuFileSave, &QAction::triggered, this, [this] { commands_.Save(); });
  connect(mnuFileSaveas, &QAction::triggered, this, [this] { commands_.SaveAs(); });
  connect(mnuFileRecording, &QAction::triggered, this, [this] { commands_.Recording(); });
  connect(mnuOptionsRecording, &QAction::triggered, this, [this] { commands_.RecordingOptions(); });
  connect(mnuFilePublishing, &QAction::triggered, this, [this] { commands_.Publishing(); });
  connect(mnuOptionsPublishing, &QAction::triggered, this,
          [this] { commands_.PublishingOptions(); });
  connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);
  connect(mnuLiveImages, &QAction::triggered, this, [this] { commands_.LiveImages(); });
  connect(mnuImageControl, &QAction::triggered, this, [this] { commands_.ImageControl(); });
  connect(mnuImageSnapshot, &QAction::triggered, this, [this] { commands_.Snapshot(); });
  connect(mnuOptionsBasic, &QAction::triggered, this, [this] { commands_.BasicSettings(); });
  // The check mark follows the rules' flag, not Qt's own toggling.
  connect(mnuOptionsColorBars, &QAction::triggered, this, [this] { commands_.ColorBars(); });
  connect(mnuInfoAboutGrabber, &QAction::triggered, this, [this] { ShowAboutBox(); });
}

void frmMain::ShowMenuFlags() {
  const MenuFlags& flags = rules_.Flags();
  mnuFileClose->setEnabled(flags.FileCloseEnabled);
  mnuFileSave->setEnabled(flags.FileSaveEnabled);
  mnuFileSaveas->setEnabled(flags.FileSaveasEnabled);
  mnuImageSnapshot->setEnabled(flags.ImageSnapshotEnabled);
  mnuOptionsColorBars->setChecked(flags.ColorBarsChecked);
}

QMdiSubWindow* frmMain::ShowChild(QWidget* child) {
  QMdiSubWindow* window = mdi_->addSubWindow(child);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  mdi_->setActiveSubWindow(window);
  return window;
}

// The active child window's frame; while a dialog has the focus, the one that was active.
QMdiSubWindow* frmMain::ActiveFrame() const {
  QMdiSubWindow* active = mdi_->activeSubWindow();
  return active ? active : mdi_->currentSubWindow();
}

QWidget* frmMain::ActiveChild() const {
  QMdiSubWindow* active = ActiveFrame();
  return active ? active->widget() : nullptr;
}

void frmMain::CloseActiveChild() {
  // With no child window open there is nothing to close.
  QMdiSubWindow* active = ActiveFrame();
  if (!active) return;
  const QPointer<QMdiSubWindow> previous = PreviouslyActive(active);
  // Qt activates the next window in the order they were made once the closed one is gone;
  // the operator expects the one that was active before, as a second Del must not close a
  // window they have not seen active, such as the last live window, which stops the live
  // display.
  connect(
      active, &QObject::destroyed, this,
      [this, previous] {
        if (previous) mdi_->setActiveSubWindow(previous);
      },
      Qt::QueuedConnection);
  active->close();
}

QMdiSubWindow* frmMain::PreviouslyActive(const QMdiSubWindow* closing) const {
  // The area keeps the windows in the order they were last active, the active one last.
  const QList<QMdiSubWindow*> activations = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
  for (auto window = activations.crbegin(); window != activations.crend(); ++window)
    if (*window != closing && (*window)->isVisible()) return *window;
  return nullptr;
}

void frmMain::ShowAboutBox() {
  if (!about_) {
    about_ = new frmAboutGrabber(this);
    about_->show();
  }
  about_->raise();
  about_->activateWindow();
}

void frmMain::closeEvent(QCloseEvent* event) {
  // A running live display ends as soon as its wait returns, even when no live window was
  // open to stop it; its command then returns to the event loop, which ends with status 0.
  rules_.MainWindowClosing();
  mdi_->closeAllSubWindows();
  event->accept();
  QCoreApplication::exit(0);
}
