#include "LWEffectiveTabs.h"

#include <iterator>

#include "model/values/LWTabGroup.h"

namespace {
constexpr int32_t kComboMargin = 0;
constexpr int32_t kComboIndent = 1;
constexpr int32_t kRegular = 2;
constexpr int32_t kIndent = 3;
constexpr int32_t kDecimal = 6;
// The leader pseudo-glyphs by leader kind: none, dot, dash, asterisk, bullet, underscore, ellipsis.
constexpr uint16_t kLeaderGlyphs[] = {0xFFF4, 0xFFF3, 0xFFF2, 0xFFF1, 0xFFF0, 0xFFEF, 0xFFEE};
}  // namespace

LWEffectiveTabs::LWEffectiveTabs(float startMargin, float firstLineIndent, const LWTabGroup* tabs) {
  uint32_t count = tabs ? tabs->count() : 0;
  records_.reserve(count + 1);
  if (startMargin > firstLineIndent) records_.push_back({startMargin, startMargin, 0, kComboMargin, 0});

  // What the pairing waits for: nothing, the indent of a pair whose margin came first (at rememberedMargin), or
  // the margin of a pair whose indent came first (the record at pendingIndent).
  enum class Waiting { none, forIndent, forMargin } waiting = Waiting::none;
  float rememberedMargin = 0;
  size_t pendingIndent = 0;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t kind = 0, leader = 0;
    float position = 0;
    char16_t alignment = 0;
    tabs->tabAtIndex(i)->typeValue(&kind, &position, &alignment, &leader);
    if (leader < 0 || leader >= static_cast<int32_t>(std::size(kLeaderGlyphs))) leader = 0;
    switch (kind) {
      case kComboMargin:
        if (waiting == Waiting::none) {
          rememberedMargin = position;
          waiting = Waiting::forIndent;
          break;
        }
        // A margin closing a pair: the waiting indent record starts the following lines here. Two margins in a
        // row set the last record written, when there is one.
        if (waiting == Waiting::forMargin) {
          records_[pendingIndent].nextLineStart = position;
        } else if (!records_.empty()) {
          records_.back().nextLineStart = position;
        }
        records_.push_back({position, position, 0, kComboMargin, leader});
        waiting = Waiting::none;
        break;
      case kComboIndent:
        if (waiting == Waiting::forIndent) {
          records_.push_back({position, rememberedMargin, 0, kComboIndent, leader});
          waiting = Waiting::none;
        } else {
          // No margin before it (or only another indent, which then stays unpaired): this indent waits for the
          // margin that follows.
          records_.push_back({position, position, 0, kComboIndent, leader});
          pendingIndent = records_.size() - 1;
          waiting = Waiting::forMargin;
        }
        break;
      case kRegular:
      case kIndent:
      case 4:
      case 5:
        records_.push_back({position, position, 0, kind, leader});
        break;
      case kDecimal:
        records_.push_back({position, position, alignment, kind, leader});
        break;
      default:
        break;
    }
  }
}

uint16_t LWEffectiveTabs::leaderGlyph(int32_t leader) {
  return leader >= 0 && leader < static_cast<int32_t>(std::size(kLeaderGlyphs)) ? kLeaderGlyphs[leader] : kLeaderNone;
}

float LWEffectiveTabs::getTabWidth(float pen, float* nextLineStart, uint16_t* glyphID, float frameWidth,
                                   int32_t* tabType, char16_t* alignmentCharacter) const {
  *glyphID = kLeaderNone;
  *tabType = kRegular;
  *alignmentCharacter = 0;
  *nextLineStart = -1;
  for (const Record& record : records_) {
    if (record.position - pen <= 0.001f) continue;
    if (frameWidth - record.position <= 0.001f) return -1;
    *tabType = record.kind;
    *alignmentCharacter = record.alignmentCharacter;
    if (record.kind == kComboMargin || record.kind == kComboIndent || record.kind == kIndent)
      *nextLineStart = record.nextLineStart;
    *glyphID = leaderGlyph(record.leader);
    return record.position - pen;
  }
  return -1;
}
