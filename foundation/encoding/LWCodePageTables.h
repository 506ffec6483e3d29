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
