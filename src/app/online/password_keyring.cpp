/*
 * Wraps QtKeychain's read, write and delete jobs so that each call returns synchronously with a
 * three-way status. Every call builds a job under the same service name, keys it by the account,
 * and hands it to RunJob, which waits for the job's finished signal in a local event loop.
 */
#include "app/online/password_keyring.h"

#include <qt6keychain/keychain.h>
#include <QEventLoop>

namespace morvelo::app {

namespace {

// The jobs live on the caller's stack, so auto-delete is off. The local event loop keeps other
// events running during the wait, so callers can be re-entered. NoError maps to Ok, EntryNotFound
// to NotFound, and every other error to Unavailable.
KeyringStatus RunJob(QKeychain::Job& job) {
  job.setAutoDelete(false);
  // Never the plain-text fallback some backends offer.
  job.setInsecureFallback(false);
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  job.start();
  loop.exec();
  switch (job.error()) {
    case QKeychain::NoError:
      return KeyringStatus::Ok;
    case QKeychain::EntryNotFound:
      return KeyringStatus::NotFound;
    default:
      return KeyringStatus::Unavailable;
  }
}

}  // namespace

QString PasswordKeyring::ServiceName() { return QStringLiteral("Morvelo account"); }

KeyringStatus PasswordKeyring::Read(const QString& account, QString& password) {
  QKeychain::ReadPasswordJob job(ServiceName());
  job.setKey(account);
  const KeyringStatus status = RunJob(job);
  // The out parameter changes only on Ok, so callers can prefill a default.
  if (status == KeyringStatus::Ok) password = job.textData();
  return status;
}

KeyringStatus PasswordKeyring::Write(const QString& account, const QString& password) {
  QKeychain::WritePasswordJob job(ServiceName());
  job.setKey(account);
  job.setTextData(password);
  return RunJob(job);
}

KeyringStatus PasswordKeyring::Remove(const QString& account) {
  QKeychain::DeletePasswordJob job(ServiceName());
  job.setKey(account);
  return RunJob(job);
}

}  // namespace morvelo::app
