/*
 * Wraps libsodium to make random hex strings and readable join codes, hex digests of tokens and
 * constant-time comparisons. All of these need InitializeSecrets to have succeeded.
 */
#include "server/secret_token.h"

#include <sodium.h>

#include <vector>

namespace morvelo::server {

bool InitializeSecrets() { return sodium_init() >= 0; }

std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> random(bytes);
  randombytes_buf(random.data(), random.size());
  // One extra byte holds the terminator that sodium_bin2hex writes, and pop_back removes it: 16
  // bytes give a 33-byte buffer and 32 characters.
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), random.data(), random.size());
  hex.pop_back();
  return hex;
}

std::string RandomJoinCode(size_t length) {
  static constexpr std::string_view kAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
  std::string code;
  for (size_t i = 0; i < length; ++i)
    code += kAlphabet[randombytes_uniform(uint32_t(kAlphabet.size()))];
  return code;
}

std::string TokenHash(std::string_view token) {
  unsigned char digest[crypto_generichash_BYTES];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()),
                     token.size(), nullptr, 0);
  std::string hex(sizeof digest * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), digest, sizeof digest);
  hex.pop_back();
  return hex;
}

bool SecretsEqual(std::string_view a, std::string_view b) {
  // Only inputs of equal length reach the constant-time comparison.
  if (a.size() != b.size()) return false;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace morvelo::server
