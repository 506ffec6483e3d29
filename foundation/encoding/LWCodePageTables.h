#pragma once
// The single-byte code pages: 256 UTF-16 values each, indexed by the byte; U+FFFD marks a byte the code page leaves
// undefined. Generated at build time.

#include <cstdint>

extern const uint16_t LWCodePageMacRoman[256];
extern const uint16_t LWCodePageISO8859_1[256];
extern const uint16_t LWCodePageWindows1252[256];
extern const uint16_t LWCodePageMacHebrew[256];
extern const uint16_t LWCodePageISO8859_8[256];
extern const uint16_t LWCodePageWindows1255[256];
extern const uint16_t LWCodePageMacGreek[256];
extern const uint16_t LWCodePageISO8859_7[256];
extern const uint16_t LWCodePageWindows1253[256];
extern const uint16_t LWCodePageMacCyrillic[256];
extern const uint16_t LWCodePageISO8859_5[256];
extern const uint16_t LWCodePageWindows1251[256];
extern const uint16_t LWCodePageMacCentralEuropean[256];
extern const uint16_t LWCodePageISO8859_2[256];
extern const uint16_t LWCodePageWindows1250[256];
extern const uint16_t LWCodePageMacArabic[256];
extern const uint16_t LWCodePageISO8859_6[256];
extern const uint16_t LWCodePageWindows1256[256];
extern const uint16_t LWCodePageMacFarsi[256];
extern const uint16_t LWCodePageSymbol[256];
extern const uint16_t LWCodePageMacTurkish[256];
extern const uint16_t LWCodePageISO8859_9[256];
extern const uint16_t LWCodePageWindows1254[256];
extern const uint16_t LWCodePageISO8859_4[256];
extern const uint16_t LWCodePageWindows1257[256];
extern const uint16_t LWCodePageMacCroatian[256];
extern const uint16_t LWCodePageMacIcelandic[256];
extern const uint16_t LWCodePageMacRomanian[256];
extern const uint16_t LWCodePageZapfDingbats[256];

// A double-byte Mac encoding. A byte is a character, the lead of a pair, or undefined.
struct LWDoubleByteTable {
  // Per byte: the UTF-16 unit, a sequence (kSequenceFlag | length << 20 | offset in sequences), or kUndefined.
  const uint32_t* singles;
  // Per byte: 0, or 1 + the index of its row of 256 entries (by trail byte, same coding) in pairs.
  const uint8_t* leadIndex;
  const uint32_t* pairs;
  const char16_t* sequences;
  // Per high byte of a BMP character: 0, or 1 + the index of its page of 256 values in encodePages. A value is
  // one byte (below 0x100), a pair (lead << 8 | trail), or kUnmapped.
  const uint8_t* encodePageIndex;
  const uint16_t* encodePages;

  static constexpr uint32_t kUndefined = 0xFFFFFFFF;
  static constexpr uint32_t kSequenceFlag = 0x80000000;
  static constexpr uint16_t kUnmapped = 0xFFFF;
};

extern const LWDoubleByteTable LWDoubleByteMacJapanese;
extern const LWDoubleByteTable LWDoubleByteMacChineseTrad;
extern const LWDoubleByteTable LWDoubleByteMacChineseSimp;
extern const LWDoubleByteTable LWDoubleByteMacKorean;
