#pragma once

#include <optional>
#include <string>
#include <string_view>

// What becomes of a file that already has the name being written.
enum class ExistingFile {
  Replace,  // the operator agreed to replace it
  Keep,     // the write fails rather than touch it
};

// Writes `bytes` as the file `path` so that the file is either complete on disk or not
// there at all: the bytes go to a temporary file beside it, which is flushed to the disk
// and only then renamed to `path`; on any failure the temporary file is removed. A name
// that is a symbolic link to be replaced is written through to the file it points to.
// Returns why it failed, or nothing once the file is complete on disk.
std::optional<std::string> WriteCompleteFile(const std::string& path, std::string_view bytes,
                                             ExistingFile existing);
