// The parental password's verifier: a salted, iterated SHA-256 of the upper-cased password, stored
// as "pbkdf2$<rounds>$<salt hex>$<hash hex>", so the file never holds a password that can be read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

void Sha256(std::span<const std::uint8_t> data, std::uint8_t digest[32]);
// PBKDF2 with HMAC-SHA-256, one block (32 bytes of key).
void Pbkdf2Sha256(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                  std::uint32_t rounds, std::uint8_t key[32]);
// Writes the verifier of the password (upper-cased first) with the given salt into out (size >= 64).
void MakePasswordVerifier(const char* password, const std::uint8_t salt[8], char* out, std::size_t size);
// True when the password (in any case) matches a verifier made by MakePasswordVerifier.
bool PasswordMatchesVerifier(const char* password, const char* verifier);
