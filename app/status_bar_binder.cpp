/*
 * Puts two labels in the main window's status bar, a stretching one for the active child window's
 * figures and one for the motion count, and keeps both current. A timer firing every
 * kRefreshMilliseconds and the MDI area's activation signal both call Refresh, which updates the
 * motion label first and then the active window's label. It only reads the windows and the shared
 * ProgramState, and it sets a label's text only when the text has changed.
 */
#include "app/status_bar_binder.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

#include "acquisition/frm_live.h"
#include "app/frm_main.h"
#include "app/status_text.h"
#include "core/frame_rate_meter.h"
#include "core/program_state.h"
#include "display/picture_window.h"

StatusBarBinder::StatusBarBinder(const frmMain& main, const ProgramState& state)
    : QObject(main.statusBar()),
      main_(main),
      state_(state),
      label_(new QLabel(main.statusBar())),
      motion_(new QLabel(main.statusBar())) {
  QStatusBar* bar = main.statusBar();
  label_->setObjectName("labActiveWindow");
  // No accessible name of its own: a screen reader reads the figures themselves.
  bar->setObjectName("StatusBar");
  bar->addWidget(label_, 1);
  motion_->setObjectName("labMotion");
  bar->addWidget(motion_);
  connect(&timer_, &QTimer::timeout, this, &StatusBarBinder::Refresh);
  // Switching windows updates the label at once instead of waiting up to one timer period.
  connect(main.MdiArea(), &QMdiArea::subWindowActivated, this, &StatusBarBinder::Refresh);
  timer_.start(kRefreshMilliseconds);
}

void StatusBarBinder::Refresh() {
  RefreshMotion();
  const QWidget* active = main_.ActiveChild();
  const auto* picture = dynamic_cast<const PictureWindow*>(active);
  // Any active child that is not a PictureWindow, or no active child at all, leaves the label
  // empty.
  if (!picture) {
    if (!label_->text().isEmpty()) label_->clear();
    return;
  }
  ActiveWindowFigures figures;
  figures.Caption = active->windowTitle().toStdString();
  if (const FrameRateMeter* meter = picture->FrameRate()) {
    figures.Live = true;
    // A window of an earlier live display has stopped too, though a later one runs.
    const int display = picture->LiveDisplay();
    // For example, a window whose live display is 2 counts as stopped once LiveLoopStarts is 3. A
    // display of 0 is never counted as an earlier one.
    figures.Stopped = state_.StopLive == -1 || (display != 0 && display != state_.LiveLoopStarts);
    figures.FramesPerSecond = meter->FramesPerSecond(FrameRateMeter::Clock::now());
    figures.LastPass = meter->LastPass();
  } else {
    const KeptPicture& kept = picture->PersistentImage();
    figures.Width = kept.Image.width();
    figures.Height = kept.Image.height();
    figures.Grey = kept.Grey;
  }
  const QString text = QString::fromStdString(StatusText(figures));
  // Four refreshes a second mostly give the same text, so an unchanged label is not set again.
  if (text != label_->text()) label_->setText(text);
}

// Every open live window counts, active or not: a wall of inputs is watched as a whole.
void StatusBarBinder::RefreshMotion() {
  const auto now = std::chrono::steady_clock::now();
  int windows = 0;
  for (const QMdiSubWindow* frame : main_.MdiArea()->subWindowList()) {
    const auto* live = qobject_cast<const frmLive*>(frame->widget());
    // A window that reports itself closed is not counted, even while its frame is still in the
    // list.
    if (live && !live->Closed() && live->MotionShown(now)) ++windows;
  }
  const QString text = QString::fromStdString(MotionStatusText(windows));
  if (text != motion_->text()) motion_->setText(text);
}
