#pragma once

#include <string>

// Opens a shared library and looks up its symbols: dlopen/dlsym here, LoadLibrary/
// GetProcAddress on Windows. The one place that knows the platform's loader.
class LibraryLoader {
 public:
  LibraryLoader() = default;
  ~LibraryLoader();
  LibraryLoader(const LibraryLoader&) = delete;
  LibraryLoader& operator=(const LibraryLoader&) = delete;

  // The driver library's file name on this platform.
  static const char* DriverFileName();
  // The directory holding the running executable, with a trailing separator.
  static std::string ExecutableDirectory();

  // Loads the library by bare name through the system loader's search path (never the
  // current directory), or by an absolute path. On failure returns false and leaves the
  // loader's reason in `error`.
  bool Open(const std::string& nameOrPath, std::string* error);
  void* Symbol(const char* name) const;
  bool IsOpen() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};
