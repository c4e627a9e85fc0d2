#pragma once

// Random secrets (upload addresses, web sessions, CSRF tokens, join codes)
// and the hashes under which the store keeps them. All from libsodium.

#include <string>
#include <string_view>

namespace morvelo::server {

// Initialises libsodium once; false when the system has no usable random
// source. Every other function here needs it to have succeeded.
bool InitializeSecrets();

// `bytes` random bytes as lower-case hexadecimal (2 × bytes characters).
std::string RandomHex(size_t bytes);

// A join code a teacher can read out: `length` characters from an alphabet
// without look-alikes (no 0/O, 1/I/L).
std::string RandomJoinCode(size_t length);

// The keyed-free BLAKE2b-256 of `token` as hexadecimal: the store keeps only
// this, so a copy of the database hands out no working address or session.
std::string TokenHash(std::string_view token);

// Compares two secrets in constant time.
bool SecretsEqual(std::string_view a, std::string_view b);

}  // namespace morvelo::server
