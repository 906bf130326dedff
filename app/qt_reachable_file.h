#pragma once

#include <QString>
#include <string>

// A file named by bytes, and the name Qt's file classes reach it by. Qt turns a file name
// into text and back through the locale's encoding, which changes bytes that are not
// UTF-8 into other ones: such a file is reached through its folder, opened by its very
// bytes and held open as long as this object (/proc/self/fd/N/NAME).
class QtReachableFile {
 public:
  explicit QtReachableFile(const std::string& path);
  ~QtReachableFile();
  QtReachableFile(const QtReachableFile&) = delete;
  QtReachableFile& operator=(const QtReachableFile&) = delete;

  // Empty when the file cannot be reached: its folder cannot be opened, or its own name
  // does not survive Qt's round trip either.
  const QString& Path() const { return path_; }
  // The name to show the operator: as Qt reads it, which may not be the bytes.
  static QString Shown(const std::string& path);

 private:
  int folder_ = -1;
  QString path_;
};
