/*
 * Turns a password into a salted verifier string and checks a password against one.
 * MakePasswordVerifier upper-cases the text and runs it through Pbkdf2Sha256, which calls Hmac
 * once per round, and that in turn runs Sha256 over Compress. Checking reads the salt back out of
 * the stored string, builds the verifier again and compares the two strings. No state is kept
 * between calls, but any change to the hashing, the round count or the text format makes stored
 * verifiers stop matching.
 */
#include "game/frame/password.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One word for each of the 64 rounds in Compress, used by position, so order matters as much as
// value.
constexpr std::uint32_t K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must be 1 to 31, since a shift by 32 is undefined; the calls here use 2 to 25.
constexpr std::uint32_t Rotr(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// Mixes one 64-byte block into the running state h. Bytes are read high byte first on any machine,
// and the sums are meant to wrap at 32 bits.
void Compress(std::uint32_t h[8], const std::uint8_t block[64]) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; i++)
        w[i] = std::uint32_t(block[i * 4]) << 24 | std::uint32_t(block[i * 4 + 1]) << 16 |
               std::uint32_t(block[i * 4 + 2]) << 8 | block[i * 4 + 3];
    // Each word draws on earlier ones, the nearest two places back, so the schedule must be filled
    // upwards.
    for (int i = 16; i < 64; i++) {
        std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; i++) {
        std::uint32_t t1 = hh + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + K[i] + w[i];
        std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The commas run left to right: each variable takes its neighbour's old value before that
        // neighbour is overwritten, and a comes last.
        hh = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += hh;
}

void Hmac(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message, std::uint8_t out[32]) {
    std::uint8_t block[64] = {};
    // A key over 64 bytes is replaced by its 32-byte hash; either way the rest of the block stays
    // zero.
    if (key.size() > 64)
        Sha256(key, block);
    else
        std::memcpy(block, key.data(), key.size());
    // inner is the masked key followed by the message; outer is the masked key followed by the
    // digest of inner.
    std::string inner(64 + message.size(), '\0'), outer(64 + 32, '\0');
    for (int i = 0; i < 64; i++) {
        inner[i] = static_cast<char>(block[i] ^ 0x36);
        outer[i] = static_cast<char>(block[i] ^ 0x5c);
    }
    std::memcpy(inner.data() + 64, message.data(), message.size());
    Sha256({reinterpret_cast<const std::uint8_t*>(inner.data()), inner.size()},
           reinterpret_cast<std::uint8_t*>(outer.data() + 64));
    Sha256({reinterpret_cast<const std::uint8_t*>(outer.data()), outer.size()}, out);
}

constexpr std::uint32_t ROUNDS = 10000;

std::string Upper(const char* text) {
    std::string s(text);
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// out needs 2n + 1 bytes. Each snprintf writes two digits and a terminator that the next pair
// overwrites.
void Hex(const std::uint8_t* bytes, std::size_t n, char* out) {
    for (std::size_t i = 0; i < n; i++)
        std::snprintf(out + i * 2, 3, "%02x", bytes[i]);
}

} // namespace

void Sha256(std::span<const std::uint8_t> data, std::uint8_t digest[32]) {
    std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::size_t full = data.size() / 64;
    for (std::size_t i = 0; i < full; i++)
        Compress(h, data.data() + i * 64);
    // The tail holds the leftover bytes, a 0x80 mark, zeros and the length in bits, high byte
    // first. Mark and length need 9 bytes: 55 left over fit one block, 56 need two. Data of an
    // exact multiple of 64 still gets a tail block.
    std::uint8_t tail[128] = {};
    std::size_t rest = data.size() % 64;
    std::memcpy(tail, data.data() + full * 64, rest);
    tail[rest] = 0x80;
    std::size_t tail_length = rest < 56 ? 64 : 128;
    std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
    for (int i = 0; i < 8; i++)
        tail[tail_length - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
    for (std::size_t i = 0; i < tail_length; i += 64)
        Compress(h, tail + i);
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 4; j++)
            digest[i * 4 + j] = static_cast<std::uint8_t>(h[i] >> (24 - 8 * j));
}

void Pbkdf2Sha256(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                  std::uint32_t rounds, std::uint8_t key[32]) {
    std::string first(salt.begin(), salt.end());
    // The block number 1 as four bytes. The explicit length is needed, as the literal would
    // otherwise end at its first zero.
    first += std::string("\0\0\0\1", 4);
    std::uint8_t u[32];
    Hmac(password, {reinterpret_cast<const std::uint8_t*>(first.data()), first.size()}, u);
    std::memcpy(key, u, 32);
    // Each round hashes the previous result and folds it into the key. The first was done above,
    // so rounds of 0 and 1 give the same key.
    for (std::uint32_t r = 1; r < rounds; r++) {
        std::uint8_t next[32];
        Hmac(password, {u, 32}, next);
        std::memcpy(u, next, 32);
        for (int i = 0; i < 32; i++)
            key[i] ^= u[i];
    }
}

void MakePasswordVerifier(const char* password, const std::uint8_t salt[8], char* out, std::size_t size) {
    std::string upper = Upper(password);
    std::uint8_t key[32];
    Pbkdf2Sha256({reinterpret_cast<const std::uint8_t*>(upper.data()), upper.size()}, {salt, 8}, ROUNDS, key);
    // Only the first 16 of the 32 key bytes are kept. With five-digit rounds the string is 62
    // characters plus its terminator, within the 64 the header asks for.
    char salt_hex[17], key_hex[33];
    Hex(salt, 8, salt_hex);
    Hex(key, 16, key_hex);
    std::snprintf(out, size, "pbkdf2$%u$%s$%s", ROUNDS, salt_hex, key_hex);
}

bool PasswordMatchesVerifier(const char* password, const char* verifier) {
    unsigned rounds = 0;
    char salt_hex[17] = "", key_hex[33] = "";
    // The widths in the format leave room for the terminators. A different round count, short
    // fields or upper-case hex digits are refused.
    if (std::sscanf(verifier, "pbkdf2$%u$%16[0-9a-f]$%32[0-9a-f]", &rounds, salt_hex, key_hex) != 3 ||
        rounds != ROUNDS || std::strlen(salt_hex) != 16 || std::strlen(key_hex) != 32)
        return false;
    std::uint8_t salt[8];
    for (int i = 0; i < 8; i++)
        salt[i] =
            static_cast<std::uint8_t>(std::strtoul(std::string(salt_hex + i * 2, 2).c_str(), nullptr, 16));
    char expected[80];
    MakePasswordVerifier(password, salt, expected, sizeof expected);
    // Comparing whole strings also refuses extra characters after the hash, which sscanf would let
    // pass.
    return std::strcmp(expected, verifier) == 0;
}
