#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "app/remembered_settings.h"
#include "app/settings_store.h"

class GrabberDriver;
class QLabel;
class QMdiSubWindow;
class frmMain;

// What this run remembers and the file it goes to. Read once at the start (not with
// --reset-settings); written when a dialog's OK commits and at Exit, never per frame. A
// note about the file is shown in the status bar. Board values are kept by the board's
// key: the device name the driver gives, else the grabber's number.
class SettingsKeeper : public QObject {
 public:
  // What the program has without a file (or with --reset-settings) is `defaults`.
  SettingsKeeper(frmMain& main, GrabberDriver& driver, bool reset,
                 const RememberedSettings& defaults);

  RememberedSettings& Remembered() { return remembered_; }
  std::string BoardKey(int16_t grabber) const;

  // Fills in, before every write, the values that live elsewhere and change without a
  // dialog's OK (the Save dialog's file, the recording options).
  std::function<void(RememberedSettings&)> Gather;
  // Writes the file.
  void Commit();

  // The main window as it stood at the last Exit, within the available area of its screen.
  void RestoreMainWindow();
  // Puts a live window where the window of the same board and input stood, within the
  // main window, and from then on keeps its place.
  void PlaceLiveWindow(QMdiSubWindow* frame, int16_t grabber, int16_t channel);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowNote(const QString& note);
  // Notes where a live window placed by PlaceLiveWindow stands now.
  void KeepPlace(const QMdiSubWindow* frame);

  frmMain& main_;
  GrabberDriver& driver_;
  SettingsStore store_;
  RememberedSettings remembered_;
  QLabel* note_;
};
