#pragma once

#include <string>

// Where the program's own files are: the folder of the running executable and, once
// installed, its private library folder (its path relative to the executable's folder is
// fixed when the program is built). The driver libraries shipped with the program live
// beside the executable in the build tree and in the private folder once installed. Both
// are found from the executable's real location, never from the current working
// directory. The one place that knows these folders: the loader's search asks here.

// The directory holding the running executable, with a trailing separator; empty when
// it cannot be told.
std::string ExecutableDirectory();

// The private library folder for an executable in `executableDirectory`; empty when that
// is unknown.
std::string PrivateLibraryFolder(const std::string& executableDirectory);

// The path of the shipped library `fileName` for an executable in `executableDirectory`
// (with a trailing separator): beside the executable if it is there, else in the private
// folder; when neither holds it, the path beside the executable.
std::string ShippedLibraryPath(const std::string& executableDirectory, const std::string& fileName);
// The same for the running executable.
std::string ShippedLibraryPath(const std::string& fileName);
