/*
 * Applies the class-space rules on top of the store. CheckLogin first checks recent failure
 * counts, then verifies the password hash, and records each failure under an account key and an
 * address key. Account creation and password resets check the name and password rules before
 * hashing. Viewing rights come from the account's role and from the class's teacher. Names must be
 * well-formed UTF-8 within a byte limit and free of control characters, and all times are
 * wall-clock seconds from Now().
 */
#include "server/class_space.h"

#include <chrono>

#include "server/event_log.h"
#include "server/secret_token.h"

namespace morvelo::server {

// Reads one code point at a time: the lead byte gives the length and its payload bits, each
// following byte must match 10xxxxxx, and the decoded value is then range-checked.
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      length = 2;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4;
      code = c & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Smallest value each length may encode, so overlong forms fail: C0 80 decodes to 0, below
    // 0x80 for length 2, and is rejected; ED A0 80 decodes to 0xD800, a surrogate, and is rejected
    // too.
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

ClassSpace::ClassSpace(ClassSpaceStore& store, const ServerOptions& options)
    : m_store(store), m_options(options) {}

int64_t ClassSpace::Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string ClassSpace::CheckName(std::string_view name) {
  if (name.empty()) return "名称不能为空。";
  // The limit counts bytes, not characters: 22 three-byte CJK characters make 66 bytes and are
  // already too long.
  if (name.size() > 64) return "名称太长。";
  if (!IsValidUtf8(name)) return "名称含有无效字符。";
  // Rejects C0 control bytes and DEL; bytes from 0x80 up have already passed the UTF-8 check.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return "名称含有无效字符。";
  if (name.front() == ' ' || name.back() == ' ') return "名称前后不能有空格。";
  return {};
}

LoginAttempt ClassSpace::CheckLogin(const std::string& name, const std::string& password,
                                    const std::string& client_address) {
  const int64_t now = Now();
  // Failures older than the window are not counted, so a throttled account or address can log in
  // again once its failures are 15 minutes old.
  const int64_t since = now - kThrottleWindowSeconds;
  const std::string account_key = "account:" + name;
  const std::string address_key = "address:" + client_address;
  auto by_account = m_store.CountLoginFailures(account_key, since);
  auto by_address = m_store.CountLoginFailures(address_key, since);
  // A store error on either count is treated as throttled, so a failing store refuses logins
  // instead of skipping the limit.
  if (!by_account.ok() || !by_address.ok() || *by_account >= kMaxFailuresPerAccount ||
      *by_address >= kMaxFailuresPerAddress) {
    EventLog::Write(LogLevel::Warning, "login_throttled",
                    {{"account", name}, {"client", client_address}});
    return {LoginOutcome::Throttled, std::nullopt};
  }
  auto failed = [&](LoginOutcome outcome) {
    // Only a wrong password counts against the account key; an unknown or disabled name counts
    // only against the address, so unknown names add nothing to any account's count.
    if (outcome == LoginOutcome::WrongPassword)
      (void)m_store.AddLoginFailure(account_key, now, since);
    (void)m_store.AddLoginFailure(address_key, now, since);
    EventLog::Write(LogLevel::Info, "login_failed",
                    {{"account", name},
                     {"client", client_address},
                     {"reason", outcome == LoginOutcome::WrongPassword ? "password" : "account"}});
    return LoginAttempt{outcome, std::nullopt};
  };
  auto found = m_store.FindAccountByName(name);
  if (!found.ok() || !found->has_value()) return failed(LoginOutcome::NoAccount);
  const Account& account = **found;
  if (account.Disabled) return failed(LoginOutcome::NoAccount);
  if (!m_hasher.Verify(account.PasswordHash, password)) return failed(LoginOutcome::WrongPassword);
  (void)m_store.ClearLoginFailures(account_key);
  EventLog::Write(LogLevel::Info, "login", {{"account", name}, {"client", client_address}});
  return {LoginOutcome::LoggedIn, account};
}

Result<std::string> ClassSpace::NewUploadToken(int64_t account_id) {
  // Only the hash goes into the store; the plain token is returned once, to the caller.
  const std::string token = RandomHex(32);
  MORVELO_TRY(
      m_store.AddUploadToken(TokenHash(token), account_id, Now() + m_options.UploadAddressSeconds));
  return token;
}

Result<int64_t> ClassSpace::AddAccount(const std::string& name, const std::string& password,
                                       AccountRole role, std::optional<int64_t> class_id) {
  if (std::string problem = CheckName(name); !problem.empty())
    return MakeError(ErrorKind::InvalidArgument, problem);
  if (std::string problem = PasswordHasher::CheckPassword(password); !problem.empty())
    return MakeError(ErrorKind::InvalidArgument, problem);
  auto hash = m_hasher.Hash(password);
  if (!hash.ok()) return hash.error();
  return m_store.CreateAccount(name, *hash, role, class_id, Now());
}

Status ClassSpace::ResetPassword(int64_t account_id, const std::string& password) {
  if (std::string problem = PasswordHasher::CheckPassword(password); !problem.empty())
    return MakeError(ErrorKind::InvalidArgument, problem);
  auto hash = m_hasher.Hash(password);
  if (!hash.ok()) return hash.error();
  return m_store.SetPasswordHash(account_id, *hash);
}

bool ClassSpace::IsTeacherOfClass(const Account& viewer, std::optional<int64_t> class_id) {
  if (viewer.Role != AccountRole::Teacher || !class_id) return false;
  auto found = m_store.FindClass(*class_id);
  // A store error or a missing class answers false.
  return found.ok() && found->has_value() && (*found)->TeacherId == viewer.Id;
}

bool ClassSpace::CanViewClass(const Account& viewer, int64_t class_id) {
  // A student without a class never matches, since an empty optional compares unequal to any id.
  if (viewer.Role == AccountRole::Student) return viewer.ClassId == class_id;
  return IsTeacherOfClass(viewer, class_id);
}

}  // namespace morvelo::server
