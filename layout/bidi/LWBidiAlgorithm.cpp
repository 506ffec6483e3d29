#include "layout/bidi/LWBidiAlgorithm.h"

#include <memory>

namespace {

constexpr uint32_t kNone = 0xFFFFFFFF;

// Per-thread bracket stack; it only grows.
struct BracketStack {
  std::unique_ptr<uint32_t[]> indices;
  uint32_t capacity = 0;
};

BracketStack& bracketStack() {
  static thread_local BracketStack s;
  return s;
}

inline bool isOdd(int32_t v) { return (v & 1) != 0; }

// Index of the next character of [i, end) that is not BN, or end.
inline uint32_t nextNonBN(const int32_t* d, uint32_t i, uint32_t end) {
  while (i < end && d[i] == LWBidiBN) i++;
  return i;
}

// The weak rules over one level run; BN characters neither take part nor break sequences.
void resolveWeak(int32_t* d, uint32_t s, uint32_t e, int32_t sor) {
  // W1: a non-spacing mark takes the class of the character before it.
  int32_t prev = sor;
  for (uint32_t i = s; i < e; i++) {
    if (d[i] == LWBidiBN) continue;
    if (d[i] == LWBidiNSM) d[i] = prev;
    prev = d[i];
  }
  // W2: European numbers after Arabic letters are Arabic numbers; Hebrew letters are not counted as strong here.
  bool afterAL = false;
  for (uint32_t i = s; i < e; i++) {
    int32_t c = d[i];
    if (c == LWBidiL || c == LWBidiR) afterAL = false;
    else if (c == LWBidiAL) afterAL = true;
    else if (c == LWBidiEN && afterAL) d[i] = LWBidiAN;
  }
  // W3 and the Hebrew hyphen rule: a hyphen-minus right after a Hebrew letter is neutral when a European number
  // follows it (a Hebrew range or minus sign), else a terminator; any other hyphen-minus is a terminator.
  bool afterHebrew = false;
  uint32_t heldHyphen = kNone;
  for (uint32_t i = s; i < e; i++) {
    int32_t c = d[i];
    if (c == LWBidiBN) continue;
    if (heldHyphen != kNone) {
      d[heldHyphen] = c == LWBidiEN ? LWBidiON : LWBidiET;
      heldHyphen = kNone;
    }
    if (c == LWBidiAL) {
      d[i] = LWBidiR;
    } else if (c == LWBidiHyphenMinus) {
      if (afterHebrew) heldHyphen = i;
      else d[i] = LWBidiET;
    } else if (c == LWBidiHebrewLetter) {
      d[i] = LWBidiR;
    }
    afterHebrew = c == LWBidiHebrewLetter;
  }
  if (heldHyphen != kNone) d[heldHyphen] = LWBidiET;
  // W4: one separator between two numbers of the same kind joins them.
  int32_t before = sor;
  for (uint32_t i = s; i < e; i++) {
    int32_t c = d[i];
    if (c == LWBidiBN) continue;
    if (c == LWBidiES || c == LWBidiCS) {
      uint32_t n = nextNonBN(d, i + 1, e);
      int32_t after = n < e ? d[n] : -1;
      if (before == LWBidiEN && after == LWBidiEN) d[i] = LWBidiEN;
      else if (c == LWBidiCS && before == LWBidiAN && after == LWBidiAN) d[i] = LWBidiAN;
    }
    before = d[i];
  }
  // W5: terminators next to a European number become part of it.
  before = sor;
  for (uint32_t i = s; i < e;) {
    int32_t c = d[i];
    if (c != LWBidiET) {
      if (c != LWBidiBN) before = c;
      i++;
      continue;
    }
    uint32_t j = i;
    while (j < e && (d[j] == LWBidiET || d[j] == LWBidiBN)) j++;
    if (before == LWBidiEN || (j < e && d[j] == LWBidiEN)) {
      for (uint32_t k = i; k < j; k++)
        if (d[k] == LWBidiET) d[k] = LWBidiEN;
      before = LWBidiEN;
    } else {
      before = LWBidiET;
    }
    i = j;
  }
  // W6: what is left of separators, terminators and boundary neutrals is neutral.
  for (uint32_t i = s; i < e; i++) {
    int32_t c = d[i];
    if (c == LWBidiES || c == LWBidiET || c == LWBidiCS || c == LWBidiBN) d[i] = LWBidiON;
  }
  // W7: European numbers in left-to-right context are left to right.
  int32_t strong = sor;
  for (uint32_t i = s; i < e; i++) {
    int32_t c = d[i];
    if (c == LWBidiL || c == LWBidiR) strong = c;
    else if (c == LWBidiEN && strong == LWBidiL) d[i] = LWBidiL;
  }
}

inline void fill(int32_t* d, uint32_t from, uint32_t to, int32_t c) {
  for (uint32_t k = from; k < to; k++) d[k] = c;
}

// The neutral rules with bracket pairing over one level run.
void resolveNeutral(int32_t* d, uint32_t s, uint32_t e, int32_t sor, int32_t eor, int16_t level, uint32_t* stack,
                    uint32_t& depth) {
  const int32_t embedding = isOdd(level) ? LWBidiR : LWBidiL;
  int32_t strong = sor;
  uint32_t start = kNone;
  for (uint32_t i = s; i < e; i++) {
    int32_t c = d[i];
    if (c == LWBidiOpenBracket) {
      d[i] = c = LWBidiON;
      stack[depth++] = i;
    } else if (c == LWBidiCloseBracket) {
      c = depth ? d[stack[--depth]] : LWBidiON;
      d[i] = c;
    }
    switch (c) {
      case LWBidiL:
        if (start != kNone) {
          fill(d, start, i, strong == LWBidiL ? LWBidiL : embedding);
          start = kNone;
        }
        strong = LWBidiL;
        break;
      case LWBidiR:
      case LWBidiEN:
      case LWBidiAN:
        if (start != kNone) {
          fill(d, start, i, strong == LWBidiR ? LWBidiR : embedding);
          start = kNone;
        }
        strong = LWBidiR;
        break;
      default:
        if (start == kNone) start = i;
        break;
    }
  }
  if (start != kNone) {
    int32_t c = embedding;
    if (strong == LWBidiL && eor == LWBidiL) c = LWBidiL;
    else if (strong == LWBidiR && eor == LWBidiR) c = LWBidiR;
    fill(d, start, e, c);
  }
}

}  // namespace

uint32_t* getParanthesisStack(uint32_t count) {
  BracketStack& s = bracketStack();
  if (count > s.capacity || !s.indices) {
    uint32_t capacity = count > s.capacity ? count : s.capacity;
    s.indices.reset(new uint32_t[capacity ? capacity : 1]);
    s.capacity = capacity;
  }
  return s.indices.get();
}

int16_t StageX::process(int32_t& direction) {
  switch (direction) {
    case LWBidiLRE:
    case LWBidiLRO:
    case LWBidiRLE:
    case LWBidiRLO: {
      const bool leftToRight = direction == LWBidiLRE || direction == LWBidiLRO;
      const int32_t newOverride = direction == LWBidiLRO ? 1 : direction == LWBidiRLO ? 2 : 0;
      const int16_t newLevel =
          leftToRight ? int16_t(level_ - (level_ % 2) + 2) : int16_t(level_ + (level_ % 2) + 1);
      direction = LWBidiBN;
      if (newLevel > LWBidiMaxLevel) {
        overflow_++;
        return level_;
      }
      stack_[depth_++] = Saved{level_, override_};
      level_ = newLevel;
      override_ = newOverride;
      return level_;
    }
    case LWBidiPDF: {
      direction = LWBidiBN;
      int16_t level = level_;
      if (overflow_) {
        overflow_--;
      } else if (depth_) {
        depth_--;
        level_ = stack_[depth_].level;
        override_ = stack_[depth_].override;
      }
      return level;
    }
    case LWBidiBN:
    case LWBidiB:
      // Boundary neutrals stay invisible inside an override, and a separator is never overridden.
      return level_;
    default:
      if (override_ == 2) direction = LWBidiR;
      else if (override_ == 1) direction = LWBidiL;
      return level_;
  }
}

void LWBidiAlgorithm::resolveDirectionsUnicode(int32_t paragraphDirection, int32_t* d, int16_t* levels,
                                               uint32_t count) {
  if (count == 0) {
    getParanthesisStack(0);
    return;
  }
  const int16_t paragraphLevel = paragraphDirection ? 1 : 0;

  // Explicit levels.
  StageX stage(paragraphLevel);
  for (uint32_t i = 0; i < count; i++) levels[i] = stage.process(d[i]);

  // Boundary neutrals (the embedding codes among them) are invisible to the runs: each takes the level of the
  // character before it (at the start, of the first character after it), so that an empty embedding never splits
  // a run or changes the neighbours' start and end of run.
  uint32_t firstVisible = 0;
  while (firstVisible < count && d[firstVisible] == LWBidiBN) firstVisible++;
  if (firstVisible < count) {
    for (uint32_t i = 0; i < firstVisible; i++) levels[i] = levels[firstVisible];
    for (uint32_t i = firstVisible + 1; i < count; i++)
      if (d[i] == LWBidiBN) levels[i] = levels[i - 1];
  }

  // Weak and neutral rules per level run; the bracket stack spans the whole paragraph.
  uint32_t* stack = getParanthesisStack(count);
  uint32_t depth = 0;
  int32_t sor = isOdd(paragraphLevel > levels[0] ? paragraphLevel : levels[0]) ? LWBidiR : LWBidiL;
  for (uint32_t s = 0; s < count;) {
    const int16_t level = levels[s];
    uint32_t e = s + 1;
    while (e < count && levels[e] == level) e++;
    const int16_t next = e < count ? levels[e] : paragraphLevel;
    const int32_t eor = isOdd(level > next ? level : next) ? LWBidiR : LWBidiL;
    resolveWeak(d, s, e, sor);
    resolveNeutral(d, s, e, sor, eor, level, stack, depth);
    sor = eor;
    s = e;
  }

  // Implicit levels.
  for (uint32_t i = 0; i < count; i++) {
    const int32_t c = d[i];
    if (!isOdd(levels[i])) {
      if (c == LWBidiR) levels[i] += 1;
      else if (c == LWBidiEN || c == LWBidiAN) levels[i] += 2;
    } else if (c == LWBidiL || c == LWBidiEN || c == LWBidiAN) {
      levels[i] += 1;
    }
  }
}
