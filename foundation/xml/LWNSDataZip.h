#pragma once
// Gzip compression and expansion of data over zlib's raw deflate and inflate streams, with the gzip header and the
// CRC-32 of the trailer done here, and the CRC-32 functions themselves.

#include <cstddef>
#include <cstdint>

#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

// The largest expansion gzip_expand produces unless told otherwise; more fails, so that a small hostile file cannot
// exhaust memory.
inline constexpr size_t LWGzipDefaultMaximumExpandedSize = size_t(1) << 30;

// The data as one gzip member (no name, no time, operating system Unix); empty data gives empty data; null when the
// compressor cannot be set up.
pf::Ref<pf::Data> gzip_compress(const pf::Data& data);
// The bytes of gzip data: one or more members, optional header fields (extra, name, comment, header CRC) skipped,
// each member's CRC-32 and length checked. Empty data gives empty data; null for anything damaged, truncated or
// expanding past maximumSize.
// When tooLarge is given it tells whether a null answer came from the maximum rather than from damage. A trailer
// claiming more than the maximum refuses the data before anything is inflated, and the output never grows past it.
pf::Ref<pf::Data> gzip_expand(const pf::Data& data, size_t maximumSize = LWGzipDefaultMaximumExpandedSize,
                              bool* tooLarge = nullptr);
// The CRC-32 of the bytes (reflected polynomial 0xEDB88320).
uint32_t crc32(const pf::Data& data);

// Fills the CRC table; safe to call from any thread, and done on first use anyway.
void make_crc_table();
// Continues a CRC over more bytes; a computation starts from 0.
uint32_t update_crc(uint32_t crc, const uint8_t* bytes, size_t length);
uint32_t crc(const uint8_t* bytes, size_t length);
