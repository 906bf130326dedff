/*
 * Finds the running executable's folder through the operating system and derives from it the
 * private library folder and the path a shipped library should have.
 */
#include "driver/shipped_library.h"

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <climits>
#endif

#ifdef _WIN32

std::string ExecutableDirectory() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string full(path, length);
  // Keeps the separator, so "C:\app\grab.exe" gives "C:\app\"; when the call fails the length is 0
  // and the result is empty.
  return full.substr(0, full.find_last_of("\\/") + 1);
}

#else

std::string ExecutableDirectory() {
  char path[PATH_MAX];
  // readlink does not terminate the buffer, so only `length` bytes are taken.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string full(path, static_cast<size_t>(length));
  return full.substr(0, full.find_last_of('/') + 1);
}

#endif

std::string PrivateLibraryFolder(const std::string& executableDirectory) {
  if (executableDirectory.empty()) return {};
  // lexically_normal folds any '..' in the build-time relative part against the executable's
  // folder, without touching the disk.
  return (std::filesystem::path(executableDirectory) / GRABBER_PRIVATE_LIBRARY_FOLDER)
      .lexically_normal()
      .string();
}

std::string ShippedLibraryPath(const std::string& executableDirectory,
                               const std::string& fileName) {
  const std::filesystem::path beside = std::filesystem::path(executableDirectory) / fileName;
  const std::filesystem::path installed =
      std::filesystem::path(PrivateLibraryFolder(executableDirectory)) / fileName;
  std::error_code ignored;
  // The error_code overloads do not throw on a permission error; such a path counts as absent.
  if (!std::filesystem::exists(beside, ignored) && std::filesystem::exists(installed, ignored))
    return installed.string();
  return beside.string();
}

std::string ShippedLibraryPath(const std::string& fileName) {
  return ShippedLibraryPath(ExecutableDirectory(), fileName);
}
