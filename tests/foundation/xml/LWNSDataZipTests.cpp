/*
 * Checks gzip compression, expansion and CRC-32 on in-memory data, against fixed values and
 * against the system's gzip tool. Several tests compress a generated sample, then hand the result,
 * whole, edited or joined to more bytes, to gzip_expand. A good stream must give back the exact
 * input, and a bad one must give a null result rather than partial data. The tool test needs a
 * shell with gzip and cat.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/xml/LWNSDataZip.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"
#include "support/TestEnvironment.h"

namespace {

pf::Ref<pf::Data> bytes(std::string_view s) { return pf::Data::withBytes(s.data(), s.size()); }
// A null result turns into "<null>", so a failed expansion shows up as a text mismatch instead of
// a crash.
std::string str(const pf::Data* d) {
  return d ? std::string(reinterpret_cast<const char*>(d->bytes()), d->length()) : "<null>";
}

bool haveGzip() { return std::system("command -v gzip >/dev/null 2>&1") == 0; }

// Text that compresses, with every byte value in it.
std::string sample() {
  // The result is 134146 bytes: 5000 lines of 23 bytes plus 18890 digits, then 256 single bytes.
  std::string s;
  for (int i = 0; i < 5000; ++i) s += "line " + std::to_string(i) + " of the sample \xD7\xA9\n";
  for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
  return s;
}

TEST(LWNSDataZip, CRC32) {
  EXPECT_EQ(crc32(*bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(crc32(pf::Data()), 0u);
  // Continuing a CRC over a second piece gives the CRC of the whole.
  EXPECT_EQ(update_crc(crc(reinterpret_cast<const uint8_t*>("12345"), 5), reinterpret_cast<const uint8_t*>("6789"), 4),
            0xCBF43926u);
}

TEST(LWNSDataZip, CompressWritesOurHeaderAndTrailer) {
  std::string s = sample();
  pf::Ref<pf::Data> gz = gzip_compress(*bytes(s));
  ASSERT_TRUE(gz);
  std::string z = str(gz.get());
  EXPECT_EQ(z.substr(0, 10), std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10));
  uint32_t c = crc32(*bytes(s));
  std::string trailer = z.substr(z.size() - 8);
  // Both trailer values are stored low byte first, the CRC in bytes 0 to 3 and the input length in
  // bytes 4 to 7. The sample's length, 134146 or 0x00020C02, is stored as 02 0C 02 00.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(static_cast<uint8_t>(trailer[i]), static_cast<uint8_t>(c >> (8 * i)));
    EXPECT_EQ(static_cast<uint8_t>(trailer[4 + i]), static_cast<uint8_t>(s.size() >> (8 * i)));
  }
  EXPECT_EQ(str(gzip_expand(*gz).get()), s);
  // Empty data stays empty both ways.
  pf::Data empty;
  ASSERT_TRUE(gzip_compress(empty));
  EXPECT_EQ(gzip_compress(empty)->length(), 0u);
  ASSERT_TRUE(gzip_expand(empty));
  EXPECT_EQ(gzip_expand(empty)->length(), 0u);
}

TEST(LWNSDataZip, TheGzipToolReadsWhatWeWriteAndWeReadWhatItWrites) {
  ASSERT_TRUE(haveGzip()) << "gzip must be installed";
  tavren_test::TempDir dir;
  std::string s = sample();
  tavren_test::writeFile(dir / "ours.gz", str(gzip_compress(*bytes(s)).get()));
  std::string command = "gzip -dc '" + (dir / "ours.gz").string() + "' > '" + (dir / "ours.out").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(tavren_test::readFile(dir / "ours.out"), s);

  // The tool stores the file name (FNAME) unless told not to; both forms read.
  tavren_test::writeFile(dir / "main.xml", s);
  for (const char* flags : {"-c", "-cn", "-c9"}) {
    command = std::string("gzip ") + flags + " '" + (dir / "main.xml").string() + "' > '" +
              (dir / "theirs.gz").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(str(gzip_expand(*bytes(tavren_test::readFile(dir / "theirs.gz"))).get()), s) << flags;
  }
  // Two members one after the other expand to the two inputs joined.
  command = "cat '" + (dir / "theirs.gz").string() + "' '" + (dir / "ours.gz").string() + "' > '" +
            (dir / "two.gz").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(str(gzip_expand(*bytes(tavren_test::readFile(dir / "two.gz"))).get()), s + s);
}

// The flag byte 0x1E is 0x02 + 0x04 + 0x08 + 0x10, which turns on the four optional fields at
// once.
TEST(LWNSDataZip, OptionalHeaderFieldsAreSkipped) {
  std::string z = str(gzip_compress(*bytes("hello, header")).get());
  std::string deflate = z.substr(10);  // raw deflate stream and trailer
  // FEXTRA (two bytes of length, then the field), FNAME, FCOMMENT and FHCRC.
  std::string header("\x1F\x8B\x08\x1E\x00\x00\x00\x00\x00\x03", 10);
  // The literal is split after \x00 because a hex escape takes in the hex digits that follow it,
  // and a, b, c and d are hex digits. The explicit lengths 6, 9 and 10 keep the embedded zeros,
  // including those that end the name and the comment.
  header += std::string(
                "\x04\x00"
                "abcd",
                6) +
            std::string("name.xml\0", 9) + std::string("a comment\0", 10);
  // The stored check is the low 16 bits of the CRC-32 over the header so far, low byte first, so
  // it has to be computed before its own two bytes are appended.
  uint32_t headerCRC = crc(reinterpret_cast<const uint8_t*>(header.data()), header.size());
  header.push_back(static_cast<char>(headerCRC & 0xFF));
  header.push_back(static_cast<char>((headerCRC >> 8) & 0xFF));
  EXPECT_EQ(str(gzip_expand(*bytes(header + deflate)).get()), "hello, header");
  // A header CRC that does not match fails.
  std::string bad = header;
  bad[bad.size() - 1] ^= 1;
  EXPECT_FALSE(gzip_expand(*bytes(bad + deflate)));
}

TEST(LWNSDataZip, DamagedOrTruncatedInputFails) {
  std::string s = sample();
  std::string z = str(gzip_compress(*bytes(s)).get());
  // Works on a fresh copy, so no case builds on another. XOR with a non-zero value is certain to
  // change the byte.
  auto flipped = [&](size_t at) {
    std::string d = z;
    d[at] ^= 0x55;
    return d;
  };
  struct Case {
    const char* what;
    std::string data;
  } cases[] = {
      {"CRC in the trailer", flipped(z.size() - 6)},
      {"length in the trailer", flipped(z.size() - 2)},
      {"deflate data", flipped(z.size() / 2)},
      {"magic", flipped(0)},
      {"method", flipped(2)},
      {"truncated trailer", z.substr(0, z.size() - 3)},
      {"truncated deflate data", z.substr(0, z.size() / 2)},
      {"header only", z.substr(0, 10)},
      {"shorter than a header", z.substr(0, 5)},
      {"trailing garbage", z + "garbage"},
      {"garbage after zero padding", z + std::string(8, '\0') + "x"},
  };
  for (const Case& c : cases) EXPECT_FALSE(gzip_expand(*bytes(c.data))) << c.what;
}

TEST(LWNSDataZip, TrailingZeroPaddingIsIgnored) {
  std::string s = sample();
  std::string z = str(gzip_compress(*bytes(s)).get());
  for (size_t padding : {size_t(1), size_t(7), size_t(512), size_t(4096)}) {
    EXPECT_EQ(str(gzip_expand(*bytes(z + std::string(padding, '\0'))).get()), s) << padding;
  }
  EXPECT_EQ(str(gzip_expand(*bytes(z + z + std::string(100, '\0'))).get()), s + s);
}

TEST(LWNSDataZip, ExpansionKeepsNoSpareBlock) {
  // Sizes just past a power of two, where a doubling block would hold nearly twice the output.
  for (size_t size : {size_t(600000), size_t(70000), size_t(1 << 20) + 1}) {
    std::string text(size, 'a');
    for (size_t i = 0; i < size; i += 7) text[i] = static_cast<char>('a' + i % 26);
    std::string z = str(gzip_compress(*bytes(text)).get());
    for (const std::string& input : {z, z + z}) {
      pf::Ref<pf::Data> out = gzip_expand(*bytes(input));
      ASSERT_TRUE(out);
      EXPECT_EQ(out->length(), input.size() == z.size() ? size : 2 * size);
      // An eighth of slack is allowed: for 600000 bytes the limit is 675000, which a block doubled
      // to 1048576 would exceed.
      EXPECT_LE(out->vector().capacity(), out->length() + out->length() / 8) << size;
    }
  }
}

TEST(LWNSDataZip, ExpansionIsBounded) {
  std::string zeros(1 << 20, '\0');
  pf::Ref<pf::Data> gz = gzip_compress(*bytes(zeros));
  EXPECT_LT(gz->length(), 4096u);
  // The second argument caps the expanded size and is inclusive: one byte under 1 MiB fails, 1 MiB
  // itself passes. The compressed size can't serve as a bound, since under 4096 bytes expand to 1
  // MiB here.
  EXPECT_FALSE(gzip_expand(*gz, (1 << 20) - 1));
  pf::Ref<pf::Data> exact = gzip_expand(*gz, 1 << 20);
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->length(), size_t(1) << 20);
}

}  // namespace
