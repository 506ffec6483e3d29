#pragma once
// The signed manifest of an update archive: which version the archive holds, its exact size and its SHA-256, signed
// with the publisher's Ed25519 key. The update is trusted only through it: the archive is hashed against it before
// anything in it is unpacked.
//
//   tavren-update-manifest 1
//   version 1.0.1.0
//   size 48213
//   sha256 <64 hex digits>
//   signature <128 hex digits>
//
// Each line ends in a newline; every key occurs once, in this order, and nothing else is allowed. The signature is
// over every byte before the "signature" line.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using LWUpdatePublicKey = std::array<uint8_t, 32>;

struct LWUpdateManifest {
  std::string version;  // four dot-separated numbers (as written)
  uint64_t size = 0;    // bytes of the archive
  std::array<uint8_t, 32> sha256{};
};

// Largest manifest read, and largest archive a manifest may announce.
constexpr size_t kLWMaximumManifestBytes = 4096;
constexpr uint64_t kLWMaximumUpdateArchiveBytes = uint64_t(2) << 30;

// The manifest when the bytes are one and its signature verifies with the key; otherwise nothing, with the reason
// in error (when given).
std::optional<LWUpdateManifest> LWReadUpdateManifest(std::string_view bytes, const LWUpdatePublicKey& key,
                                                     std::string* error = nullptr);

// The key updates of this program are signed with.
const LWUpdatePublicKey& LWBuiltInUpdatePublicKey();

// The SHA-256 of a byte stream, fed piece by piece.
class LWSHA256 {
 public:
  LWSHA256();
  void update(const void* bytes, size_t count);
  std::array<uint8_t, 32> final();

 private:
  alignas(64) unsigned char state_[256];
};
