#include "app/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUtf8StringView>

#include "app/settings_codec.h"

namespace {

// What QSettings writes is text and ends with a line break: a NUL byte, a byte sequence
// that is not UTF-8 or a last line cut short was not written by it.
bool LooksWhole(const QByteArray& bytes) {
  return !bytes.isEmpty() && !bytes.contains('\0') && bytes.endsWith('\n') &&
         QUtf8StringView(bytes.constData(), bytes.size()).isValidUtf8();
}

}  // namespace

SettingsStore::SettingsStore(QString path) : path_(std::move(path)) {}

QString SettingsStore::DefaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         "/grabber-demo/grabber-demo.conf";
}

QString SettingsStore::KeepBadCopy(const QString& what) const {
  const QString copy = path_ + ".bad";
  QFile::remove(copy);
  const QString kept = QFile::copy(path_, copy) ? ", the file is kept as " + copy : QString();
  return "Settings: " + what + " in " + path_ + kept + ".";
}

SettingsStore::Loaded SettingsStore::Load(const RememberedSettings& defaults) const {
  Loaded loaded{defaults, {}};
  const QFileInfo info(path_);
  if (!info.exists() && !info.isSymLink()) return loaded;
  if (!info.isFile()) {
    loaded.Note = "Settings: " + path_ + " is not a file; the defaults are used.";
    return loaded;
  }
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) {
    loaded.Note = "Settings: " + path_ + " cannot be read; the defaults are used.";
    return loaded;
  }
  if (!LooksWhole(file.readAll())) {
    loaded.Note = KeepBadCopy("the defaults are used for a damaged file");
    return loaded;
  }

  QSettings settings(path_, QSettings::IniFormat);
  // The format's status is known once every key has been read.
  const QStringList keys = settings.allKeys();
  if (settings.status() != QSettings::NoError) {
    loaded.Note = KeepBadCopy("the defaults are used for a damaged file");
    return loaded;
  }
  SettingsValues values;
  std::vector<std::string> wrongTypes;
  for (const QString& key : keys) {
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::QString) {
      values[key.toStdString()] = value.toString().toStdString();
    } else {
      wrongTypes.push_back(key.toStdString());
    }
  }
  DecodedSettings decoded = DecodeSettings(values, defaults);
  loaded.Settings = std::move(decoded.Settings);
  std::vector<std::string> bad = std::move(wrongTypes);
  bad.insert(bad.end(), decoded.BadKeys.begin(), decoded.BadKeys.end());
  if (!bad.empty()) {
    QStringList keys;
    for (const std::string& key : bad) keys << QString::fromStdString(key);
    loaded.Note = KeepBadCopy("values no dialog could have written (" + keys.join(", ") +
                              ") were reset to the defaults");
  }
  return loaded;
}

QString SettingsStore::Save(const RememberedSettings& remembered) {
  QSettings settings(path_, QSettings::IniFormat);
  settings.clear();
  for (const auto& [key, value] : EncodeSettings(remembered))
    settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
  settings.sync();
  if (settings.status() == QSettings::NoError) {
    return {};
  }
  if (failed_) return {};
  failed_ = true;
  return "Settings: " + path_ + " cannot be written; this run's settings will not be kept.";
}
