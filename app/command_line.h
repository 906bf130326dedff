#pragma once

#include <optional>
#include <string>
#include <vector>

#include "driver/driver_choice.h"

// What the command line asks the program to do.
struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action Request = Action::Run;
  DriverChoice Driver = DriverChoice::Lookup;
  std::string DriverFile;      // the file named by --driver, made absolute, in the bytes given
  bool Live = false;           // --live
  bool Record = false;         // --record
  bool ResetSettings = false;  // --reset-settings
  // The address template --publish gives, in the bytes given; none without --publish.
  std::optional<std::string> Publish;
  std::string Text;  // what to print for Help, Version and Error
};

// Reads the program's arguments as the system handed them over (the program's own name
// first), before the window system is opened: Qt's own options (-platform, -style, ...)
// are passed over, for QApplication takes them. Arguments are bytes, not text: a file
// name that is not UTF-8 is kept as given. A relative FILE is taken from
// `workingDirectory`: the operator named it.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const std::string& workingDirectory);
