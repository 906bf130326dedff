#pragma once

#include <cstddef>
#include <string>

// A small tmpfs mounted on a folder, in a mount namespace this process has to itself, so
// that nothing stays mounted when the process ends, however it ends. Mounting takes the
// superuser; elsewhere Mounted() is false and Why() says why.
class PrivateTmpfs {
 public:
  enum class Access { ReadWrite, ReadOnly };

  PrivateTmpfs(const std::string& folder, std::size_t bytes, Access access);
  ~PrivateTmpfs();
  PrivateTmpfs(const PrivateTmpfs&) = delete;
  PrivateTmpfs& operator=(const PrivateTmpfs&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }

  // Fills the file system with one hidden file, `fillerName`, until `freeBytes` are left.
  bool FillLeaving(const std::string& fillerName, std::size_t freeBytes);

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string why_;
};
