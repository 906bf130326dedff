#include "driver/library_loader.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>

#include <cstdlib>

#include "driver/elf_library_check.h"
#include "driver/library_search.h"
#include "driver/shipped_library.h"
#endif

LibraryLoader::~LibraryLoader() {
  // The driver stays loaded until the program ends: its picture buffers live that long.
}

#ifdef _WIN32

const char* LibraryLoader::DriverFileName() {
  return "Morvane.dll";
}

std::optional<std::string> LibraryLoader::FindDriver(std::string*) {
  return DriverFileName();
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

const char* LibraryLoader::DriverFileName() {
  return "libmorvane.so";
}

namespace {

// The loader's own folders on this machine: its multiarch folders where the system has
// them, the 64-bit folders of other systems, the classic ones.
std::vector<std::string> StandardFolders() {
  std::vector<std::string> folders;
  const std::string multiarch = LIBRARY_ARCHITECTURE;
  if (!multiarch.empty()) folders = {"/lib/" + multiarch, "/usr/lib/" + multiarch};
  if (sizeof(void*) == 8) folders.insert(folders.end(), {"/lib64", "/usr/lib64"});
  folders.insert(folders.end(), {"/lib", "/usr/lib", "/usr/local/lib"});
  return folders;
}

}  // namespace

std::optional<std::string> LibraryLoader::FindDriver(std::string* error) {
  LibraryPlaces places;
  if (const char* libraryPath = std::getenv("LD_LIBRARY_PATH")) places.LibraryPath = libraryPath;
  places.LoaderConfigFile = "/etc/ld.so.conf";
  places.StandardFolders = StandardFolders();
  places.ExecutableFolder = ExecutableDirectory();
  places.PrivateFolder = PrivateLibraryFolder(places.ExecutableFolder);
  return LibrarySearch(std::move(places)).Find(DriverFileName(), error);
}

bool LibraryLoader::Open(const std::string& path, std::string* error) {
  // A bare or relative name would send the system loader searching, the current
  // directory included.
  if (path.empty() || path.front() != '/') {
    if (error) *error = "it is not named by an absolute path";
    return false;
  }
  const ElfLibraryCheck::Result check = ElfLibraryCheck::Examine(path);
  if (check.Kind != ElfLibraryCheck::Verdict::Usable) {
    if (error) *error = check.Reason;
    return false;
  }
  dlerror();
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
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
