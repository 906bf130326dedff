/*
 * Picks the name Qt opens a file by. When Qt's decode and encode give back the path's bytes, the
 * path itself is used. Otherwise the file is reached through a /proc path built on a descriptor of
 * its folder, and that descriptor stays open until destruction.
 */
#include "app/qt_reachable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <filesystem>

namespace {

// Whether Qt gives back the very bytes of `name` when it opens it.
bool SurvivesQt(const std::string& name) {
  const QByteArray bytes = QByteArray::fromStdString(name);
  return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

}  // namespace

QtReachableFile::QtReachableFile(const std::string& path) {
  if (SurvivesQt(path)) {
    path_ = QFile::decodeName(QByteArray::fromStdString(path));
    return;
  }
  const std::filesystem::path file(path);
  const std::string name = file.filename().string();
  if (name.empty() || !SurvivesQt(name)) return;
  const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
  // O_PATH opens the folder only as a handle for looking up names, so the descriptor reaches it
  // whatever bytes the folder's own name has.
  folder_ = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) return;
  path_ = QString("/proc/self/fd/%1/").arg(folder_) + QFile::decodeName(name.c_str());
}

QtReachableFile::~QtReachableFile() {
  if (folder_ >= 0) close(folder_);
}

QString QtReachableFile::Shown(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}
