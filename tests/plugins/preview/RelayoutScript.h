#pragma once
// Relayout after edits, checked against a fresh layout (the relayout fuzzer and its test rows). The bytes choose
// a small document (up to a few dozen English, Hebrew and Arabic paragraphs on a small page, so that it has many
// pages; footnote references, page and section breaks, the notes numbered or not, at the foot of the column or at
// the end of the text, through the document, per page or per section) and a short sequence of edits (a typed
// character, a deleted range, a note reference added or deleted, a page break typed). Each edit is followed by a
// relayout of the previous plan, with or without a deferral bound, gone on with to the end of the text in steps;
// the new plan must show exactly the pages of a fresh layout of the same text, and its lines the same text. A
// deferred layout may take the next edit before it is gone on with, and edits may follow one another over deferred
// layouts with no idle pass between them (DeferredEdits below).
// Options may also add a small table, cross-reference targets with references to them and numbered list items,
// and the edits a person makes while typing a long text (typingEdit): a paragraph broken or joined, a section
// break, several paragraphs pasted, a long range deleted, a character typed in a note's text or a table cell, a
// table row or table added, a reference typed. These report their change as the editor does (the paragraphs a text
// edit touches; the note or table row character whose note or row was edited).
//
// Bytes: [options] [paragraph count] [one byte a paragraph] then three bytes an edit (operation, place high, low),
// and one more for the typing edits.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>

#include "model/styles/LWNoteSymbolAttributes.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/values/LWNoteIndexingType.h"
#include "model/values/LWNotePosition.h"
#include "platform/foundation/Log.h"
#include "PagesDump.h"
#include "PreviewTestSupport.h"

namespace preview_test {
namespace relayout_script {

constexpr uint32_t kMaxParagraphs = 40;
constexpr uint32_t kMaxEdits = 6;
constexpr uint32_t kMaxChainedEdits = 10;
constexpr pf::Size kPaper{300, 300};

// Reads the input a byte at a time; zero once it is spent.
struct Bytes {
  const uint8_t* data;
  size_t size, at = 0;
  bool empty() const { return at >= size; }
  uint8_t next() { return at < size ? data[at++] : 0; }
};

inline bool isParagraphEnd(char16_t c) { return c == u'\r' || c == u'\f' || c == u'\uF502'; }

// The paragraph [start, end) (its separator included) around the offset.
inline std::pair<uint32_t, uint32_t> paragraphAround(const pf::AttributedString& text, uint32_t offset) {
  uint32_t start = offset, end = offset;
  while (start > 0 && !isParagraphEnd(text.characterAtIndex(start - 1))) start--;
  while (end < text.length() && !isParagraphEnd(text.characterAtIndex(end))) end++;
  return {start, std::min(end + 1, text.length())};
}

// The attributes of text typed at the offset: those there, without a note.
inline pf::Ref<pf::Dictionary> typingAttributes(const pf::AttributedString& text, uint32_t at) {
  pf::Ref<pf::MutableDictionary> a = text.attributesAtIndex(at)->mutableCopy();
  a->removeObjectForKey(kInlineNoteKey);
  return a;
}

// The option bits that add a table, cross-reference targets and references, numbered list items (the English
// paragraphs of shape 3), and the typing edits.
constexpr uint8_t kTypingEdits = 0x10, kWithTable = 0x20, kWithTargets = 0x40, kWithLists = 0x80;

// A table row character, or a character of a reference's or autotitle's run, at the offset; inside: between two
// characters of one such run, or next to a table row (a typed character goes before or after a run, never into it,
// and never into a table's paragraph).
inline bool isObjectCharacter(const pf::AttributedString& text, uint32_t at) {
  return at < text.length() && (text.characterAtIndex(at) == u'\uF400' ||
                                text.borrowedAttributeAtIndex(kInlineReferenceKey, at) ||
                                text.borrowedAttributeAtIndex(kInlineAutotitleKey, at));
}
inline bool insideObject(const pf::AttributedString& text, uint32_t at) {
  if (at == 0 || at >= text.length()) return false;
  if (text.characterAtIndex(at) == u'\uF400' || text.characterAtIndex(at - 1) == u'\uF400') return true;
  for (const pf::String* key : {&kInlineReferenceKey, &kInlineAutotitleKey}) {
    pf::Object* here = text.borrowedAttributeAtIndex(*key, at);
    if (here && here == text.borrowedAttributeAtIndex(*key, at - 1)) return true;
  }
  return false;
}
// The range widened to whole reference and autotitle runs.
inline pf::Range wholeObjects(const pf::AttributedString& text, pf::Range r) {
  for (const pf::String* key : {&kInlineReferenceKey, &kInlineAutotitleKey}) {
    pf::Range run;
    if (text.borrowedAttributeAtIndex(*key, r.location, &run)) {
      r.length += r.location - run.location;
      r.location = run.location;
    }
    if (r.length > 0 && text.borrowedAttributeAtIndex(*key, r.max() - 1, &run)) r.length = run.max() - r.location;
  }
  return r;
}

// What one typing edit did: the change as the editor reports it, and its name.
struct Typed {
  uint32_t start = 0, end = 0;
  int32_t delta = 0;
  const char* what = nullptr;  // null: nothing could be done there
};

// The typing edit `kind` (0-7) at the offset, `arg` its size or place.
inline Typed typingEdit(Document& d, pf::MutableAttributedString& text, uint32_t kind, uint32_t at, uint8_t arg) {
  const uint32_t last = text.length() - 1;
  // The editor's damage: the paragraph the text goes into, or nothing past the place for whole paragraphs put in
  // at a paragraph start.
  auto insert = [&](pf::Ref<pf::AttributedString> piece, uint32_t where, const char* what) {
    const uint32_t length = piece->length();
    auto [start, end] = paragraphAround(text, where);
    if ((where == 0 || isParagraphEnd(text.characterAtIndex(where - 1))) && length > 0 &&
        isParagraphEnd(piece->characterAtIndex(length - 1)))
      start = end = where;
    text.insertAttributedString(*piece, where);
    return Typed{start, end, int32_t(length), what};
  };
  // The paragraphs the range touches, and the first character after them when the range ends a paragraph. As in the
  // editor, the rest of a paragraph joined to the one before takes that one's paragraph attributes (a list item's,
  // a direction: those of its first character, as the string repairs take them), and that rest is damaged too.
  auto remove = [&](pf::Range r, const char* what) {
    const uint32_t start = paragraphAround(text, r.location).first;
    uint32_t end = paragraphAround(text, r.max() - 1).second;
    if (end == r.max() && end < text.length()) end++;
    text.deleteCharacters(r);
    const uint32_t p = r.location;
    if (p > 0 && p + 1 < text.length() && !isParagraphEnd(text.characterAtIndex(p - 1))) {
      pf::Ref<pf::Dictionary> before = dictionaryByExtractingParagraphRangingAttributes(*text.attributesAtIndex(start));
      if (!before->isEqual(dictionaryByExtractingParagraphRangingAttributes(*text.attributesAtIndex(p)).get())) {
        const uint32_t rest = std::min(findParagraphEnd(text, p), text.length() - 1) - p;
        matchParagraphRangingAttributesWithDict(text, before, pf::Range{p, rest});
        end = std::max(end, p + rest + r.length);
      }
    }
    return Typed{start, end, -int32_t(r.length), what};
  };
  auto typed = [&](const char16_t* units) {
    return pf::make<pf::AttributedString>(pf::String(units), typingAttributes(text, at));
  };
  // The next table row at or after the offset.
  uint32_t row = at;
  while (row < last && text.characterAtIndex(row) != u'\uF400') row++;
  const bool rowFound = row < last;
  switch (kind) {
    case 0:  // Return
      if (insideObject(text, at)) return {};
      return insert(typed(u"\r"), at, "a paragraph broken");
    case 1: {  // Backspace at the start of a paragraph: it joins the one before (a table paragraph stays one)
      const uint32_t start = paragraphAround(text, at).first;
      if (start < 2 || text.characterAtIndex(start) == u'\uF400' || text.characterAtIndex(start - 2) == u'\uF400')
        return {};
      return remove(pf::Range{start - 1, 1}, "two paragraphs joined");
    }
    case 2:  // a section break
      if (insideObject(text, at)) return {};
      return insert(typed(u"\uF502"), at, "a typed section break");
    case 3: {  // several paragraphs pasted, the second with a note of its own when asked
      if (insideObject(text, at)) return {};
      auto pasted = pf::make<pf::MutableAttributedString>();
      const pf::Ref<pf::Dictionary> attributes = typingAttributes(text, at);
      for (uint32_t p = 0; p < 2 + arg % 4u; p++) {
        const std::u16string words = std::u16string(p ? u"\r" : u"") + u"Pasted paragraph of godwits on the mud flats.";
        pasted->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(words.c_str()), attributes));
        if (p == 1 && (arg & 0x10)) pasted->appendAttributedString(*d.footnoteReference(u"A pasted note."));
      }
      return insert(pasted, at, "pasted paragraphs");
    }
    case 4: {  // a long range deleted, across paragraphs and notes
      const pf::Range r = wholeObjects(text, pf::Range{at, std::min<uint32_t>(1 + arg * 5u, last - at)});
      if (r.length == 0 || r.max() > last) return {};
      return remove(r, "a long range deleted");
    }
    case 5: {  // a character typed in the next note's text: the note character takes an edited copy of the note
      uint32_t reference = at;
      while (reference < last && text.characterAtIndex(reference) != u'\uF600') reference++;
      auto* note =
          reference < last ? dynamic_cast<LWNote*>(text.borrowedAttributeAtIndex(kInlineNoteKey, reference)) : nullptr;
      if (!note) return {};
      auto copy = pf::make<LWNote>(*note->text(), pf::Ref<LWNoteStream>(note->stream()));
      pf::MutableAttributedString& noteText = *copy->text();
      // A character, or words enough to carry the note onto the next page (after a paragraph break when asked).
      const uint32_t in = arg % noteText.length();  // before the note's end character at the latest
      std::u16string typed = arg & 1 ? u"" : u"q";
      if (arg & 1 && arg & 0x10) typed += u"\r";
      for (uint32_t w = 0; arg & 1 && w < 1u + ((arg >> 1) & 7u) * 4u; w++) typed += u" godwit";
      noteText.insertAttributedString(
          *pf::make<pf::AttributedString>(pf::String(typed.c_str()), noteText.attributesAtIndex(in)), in);
      text.addAttribute(kInlineNoteKey, copy, pf::Range{reference, 1});
      return Typed{reference, reference + 1, 0, "a character typed in a note"};
    }
    case 6: {  // a table: a character typed in a cell, a row added, or a small table paragraph added
      const auto* table =
          rowFound ? dynamic_cast<LWTable*>(text.borrowedAttributeAtIndex(kInlineTableKey, row)) : nullptr;
      if (table && (arg & 3) == 0) {
        std::string cell = "r" + std::to_string(arg >> 2) + "c0";
        cell.append(1 + (arg >> 6), 'q');
        text.replaceCharacters(pf::Range{row, 1}, *d.tableRow(arg >> 2, table->identification(), cell));
        return Typed{row, row + 1, 0, "a character typed in a table cell"};
      }
      if (table && (arg & 3) != 3)
        return insert(d.tableRow(arg >> 2, table->identification()), row + (arg & 1), "a table row added");
      const uint32_t end = paragraphAround(text, at).second - 1;  // before the paragraph's separator
      auto small = pf::make<pf::MutableAttributedString>();
      small->appendAttributedString(*typed(u"\r"));
      const uint32_t identification = LWTable::getUniqueIdentification();
      for (uint32_t r = 0; r < 1 + arg % 3u; r++) small->appendAttributedString(*d.tableRow(r, identification));
      return insert(small, end, "a table added");
    }
    default:  // a cross-reference typed, to the last target
      if (insideObject(text, at)) return {};
      return insert(Document::seePageReference("late", *typingAttributes(text, at)), at, "a typed reference");
  }
}

// What differs, with both plans shown.
inline std::string mismatch(const char* what, const std::string& relaid, const std::string& fresh) {
  return std::string("relayout differs from a fresh layout after ") + what + "\n--- relayout\n" + relaid +
         "--- fresh\n" + fresh;
}

}  // namespace relayout_script

// How the edits of a script meet deferred layouts (what the bytes of an edit's deferral mode 3 ask for, as the fuzzer
// took them over time):
//   laidOutFirst  every relayout is gone on with to the end before the next edit;
//   takenOver     a relayout deferred a page past its change may take the next edit before it is gone on with;
//   chained       edits follow one another over deferred layouts, each deferred 1, 2, 3 or 8 pages past its change,
//                 with or without one idle step of a page between them, up to kMaxChainedEdits edits.
enum class DeferredEdits { laidOutFirst, takenOver, chained };

// How large a script may make its document and how many edits it may run: the test rows take the most; the fuzzer
// takes a document of a few pages and a few edits, so that each input costs a few layouts of a few pages.
struct ScriptBudget {
  uint32_t fewestParagraphs = 8, mostParagraphs = relayout_script::kMaxParagraphs;
  uint32_t mostEdits = 0;  // 0: as many as the way edits meet deferred layouts allows
};
constexpr ScriptBudget kFuzzingBudget{3, 10, 4};

// Runs the script the bytes make; answers what first differed from a fresh layout (empty: nothing).
inline std::string relayoutScriptMismatch(const uint8_t* data, size_t size,
                                          DeferredEdits deferredEdits = DeferredEdits::chained,
                                          ScriptBudget budget = {}) {
  using namespace relayout_script;
  uint32_t maxEdits = deferredEdits == DeferredEdits::chained ? kMaxChainedEdits : kMaxEdits;
  if (budget.mostEdits) maxEdits = std::min(maxEdits, budget.mostEdits);
  static Startup startup;
  (void)startup;
  pf::LogCapture quiet;
  Bytes in{data, size};

  // The document.
  const uint8_t options = in.next();
  const uint32_t paragraphs =
      budget.fewestParagraphs + in.next() % (budget.mostParagraphs - budget.fewestParagraphs + 1);
  Document d;
  d.footnotes = LWNoteStream::streamWithName(pf::String(u"Footnotes"), *d.set);
  if (options & 1)
    for (const pf::String* key : {&kNoteReferenceSymbolAttributesOverride, &kNoteSymbolAttributesOverride})
      d.footnotes->setAttribute(pf::make<LWNoteSymbolAttributes>(nullptr, nullptr, nullptr), *key);
  if (options & 2)
    d.footnotes->setAttribute(pf::Ref<pf::Object>(LWNotePosition::endOfText()), kNotePositionOverride);
  LWNoteIndexingType* const indexings[] = {nullptr, LWNoteIndexingType::restartAtEveryPage(),
                                           LWNoteIndexingType::restartAtEverySection(), nullptr};
  if (LWNoteIndexingType* indexing = indexings[(options >> 2) & 3])
    d.footnotes->setAttribute(pf::Ref<pf::Object>(indexing), kIndexingTypeOverride);
  bool breakBefore = false, sectionBefore = false;
  // Targets: an autotitle early and one late, references to each (before and after them) in every fifth paragraph.
  const bool withTargets = options & kWithTargets;
  pf::Ref<LWListStyle> list = LWListStyle::styleWithListStyleName("Numbers", d.body.get());
  if (options & kWithLists) d.set->addStyle(list.get());
  for (uint32_t i = 0; i < paragraphs; i++) {
    if ((options & kWithTable) && i == paragraphs / 3) d.addTable(3);
    if (withTargets && (i == 1 || i == paragraphs - 2)) d.addParagraph(u"");
    if (withTargets && i == 1) d.addAutotitle(u"Early heading", "early");
    if (withTargets && i == paragraphs - 2) d.addAutotitle(u"Late heading", "late");
    // A spent input goes on with every fourth paragraph holding a note.
    const uint8_t shape = in.empty() ? uint8_t((i % 3) | (i % 4 == 0 ? 4 : 0)) : in.next();
    const int language = (shape & 3) == 3 ? 0 : shape & 3;
    std::u16string english = u"Curlew paragraph walks along the shore past the dunes";
    for (int w = 0; w < (shape >> 5); w++) english += u" and the reeds";
    const uint32_t separator = d.text->length();
    if ((options & kWithLists) && (shape & 3) == 3)
      d.addListItem(english + u".", list.get(), 1);
    else
      d.addMixedParagraph(language, english + u".");
    // A page or section break in place of the separator before the paragraph.
    if (breakBefore || sectionBefore)
      d.text->replaceCharacters(pf::Range{separator, 1},
                                *pf::make<pf::AttributedString>(pf::String(breakBefore ? u"\f" : u"\uF502"),
                                                                d.text->attributesAtIndex(separator)));
    if (shape & 4) d.addFootnote(u"Footnote godwit.");
    if (withTargets && i % 5 == 2) d.addReference(i % 2 ? "early" : "late");
    breakBefore = ((shape >> 3) & 3) == 2;
    sectionBefore = ((shape >> 3) & 3) == 3;
  }
  pf::Ref<LWTextModel> model = d.model();
  pf::MutableAttributedString& text = *model->text();
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, kPaper);

  // The edits.
  for (uint32_t e = 0; e < maxEdits && !in.empty(); e++) {
    const uint8_t op = in.next();
    const uint32_t place = uint32_t(in.next()) << 8;
    const uint32_t last = text.length() - 1;  // the text's end character stays
    const uint32_t at = (place | in.next()) % (last + 1);
    const uint32_t param = (op >> 3) & 7;
    auto [start, end] = paragraphAround(text, at);
    int32_t delta = 0;
    const char* what = "";
    const uint32_t deletedCount = std::min<uint32_t>(1 + param * param * 3, last - at);
    // The typing edits in place of three of the operations that type a character, where asked for.
    if ((options & kTypingEdits) && ((op & 7) >= 6 || (op & 7) == 1)) {
      const Typed t = typingEdit(d, text, param, at, in.next());
      if (!t.what) continue;
      std::tie(start, end, delta, what) = std::tie(t.start, t.end, t.delta, t.what);
    } else if ((options & (kWithTable | kWithTargets)) &&
               (insideObject(text, at) || isObjectCharacter(text, at) ||
                ((op & 7) == 2 && wholeObjects(text, pf::Range{at, deletedCount}).length != deletedCount))) {
      continue;  // the other edits keep clear of tables and references
    } else switch (op & 7) {
      case 2: {  // a range deleted, paragraph ends included
        const uint32_t count = deletedCount;
        if (count == 0) continue;
        end = paragraphAround(text, at + count).second;
        text.deleteCharacters(pf::Range{at, count});
        delta = -int32_t(count);
        what = "a deleted range";
        break;
      }
      case 3: {  // a note reference added
        auto content = pf::make<pf::MutableAttributedString>();
        content->appendAttributedString(
            *pf::make<pf::AttributedString>(pf::String(u"Added note.\u0003"), d.attributes()));
        pf::Ref<pf::MutableDictionary> withNote = typingAttributes(text, at)->mutableCopy();
        withNote->setObject(pf::make<LWNote>(*content, d.footnotes), kInlineNoteKey);
        text.insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\uF600"), withNote), at);
        delta = 1;
        what = "an added note";
        break;
      }
      case 4: {  // the next note reference deleted
        uint32_t note = at;
        while (note < last && text.characterAtIndex(note) != u'\uF600') note++;
        if (note >= last) continue;
        end = paragraphAround(text, note).second;
        text.deleteCharacters(pf::Range{note, 1});
        delta = -1;
        what = "a deleted note";
        break;
      }
      case 5:  // a page break typed
        text.insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\f"), typingAttributes(text, at)), at);
        delta = 1;
        what = "a typed page break";
        break;
      default: {  // a character typed
        static const char16_t typed[] = u"q \u05D0\u0645.,\u200Fx";
        const char16_t c[2] = {typed[param], 0};
        text.insertAttributedString(*pf::make<pf::AttributedString>(pf::String(c), typingAttributes(text, at)), at);
        delta = 1;
        what = "a typed character";
        break;
      }
    }
    // The relayout: whole, or deferred past a bound and gone on with in steps (or left deferred for the next edit).
    const uint32_t mode = op >> 6;
    // RELAYOUT_TRACE set: each edit and its change are shown, to tell a minimised input's steps apart.
    if (std::getenv("RELAYOUT_TRACE"))
      std::fprintf(stderr, "edit %u: %s [%u, %u) %+d, deferral mode %u, step %u\n", e, what, start, end, delta, mode,
                   param % 3);
    const bool chained = deferredEdits == DeferredEdits::chained && mode == 3;
    static constexpr uint32_t kChainedBounds[] = {1, 2, 3, 8};
    const uint32_t bound = mode == 0 ? 0 : chained ? kChainedBounds[param & 3] : mode == 3 ? 1 : mode;
    layout = LWRelayOutTextModel(*layout, LWTextModelDemage{int32_t(start), int32_t(end), delta, 0}, 0, bound);
    if (deferredEdits != DeferredEdits::laidOutFirst && !layout->complete && mode == 3 && e + 1 < maxEdits &&
        !in.empty()) {
      // An idle pass of one page before the next edit, or none.
      if (chained && (param & 4)) layout = LWContinueTextModelLayout(*layout, 1);
      continue;
    }
    const uint32_t step = param % 3;  // pages a step (0: to the end)
    for (int steps = 0; !layout->complete; steps++) {
      if (steps > 1000) return mismatch(what, "a layout that never completes\n", "");
      layout = LWContinueTextModelLayout(*layout, step);
    }
    const pf::Ref<LWTextModelLayout> freshLayout = LWLayOutTextModel(model, kPaper);
    // References whose targets still moved after the second pass (widths of page numbers that move the targets
    // again) are left as they stand, in a fresh layout as in a relayout: the two need not agree, from here on.
    if (freshLayout->xrefMap->hasChangedItems() || layout->xrefMap->hasChangedItems()) return {};
    const std::string relaid = pagesDump(*layout);
    const std::string fresh = pagesDump(*freshLayout);
    if (relaid != fresh) return mismatch(what, relaid, fresh);
    // The same lines show the same text: list numbers, references, note symbols and note texts included.
    const std::string relaidText = shownTextDump(*layout), freshText = shownTextDump(*freshLayout);
    if (relaidText != freshText) return mismatch(what, relaidText, freshText);
  }
  return {};
}

}  // namespace preview_test
