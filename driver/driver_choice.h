#pragma once

#include <memory>
#include <string>

#include "driver/library_driver.h"

// Which driver library the operator chose when starting the program.
enum class DriverChoice {
  Lookup,  // none: an installed libmorvane.so, else the simulated boards shipped
  Sim,     // the simulated boards shipped with the program
  V4l2,    // the Video4Linux2 library shipped with the program
  Stream,  // the network streams library shipped with the program
  File,    // a library file the operator named
};

// The shipped library's file name for Sim, V4l2 and Stream.
const char* ShippedDriverFileName(DriverChoice choice);

// Binds the chosen driver; `file` is the absolute path for File. Returns null and fills
// `error` with a sentence naming the library and the reason when that fails.
std::unique_ptr<LibraryDriver> LoadChosenDriver(DriverChoice choice, const std::string& file,
                                                std::string* error);
