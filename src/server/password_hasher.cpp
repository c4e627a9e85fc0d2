/*
 * Computes and checks password hashes with libsodium's crypto_pwhash and checks typed password
 * lengths. Hash and Verify each hold a slot of one shared counting semaphore through SlotGuard for
 * the whole computation, so only a bounded number of hashes run at once.
 */
#include "server/password_hasher.h"

#include <sodium.h>

namespace morvelo::server {
namespace {

// Holds one of the hasher's slots for the life of a hash.
class SlotGuard {
 public:
  explicit SlotGuard(std::counting_semaphore<64>& slots) : m_slots(slots) { m_slots.acquire(); }
  ~SlotGuard() { m_slots.release(); }
  SlotGuard(const SlotGuard&) = delete;
  SlotGuard& operator=(const SlotGuard&) = delete;

 private:
  std::counting_semaphore<64>& m_slots;
};

}  // namespace

// The count is clamped to 1..64 to fit the semaphore's maximum: 0 gives 1, and 100 gives 64.
PasswordHasher::PasswordHasher(int parallel) : m_slots(std::max(1, std::min(parallel, 64))) {}

Result<std::string> PasswordHasher::Hash(std::string_view password) {
  SlotGuard slot(m_slots);
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return MakeError(ErrorKind::OutOfMemory, "内存不足，无法设置密码。");
  return std::string(hash);
}

bool PasswordHasher::Verify(std::string_view hash, std::string_view password) {
  // The length is checked before a slot is taken, so an impossible hash never waits. The copy
  // below supplies the terminator that the C call needs.
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  std::string terminated(hash);
  SlotGuard slot(m_slots);
  return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

std::string PasswordHasher::CheckPassword(std::string_view password) {
  if (password.size() < kMinPasswordBytes) return "密码至少需要6个字符。";
  if (password.size() > kMaxPasswordBytes) return "密码太长。";
  return {};
}

}  // namespace morvelo::server
