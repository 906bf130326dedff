/*
 * Finds a library by walking absolute folders in the order the system loader would search them, so
 * that the caller can open it by a full path. Folders() merges LD_LIBRARY_PATH, the loader
 * configuration, the standard folders and the program's own folders, normalising each one and
 * dropping relative entries and duplicates. Find() then looks in each folder for a regular file of
 * the given name and asks ElfLibraryCheck about it, passing over only files built for another
 * machine.
 */
#include "driver/library_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "driver/elf_library_check.h"
#include "driver/loader_config.h"

namespace {

// Splits LD_LIBRARY_PATH as the loader does, at colons and semicolons.
std::vector<std::string> Entries(const std::string& list) {
  // "/opt/a::lib;" gives "/opt/a", "", "lib" and "", and an empty list gives one empty entry; the
  // caller drops the empty and relative ones.
  std::vector<std::string> entries;
  size_t start = 0;
  for (;;) {
    const size_t end = list.find_first_of(":;", start);
    entries.push_back(list.substr(start, end - start));
    if (end == std::string::npos) return entries;
    start = end + 1;
  }
}

std::string Normal(const std::string& folder) {
  // "/usr/lib/" ends up as "/usr/lib", so it matches "/usr/lib" when duplicates are weeded out;
  // "/" is kept whole.
  std::string normal = std::filesystem::path(folder).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

bool IsRegularFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string Joined(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) joined += (joined.empty() ? "" : ", ") + item;
  return joined;
}

}  // namespace

std::vector<std::string> LibrarySearch::Folders() const {
  std::vector<std::string> folders;
  auto add = [&folders](const std::string& folder) {
    if (folder.empty() || folder.front() != '/') return;
    const std::string normal = Normal(folder);
    if (std::find(folders.begin(), folders.end(), normal) == folders.end())
      folders.push_back(normal);
  };
  for (const std::string& entry : Entries(places_.LibraryPath)) add(entry);
  for (const std::string& folder : LoaderConfig::Folders(places_.LoaderConfigFile)) add(folder);
  for (const std::string& folder : places_.StandardFolders) add(folder);
  add(places_.ExecutableFolder);
  add(places_.PrivateFolder);
  return folders;
}

std::optional<std::string> LibrarySearch::Find(const std::string& fileName,
                                               std::string* error) const {
  const std::vector<std::string> folders = Folders();
  std::vector<std::string> passedOver;
  for (const std::string& folder : folders) {
    // Without this case the root folder would give "//name".
    const std::string path = (folder == "/" ? "" : folder) + "/" + fileName;
    if (!IsRegularFile(path)) continue;
    // Any verdict but OtherMachine ends the search, even for an unusable file, so Open's own check
    // then reports why that file cannot be loaded.
    if (ElfLibraryCheck::Examine(path).Kind != ElfLibraryCheck::Verdict::OtherMachine) return path;
    passedOver.push_back(path);
  }
  if (error) {
    *error = "it is in none of the folders searched (" + Joined(folders) + ")";
    if (!passedOver.empty())
      *error += "; passed over, as built for another kind of machine: " + Joined(passedOver);
  }
  return std::nullopt;
}
