#pragma once

#include <string>
#include <vector>

// The entries of the Window menu's list of open child windows, as Qt's MDI example has
// them: numbered in the order the windows were opened, the first nine with their number
// as access key, the active window checked.
class WindowList {
 public:
  struct Entry {
    std::string Text;
    bool Checked = false;
    bool operator==(const Entry&) const = default;
  };

  // `active` is the index of the active window in `captions`, or -1 when none is active.
  WindowList(std::vector<std::string> captions, int active)
      : captions_(std::move(captions)), active_(active) {}

  std::vector<Entry> Entries() const;
  // Tile, Cascade, Next and Previous have windows to act on.
  bool CommandsEnabled() const { return !captions_.empty(); }

 private:
  std::vector<std::string> captions_;
  int active_;
};
