#pragma once

#include <string>
#include <vector>

// The folders named by the system loader's configuration file (/etc/ld.so.conf) and the
// files it includes, in the order the loader's cache ranks them. Only absolute folders
// count; a file that cannot be read names none.
class LoaderConfig {
 public:
  static std::vector<std::string> Folders(const std::string& file);
};
