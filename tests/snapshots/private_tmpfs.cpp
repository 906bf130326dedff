/*
 * Mounts a size-limited tmpfs over a folder for tests, inside a mount namespace of the process's
 * own, so the mount is not seen outside the process. The constructor enters the namespace once and
 * then mounts; why_ holds the reason when either step fails, and mounted_ says whether the
 * destructor must detach the mount. FillLeaving fills the mount with a file until writes fail,
 * then cuts the file back so a chosen number of bytes are free again.
 */
#include "tests/snapshots/private_tmpfs.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Moves this process into a mount namespace of its own, once, with no mount shared back.
bool EnterOwnMountNamespace(std::string* why) {
  // A static local, so the lambda runs once per process and later calls reuse its outcome; an
  // empty string means success.
  static const std::string kFailure = [] {
    if (geteuid() != 0) return std::string("mounting takes the superuser");
    if (unshare(CLONE_NEWNS) != 0) return "unshare: " + std::string(std::strerror(errno));
    // Making every mount under "/" private keeps mounts made afterwards in this namespace from
    // propagating back outside it.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return "making mounts private: " + std::string(std::strerror(errno));
    return std::string();
  }();
  *why = kFailure;
  return kFailure.empty();
}

}  // namespace

PrivateTmpfs::PrivateTmpfs(const std::string& folder, std::size_t bytes, Access access)
    : folder_(folder) {
  if (!EnterOwnMountNamespace(&why_)) return;
  // size caps the bytes the mount holds; mode=0777 lets any user create files in its root.
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
  const unsigned long flags = access == Access::ReadOnly ? MS_RDONLY : 0;
  mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", flags, options.c_str()) == 0;
  if (!mounted_) why_ = "mount: " + std::string(std::strerror(errno));
}

PrivateTmpfs::~PrivateTmpfs() {
  // MNT_DETACH detaches the mount even while files in it are still open.
  if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
}

bool PrivateTmpfs::FillLeaving(const std::string& fillerName, std::size_t freeBytes) {
  const std::string path = folder_ + "/" + fillerName;
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return false;
  const std::vector<char> block(4096, 'x');
  off_t filled = 0;
  // Blocks of 4096 bytes are written until write returns 0 or -1.
  for (;;) {
    const ssize_t written = write(descriptor, block.data(), block.size());
    if (written <= 0) break;
    filled += written;
  }
  // Success needs the loop to have stopped on ENOSPC with at least freeBytes written; for example
  // 40960 bytes filled and 8192 wanted free cut the file to 32768 bytes.
  const bool full = errno == ENOSPC && filled >= static_cast<off_t>(freeBytes);
  const bool left = full && ftruncate(descriptor, filled - static_cast<off_t>(freeBytes)) == 0;
  // A failing close also makes the call return false.
  return close(descriptor) == 0 && left;
}
