#include "editing/LWString.h"

#include <algorithm>

#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UndoManager.h"

LWString::LWString(pf::Ref<pf::MutableAttributedString> text, LWUndoManager* undoManager, bool hasPageAndSection,
                   bool insideTable)
    : text_(std::move(text)),
      hasPageAndSection_(hasPageAndSection),
      insideTable_(insideTable),
      demage_(pf::make<LWTextDemage>()),
      undoManager_(undoManager) {}

LWString::~LWString() = default;

pf::Ref<LWString> LWString::wrapping(pf::Ref<pf::MutableAttributedString> text, bool insideTable) {
  bool append = text->length() == 0 || text->characterAtIndex(text->length() - 1) != kEOT;
  if (append) {
    // A plain character takes the attributes of the character before it.
    uint32_t n = text->length();
    text->replaceCharacters(pf::Range{n, 0}, pf::String(u"\u0003"));
  }
  pf::Ref<LWString> s = pf::make<LWString>(std::move(text), nullptr, false, insideTable);
  s->shouldRemoveEOTWhenDetaching_ = append;
  return s;
}

pf::Ref<pf::MutableAttributedString> LWString::detachMutableAttributedString() {
  pf::Ref<pf::MutableAttributedString> t = std::move(text_);
  if (t && shouldRemoveEOTWhenDetaching_ && t->length() > 0) t->deleteCharacters(pf::Range{t->length() - 1, 1});
  return t;
}

void LWString::startModification() {
  if (level_ == 0) demage_->clear();
  ++level_;
}

void LWString::endModification() {
  if (level_ <= 0) pf::log("Ilegal modification nesting");
  --level_;
  if (level_ != 0 || demage_->isClear() || clients_.empty()) return;
  // Clients may unregister (themselves or others) while they are told: walk a snapshot and skip any client that
  // left the list since.
  std::vector<LWStringClient*> snapshot = clients_;
  uint64_t generation = clientsGeneration_;
  pf::Ref<LWString> keep(this);
  for (LWStringClient* c : snapshot) {
    if (generation != clientsGeneration_) {
      bool present = false;
      for (LWStringClient* live : clients_) present = present || live == c;
      if (!present) continue;
    }
    c->lwStringClientStringChanged(this, demage_->getDemage());
  }
}

void LWString::registerClient(LWStringClient* client) { clients_.push_back(client); }

void LWString::unregisterClient(LWStringClient* client) {
  for (auto it = clients_.begin(); it != clients_.end(); ++it) {
    if (*it == client) {
      clients_.erase(it);
      ++clientsGeneration_;
      return;
    }
  }
}

void LWString::flushChangesWithoutUndo() {
  std::vector<LWStringClient*> snapshot = clients_;
  pf::Ref<LWString> keep(this);
  for (LWStringClient* c : snapshot) c->lwStringClientflushChangesWithoutUndo(this);
}

template <class F>
void LWString::registerInverse(F&& inverse) {
  if (!undoManager_) return;
  // While undoing or redoing, the inverse goes straight into the group being replayed.
  pf::UndoManager* um = undoManager_->undoManager();
  if (!um->isUndoing() && !um->isRedoing()) um = undoManager_->willChange();
  // The action holds the string, so it stays alive as long as the action can run.
  pf::Ref<LWString> self(this);
  um->registerUndo(this, [self, inv = std::forward<F>(inverse)]() mutable { inv(self.get()); });
}

void LWString::registerUndoAction(std::function<void(LWString*)> inverse) { registerInverse(std::move(inverse)); }

void LWString::changed() {
  setPrivateStylesChanged();
  statisticsValid_ = false;
}

// The scans read the text a block at a time rather than a character at a time.
constexpr uint32_t kScanBlock = 128;

uint32_t LWString::paragraphStartAtOffset(uint32_t offset) const {
  uint32_t start = std::min(offset, length());
  char16_t buffer[kScanBlock];
  while (start > 0) {
    const uint32_t n = std::min(start, kScanBlock);
    text_->getCharacters(buffer, pf::Range{start - n, n});
    for (uint32_t i = n; i > 0; --i, --start)
      if (isParagraphBreak(buffer[i - 1])) return start;
  }
  return 0;
}

uint32_t LWString::paragraphEndAtOffset(uint32_t offset) const {
  const uint32_t length = this->length();
  uint32_t end = std::min(offset, length);
  char16_t buffer[kScanBlock];
  while (end < length) {
    const uint32_t n = std::min(length - end, kScanBlock);
    text_->getCharacters(buffer, pf::Range{end, n});
    for (uint32_t i = 0; i < n; ++i, ++end)
      if (isParagraphBreak(buffer[i])) return end + 1;
  }
  return length;
}

pf::Range LWString::paragraphRangeAtOffset(uint32_t offset) const {
  uint32_t start = paragraphStartAtOffset(offset);
  return pf::Range{start, paragraphEndAtOffset(offset) - start};
}

pf::Range LWString::extendRangeToParagraphs(pf::Range range) const {
  // Paragraph ends never decrease with the offset: the range's last character decides the end. Neither scan walks
  // through the range itself.
  uint32_t last = range.length ? range.max() - 1 : range.location;
  uint32_t start = paragraphStartAtOffset(range.location);
  uint32_t end = paragraphEndAtOffset(last);
  return pf::Range{start, end - start};
}

void LWString::insertAttributedCharacters(const pf::AttributedString& s, uint32_t location, bool doDemage,
                                          bool extendOverParagraph) {
  if (location > length()) location = length();
  // Nothing is inserted after the end-of-text character.
  if (location == length() && location > 0 && characterAtIndex(location - 1) == kEOT) --location;
  const Modification modification(*this);
  uint32_t n = s.length();
  registerInverse([location, n, doDemage, extendOverParagraph](LWString* self) {
    self->removeCharactersInRange(pf::Range{location, n}, doDemage, extendOverParagraph);
  });
  if (doDemage) {
    pf::Range r;
    if ((location == 0 || isParagraphBreak(characterAtIndex(location - 1))) && n > 0 &&
        isParagraphBreak(s.characterAtIndex(n - 1)))
      r = pf::Range{location, 0};
    else
      r = paragraphRangeAtOffset(location);
    demage_->insertInRange(r, int32_t(n));
  }
  text_->insertAttributedString(s, location);
  changed();
}

void LWString::removeCharactersInRange(pf::Range range, bool doDemage, bool extendOverParagraph) {
  const Modification modification(*this);
  uint32_t len = length();
  if (range.location > len) range.location = len;
  if (range.max() >= len || range.max() < range.location) {
    pf::log("Client tried to remove eot");
    // The end-of-text character stays: the removal stops before it.
    uint32_t stop = len > 0 && characterAtIndex(len - 1) == kEOT ? len - 1 : len;
    range.length = range.location < stop ? stop - range.location : 0;
  }
  if (range.length == 0) {
    return;
  }
  pf::Ref<pf::AttributedString> removed = text_->attributedSubstring(range);
  uint32_t at = range.location;
  registerInverse([removed, at, doDemage, extendOverParagraph](LWString* self) {
    self->insertAttributedCharacters(*removed, at, doDemage, extendOverParagraph);
  });
  if (doDemage) {
    pf::Range e = extendRangeToParagraphs(range);
    if (extendOverParagraph && e.max() == range.max() && range.max() < len) e.length += 1;
    demage_->removeInRange(e, -int32_t(range.length));
  }
  text_->deleteCharacters(range);
  changed();
}

void LWString::detachAttributeInRange(const pf::String& key, pf::Range range) {
  const Modification modification(*this);
  // The values the range holds under key, one span per value object, to be put back by the inverse.
  std::vector<AttributeSpan> spans;
  for (uint32_t i = range.location; i < range.max();) {
    pf::Range run;
    pf::Ref<pf::Dictionary> attributes = text_->attributesAtIndex(i, &run);
    const uint32_t end = std::min(run.max(), range.max());
    pf::Object* value = attributes->objectForKey(key);
    if (!spans.empty() && spans.back().value.get() == value) spans.back().range.length = end - spans.back().range.location;
    else spans.push_back({pf::Range{i, end - i}, pf::Ref<pf::Object>(value)});
    i = end;
  }
  registerInverse([key, range, spans = std::move(spans)](LWString* self) { self->attachAttributeSpans(key, range, spans); });
  // What removing the range damages.
  demage_->removeInRange(extendRangeToParagraphs(range), -int32_t(range.length));
  changed();
}

void LWString::attachAttributeSpans(const pf::String& key, pf::Range range, const std::vector<AttributeSpan>& spans) {
  const Modification modification(*this);
  registerInverse([key, range](LWString* self) { self->detachAttributeInRange(key, range); });
  // What inserting the range's characters again damages: the paragraph they go into, as it is without them, or
  // nothing beyond the insertion point for whole paragraphs that go in at a paragraph start.
  const uint32_t s = range.location, k = range.length;
  pf::Range r{s, 0};
  if (!((s == 0 || isParagraphBreak(characterAtIndex(s - 1))) && k > 0 && isParagraphBreak(characterAtIndex(s + k - 1)))) {
    const uint32_t start = paragraphStartAtOffset(s);
    r = pf::Range{start, paragraphEndAtOffset(s + k) - k - start};
  }
  demage_->insertInRange(r, int32_t(k));
  for (const AttributeSpan& span : spans) {
    if (span.value) text_->addAttribute(key, span.value, span.range);
    else text_->removeAttribute(key, span.range);
  }
  changed();
}

void LWString::setStringWithUndo(const pf::AttributedString& s) {
  uint32_t a = length(), b = s.length();
  const Modification modification(*this);
  pf::Ref<pf::AttributedString> old = text_->attributedSubstring(pf::Range{0, a});
  registerInverse([old](LWString* self) { self->setStringWithUndo(*old); });
  text_->setAttributedString(s);
  demage_->clear();
  if (a != b) demage_->insertInRange(pf::Range{0, a}, int32_t(b) - int32_t(a));
  else demage_->changeInRange(pf::Range{0, a});
  changed();
}

namespace {

// Narrows a ↔ b (stretches of the two texts) by their common start and end: equal characters under the same
// attribute dictionaries (compared by identity), walked run by run.
void trimCommonEnds(const pf::AttributedString& old, pf::Range* ra, const pf::AttributedString& s, pf::Range* rb) {
  const std::u16string_view a = old.string().view().substr(ra->location, ra->length);
  const std::u16string_view b = s.string().view().substr(rb->location, rb->length);
  const uint32_t shorter = uint32_t(std::min(a.size(), b.size()));
  uint32_t prefix = uint32_t(std::mismatch(a.begin(), a.begin() + shorter, b.begin()).first - a.begin());
  for (uint32_t i = 0; i < prefix;) {
    pf::Range runA, runB;
    const pf::Ref<pf::Dictionary> da = old.attributesAtIndex(ra->location + i, &runA);
    const pf::Ref<pf::Dictionary> db = s.attributesAtIndex(rb->location + i, &runB);
    if (da.get() != db.get()) {
      prefix = i;
      break;
    }
    i = std::min(runA.max() - ra->location, runB.max() - rb->location);
  }
  // The common end, within what is left after the common start.
  uint32_t suffix = 0;
  while (suffix < shorter - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) ++suffix;
  for (uint32_t k = 0; k < suffix;) {
    pf::Range runA, runB;
    const uint32_t ia = ra->max() - 1 - k, ib = rb->max() - 1 - k;
    const pf::Ref<pf::Dictionary> da = old.attributesAtIndex(ia, &runA), db = s.attributesAtIndex(ib, &runB);
    if (da.get() != db.get()) {
      suffix = k;
      break;
    }
    k += std::min(ia - runA.location, ib - runB.location) + 1;
  }
  *ra = pf::Range{ra->location + prefix, ra->length - prefix - suffix};
  *rb = pf::Range{rb->location + prefix, rb->length - prefix - suffix};
}

// Where the paragraph starting at `from` ends (after its break), or `length` when no break comes first.
uint32_t paragraphEndIn(std::u16string_view text, uint32_t from, uint32_t length) {
  for (uint32_t i = from; i < length; ++i)
    if (LWString::isParagraphBreak(text[i])) return i + 1;
  return length;
}

}  // namespace

bool LWString::setStringWithUndoOfWhatDiffers(const pf::AttributedString& s) {
  const pf::AttributedString& old = *text_;
  pf::Range ra{0, old.length()}, rb{0, s.length()};
  trimCommonEnds(old, &ra, s, &rb);
  if (ra.length == 0 && rb.length == 0) return false;
  // Between the common start and end, the paragraphs of the two texts are compared in step while both hold
  // paragraphs of their own there: only those that differ are replaced, so the ones between them keep their
  // layout. Where the steps stop (a break added or removed), the rest of the stretch is replaced whole.
  const std::u16string_view a = old.string().view(), b = s.string().view();
  const uint32_t aEnd = ra.max(), bEnd = rb.max();
  std::vector<Stretch> stretches;
  auto add = [&](pf::Range inOld, pf::Range inNew) {
    trimCommonEnds(old, &inOld, s, &inNew);
    if (inOld.length || inNew.length) stretches.push_back({inOld, s.attributedSubstring(inNew)});
  };
  uint32_t pa = paragraphStartAtOffset(ra.location), pb = pa;
  while (pa < aEnd && pb < bEnd) {
    const uint32_t ea = paragraphEndIn(a, pa, uint32_t(a.size())), eb = paragraphEndIn(b, pb, uint32_t(b.size()));
    if (ea > aEnd || eb > bEnd) break;
    add(pf::Range{pa, ea - pa}, pf::Range{pb, eb - pb});
    pa = ea;
    pb = eb;
  }
  if (pa < aEnd || pb < bEnd) add(pf::Range{pa, aEnd > pa ? aEnd - pa : 0}, pf::Range{pb, bEnd > pb ? bEnd - pb : 0});
  if (stretches.size() == 1) replaceCharactersWithUndo(stretches[0].range, *stretches[0].text);
  else replaceStretchesWithUndo(std::move(stretches));
  return true;
}

void LWString::replaceStretchesWithUndo(std::vector<Stretch> stretches) {
  const Modification modification(*this);
  // The stretches in the offsets after this replacement, holding what they hold now: put back by the inverse.
  std::vector<Stretch> inverse;
  inverse.reserve(stretches.size());
  int64_t shift = 0;
  uint32_t next = 0;
  for (const Stretch& stretch : stretches) {
    const int64_t at = int64_t(stretch.range.location) + shift;
    const uint32_t len = length();
    if (at < next || at > len || stretch.range.length > len - uint32_t(at)) break;
    const pf::Range range{uint32_t(at), stretch.range.length};
    inverse.push_back({pf::Range{range.location, stretch.text->length()}, text_->attributedSubstring(range)});
    replaceRecordingDemage(range, *stretch.text);
    shift += int64_t(stretch.text->length()) - int64_t(range.length);
    next = range.location + stretch.text->length();
  }
  registerInverse([inverse = std::move(inverse)](LWString* self) { self->replaceStretchesWithUndo(inverse); });
}

void LWString::replaceCharactersWithUndo(pf::Range range, const pf::AttributedString& s) {
  const Modification modification(*this);
  const uint32_t len = length();
  if (range.location > len || range.length > len - range.location) return;
  pf::Ref<pf::AttributedString> old = text_->attributedSubstring(range);
  const pf::Range replaced{range.location, s.length()};
  registerInverse([old, replaced](LWString* self) { self->replaceCharactersWithUndo(replaced, *old); });
  replaceRecordingDemage(range, s);
}

void LWString::replaceRecordingDemage(pf::Range range, const pf::AttributedString& s) {
  const uint32_t len = length();
  // The paragraphs the range touches, and the character after them when the range ends with a break (the
  // paragraph after it joins them).
  pf::Range damaged = extendRangeToParagraphs(range);
  if (range.length && damaged.max() == range.max() && range.max() < len) damaged.length += 1;
  if (s.length() != range.length)
    demage_->insertInRange(damaged, int32_t(s.length()) - int32_t(range.length));
  else
    demage_->changeInRange(damaged);
  text_->replaceCharacters(range, s);
  changed();
}

void LWString::replaceEOTString(const pf::AttributedString& eot, bool doDemage) {
  if (eot.length() != 1) pf::log("Should replace only EOT");
  if (length() == 0) return;
  const Modification modification(*this);
  uint32_t p = length() - 1;
  pf::Ref<pf::AttributedString> old = text_->attributedSubstring(pf::Range{p, 1});
  registerInverse([old, doDemage](LWString* self) { self->replaceEOTString(*old, doDemage); });
  if (doDemage) {
    demage_->changeInRange(pf::Range{p, 1});
    setPrivateStylesChanged();
  }
  text_->replaceCharacters(pf::Range{p, 1}, eot);
}

void LWString::demageRange(pf::Range range) {
  // Undone on its own, the damage is told to the clients (a bracket around the undo's changes would hold it).
  registerInverse([range](LWString* self) {
    const LWString::Modification modification(*self);
    self->demageRange(range);
  });
  demage_->changeInRange(range);
}

void LWString::demageRenderingAtRange(pf::Range range) {
  const Modification modification(*this);
  if (range.length) {
    pf::Range a = paragraphRangeAtOffset(range.location);
    pf::Range b = paragraphRangeAtOffset(range.max());
    demage_->changeInRange(pf::Range{a.location, b.max() - a.location});
  } else {
    demage_->changeInRange(pf::Range{0, 0});
  }
}
