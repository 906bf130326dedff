#pragma once

#include <functional>
#include <string>

// Where the publishing password or stream key is kept between runs: the desktop's keyring.
// Both operations answer later, on the main thread, and never block it; where no keyring
// service answers, nothing is kept and the answer says so.
class PasswordKeeper {
 public:
  struct Kept {
    // Empty when none is kept.
    std::string Password;
    // False where no keyring service runs: the password lasts only as long as the program.
    bool InKeyring = false;
  };

  virtual ~PasswordKeeper() = default;
  virtual void Read(std::function<void(const Kept&)> done) = 0;
  // An empty password removes the kept one. `done` learns whether the keyring took it.
  virtual void Write(const std::string& password, std::function<void(bool inKeyring)> done) = 0;
};
