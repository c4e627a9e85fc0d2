#pragma once

// The rules of the class space shared by the program's routes and the web
// pages: logins with throttling, upload addresses, who may see what.

#include <optional>
#include <string>

#include "server/class_space_store.h"
#include "server/password_hasher.h"
#include "server/server_options.h"

namespace morvelo::server {

enum class LoginOutcome { LoggedIn, WrongPassword, NoAccount, Throttled };

struct LoginAttempt {
  LoginOutcome Outcome = LoginOutcome::NoAccount;
  std::optional<Account> User;
};

// Failed logins counted in this window; past a limit further attempts are
// refused without looking at the password until old failures age out.
inline constexpr int64_t kThrottleWindowSeconds = 15 * 60;
inline constexpr int64_t kMaxFailuresPerAccount = 10;
inline constexpr int64_t kMaxFailuresPerAddress = 50;

class ClassSpace {
 public:
  ClassSpace(ClassSpaceStore& store, const ServerOptions& options);

  ClassSpaceStore& store() { return m_store; }
  PasswordHasher& hasher() { return m_hasher; }
  const ServerOptions& options() const { return m_options; }

  // Checks a name and password from `client_address`. A disabled account is
  // reported as NoAccount, as the program's login contract has it.
  LoginAttempt CheckLogin(const std::string& name, const std::string& password,
                          const std::string& client_address);

  // A new upload address's secret part for `account_id`: 256 random bits,
  // kept only as a hash, good for one upload within the configured time.
  Result<std::string> NewUploadToken(int64_t account_id);

  // Creates an account after checking the name and password rules.
  Result<int64_t> AddAccount(const std::string& name, const std::string& password, AccountRole role,
                             std::optional<int64_t> class_id);
  Status ResetPassword(int64_t account_id, const std::string& password);

  // May `viewer` see the works of class `class_id`? Its students and its
  // teacher may.
  bool CanViewClass(const Account& viewer, int64_t class_id);
  bool IsTeacherOfClass(const Account& viewer, std::optional<int64_t> class_id);

  // A message when `name` is not acceptable as an account or class name.
  static std::string CheckName(std::string_view name);

  static int64_t Now();

 private:
  ClassSpaceStore& m_store;
  const ServerOptions& m_options;
  PasswordHasher m_hasher;
};

// True when `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace morvelo::server
