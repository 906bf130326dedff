/*
 * Collects the absolute folder lines of the loader configuration file, in the order they are met.
 * Read and Include recurse into the files that include lines match by glob.
 */
#include "driver/loader_config.h"

#include <glob.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Includes nest; a file that includes itself must not loop for ever.
constexpr int kMostNesting = 8;

// Strips spaces, tabs and carriage returns at both ends, so "  /usr/lib \r" gives "/usr/lib" and
// an all-blank line gives empty.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

void Read(const std::filesystem::path& file, int nesting, std::vector<std::string>* folders);

// `include` takes glob patterns, relative ones to the including file's folder; the files
// matched are read in sorted order.
void Include(const std::string& patterns, const std::filesystem::path& from, int nesting,
             std::vector<std::string>* folders) {
  std::istringstream words(patterns);
  std::string pattern;
  while (words >> pattern) {
    // words >> never yields an empty word, so front() always has a character to read.
    const std::filesystem::path full =
        pattern.front() == '/' ? std::filesystem::path(pattern) : from.parent_path() / pattern;
    glob_t matches{};
    // glob sorts its matches by default; a pattern that matches nothing or fails adds no files.
    if (glob(full.c_str(), 0, nullptr, &matches) == 0)
      for (size_t i = 0; i < matches.gl_pathc; ++i) Read(matches.gl_pathv[i], nesting + 1, folders);
    globfree(&matches);
  }
}

void Read(const std::filesystem::path& file, int nesting, std::vector<std::string>* folders) {
  // Files at depths 0 to 8 are read and deeper ones are skipped, which also ends a file that
  // includes itself.
  if (nesting > kMostNesting) return;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    line = Trimmed(line.substr(0, line.find('#')));
    // The keyword counts only when a space or tab follows it, so "includes" or a bare "include"
    // falls through and, not starting with '/', is ignored.
    if (line.rfind("include", 0) == 0 && line.size() > 7 && (line[7] == ' ' || line[7] == '\t'))
      Include(line.substr(8), file, nesting, folders);
    else if (!line.empty() && line.front() == '/')
      folders->push_back(line);
  }
}

}  // namespace

std::vector<std::string> LoaderConfig::Folders(const std::string& file) {
  std::vector<std::string> folders;
  Read(file, 0, &folders);
  return folders;
}
