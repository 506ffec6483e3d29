#pragma once
// The bidirectional algorithm: resolves the embedding level of every character of a paragraph from its bidi class and
// the paragraph direction (explicit, weak, neutral and implicit rules, with a class of its own for Hebrew letters, a
// hyphen rule for Hebrew and a simple pairing of brackets). Display order comes from the levels (ReorderElements).

#include <cstdint>

// Bidi classes as the character database stores them.
enum LWUnicodeDirection : int32_t {
  LWBidiL = 0,
  LWBidiLRE = 1,
  LWBidiLRO = 2,
  LWBidiR = 3,
  LWBidiAL = 4,
  LWBidiRLE = 5,
  LWBidiRLO = 6,
  LWBidiPDF = 7,
  LWBidiEN = 8,
  LWBidiES = 9,
  LWBidiET = 10,
  LWBidiAN = 11,
  LWBidiCS = 12,
  LWBidiNSM = 13,
  LWBidiBN = 14,
  LWBidiB = 15,
  LWBidiS = 16,
  LWBidiWS = 17,
  LWBidiON = 18,
  LWBidiHebrewLetter = 19,
  LWBidiHyphenMinus = 20,
  LWBidiOpenBracket = 21,
  LWBidiCloseBracket = 22,
};

// Embeddings deeper than this are counted, not applied.
inline constexpr int16_t LWBidiMaxLevel = 61;

// The explicit-embedding state of one paragraph.
class StageX {
 public:
  explicit StageX(int16_t paragraphLevel) : level_(paragraphLevel) {}
  // One step of the explicit rules: answers the character's level and may rewrite its class (embedding codes
  // become BN, overridden characters L or R).
  int16_t process(int32_t& direction);

 private:
  struct Saved {
    int16_t level;
    int32_t override;
  };
  Saved stack_[256];
  int16_t depth_ = 0;
  int16_t overflow_ = 0;
  int16_t level_;
  int32_t override_ = 0;  // 0 neutral, 1 left to right, 2 right to left
};

class LWBidiAlgorithm {
 public:
  // paragraphDirection: 0 left to right, anything else right to left. directions is rewritten with the resolved
  // classes; levels receives one level per character.
  static void resolveDirectionsUnicode(int32_t paragraphDirection, int32_t* directions, int16_t* levels,
                                       uint32_t count);
};

// The bracket stack of the current thread, grown to hold at least count indices (never shrunk).
uint32_t* getParanthesisStack(uint32_t count);
