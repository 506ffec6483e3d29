#pragma once
// Relayout after edits, checked against a fresh layout (the relayout fuzzer and its test rows). The bytes choose
// a small document (up to a few dozen English, Hebrew and Arabic paragraphs on a small page, so that it has many
// pages; footnote references, page and section breaks, the notes numbered or not, at the foot of the column or at
// the end of the text, through the document, per page or per section) and a short sequence of edits (a typed
// character, a deleted range, a note reference added or deleted, a page break typed). Each edit is followed by a
// relayout of the previous plan, with or without a deferral bound, gone on with to the end of the text in steps;
// the new plan must show exactly the pages of a fresh layout of the same text. A deferred layout may take the next
// edit before it is gone on with.
//
// Bytes: [options] [paragraph count] [one byte a paragraph] then three bytes an edit (operation, place high, low).

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "model/styles/LWNoteSymbolAttributes.h"
#include "model/values/LWNoteIndexingType.h"
#include "model/values/LWNotePosition.h"
#include "platform/foundation/Log.h"
#include "PagesDump.h"
#include "PreviewTestSupport.h"

namespace preview_test {
namespace relayout_script {

constexpr uint32_t kMaxParagraphs = 40;
constexpr uint32_t kMaxEdits = 6;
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

// What differs, with both plans shown.
inline std::string mismatch(const char* what, const std::string& relaid, const std::string& fresh) {
  return std::string("relayout differs from a fresh layout after ") + what + "\n--- relayout\n" + relaid +
         "--- fresh\n" + fresh;
}

}  // namespace relayout_script

// Runs the script the bytes make; answers what first differed from a fresh layout (empty: nothing).
// editsOverDeferredLayouts: a deferred relayout may take the next edit before it is gone on with.
inline std::string relayoutScriptMismatch(const uint8_t* data, size_t size, bool editsOverDeferredLayouts = true) {
  using namespace relayout_script;
  static Startup startup;
  (void)startup;
  pf::LogCapture quiet;
  Bytes in{data, size};

  // The document.
  const uint8_t options = in.next();
  const uint32_t paragraphs = 8 + in.next() % (kMaxParagraphs - 7);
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
  for (uint32_t i = 0; i < paragraphs; i++) {
    // A spent input goes on with every fourth paragraph holding a note.
    const uint8_t shape = in.empty() ? uint8_t((i % 3) | (i % 4 == 0 ? 4 : 0)) : in.next();
    const int language = (shape & 3) == 3 ? 0 : shape & 3;
    std::u16string english = u"Curlew paragraph walks along the shore past the dunes";
    for (int w = 0; w < (shape >> 5); w++) english += u" and the reeds";
    const uint32_t separator = d.text->length();
    d.addMixedParagraph(language, english + u".");
    // A page or section break in place of the separator before the paragraph.
    if (breakBefore || sectionBefore)
      d.text->replaceCharacters(pf::Range{separator, 1},
                                *pf::make<pf::AttributedString>(pf::String(breakBefore ? u"\f" : u"\uF502"),
                                                                d.text->attributesAtIndex(separator)));
    if (shape & 4) d.addFootnote(u"Footnote godwit.");
    breakBefore = ((shape >> 3) & 3) == 2;
    sectionBefore = ((shape >> 3) & 3) == 3;
  }
  pf::Ref<LWTextModel> model = d.model();
  pf::MutableAttributedString& text = *model->text();
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, kPaper);

  // The edits.
  for (uint32_t e = 0; e < kMaxEdits && !in.empty(); e++) {
    const uint8_t op = in.next();
    const uint32_t place = uint32_t(in.next()) << 8;
    const uint32_t last = text.length() - 1;  // the text's end character stays
    const uint32_t at = (place | in.next()) % (last + 1);
    const uint32_t param = (op >> 3) & 7;
    auto [start, end] = paragraphAround(text, at);
    int32_t delta = 0;
    const char* what = "";
    switch (op & 7) {
      case 2: {  // a range deleted, paragraph ends included
        const uint32_t count = std::min<uint32_t>(1 + param * param * 3, last - at);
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
    const uint32_t bound = mode == 0 ? 0 : mode == 3 ? 1 : mode;
    layout = LWRelayOutTextModel(*layout, LWTextModelDemage{int32_t(start), int32_t(end), delta, 0}, 0, bound);
    if (editsOverDeferredLayouts && !layout->complete && mode == 3 && e + 1 < kMaxEdits && !in.empty()) continue;
    const uint32_t step = param % 3;  // pages a step (0: to the end)
    for (int steps = 0; !layout->complete; steps++) {
      if (steps > 1000) return mismatch(what, "a layout that never completes\n", "");
      layout = LWContinueTextModelLayout(*layout, step);
    }
    const std::string relaid = pagesDump(*layout);
    const std::string fresh = pagesDump(*LWLayOutTextModel(model, kPaper));
    if (relaid != fresh) return mismatch(what, relaid, fresh);
  }
  return {};
}

}  // namespace preview_test
