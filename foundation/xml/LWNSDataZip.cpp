#include "foundation/xml/LWNSDataZip.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

namespace {

const std::array<uint32_t, 256>& crcTable() {
  // Filled once, safely, on first use.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

void putLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t getLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

constexpr uint8_t kHeader[10] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
enum : uint8_t { FTEXT = 1, FHCRC = 2, FEXTRA = 4, FNAME = 8, FCOMMENT = 16, FRESERVED = 0xE0 };

// Skips one member's header; answers the offset of its deflate data, or 0 when the header is damaged.
size_t skipHeader(const uint8_t* p, size_t n) {
  if (n < 10 || p[0] != 0x1F || p[1] != 0x8B || p[2] != 8 || (p[3] & FRESERVED)) return 0;
  uint8_t flags = p[3];
  size_t i = 10;
  if (flags & FEXTRA) {
    if (n - i < 2) return 0;
    size_t extra = size_t(p[i]) | size_t(p[i + 1]) << 8;
    i += 2;
    if (n - i < extra) return 0;
    i += extra;
  }
  for (uint8_t field : {FNAME, FCOMMENT}) {
    if (!(flags & field)) continue;
    const void* nul = std::memchr(p + i, 0, n - i);
    if (!nul) return 0;
    i = static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) + 1;
  }
  if (flags & FHCRC) {
    if (n - i < 2) return 0;
    if ((crc(p, i) & 0xFFFF) != (size_t(p[i]) | size_t(p[i + 1]) << 8)) return 0;
    i += 2;
  }
  return i;
}

}  // namespace

void make_crc_table() { (void)crcTable(); }

uint32_t update_crc(uint32_t c, const uint8_t* bytes, size_t length) {
  const auto& table = crcTable();
  c ^= 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t crc(const uint8_t* bytes, size_t length) { return update_crc(0, bytes, length); }

uint32_t crc32(const pf::Data& data) { return crc(data.bytes(), data.length()); }

pf::Ref<pf::Data> gzip_compress(const pf::Data& data) {
  if (data.length() == 0) return pf::make<pf::Data>();
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return nullptr;
  std::vector<uint8_t> out(10 + deflateBound(&stream, static_cast<uLong>(data.length())) + 8);
  std::memcpy(out.data(), kHeader, 10);
  size_t produced = 10;
  const uint8_t* in = data.bytes();
  size_t left = data.length();
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    // Inputs larger than one zlib call takes are fed in pieces.
    uInt chunk = static_cast<uInt>(std::min<size_t>(left, std::numeric_limits<uInt>::max()));
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = chunk;
    if (out.size() - produced < 64) out.resize(out.size() * 2);
    stream.next_out = out.data() + produced;
    stream.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - produced, std::numeric_limits<uInt>::max()));
    size_t outBefore = stream.avail_out;
    status = deflate(&stream, chunk == left ? Z_FINISH : Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      deflateEnd(&stream);
      return nullptr;
    }
    produced += outBefore - stream.avail_out;
    size_t consumed = chunk - stream.avail_in;
    in += consumed;
    left -= consumed;
  }
  deflateEnd(&stream);
  out.resize(produced + 8);
  putLE32(out.data() + produced, crc32(data));
  putLE32(out.data() + produced + 4, static_cast<uint32_t>(data.length()));
  return pf::make<pf::Data>(std::move(out));
}

pf::Ref<pf::Data> gzip_expand(const pf::Data& data, size_t maximumSize, bool* tooLarge) {
  bool ignored = false;
  if (!tooLarge) tooLarge = &ignored;
  *tooLarge = false;
  if (data.length() == 0) return pf::make<pf::Data>();
  const uint8_t* p = data.bytes();
  const size_t n = data.length();
  // The last member's trailer gives its length modulo 2^32, and the whole output is at least that long: a claim
  // past the maximum refuses the data before anything is inflated. For the usual single member the claim is the
  // whole output, made in one block of the right size. A length deflate cannot reach from this input (at most 1032
  // bytes out for each byte in) is not believed. Otherwise, or when the hint falls short, the block grows
  // geometrically, never past one byte more than the maximum (which tells the overflow).
  size_t hint = n >= 18 ? getLE32(p + n - 4) : 0;
  if (hint > maximumSize) {
    *tooLarge = true;
    return nullptr;
  }
  size_t initial = std::max<size_t>(n * 3, 16384);
  if (hint > 0 && hint <= maximumSize && hint / 1032 <= n) initial = hint + 1;
  std::vector<uint8_t> out(std::min(maximumSize + 1, initial));
  size_t produced = 0;
  auto grow = [&] {
    size_t want = std::min(maximumSize + 1, std::max<size_t>(out.size() * 2, 16384));
    if (want <= out.size()) return false;
    out.resize(want);
    return true;
  };
  size_t offset = 0;
  // One member after the other, as the gzip tool writes and reads them.
  do {
    size_t header = skipHeader(p + offset, n - offset);
    if (header == 0) return nullptr;
    offset += header;
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK) return nullptr;
    size_t memberStart = produced;
    bool ok = true;
    for (;;) {
      if (produced == out.size() && !grow()) {
        ok = false;
        break;
      }
      stream.next_in = const_cast<Bytef*>(p + offset);
      stream.avail_in = static_cast<uInt>(std::min<size_t>(n - offset, std::numeric_limits<uInt>::max()));
      stream.next_out = out.data() + produced;
      stream.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - produced, std::numeric_limits<uInt>::max()));
      uInt inBefore = stream.avail_in, outBefore = stream.avail_out;
      int status = inflate(&stream, Z_NO_FLUSH);
      offset += inBefore - stream.avail_in;
      produced += outBefore - stream.avail_out;
      if (produced > maximumSize) {
        *tooLarge = true;
        ok = false;
        break;
      }
      if (status == Z_STREAM_END) break;
      // Damaged data fails, and so does truncated data (no progress possible with room to write).
      bool stalled = inBefore == stream.avail_in && outBefore == stream.avail_out;
      if ((status != Z_OK && status != Z_BUF_ERROR) || stalled) {
        ok = false;
        break;
      }
    }
    inflateEnd(&stream);
    if (!ok || n - offset < 8) return nullptr;
    uint32_t expectedCRC = getLE32(p + offset), expectedLength = getLE32(p + offset + 4);
    offset += 8;
    size_t memberLength = produced - memberStart;
    if (update_crc(0, out.data() + memberStart, memberLength) != expectedCRC ||
        static_cast<uint32_t>(memberLength) != expectedLength)
      return nullptr;
    // Zero bytes after the last member pad the file to a block size, as tapes and some tools do; gzip ignores them.
    if (std::all_of(p + offset, p + n, [](uint8_t b) { return b == 0; })) break;
  } while (offset < n);
  out.resize(produced);
  // A block that grew well past the output is given back rather than kept beside it.
  if (out.capacity() - produced > produced / 8) out.shrink_to_fit();
  return pf::make<pf::Data>(std::move(out));
}
