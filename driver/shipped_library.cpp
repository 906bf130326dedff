#include "driver/shipped_library.h"

#include <filesystem>

#include "driver/library_loader.h"

std::string ShippedLibraryPath(const std::string& executableDirectory,
                               const std::string& fileName) {
  const std::filesystem::path folder(executableDirectory);
  const std::filesystem::path beside = folder / fileName;
  const std::filesystem::path installed =
      (folder / GRABBER_PRIVATE_LIBRARY_FOLDER / fileName).lexically_normal();
  std::error_code ignored;
  if (!std::filesystem::exists(beside, ignored) && std::filesystem::exists(installed, ignored))
    return installed.string();
  return beside.string();
}

std::string ShippedLibraryPath(const std::string& fileName) {
  return ShippedLibraryPath(LibraryLoader::ExecutableDirectory(), fileName);
}
