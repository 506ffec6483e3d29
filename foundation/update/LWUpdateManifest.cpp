/*
 * Reads a signed update manifest strictly from top to bottom and hashes byte streams, both over
 * libsodium. LWReadUpdateManifest keeps one reading place that the line helper moves forward, so
 * the order of its calls is the order of keys it accepts. The first failed check ends the reading
 * with a reason, and parsed fields reach the caller only after the signature verifies. An LWSHA256
 * object serves one digest: construct it, update it as often as needed, then call final once.
 */
#include "foundation/update/LWUpdateManifest.h"

#include <sodium.h>

#include <cstring>
#include <vector>

// The header declares the state as 256 raw bytes and includes no libsodium header, so the casts
// below rely on this check.
static_assert(sizeof(crypto_hash_sha256_state) <= 256, "the SHA-256 state fits its buffer");

namespace {

// sodium_init answers 1 when the library is already set up and a negative number on failure. The
// static keeps the first answer for later calls.
bool startSodium() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

bool fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

bool isDigits(std::string_view text, size_t maximum) {
  if (text.empty() || text.size() > maximum) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool isVersion(std::string_view text) {
  size_t fields = 0;
  while (true) {
    const size_t dot = text.find('.');
    if (!isDigits(text.substr(0, dot), 9)) return false;
    ++fields;
    if (dot == std::string_view::npos) return fields == 4;
    text.remove_prefix(dot + 1);
  }
}

// Capital digits are refused here because sodium_hex2bin would take them; a digest thus has one
// accepted spelling.
template <size_t N>
bool fromHex(std::string_view hex, std::array<uint8_t, N>& out) {
  if (hex.size() != 2 * N) return false;
  for (char c : hex)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  size_t written = 0;
  return sodium_hex2bin(out.data(), N, hex.data(), hex.size(), nullptr, &written, nullptr) == 0 && written == N;
}

// The value of the line "key value\n" at the reading place; the place moves past the line.
std::optional<std::string_view> line(std::string_view text, size_t& at, std::string_view key) {
  if (at >= text.size()) return std::nullopt;
  const size_t end = text.find('\n', at);
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view whole = text.substr(at, end - at);
  // The size test comes first so that the character after the key exists. For "size 48213" the
  // value is "48213"; a mismatch leaves the reading place alone.
  if (whole.size() <= key.size() || whole.substr(0, key.size()) != key || whole[key.size()] != ' ')
    return std::nullopt;
  at = end + 1;
  return whole.substr(key.size() + 1);
}

}  // namespace

std::optional<LWUpdateManifest> LWReadUpdateManifest(std::string_view bytes, const LWUpdatePublicKey& key,
                                                     std::string* error) {
  if (!startSodium()) return fail(error, "no cryptography"), std::nullopt;
  if (bytes.empty() || bytes.size() > kLWMaximumManifestBytes) return fail(error, "no manifest"), std::nullopt;
  size_t at = 0;
  LWUpdateManifest manifest;
  const auto format = line(bytes, at, "tavren-update-manifest");
  if (!format || *format != "1") return fail(error, "not an update manifest"), std::nullopt;
  const auto version = line(bytes, at, "version");
  if (!version || !isVersion(*version)) return fail(error, "the manifest's version is malformed"), std::nullopt;
  manifest.version = std::string(*version);
  const auto size = line(bytes, at, "size");
  if (!size || !isDigits(*size, 12)) return fail(error, "the manifest's size is malformed"), std::nullopt;
  // At most 12 digits were let through, so the conversion cannot overflow 64 bits or throw for a
  // bad number.
  manifest.size = std::stoull(std::string(*size));
  if (manifest.size == 0 || manifest.size > kLWMaximumUpdateArchiveBytes)
    return fail(error, "the manifest's size is out of range"), std::nullopt;
  const auto digest = line(bytes, at, "sha256");
  if (!digest || !fromHex(*digest, manifest.sha256))
    return fail(error, "the manifest's digest is malformed"), std::nullopt;
  // Taken before the signature line is read, since reading it moves the place past the bytes the
  // signature covers.
  const size_t signedBytes = at;
  const auto signatureHex = line(bytes, at, "signature");
  std::array<uint8_t, crypto_sign_BYTES> signature{};
  if (!signatureHex || !fromHex(*signatureHex, signature))
    return fail(error, "the manifest's signature is malformed"), std::nullopt;
  // Bytes after the signature line would be outside what is signed, so they are refused.
  if (at != bytes.size()) return fail(error, "the manifest goes on after its signature"), std::nullopt;
  if (crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                  signedBytes, key.data()) != 0)
    return fail(error, "the manifest's signature does not verify"), std::nullopt;
  return manifest;
}

const LWUpdatePublicKey& LWBuiltInUpdatePublicKey() {
  static const LWUpdatePublicKey key = {0x5c, 0x1e, 0x8a, 0x3f, 0x92, 0x07, 0xd4, 0x6b, 0x21, 0xee, 0x5a,
                                        0x90, 0x3c, 0x77, 0xb1, 0x0d, 0xf8, 0x46, 0x2a, 0xc3, 0x19, 0x6e,
                                        0x85, 0xbb, 0x04, 0x57, 0xe9, 0x32, 0xaf, 0x68, 0x11, 0xd0};
  return key;
}

LWSHA256::LWSHA256() {
  startSodium();
  crypto_hash_sha256_init(reinterpret_cast<crypto_hash_sha256_state*>(state_));
}

void LWSHA256::update(const void* bytes, size_t count) {
  crypto_hash_sha256_update(reinterpret_cast<crypto_hash_sha256_state*>(state_),
                            static_cast<const unsigned char*>(bytes), count);
}

// Finishing uses up the state; another digest needs a new object.
std::array<uint8_t, 32> LWSHA256::final() {
  std::array<uint8_t, 32> digest{};
  crypto_hash_sha256_final(reinterpret_cast<crypto_hash_sha256_state*>(state_), digest.data());
  return digest;
}
