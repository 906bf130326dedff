/*
 * Polls the driver once a second for grabbers 1 to 4 and shows the lost ones in a permanent
 * status-bar label. The text comes from LostDevicesText.
 */
#include "app/lost_devices_binder.h"

#include <QLabel>
#include <QStatusBar>
#include <vector>

#include "app/frm_main.h"
#include "app/lost_devices_text.h"
#include "core/program_state.h"
#include "driver/grabber_driver.h"

LostDevicesBinder::LostDevicesBinder(const frmMain& main, GrabberDriver& driver,
                                     const ProgramState& state)
    : QObject(main.statusBar()),
      driver_(driver),
      state_(state),
      label_(new QLabel(main.statusBar())) {
  label_->setObjectName("labLostDevices");
  label_->setAccessibleName("Lost devices");
  main.statusBar()->addPermanentWidget(label_);
  connect(&timer_, &QTimer::timeout, this, &LostDevicesBinder::Refresh);
  // The first poll happens only after one interval; until then the label is empty.
  timer_.start(kRefreshMilliseconds);
}

void LostDevicesBinder::Refresh() {
  // Once the main window closes the program makes no more driver calls.
  if (state_.ProgramEnding) return;
  std::vector<int> lost;
  // Only a result of exactly 1 counts as lost; every other value, including one from a driver that
  // cannot tell, leaves that grabber out.
  for (int grabber = 1; grabber <= kGrabbers; ++grabber)
    if (driver_.Get_Device_Lost(static_cast<int16_t>(grabber)) == 1) lost.push_back(grabber);
  const QString text = QString::fromStdString(LostDevicesText(lost));
  // The label is touched only when its text changes, so an unchanged state causes no redraw each
  // second.
  if (text != label_->text()) label_->setText(text);
}
