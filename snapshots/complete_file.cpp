#include "snapshots/complete_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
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

// The folder that holds `destination`, opened for the calls that name files in it: the
// temporary file's full path may pass the system's limit where the final one does not.
int OpenFolder(const std::filesystem::path& destination) {
  const std::filesystem::path folder =
      destination.has_parent_path() ? destination.parent_path() : std::filesystem::path(".");
  return open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// The longest file name the folder takes.
size_t LongestName(int folder) {
  const long longest = fpathconf(folder, _PC_NAME_MAX);
  return longest > 0 ? static_cast<size_t>(longest) : NAME_MAX;
}

// A hidden name for the temporary file of `name`, no longer than the folder takes: as much
// of `name` as fits, cut before a whole UTF-8 character.
std::string TemporaryName(const std::string& name, unsigned number, size_t longest) {
  const std::string tail = "." + std::to_string(getpid()) + "-" + std::to_string(number) + ".part";
  size_t kept = std::min(name.size(), longest > tail.size() + 1 ? longest - tail.size() - 1 : 0);
  while (kept > 0 && kept < name.size() && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80)
    --kept;
  return "." + name.substr(0, kept) + tail;
}

// Creates a new, hidden file in `folder`, whose names are at most `longest` bytes, with
// the permissions a new file gets.
int CreateTemporaryIn(int folder, size_t longest, const std::string& finalName, std::string* name) {
  static unsigned counter = 0;
  for (;;) {
    *name = TemporaryName(finalName, ++counter, longest);
    const int descriptor =
        openat(folder, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
bool RenameKeepingExisting(int folder, const std::string& from, const std::string& to) {
  if (renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (faccessat(folder, to.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return false;
  }
  return renameat(folder, from.c_str(), folder, to.c_str()) == 0;
}

// Writes `bytes` as the file `name` in `folder` through a temporary file beside it.
std::optional<std::string> WriteInFolder(int folder, const std::string& name,
                                         std::string_view bytes, ExistingFile existing) {
  const size_t longest = LongestName(folder);
  if (name.size() > longest) return Reason(ENAMETOOLONG);
  std::string temporary;
  const int descriptor = CreateTemporaryIn(folder, longest, name, &temporary);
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
                   ? renameat(folder, temporary.c_str(), folder, name.c_str()) == 0
                   : RenameKeepingExisting(folder, temporary, name);
    if (!complete) error = errno;
  }
  if (complete) return std::nullopt;
  unlinkat(folder, temporary.c_str(), 0);
  return Reason(error);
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

  const int folder = OpenFolder(destination);
  if (folder < 0) return Reason(errno);
  std::optional<std::string> failure =
      WriteInFolder(folder, destination.filename().string(), bytes, existing);
  close(folder);
  return failure;
}
