#pragma once

#include <optional>
#include <string>

// Finds and opens a shared library and looks up its symbols: dlopen/dlsym here,
// LoadLibrary/GetProcAddress on Windows. The one place that knows the platform's loader.
class LibraryLoader {
 public:
  LibraryLoader() = default;
  ~LibraryLoader();
  LibraryLoader(const LibraryLoader&) = delete;
  LibraryLoader& operator=(const LibraryLoader&) = delete;

  // The driver library's file name on this platform.
  static const char* DriverFileName();
  // Where the driver library is: found by this program along the system loader's search
  // path, then beside the executable and in its private library folder (LibrarySearch,
  // with the folders of shipped_library.h), never in the current directory. On Windows
  // the bare name, which Open searches for safely. On failure returns nothing and says
  // where it looked in `error`.
  static std::optional<std::string> FindDriver(std::string* error);

  // Loads the library at an absolute path (a bare name on Windows), once its headers show
  // a complete shared library for this machine. On failure returns false and leaves the
  // reason in `error`.
  bool Open(const std::string& path, std::string* error);
  void* Symbol(const char* name) const;
  bool IsOpen() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};
