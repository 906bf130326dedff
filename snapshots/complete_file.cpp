#include "snapshots/complete_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

std::string Reason(int error) {
  return std::system_category().message(error);
}

// The name written: a symbolic link that may be replaced stands for the file it points to.
std::filesystem::path Destination(const std::string& path, ExistingFile existing) {
  std::error_code error;
  if (existing == ExistingFile::Replace &&
      std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    if (!error) return target;
  }
  return path;
}

// Creates a new, hidden file beside `destination`, with the permissions a new file gets.
int CreateTemporaryBeside(const std::filesystem::path& destination, std::string* name) {
  static unsigned counter = 0;
  const std::filesystem::path folder =
      destination.has_parent_path() ? destination.parent_path() : std::filesystem::path(".");
  for (;;) {
    *name = (folder / ("." + destination.filename().string() + "." + std::to_string(getpid()) +
                       "-" + std::to_string(++counter) + ".part"))
                .string();
    const int descriptor = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
}

bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Renames without replacing a file that appeared since the caller looked. A file system
// that cannot rename that way gets a look and a plain rename.
bool RenameKeepingExisting(const std::string& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (access(to.c_str(), F_OK) == 0) {
    errno = EEXIST;
    return false;
  }
  return rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::optional<std::string> WriteCompleteFile(const std::string& path, std::string_view bytes,
                                             ExistingFile existing) {
  const std::filesystem::path destination = Destination(path, existing);
  // A file the operator may not change stays as it is, even where the folder would allow
  // replacing it.
  if (existing == ExistingFile::Replace && access(destination.c_str(), F_OK) == 0 &&
      access(destination.c_str(), W_OK) != 0)
    return Reason(errno);

  std::string temporary;
  const int descriptor = CreateTemporaryBeside(destination, &temporary);
  if (descriptor < 0) return Reason(errno);
  // Every step is checked: a full disk may show at the write, at the flush to the disk or
  // only at the close.
  bool complete = WriteAll(descriptor, bytes) && fsync(descriptor) == 0;
  int error = complete ? 0 : errno;
  if (close(descriptor) != 0 && complete) {
    complete = false;
    error = errno;
  }
  if (complete) {
    complete = existing == ExistingFile::Replace
                   ? rename(temporary.c_str(), destination.c_str()) == 0
                   : RenameKeepingExisting(temporary, destination);
    if (!complete) error = errno;
  }
  if (complete) return std::nullopt;
  unlink(temporary.c_str());
  return Reason(error);
}
