/*
 * Assigns numbers to laid-out lines and draws a number as a small line of text. startSection loads
 * a section's settings into the state; processColumn then applies pending restarts and walks the
 * column's lines, advancing the current channel. The caller must process columns in reading order,
 * since the channel's number and the phase carry over from one to the next. LWLineNumberRendering
 * works apart from that state: it formats a number it is given, sets it in the attributes' font
 * and places it by its baseline.
 */
#include "layout/render/LWLineNumbering.h"

#include "foundation/runtime/LWSaturatingArithmetic.h"

#include "layout/layout/LWNewPageModel.h"
#include "layout/fonts/LWFont.h"
#include "layout/render/LWSystemFontString.h"
#include "layout/text/LWEffectiveCharacterAttributes.h"
#include "model/values/LWBool.h"
#include "model/values/LWLineNumberingAttributes.h"
#include "model/values/LWLineNumberingChannel.h"
#include "model/values/LWLineNumberingRestartMode.h"
#include "model/values/LWLineNumberingWhat.h"
#include "model/values/LWNumericNotationType.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"

namespace {
bool boolOf(const LWBool* b) { return b && b->boolValue(); }
int32_t intOf(const pf::Number* n, int32_t fallback) { return n ? n->intValue() : fallback; }
}  // namespace

void LWLineNumberingState::startSection(const LWLineNumberingAttributes* a, int32_t startAt) {
  s_.didCrossSection = true;
  s_.startAt = startAt;
  // Without attributes the earlier settings stay in force; only the start number and the section
  // crossing have been recorded.
  if (!a) return;
  s_.numberParagraphs = a->numberWhat() && a->numberWhat()->value() == 1;
  s_.ignoreEmptyLines = boolOf(a->ignoreEmptyLines());
  s_.alwaysDisplayFirst = boolOf(a->alwaysDisplayFirst());
  s_.alwaysDisplayLast = boolOf(a->alwaysDisplayLast());
  s_.onlyCountNumbered = boolOf(a->onlyCountNumbered());
  // Mode 1 restarts at sections and mode 0 at pages; any other value, including the default 2,
  // restarts at neither.
  int32_t restart = a->restartMode() ? a->restartMode()->value() : 2;
  s_.resetCountOnSection = restart == 1;
  s_.resetCountOnPage = restart == 0;
  // An interval below 1 has no cycle: every counted line shows its number.
  s_.displayEvery = std::max(1, intOf(a->displayEvery(), 1));
  s_.increment = intOf(a->increment(), 1);
  int32_t channel = a->numberingChannel() ? a->numberingChannel()->value() : 0;
  // The channel indexes a fixed array of ten, so a value outside 0 to 9 falls back to channel 0.
  s_.currChannel = channel >= 0 && channel < 10 ? channel : 0;
}

void LWLineNumberingState::resetCurrentChannel() {
  s_.channels[size_t(s_.currChannel)] = {s_.startAt, true};
  // The phase is shared by the channels, so a restart also begins a new display cycle.
  s_.phaseCounter = 0;
}

bool LWLineNumberingState::processColumn(const std::vector<pf::Ref<LWLayoutLine>>& lines) {
  // A crossing is cleared only when it causes a restart; otherwise it stays pending in the state.
  if (s_.didCrossPages && s_.resetCountOnPage) {
    resetCurrentChannel();
    s_.didCrossPages = false;
  }
  if (s_.didCrossSection && s_.resetCountOnSection) {
    resetCurrentChannel();
    s_.didCrossSection = false;
  }
  // A channel used for the first time begins at the section's start number even when no restart is
  // due.
  if (!s_.channels[size_t(s_.currChannel)].fDidInitialize) resetCurrentChannel();
  Channel& channel = s_.channels[size_t(s_.currChannel)];
  auto uncounted = [&](const LWLayoutLine* line) {
    uint32_t flags = line->layoutLineFlags();
    if (s_.numberParagraphs && !(flags & kLWLineFirstOfParagraph)) return true;
    uint32_t length = line->logicalLength();
    // A line holding just one character that ends its paragraph counts as empty, as does one of
    // length 0.
    return s_.ignoreEmptyLines && (length == 0 || (length == 1 && (flags & kLWLineLastOfParagraph)));
  };
  size_t lastCounted = SIZE_MAX;
  if (s_.alwaysDisplayLast) {
    if (lines.empty()) return false;
    for (size_t j = lines.size(); j-- > 0;)
      if (!uncounted(lines[j].get())) {
        lastCounted = j;
        break;
      }
  }
  bool changed = false;
  for (size_t j = 0; j < lines.size(); ++j) {
    auto* line = dynamic_cast<LWRenderableLine*>(lines[j].get());
    if (uncounted(lines[j].get())) {
      if (line) line->setLineNumber(kLWNoLineNumber);
      continue;
    }
    int32_t shown;
    bool isShown = true;
    // With displayEvery 5 and numbers from 1, phases 0 to 3 show nothing and phase 4 shows 5. The
    // phase becomes -1 here so that the increment at the end of the loop returns it to 0.
    if ((s_.phaseCounter + 1) % s_.displayEvery == 0) {
      s_.phaseCounter = -1;
      shown = channel.fNumber;
    } else if (j == lastCounted || (j == 0 && s_.alwaysDisplayFirst)) {
      shown = channel.fNumber;
    } else {
      shown = kLWNoLineNumber;
      isShown = false;
    }
    if (line && line->setLineNumber(shown)) changed = true;
    // With onlyCountNumbered, lines that show nothing do not advance the number, so an interval of
    // 5 gives 1 on the fifth line and 2 on the tenth.
    if (isShown || !s_.onlyCountNumbered) channel.fNumber = LWSaturatingAdd(channel.fNumber, s_.increment);
    s_.phaseCounter += 1;
  }
  return changed;
}

pf::Ref<LWLineStrike> LWLineNumberRendering::generateStrikeWithNumber(int32_t number,
                                                                      const LWLineNumberingAttributes& a) {
  int32_t notation = a.numberingType() ? a.numberingType()->value() : 0;
  const pf::String text = LWNewPageModel::formatPageNumber(number, notation);
  // The numbers are set in their character attributes' font, size and colour, resolved as a run of text with them
  // would be; a font that is not installed falls back as text does, and no font at all to the system font.
  const pf::Ref<pf::Dictionary> attributes = a.resolvedCharacterAttributes();
  const auto effective = pf::make<LWEffectiveCharacterAttributes>(attributes.get(), 1.0f);
  LWTextStyle style;
  // A resolved size of 1 or less is replaced by 10.
  style.size = effective->mainFontSize > 1.0f ? effective->mainFontSize : 10;
  style.color = {effective->fillColor.Red, effective->fillColor.Green, effective->fillColor.Blue, 1};
  const pf::FontFile* font = effective->mainFont ? LWSharedFont(effective->mainFont->postscriptName()) : nullptr;
  if (!font) return LWSystemFontLine(text, style);
  auto lines = LWSetTextLines(text, *font, 0, style);
  return lines.empty() ? LWSystemFontLine(text, style) : lines.front();
}

LWLineNumberRendering::LWLineNumberRendering(int32_t number, const LWLineNumberingAttributes& attributes,
                                             float verticalPosition)
    : strike_(generateStrikeWithNumber(number, attributes)), position_{0, verticalPosition} {}

pf::Size LWLineNumberRendering::size() const {
  if (!strike_) return {0, 0};
  return {strike_->wordsWidth(), strike_->lineHeight()};
}

void LWLineNumberRendering::drawInContext(pf::GraphicsContext& context) const {
  // The stored y is the baseline while the strike is drawn from its top: a baseline at 100 with a
  // strike baseline of 9 draws at 91.
  if (strike_) strike_->draw(context, {position_.x, position_.y - strike_->baseline()}, false);
}
