/*
 * Maps the operator's driver choice to a library file and binds it through LibraryDriver: by
 * lookup, by a shipped file's path, or by the named file.
 */
#include "driver/driver_choice.h"

#include "driver/shipped_library.h"

const char* ShippedDriverFileName(DriverChoice choice) {
  if (choice == DriverChoice::V4l2) return "libmorvane-v4l2.so";
  if (choice == DriverChoice::Stream) return "libmorvane-stream.so";
  // Sim, and any value not tested above, gets LibraryLoader's default driver file name.
  return LibraryLoader::DriverFileName();
}

std::unique_ptr<LibraryDriver> LoadChosenDriver(DriverChoice choice, const std::string& file,
                                                std::string* error) {
  switch (choice) {
    case DriverChoice::Lookup:
      return LibraryDriver::Load(error);
    case DriverChoice::Sim:
    case DriverChoice::V4l2:
    case DriverChoice::Stream:
      return LibraryDriver::LoadFrom(ShippedLibraryPath(ShippedDriverFileName(choice)), error);
    case DriverChoice::File:
      return LibraryDriver::LoadFrom(file, error);
  }
  return nullptr;
}
