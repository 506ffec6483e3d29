#pragma once
// Conversions between UTF-16 text and byte encodings, keyed by a small encoding number (0 to 45).
//
// Every conversion follows one convention: called without a destination it answers the size the result needs;
// called with a destination and its capacity it writes at most that much and answers the size produced. No
// conversion reports an error: characters without a byte follow the no-mapping behaviour, undefined bytes decode to
// U+FFFD, ill-formed UTF-8 ends decoding early.

#include <cstdint>

// Encoding numbers.
enum : int32_t {
  LWEncodingUTF16 = 0,
  LWEncodingMacRoman = 1,
  LWEncodingISO8859_1 = 2,
  LWEncodingWindows1252 = 3,
  LWEncodingMacHebrew = 4,
  LWEncodingISO8859_8 = 5,
  LWEncodingWindows1255 = 6,
  LWEncodingMacGreek = 7,
  LWEncodingISO8859_7 = 8,
  LWEncodingWindows1253 = 9,
  LWEncodingMacCyrillic = 10,
  LWEncodingISO8859_5 = 11,
  LWEncodingWindows1251 = 12,
  LWEncodingMacCentralEuropean = 13,
  LWEncodingISO8859_2 = 14,
  LWEncodingWindows1250 = 15,
  LWEncodingMacArabic = 16,
  LWEncodingISO8859_6 = 17,
  LWEncodingWindows1256 = 18,
  LWEncodingMacFarsi = 19,
  LWEncodingUTF8 = 20,
  LWEncodingLatin1Direct = 21,
  LWEncodingSymbol = 22,
  LWEncodingMacTurkish = 23,
  LWEncodingISO8859_9 = 24,
  LWEncodingWindows1254 = 25,
  LWEncodingISO8859_4 = 26,
  LWEncodingWindows1257 = 27,
  LWEncodingMacCroatian = 28,
  LWEncodingMacIcelandic = 29,
  LWEncodingMacRomanian = 30,
  LWEncodingUkrainian = 31,
  LWEncodingZapfDingbats = 32,
  LWEncodingMacJapanese = 33,
  LWEncodingWindows932 = 34,
  LWEncodingShiftJIS = 35,
  LWEncodingEUCJP = 36,
  LWEncodingMacTraditionalChinese = 37,
  LWEncodingWindows950 = 38,
  LWEncodingMacSimplifiedChinese = 39,
  LWEncodingWindows936 = 40,
  LWEncodingGB18030 = 41,
  LWEncodingMacKorean = 42,
  LWEncodingWindows949 = 43,
  LWEncodingISO2022KR = 44,
  LWEncodingEUCKR = 45,
};

// What a character without a byte in the target becomes.
enum : int32_t {
  LWNoMappingOmit = 0,      // 0 and 1 both omit it
  LWNoMappingOmitToo = 1,
  LWNoMappingQuestionMark = 2,
  LWNoMappingBullet = 3,    // the byte of U+2022, or '*' when the code page has none
  LWNoMappingSpace = 4,
};

// The 256-entry table of a single-byte encoding; Mac OS Roman for a number without a table of its own.
const uint16_t* LWEncodingTable(int32_t encoding);

// Bytes to UTF-16. Without a destination: the exact unit count for UTF-8 and the multi-byte encodings, the byte
// count for every other encoding.
uint32_t LWConvertFrom8BitToUnicode(int32_t encoding, const uint8_t* bytes, uint32_t byteCount, char16_t* destination,
                                    uint32_t capacity);
// UTF-16 to bytes; the Windows code pages write each carriage return as CR LF.
uint32_t LWConvertFromUnicodeTo8Bit(int32_t encoding, int32_t noMappingBehaviour, const char16_t* units, uint32_t count,
                                    uint8_t* destination, uint32_t capacity);

// Each byte becomes its table entry; answers the smaller of count and capacity (count without a destination).
uint32_t LWConvertToUnicodeWithSimpleTable(const uint16_t* table, const uint8_t* bytes, uint32_t count,
                                           char16_t* destination, uint32_t capacity);
// Each unit becomes the lowest byte whose entry equals it, else the substitute (nothing when it is 0); with crlf a
// carriage return becomes CR LF, written only when both bytes fit.
uint32_t LWConvertFromUnicodeWithSimpleTable(const uint16_t* table, uint8_t substitute, const char16_t* units,
                                             uint32_t count, uint8_t* destination, uint32_t capacity, bool crlf);

// A row of the right-to-left variant tables: the byte of the right-to-left form of a neutral character. A row
// whose code point is 0 ends the table.
struct LWRTLSpecialRow {
  uint8_t byte;
  uint16_t codePoint;
};
extern const LWRTLSpecialRow LWMacHebrewRTLRows[];
extern const LWRTLSpecialRow LWMacArabicRTLRows[];

// The row of a code point, or the terminating row.
const LWRTLSpecialRow* RTLSpacialLookup(uint32_t codePoint, const LWRTLSpecialRow* rows);

// Right-to-left-aware writers: a unit at an odd (right-to-left) bidi level that has a variant row is written as that
// row's byte. levels holds one resolved level per unit (none: every unit left-to-right). Bytes 0 are left out.
uint32_t LWConvertFromUnicodeToMacRTL(const uint16_t* table, const LWRTLSpecialRow* rows, int32_t noMappingBehaviour,
                                      const char16_t* units, const uint8_t* levels, uint32_t count,
                                      uint8_t* destination, uint32_t capacity);
uint32_t LWConvertFromUnicodeToMacHebrew(int32_t noMappingBehaviour, const char16_t* units, const uint8_t* levels,
                                         uint32_t count, uint8_t* destination, uint32_t capacity);
uint32_t LWConvertFromUnicodeToMacArabic(int32_t noMappingBehaviour, const char16_t* units, const uint8_t* levels,
                                         uint32_t count, uint8_t* destination, uint32_t capacity);

// UTF-16 to UTF-8: surrogate pairs combined, an unpaired surrogate as three bytes. Writes whole characters only,
// stopping at the first that does not fit, and answers the byte count the whole text needs.
uint32_t LWConvertFromUnicodeToUTF8(const char16_t* units, uint32_t count, uint8_t* destination, uint32_t capacity);
// UTF-8 to UTF-16, stopping at the first ill-formed or truncated sequence; encoded surrogates decode to their own
// values. Writes whole characters only and answers the unit count of everything decodable.
uint32_t LWConvertFromUTF8ToUnicode(const uint8_t* bytes, uint32_t count, char16_t* destination, uint32_t capacity);
// The same, but each ill-formed or truncated sequence becomes U+FFFD and decoding goes on (files read as text).
uint32_t LWConvertFromUTF8ToUnicodeReplacing(const uint8_t* bytes, uint32_t count, char16_t* destination,
                                             uint32_t capacity);

// The East Asian encodings 33 to 45: the Mac encodings (33, 37, 39, 42) through their own tables, the others through
// the platform converter (0 when it cannot be set up). A character without bytes becomes "?".
uint32_t LWConvertFromUnicodeToMultibyte(int32_t encoding, const char16_t* units, uint32_t count, uint8_t* destination,
                                         uint32_t capacity);
uint32_t LWConvertFromMultibyteToUnicode(int32_t encoding, const uint8_t* bytes, uint32_t count, char16_t* destination,
                                         uint32_t capacity);

// Repairs of Mac Hebrew and Arabic text stored in visual order and of line ends, in place; each answers the new
// length.
uint32_t LWFixMacHebrewForTavren(uint8_t* bytes, uint32_t length);
uint32_t LWFixMacArabicForTavren(uint8_t* bytes, uint32_t length);
// separators: the separator bytes, ended by 0.
uint32_t LWFlipMacRTLNumbers(uint8_t* bytes, uint32_t length, const uint8_t* separators);
uint32_t LWRepositionMacHebrewPercent(uint8_t* bytes, uint32_t length);
bool IsDigitSeperator(uint8_t byte, const uint8_t* separators);
// The separators inside right-to-left numbers: the right-to-left hyphen, plus, full stop, comma, solidus and equals,
// and '-', '.', ',', '/'.
extern const uint8_t LWMacRTLNumberSeparators[];
// CR LF becomes CR, a lone LF becomes CR.
uint32_t LWFix8BitLineEndsForTavren(uint8_t* bytes, uint32_t length);

// Encoding numbers, Windows code pages and RTF character sets.
int32_t LWConvertANSICodepageToEncodingValue(int32_t codePage);
int32_t LWConvertEncodingValueToANSICodepage(int32_t encoding);
int32_t LWConvertCharsetToEncodingValue(int32_t charset, int32_t defaultEncoding);
int32_t LWConvertEncodingValueToCharset(int32_t encoding);

// Converts one unit; succeeds only when exactly one byte results (in Mac OS Roman never for U+03A9, U+03C0, U+2022).
bool ConvertUnambiguouslyTo8Bit(char16_t unit, uint8_t* byte, int32_t encoding);
// The symbol-font code point of a character: U+F000 to U+F0FF unchanged; else U+F000 plus its Mac OS Roman byte;
// else the code point unchanged.
uint32_t LWConvertToSymbolEncoding(uint32_t codePoint);
