#pragma once

#include <QString>
#include <QStringList>

#include "driver/driver_choice.h"

// What the command line asks the program to do.
struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action Request = Action::Run;
  DriverChoice Driver = DriverChoice::Lookup;
  QString DriverFile;  // the file named by --driver, made absolute
  QString Text;        // what to print for Help, Version and Error
};

// Reads the program's arguments (the program's own name first, as QCoreApplication
// keeps them). A relative FILE is taken from `workingDirectory`: the operator named it.
CommandLine ParseCommandLine(const QStringList& arguments, const QString& workingDirectory);
