#include "recording/space_keeper.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <utility>

#include "recording/recording_file_name.h"

namespace fs = std::filesystem;

namespace {

constexpr double kBytesPerGB = 1e9;

std::string NameOf(const std::string& path) {
  return fs::path(path).filename().string();
}

}  // namespace

SpaceKeeper::Disk SpaceKeeper::RealDisk() {
  return {
      .FreeBytes = [](const std::string& folder) -> std::optional<uint64_t> {
        struct statvfs status {};
        if (statvfs(folder.c_str(), &status) != 0) return std::nullopt;
        return static_cast<uint64_t>(status.f_bavail) * status.f_frsize;
      },
      .Names =
          [](const std::string& folder) {
            std::vector<std::string> names;
            std::error_code error;
            for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
                 entry.increment(error))
              // A link is never one of the program's files, whatever its name.
              if (entry->symlink_status(error).type() == fs::file_type::regular)
                names.push_back(entry->path().filename().string());
            return names;
          },
      .Remove =
          [](const std::string& path) {
            std::error_code error;
            return fs::remove(path, error);
          },
  };
}

SpaceKeeper::SpaceKeeper(std::string folder, double keepFreeGB, Disk disk)
    : folder_(std::move(folder)),
      keepFreeGB_(keepFreeGB),
      keepFreeBytes_(static_cast<uint64_t>(std::llround(std::max(keepFreeGB, 0.0) * kBytesPerGB))),
      disk_(std::move(disk)) {}

void SpaceKeeper::CreateFile(const std::function<std::string()>& create) {
  const std::lock_guard lock(mutex_);
  FreeSpace();
  const std::string path = create();
  if (!path.empty()) writing_.insert(NameOf(path));
}

void SpaceKeeper::Done(const std::string& path) {
  const std::lock_guard lock(mutex_);
  writing_.erase(NameOf(path));
}

void SpaceKeeper::CheckIfDue(Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  if (lastCheck_ && now - *lastCheck_ < kCheckInterval) return;
  lastCheck_ = now;
  FreeSpace();
}

std::vector<std::string> SpaceKeeper::TakeDeletions() {
  const std::lock_guard lock(deletionsMutex_);
  return std::exchange(deletions_, {});
}

// Called with mutex_ held.
void SpaceKeeper::FreeSpace() {
  if (keepFreeBytes_ == 0) return;
  const auto enough = [this] {
    const std::optional<uint64_t> free = disk_.FreeBytes(folder_);
    return !free || *free >= keepFreeBytes_;
  };
  if (enough()) return;
  for (const std::string& name : RecordingsOldestFirst(disk_.Names(folder_), writing_)) {
    if (!disk_.Remove((fs::path(folder_) / name).string())) continue;
    {
      const std::lock_guard lock(deletionsMutex_);
      deletions_.push_back(KeepFreeMessage(name, keepFreeGB_));
    }
    if (enough()) return;
  }
}

std::vector<std::string> RecordingsOldestFirst(const std::vector<std::string>& names,
                                               const std::set<std::string>& writing) {
  struct Candidate {
    RecordingFileNameParts Parts;
    std::string Name;
  };
  std::vector<Candidate> found;
  for (const std::string& name : names)
    if (!writing.contains(name))
      if (std::optional<RecordingFileNameParts> parts = ParseRecordingFileName(name))
        found.push_back({*parts, name});
  std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    return std::tie(a.Parts.Time, a.Parts.Number, a.Parts.Grabber, a.Parts.Channel) <
           std::tie(b.Parts.Time, b.Parts.Number, b.Parts.Grabber, b.Parts.Channel);
  });
  std::vector<std::string> oldest;
  for (Candidate& candidate : found) oldest.push_back(std::move(candidate.Name));
  return oldest;
}

// Hundredths as the dialog keeps them; a smaller amount still shows what it is.
std::string GigabytesText(double gigabytes) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", gigabytes);
  std::string shown = text;
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  if (shown == "0" && gigabytes > 0) {
    std::snprintf(text, sizeof text, "%.2g", gigabytes);
    shown = text;
  }
  return shown;
}

std::string KeepFreeMessage(const std::string& name, double gigabytes) {
  return "deleted " + name + " to keep " + GigabytesText(gigabytes) + " GB free";
}
