/*
 * Builds a live window in the main window's MDI area. The frmLive content gets its source, caption
 * and picture size, is wrapped in a sub-window frame with a title and close button but no minimise
 * or maximise, and is then shown.
 */
#include "acquisition/mdi_live_window_factory.h"

#include <QMdiSubWindow>

#include "acquisition/frm_live.h"
#include "acquisition/live_window_handle.h"
#include "controls/application_icon.h"
#include "controls/main_window_port.h"

std::shared_ptr<LiveWindowPort> MdiLiveWindowFactory::OpenLiveWindow(LiveSource source,
                                                                     const std::string& caption,
                                                                     int width, int height) {
  auto* window = new frmLive(rules_);
  window->SetSource(source);
  window->SetCaption(caption);
  window->SetPictureSize(QSize(width, height));

  auto* frame = new QMdiSubWindow;
  frame->setWidget(window);
  frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  frame->setWindowIcon(ApplicationIcon());
  main_.ShowChild(frame);
  // The frame grows around the client area and then keeps its size: a fixed border.
  frame->adjustSize();
  frame->setFixedSize(frame->size());
  // The handle holds the window through a QPointer, so once the sub-window is deleted the live
  // loop sees it as closed.
  return std::make_shared<LiveWindowHandle>(window);
}
