#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Keeps a recording folder's file system from filling: while it has less free than the
// amount asked, the program's own oldest recordings in the folder are deleted, oldest
// first by the time in their names, never a file being written and never a file of
// another name. Shared by the recorders of one recording, whose workers check before each
// new file and at least every kCheckInterval; a mutex keeps one check at a time and makes
// creating a file and noting it as being written one step, so no check can take a file
// just created. When nothing of the program's own is left, nothing more is deleted and the
// recording goes on until the disk is full.
class SpaceKeeper {
 public:
  static constexpr std::chrono::seconds kCheckInterval{30};
  using Clock = std::chrono::steady_clock;

  // The file system as the keeper sees it; tests give their own.
  struct Disk {
    // Bytes free for the program in the folder's file system; nothing when unknown.
    std::function<std::optional<uint64_t>(const std::string& folder)> FreeBytes;
    // The names of the regular files in the folder.
    std::function<std::vector<std::string>(const std::string& folder)> Names;
    std::function<bool(const std::string& path)> Remove;
  };
  static Disk RealDisk();

  SpaceKeeper(std::string folder, double keepFreeGB, Disk disk = RealDisk());

  // Frees space, then runs `create`, which returns the path of the file it created (empty
  // when none); that file counts as being written until Done.
  void CreateFile(const std::function<std::string()>& create);
  void Done(const std::string& path);
  // Frees space when the last check is kCheckInterval before `now`.
  void CheckIfDue(Clock::time_point now);

  // "deleted Grabber1-Channel2-2026-12-13T23-00-00.mkv to keep 5 GB free", for each file
  // deleted since the last call, oldest first.
  std::vector<std::string> TakeDeletions();

 private:
  void FreeSpace();

  const std::string folder_;
  const double keepFreeGB_;
  const uint64_t keepFreeBytes_;
  const Disk disk_;
  std::mutex mutex_;
  std::set<std::string> writing_;
  std::optional<Clock::time_point> lastCheck_;
  std::mutex deletionsMutex_;
  std::vector<std::string> deletions_;
};

// The program's recordings among `names`, oldest first by the time in their names, leaving
// out those in `writing`.
std::vector<std::string> RecordingsOldestFirst(const std::vector<std::string>& names,
                                               const std::set<std::string>& writing);
// "5", "2.5", "0.25": gigabytes as the dialog and the messages show them.
std::string GigabytesText(double gigabytes);
std::string KeepFreeMessage(const std::string& name, double gigabytes);
