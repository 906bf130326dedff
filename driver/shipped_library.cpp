#include "driver/shipped_library.h"

#include <filesystem>

#include "driver/library_loader.h"

std::string PrivateLibraryFolder(const std::string& executableDirectory) {
  if (executableDirectory.empty()) return {};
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
  if (!std::filesystem::exists(beside, ignored) && std::filesystem::exists(installed, ignored))
    return installed.string();
  return beside.string();
}

std::string ShippedLibraryPath(const std::string& fileName) {
  return ShippedLibraryPath(LibraryLoader::ExecutableDirectory(), fileName);
}
