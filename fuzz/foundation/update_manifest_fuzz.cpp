// The update manifest from outside, read with a fixed key (the seeds "signed*" are signed with its secret half, so
// the accepted path is reached too); the same bytes are judged as an archive entry's path.
//
// Whatever the input: the reader finishes, and a manifest it accepts has a four-field version and a size in range;
// a path judged safe is relative and has no "." or ".." component.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/update/LWUpdateArchive.h"
#include "foundation/update/LWUpdateManifest.h"

namespace {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "update_manifest_fuzz: %s\n", what);
  std::abort();
}

// The public half of the key pair made from 32 bytes of 0x42.
constexpr LWUpdatePublicKey kKey = {0x21, 0x52, 0xf8, 0xd1, 0x9b, 0x79, 0x1d, 0x24, 0x45, 0x32, 0x42,
                                    0xe1, 0x5f, 0x2e, 0xab, 0x6c, 0xb7, 0xcf, 0xfa, 0x7b, 0x6a, 0x5e,
                                    0xd3, 0x00, 0x97, 0x96, 0x0e, 0x06, 0x98, 0x81, 0xdb, 0x12};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto manifest = LWReadUpdateManifest(bytes, kKey)) {
    check(manifest->size > 0 && manifest->size <= kLWMaximumUpdateArchiveBytes, "size out of range");
    size_t dots = 0;
    for (char c : manifest->version) dots += c == '.';
    check(dots == 3, "version without four fields");
  }
  const std::string path(bytes);
  if (LWIsSafeArchivePath(path)) {
    check(path.front() != '/', "absolute path judged safe");
    const std::string framed = "/" + path + "/";
    check(framed.find("/../") == std::string::npos && framed.find("/./") == std::string::npos,
          "dot component judged safe");
  }
  return 0;
}
