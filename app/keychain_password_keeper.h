#pragma once

#include <QObject>

#include "app/password_keeper.h"

// The publishing password in the desktop's keyring through QtKeychain (the Secret Service
// or KWallet), under the program's name. Its jobs run asynchronously and answer through
// the event loop.
class KeychainPasswordKeeper : public QObject, public PasswordKeeper {
 public:
  explicit KeychainPasswordKeeper(QObject* parent = nullptr) : QObject(parent) {}

  void Read(std::function<void(const Kept&)> done) override;
  void Write(const std::string& password, std::function<void(bool inKeyring)> done) override;
};
