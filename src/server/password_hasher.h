#pragma once

// Passwords are kept only as Argon2id hashes (libsodium's crypto_pwhash_str),
// each with its own salt and cost parameters inside the hash text.

#include <semaphore>
#include <string>
#include <string_view>

#include "core/system/result.h"

namespace morvelo::server {

// Limits of a password as typed: at least 6 bytes, at most 256.
inline constexpr size_t kMinPasswordBytes = 6;
inline constexpr size_t kMaxPasswordBytes = 256;

class PasswordHasher {
 public:
  // Each hash takes tens of megabytes for a moment; at most `parallel` are
  // computed at once so a burst of logins cannot exhaust memory.
  explicit PasswordHasher(int parallel = 2);

  // Fails only when the system is out of memory.
  Result<std::string> Hash(std::string_view password);
  // False for a wrong password and for a hash that is no Argon2id string.
  bool Verify(std::string_view hash, std::string_view password);

  // A message when `password` breaks the limits above, empty when it is fine.
  static std::string CheckPassword(std::string_view password);

 private:
  std::counting_semaphore<64> m_slots;
};

}  // namespace morvelo::server
