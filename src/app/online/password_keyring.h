#pragma once

// The remembered password, kept in the desktop's keyring (Secret Service,
// through QtKeychain) and never in the settings file.
//
//   QString password;
//   if (PasswordKeyring::Read(account, password) == KeyringStatus::Ok) ...
//
// Each call waits for the keyring's answer while the event loop keeps running.

#include <QString>

namespace morvelo::app {

enum class KeyringStatus {
  Ok,
  NotFound,     // the keyring answered, but holds no password for the account
  Unavailable,  // no keyring answered (no session bus, no Secret Service, locked)
};

class PasswordKeyring {
 public:
  // The password stored for `account`; `password` is left as it is unless the
  // result is KeyringStatus::Ok.
  static KeyringStatus Read(const QString& account, QString& password);
  // Stores or replaces the password of `account`.
  static KeyringStatus Write(const QString& account, const QString& password);
  // Forgets the password of `account`; KeyringStatus::NotFound when there was none.
  static KeyringStatus Remove(const QString& account);

  // The keyring's service name under which Morvelo's entries are kept.
  static QString ServiceName();
};

}  // namespace morvelo::app
