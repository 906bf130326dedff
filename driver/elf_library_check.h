#pragma once

#include <string>

// Whether a file is a complete ELF shared library for the machine this program runs on,
// judged from the file's own headers before the system loader sees it. The loader trusts
// those headers: a library cut short is mapped past its end and the program dies of a bus
// error instead of hearing why.
class ElfLibraryCheck {
 public:
  enum class Verdict {
    Usable,
    // A sound library built for another kind of machine: the system loader passes over
    // such a file while it searches, and so does this program.
    OtherMachine,
    Unusable,
  };

  struct Result {
    Verdict Kind;
    // Why the file cannot be loaded, to follow "could not be loaded: "; empty when usable.
    std::string Reason;
  };

  static Result Examine(const std::string& path);
};
