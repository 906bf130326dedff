#include "driver/library_loader.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#endif

LibraryLoader::~LibraryLoader() {
  // The driver stays loaded until the program ends: its picture buffers live that long.
}

#ifdef _WIN32

const char* LibraryLoader::DriverFileName() { return "Morvane.dll"; }

std::string LibraryLoader::ExecutableDirectory() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string full(path, length);
  return full.substr(0, full.find_last_of("\\/") + 1);
}

bool LibraryLoader::Open(const std::string& nameOrPath, std::string* error) {
  // LOAD_LIBRARY_SEARCH_DEFAULT_DIRS leaves the current directory out of the search.
  handle_ = LoadLibraryExA(nameOrPath.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (!handle_ && error) *error = "error code " + std::to_string(GetLastError());
  return handle_ != nullptr;
}

void* LibraryLoader::Symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

#else

const char* LibraryLoader::DriverFileName() { return "libmorvane.so"; }

std::string LibraryLoader::ExecutableDirectory() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string full(path, static_cast<size_t>(length));
  return full.substr(0, full.find_last_of('/') + 1);
}

bool LibraryLoader::Open(const std::string& nameOrPath, std::string* error) {
  dlerror();
  handle_ = dlopen(nameOrPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_ && error) {
    const char* reason = dlerror();
    *error = reason ? reason : "unknown reason";
  }
  return handle_ != nullptr;
}

void* LibraryLoader::Symbol(const char* name) const {
  dlerror();
  return dlsym(handle_, name);
}

#endif
