#include "app/settings_store.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QUtf8StringView>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/qt_reachable_file.h"
#include "app/settings_codec.h"

namespace {

// What QSettings writes is text and ends with a line break: a NUL byte, a byte sequence
// that is not UTF-8 or a last line cut short was not written by it.
bool LooksWhole(const QByteArray& bytes) {
  return !bytes.isEmpty() && !bytes.contains('\0') && bytes.endsWith('\n') &&
         QUtf8StringView(bytes.constData(), bytes.size()).isValidUtf8();
}

// What the settings name leads to once every link is followed. Unknown where the system
// does not tell (a folder that cannot be searched): reading and writing then say why.
enum class PathKind { Absent, File, NotAFile, Unknown };

PathKind KindOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0)
    return S_ISREG(status.st_mode) ? PathKind::File : PathKind::NotAFile;
  if (errno == ENOENT) return PathKind::Absent;
  // Links that lead round in a circle lead to no file.
  if (errno == ELOOP) return PathKind::NotAFile;
  return PathKind::Unknown;
}

// The name the links from `path` end at, in bytes: the file is written there, so that
// the links stay links.
std::string FollowLinks(std::filesystem::path path) {
  // The system's own limit on links in one lookup.
  constexpr int kMostLinks = 40;
  for (int link = 0; link < kMostLinks; ++link) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)) || error) break;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path.string();
}

// Readable by its owner only: the file names the servers the program publishes to, and
// the folders its recordings go to. QSettings replaces the file whole through a new one,
// made with the process's umask, so this follows every write.
void KeepPrivate(const std::string& path) {
  chmod(path.c_str(), S_IRUSR | S_IWUSR);
}

}  // namespace

SettingsStore::SettingsStore(std::string path)
    : path_(std::move(path)), shown_(QtReachableFile::Shown(path_)) {}

std::string SettingsStore::DefaultPath() {
  std::string folder;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    folder = (home && home[0] != '\0' ? std::string(home)
                                      : QFile::encodeName(QDir::homePath()).toStdString()) +
             "/.config";
  }
  return folder + "/grabber-demo/grabber-demo.conf";
}

QString SettingsStore::KeepBadCopy(const std::string& target, const QString& what) const {
  const std::string copyName = path_ + ".bad";
  const QtReachableFile copy(copyName);
  const QtReachableFile file(target);
  QFile::remove(copy.Path());
  const bool copied = QFile::copy(file.Path(), copy.Path());
  if (copied) KeepPrivate(copyName);
  const QString kept =
      copied ? ", the file is kept as " + QtReachableFile::Shown(copyName) : QString();
  return "Settings: " + what + " in " + shown_ + kept + ".";
}

QString SettingsStore::NotKept(const QString& why) {
  if (notKeptSaid_) return {};
  notKeptSaid_ = true;
  return "Settings: " + shown_ + " " + why + "; this run's settings will not be kept.";
}

SettingsStore::Loaded SettingsStore::Load(const RememberedSettings& defaults) {
  Loaded loaded{defaults, {}};
  switch (KindOf(path_)) {
    case PathKind::Absent:
      return loaded;
    case PathKind::NotAFile:
      notKeptSaid_ = true;
      loaded.Note = "Settings: " + shown_ +
                    " is not a file; the defaults are used and this run's settings will not "
                    "be kept.";
      return loaded;
    case PathKind::File:
    case PathKind::Unknown:
      break;
  }
  const std::string target = FollowLinks(path_);
  const QtReachableFile reached(target);
  QFile file(reached.Path());
  if (reached.Path().isEmpty() || !file.open(QIODevice::ReadOnly)) {
    loaded.Note = "Settings: " + shown_ + " cannot be read; the defaults are used.";
    return loaded;
  }
  if (!LooksWhole(file.readAll())) {
    loaded.Note = KeepBadCopy(target, "the defaults are used for a damaged file");
    return loaded;
  }

  QSettings settings(reached.Path(), QSettings::IniFormat);
  // The format's status is known once every key has been read.
  const QStringList keys = settings.allKeys();
  if (settings.status() != QSettings::NoError) {
    loaded.Note = KeepBadCopy(target, "the defaults are used for a damaged file");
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
    QStringList badKeys;
    for (const std::string& key : bad) badKeys << QString::fromStdString(key);
    loaded.Note = KeepBadCopy(target, "values no dialog could have written (" + badKeys.join(", ") +
                                          ") were reset to the defaults");
  }
  return loaded;
}

QString SettingsStore::Save(const RememberedSettings& remembered) {
  // Checked at every write: a device or a FIFO put in the file's place since is no more
  // the program's to replace than one found at the start.
  if (KindOf(path_) == PathKind::NotAFile) return NotKept("is not a file");
  const std::string target = FollowLinks(path_);
  std::error_code noFolder;
  std::filesystem::create_directories(std::filesystem::path(target).parent_path(), noFolder);
  const QtReachableFile reached(target);
  if (reached.Path().isEmpty()) return NotKept("cannot be written");
  QSettings settings(reached.Path(), QSettings::IniFormat);
  settings.clear();
  for (const auto& [key, value] : EncodeSettings(remembered))
    settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
  settings.sync();
  if (settings.status() == QSettings::NoError) {
    KeepPrivate(target);
    return {};
  }
  return NotKept("cannot be written");
}
