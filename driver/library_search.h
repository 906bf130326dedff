#pragma once

#include <optional>
#include <string>
#include <vector>

// Where a library is looked for, and what was found there.
struct LibraryPlaces {
  // LD_LIBRARY_PATH as the program was started with it; empty when unset.
  std::string LibraryPath;
  // The system loader's configuration file.
  std::string LoaderConfigFile;
  // The loader's own folders for this machine.
  std::vector<std::string> StandardFolders;
  // The folder holding the running program.
  std::string ExecutableFolder;
  // The program's private library folder, where it is installed with the drivers it ships.
  std::string PrivateFolder;
};

// Finds a shared library the way the system loader searches for it, but by this program
// itself, so that the library is opened by an absolute path: the absolute folders of
// LD_LIBRARY_PATH, the folders of the loader's configuration, the loader's standard
// folders, then the program's own folder and its private library folder. Never the
// current folder: an empty or relative entry of LD_LIBRARY_PATH, which the loader reads as
// the current folder or one below it, is passed over.
class LibrarySearch {
 public:
  explicit LibrarySearch(LibraryPlaces places) : places_(std::move(places)) {}

  // The folders searched, in order, each once, absolute and without a trailing slash.
  std::vector<std::string> Folders() const;
  // The first file of that name that is not built for another kind of machine, as an
  // absolute path. Otherwise nothing, and `error` says where it looked.
  std::optional<std::string> Find(const std::string& fileName, std::string* error) const;

 private:
  LibraryPlaces places_;
};
