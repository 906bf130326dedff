/*
 * Keeps the publishing password in the desktop keyring through asynchronous QtKeychain jobs. Each
 * job is parented to the keeper, deletes itself after finishing and reports back through a
 * callback. Both directions report whether the keyring answered, so a caller can tell "nothing
 * stored" from "no keyring".
 */
#include "app/keychain_password_keeper.h"

#include <qt6keychain/keychain.h>

namespace {

constexpr const char* kService = "Grabber-Demo";
constexpr const char* kKey = "publishing password";

// A keyring that answers, though it holds nothing under the key, keeps what is written.
bool KeyringAnswered(const QKeychain::Job& job) {
  // EntryNotFound counts as an answer: the keyring works but holds nothing under the key, so a
  // later write there would keep its value.
  return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
}

template <typename JobType>
JobType* NewJob(QObject* owner) {
  auto* job = new JobType(kService, owner);
  job->setAutoDelete(true);
  job->setKey(kKey);
  // Never the plain-text file QtKeychain falls back to without a keyring.
  job->setInsecureFallback(false);
  return job;
}

}  // namespace

void KeychainPasswordKeeper::Read(std::function<void(const Kept&)> done) {
  auto* job = NewJob<QKeychain::ReadPasswordJob>(this);
  connect(job, &QKeychain::Job::finished, this, [done = std::move(done)](QKeychain::Job* finished) {
    const auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
    const bool answered = KeyringAnswered(*read);
    // Text is passed on only for NoError. EntryNotFound gives "" with answered true; any other
    // error gives "" with answered false.
    done({answered && read->error() == QKeychain::NoError ? read->textData().toStdString() : "",
          answered});
  });
  job->start();
}

void KeychainPasswordKeeper::Write(const std::string& password,
                                   std::function<void(bool inKeyring)> done) {
  const auto finished = [done = std::move(done)](QKeychain::Job* job) {
    done(KeyringAnswered(*job));
  };
  // An empty password removes the entry instead of storing an empty string; deleting an absent
  // entry ends in EntryNotFound, which still reports inKeyring as true.
  if (password.empty()) {
    auto* job = NewJob<QKeychain::DeletePasswordJob>(this);
    connect(job, &QKeychain::Job::finished, this, finished);
    job->start();
    return;
  }
  auto* job = NewJob<QKeychain::WritePasswordJob>(this);
  job->setTextData(QString::fromStdString(password));
  connect(job, &QKeychain::Job::finished, this, finished);
  job->start();
}
