#include "app/settings_keeper.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <algorithm>

#include "app/frm_main.h"
#include "app/screen_fit.h"
#include "driver/grabber_driver.h"

namespace {

QByteArray FromBase64(const std::string& text) {
  return QByteArray::fromBase64(QByteArray::fromStdString(text));
}

std::string ToBase64(const QByteArray& bytes) {
  return bytes.toBase64().toStdString();
}

const char* const kPlaceKey = "grabberDemoPlaceKey";
// The widest the settings note is shown, in characters.
constexpr int kNoteChars = 72;

}  // namespace

SettingsKeeper::SettingsKeeper(frmMain& main, GrabberDriver& driver, bool reset,
                               const RememberedSettings& defaults)
    : QObject(&main),
      main_(main),
      driver_(driver),
      remembered_(defaults),
      note_(new QLabel(main.statusBar())) {
  note_->setObjectName("labSettings");
  main.statusBar()->addPermanentWidget(note_);
  note_->hide();
  main.installEventFilter(this);
  if (reset) return;
  SettingsStore::Loaded loaded = store_.Load(defaults);
  remembered_ = std::move(loaded.Settings);
  ShowNote(loaded.Note);
}

std::string SettingsKeeper::BoardKey(int16_t grabber) const {
  const std::string name = driver_.DeviceName(grabber);
  return name.empty() ? "grabber " + std::to_string(grabber) : name;
}

void SettingsKeeper::ShowNote(const QString& note) {
  if (note.isEmpty()) return;
  // A long path would push the note past the status bar's edge: it is shortened in its
  // middle, and the whole note is its tooltip.
  const QFontMetrics metrics = note_->fontMetrics();
  note_->setText(
      metrics.elidedText(note, Qt::ElideMiddle, kNoteChars * metrics.averageCharWidth()));
  note_->setToolTip(note);
  note_->show();
}

void SettingsKeeper::Commit() {
  if (Gather) Gather(remembered_);
  ShowNote(store_.Save(remembered_));
}

void SettingsKeeper::RestoreMainWindow() {
  if (!remembered_.MainGeometry.empty())
    main_.restoreGeometry(FromBase64(remembered_.MainGeometry));
  if (!remembered_.MainState.empty()) main_.restoreState(FromBase64(remembered_.MainState));
  // Qt's restore moves a window at the screen's top edge down by a title bar's height and
  // leaves its size: where no window manager maximises it, its bottom would hang below
  // the screen.
  FitWithinScreen(main_);
}

void SettingsKeeper::PlaceLiveWindow(QMdiSubWindow* frame, int16_t grabber, int16_t channel) {
  const std::string key = LiveWindowKey(BoardKey(grabber), channel);
  frame->setProperty(kPlaceKey, QString::fromStdString(key));
  const auto place = remembered_.LiveWindows.find(key);
  if (place != remembered_.LiveWindows.end()) {
    // Within the main window's area, however it has shrunk since.
    const QSize area = main_.MdiArea()->viewport()->size();
    const int x = std::clamp(place->second.X, 0, std::max(0, area.width() - frame->width()));
    const int y = std::clamp(place->second.Y, 0, std::max(0, area.height() - frame->height()));
    frame->move(x, y);
  }
  frame->installEventFilter(this);
}

bool SettingsKeeper::eventFilter(QObject* watched, QEvent* event) {
  // Exit: before the main window closes its children.
  if (watched == &main_ && event->type() == QEvent::Close) {
    remembered_.MainGeometry = ToBase64(main_.saveGeometry());
    remembered_.MainState = ToBase64(main_.saveState());
    for (QMdiSubWindow* frame : main_.MdiArea()->subWindowList()) KeepPlace(frame);
    Commit();
  } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(watched)) KeepPlace(frame);
  }
  return false;
}

void SettingsKeeper::KeepPlace(const QMdiSubWindow* frame) {
  const QString key = frame->property(kPlaceKey).toString();
  if (key.isEmpty() || !frame->isVisible()) return;
  const QRect place = frame->geometry();
  remembered_.LiveWindows[key.toStdString()] = {place.x(), place.y(), place.width(),
                                                place.height()};
}
