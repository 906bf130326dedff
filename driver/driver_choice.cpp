#include "driver/driver_choice.h"

#include "driver/shipped_library.h"

const char* ShippedDriverFileName(DriverChoice choice) {
  return choice == DriverChoice::V4l2 ? "libmorvane-v4l2.so" : LibraryLoader::DriverFileName();
}

std::unique_ptr<LibraryDriver> LoadChosenDriver(DriverChoice choice, const std::string& file,
                                                std::string* error) {
  switch (choice) {
    case DriverChoice::Lookup:
      return LibraryDriver::Load(error);
    case DriverChoice::Sim:
    case DriverChoice::V4l2:
      return LibraryDriver::LoadFrom(ShippedLibraryPath(ShippedDriverFileName(choice)), error);
    case DriverChoice::File:
      return LibraryDriver::LoadFrom(file, error);
  }
  return nullptr;
}
