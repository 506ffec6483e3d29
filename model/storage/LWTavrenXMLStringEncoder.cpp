/*
 * Writes an attributed text as nested XML elements in one walk from left to right. encodeString
 * first prepares the text, on a copy if it must change attributes, and hands the expanded result
 * to a Writer. The Writer descends from page range to section to paragraph; each method takes the
 * offset where it starts and returns the offset where the next one begins. The character that ends
 * a paragraph decides how far control climbs back, through the two flags that paragraph sets by
 * reference. The walk is the same with and without the structure flags, which only decide whether
 * the enclosing elements are written.
 */
#include "model/storage/LWTavrenXMLStringEncoder.h"

#include <array>
#include <memory>

#include "model/storage/LWTavrenXMLInlineElements.h"
#include "model/storage/LWTavrenXMLOverrideCollection.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/trackchanges/LWHiddenChanges.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWEnum.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// What the scan in paragraph does with a unit. Each unit has exactly one class, so where two rules
// cover the same unit, the order in which the table is filled decides.
enum CharacterClass : uint8_t { Ordinary = 0, ParagraphEnd = 1, Special = 2, Sentinel = 3, Surrogate = 4, Unstorable = 5 };

// The class of every UTF-16 unit, derived from the rows once.
const std::array<uint8_t, 0x10000>& characterClasses() {
  static const std::unique_ptr<std::array<uint8_t, 0x10000>> table = [] {
    auto t = std::make_unique<std::array<uint8_t, 0x10000>>();
    t->fill(Ordinary);
    // Control characters and the two non-characters XML cannot carry, even as character references.
    for (uint32_t c = 0; c < 0x20; ++c)
      if (c != 0x09 && c != 0x0A && c != 0x0D) (*t)[c] = Unstorable;
    (*t)[0xFFFE] = (*t)[0xFFFF] = Unstorable;
    for (uint32_t c = 0xD800; c <= 0xDFFF; ++c) (*t)[c] = Surrogate;
    // This has to follow the control character loop: U+0003 and U+000C were marked Unstorable
    // there and become paragraph ends here.
    for (char16_t c : {0x0003, 0x000C, 0x000D, 0xF501, 0xF502, 0xF503}) (*t)[c] = ParagraphEnd;
    for (const LWTavrenXMLPlainInline& r : plainInlineRows()) (*t)[r.character] = Special;
    for (char16_t c = 0xF300; c <= 0xF302; ++c) (*t)[c] = Sentinel;
    for (char16_t c = 0xF7EC; c <= 0xF7FF; ++c) (*t)[c] = Special;
    // Filled last, so a character with an inline element row is Special whatever class it got
    // above.
    for (const LWTavrenXMLInlineRow& r : inlineElementRows()) (*t)[r.character] = Special;
    return t;
  }();
  return *table;
}

// The most UTF-16 units handed to the encoder in one call.
constexpr uint32_t kWindow = 256;

// Keeps references to the text and the encoder, so both must outlive it. Offsets are UTF-16 units
// of the text it was given.
class Writer {
 public:
  Writer(const pf::AttributedString& text, LWXMLEncoder& coder, int flags)
      : text_(text), string_(text.string()), units_(string_.data()), end_(text.length()), coder_(coder),
        pages_((flags & LWTavrenXMLStringEncoder::DoPagesAndSections) != 0),
        paragraphs_((flags & LWTavrenXMLStringEncoder::DoParagraphsAndLists) != 0),
        sentinels_((flags & LWTavrenXMLStringEncoder::WriteSelectionSentinels) != 0),
        classes_(characterClasses()) {}

  // An empty text writes nothing at all, not even an empty page range.
  void encode() {
    uint32_t o = 0;
    while (o < end_) o = pageRange(o);
  }

 private:
  // Callers have already started an element when this throws for a structure style, so the encoder
  // is then left with a partly written element.
  static pf::Object* required(const pf::Dictionary& a, const pf::String& key) {
    pf::Object* o = a.objectForKey(key);
    if (!o) throw pf::Exception("LWTavrenXMLStringEncoder", pf::String::format("text without \"%@\"", key));
    return o;
  }
  void reference(const char* attribute, const pf::Object* object, const pf::String& type) {
    coder_.addAttributeStringValue(attribute, coder_.getPooledObjectReference(object, type));
  }
  void optionalReference(const char* attribute, const pf::Dictionary& a, const pf::String& key, const char* type) {
    if (pf::Object* o = a.objectForKey(key)) reference(attribute, o, type);
  }
  // A value that is missing or is not an LWEnum writes no attribute.
  void word(const char* attribute, const pf::Dictionary& a, const pf::String& key) {
    if (auto* e = dynamic_cast<LWEnum*>(a.objectForKey(key))) coder_.addAttributeStringValue(attribute, e->lwxmlValue());
  }
  // The collection picks its entries out of the whole attribute dictionary; with nothing
  // overridden, no "over" attribute appears.
  template <class Collection>
  void overrides(const pf::Dictionary& a) {
    auto c = pf::make<Collection>(&a);
    if (!c->isEmpty()) reference("over", c.get(), Collection::pooledObjectTag());
  }

  void pageAttributes(const pf::Dictionary& a) {
    reference("style", required(a, kPageStyleKey), LWPageStyle::pooledObjectTag());
    word("page-range-start-on", a, kPageRangeStartOnKey);
    // The origin counts only while the restart value is not zero. A restart without an origin
    // writes start-at 1; an origin of 5 with restart value 0 writes nothing.
    if (auto* on = dynamic_cast<LWEnum*>(a.objectForKey(kPageNumberingRestartOnKey)); on && on->value() != 0) {
      auto* origin = dynamic_cast<pf::Number*>(a.objectForKey(kPageNumberingRestartOriginKey));
      coder_.addAttributeIntValue("start-at", origin ? origin->intValue() : 1);
    }
    overrides<LWTavrenXMLPageOverrideCollection>(a);
    optionalReference("attributes-change", a, "pageAttributesChange", "page-attributes-change");
  }
  void sectionAttributes(const pf::Dictionary& a) {
    reference("style", required(a, kSectionStyleKey), LWSectionStyle::pooledObjectTag());
    word("column-order", a, kColumnOrderKey);
    word("section-start-on", a, kSectionStartOnKey);
    pf::String tag = a.stringForKey(kSectionTagKey);
    if (!tag.isNull()) coder_.addAttributeStringValue("section-tag", tag);
    overrides<LWTavrenXMLSectionOverrideCollection>(a);
    optionalReference("attributes-change", a, "sectionAttributesChange", "section-attributes-change");
  }
  void listAttributes(const pf::Dictionary& a) {
    reference("style", required(a, kListStyleKey), LWListStyle::pooledObjectTag());
    overrides<LWTavrenXMLListOverrideCollection>(a);
    // Only levels with a start value of their own are written: a value of 4 for level 3 gives
    // level-3-start 4.
    for (int32_t n = 1; n <= 9; ++n) {
      if (auto* start = dynamic_cast<pf::Number*>(a.objectForKey(LWListStartAtKey(n)))) {
        const std::string name = "level-" + std::to_string(n) + "-start";
        coder_.addAttributeIntValue(name, start->intValue());
      }
    }
    optionalReference("attributes-change", a, "listAttributesChange", "list-attributes-change");
  }
  // The level is null for a paragraph outside a list, which then gets no "list-level".
  void paragraphAttributes(const pf::Dictionary& a, pf::Object* level) {
    reference("style", required(a, kParagraphStyleKey), LWParagraphStyle::pooledObjectTag());
    word("dir", a, kParagraphDirectionKey);
    overrides<LWTavrenXMLParagraphOverrideCollection>(a);
    if (auto* e = dynamic_cast<LWEnum*>(level)) coder_.addAttributeStringValue("list-level", e->lwxmlValue());
    optionalReference("attributes-change", a, "paragraphAttributesChange", "paragraph-attributes-change");
  }

  // Equal list attributes: the same list style, equal overrides, start values and change record.
  static bool sameList(const pf::Dictionary& a, const pf::Dictionary& b) {
    // Styles are compared by identity, the other values by equality. The override collections come
    // last because two of them have to be built for the comparison.
    if (a.objectForKey(kListStyleKey) != b.objectForKey(kListStyleKey)) return false;
    if (!pf::objectsEqual(a.objectForKey("listAttributesChange"), b.objectForKey("listAttributesChange"))) return false;
    for (const pf::String& key : allListStartAtKeys())
      if (!pf::objectsEqual(a.objectForKey(key), b.objectForKey(key))) return false;
    return pf::make<LWTavrenXMLListOverrideCollection>(&a)->isEqual(
        pf::make<LWTavrenXMLListOverrideCollection>(&b).get());
  }

  // The attributes of the first character stand for the whole page range. Without the page flag
  // nothing ever sets endedPage, so a single call runs to the end of the text.
  uint32_t pageRange(uint32_t o) {
    if (pages_) {
      pf::Ref<pf::Dictionary> a = text_.attributesAtIndex(o);
      coder_.startChild("page-range");
      pageAttributes(*a);
      if (pf::Object* floating = a->objectForKey(kFloatingElementsKey)) coder_.encodeObject(floating, "floating-elements");
    }
    bool endedPage = false;
    while (!endedPage && o < end_) o = section(o, endedPage);
    if (pages_) coder_.endChild();
    return o;
  }

  // The section ends when a paragraph reports it or the text runs out. A page range end sets both
  // flags, which stops this loop and the one in pageRange.
  uint32_t section(uint32_t o, bool& endedPage) {
    if (pages_) {
      coder_.startChild("section");
      sectionAttributes(*text_.attributesAtIndex(o));
    }
    bool endedSection = false;
    // The attributes of the paragraph that opened the current list element, null while none is
    // open. It is tracked without the paragraph flag too, but then writes nothing.
    pf::Ref<pf::Dictionary> openList;
    while (!endedSection && o < end_) {
      pf::Ref<pf::Dictionary> a = text_.attributesAtIndex(o);
      pf::Object* level = a->objectForKey(kListLevelKey);
      // A list level without a list style does not make a list paragraph; its level is not passed
      // on either.
      const bool isList = level && a->objectForKey(kListStyleKey);
      // The old list must be closed before a new one starts. Two equal list paragraphs, a plain
      // one and a third equal one give two list elements, with the plain paragraph between them.
      if (openList && (!isList || !sameList(*openList, *a))) {
        if (paragraphs_) coder_.endChild();
        openList = nullptr;
      }
      if (isList && !openList) {
        if (paragraphs_) {
          coder_.startChild("list");
          listAttributes(*a);
        }
        openList = a;
      }
      o = paragraph(o, *a, isList ? level : nullptr, endedPage, endedSection);
    }
    // A list still open is closed inside its section, so no list element reaches across a section
    // end.
    if (paragraphs_ && openList) coder_.endChild();
    if (pages_) coder_.endChild();
    return o;
  }

  // The written character attributes of one span element. The plain pointers are borrowed and are
  // compared after the dictionary they came from has been released, so the text must keep these
  // values alive during the walk; only the override collection is owned here.
  struct Span {
    pf::Object* style = nullptr;
    pf::Object* variation = nullptr;
    pf::Object* language = nullptr;
    pf::Object* marker = nullptr;
    pf::Object* change = nullptr;
    pf::Object* insertion = nullptr;
    pf::Object* deletion = nullptr;
    pf::Ref<LWTavrenXMLCharacterOverrideCollection> over;
  };

  void startSpan(const Span& s) {
    coder_.startChild("c");
    reference("style", s.style, LWCharacterStyle::pooledObjectTag());
    // Variation 0 is written like a missing one, matching sameVariation in paragraph, which treats
    // the two as equal.
    if (auto* v = dynamic_cast<LWEnum*>(s.variation); v && v->value() != 0)
      coder_.addAttributeStringValue("var", v->lwxmlValue());
    if (s.language) reference("lang", s.language, LWTextLanguage::pooledObjectTag());
    if (auto* m = dynamic_cast<LWEnum*>(s.marker)) coder_.addAttributeStringValue("marker", m->lwxmlValue());
    if (s.change) reference("attributes-change", s.change, "character-attributes-change");
    if (s.insertion) reference("insertion", s.insertion, "insertion-deletion");
    if (s.deletion) reference("deletion", s.deletion, "insertion-deletion");
    if (!s.over->isEmpty()) reference("over", s.over.get(), LWTavrenXMLCharacterOverrideCollection::pooledObjectTag());
  }

  // Character data from the text, in windows that never end between the halves of a surrogate pair (a lone high
  // surrogate still ends a window, so every window holds at least one unit).
  void push(uint32_t from, uint32_t to) {
    while (from < to) {
      uint32_t e = to - from > kWindow ? from + kWindow : to;
      // With 300 units to write and a pair at offsets 255 and 256, the first window shrinks to 255
      // units and the second takes the remaining 45, beginning with the whole pair.
      if (e < to && e - from > 1 && units_[e - 1] >= 0xD800 && units_[e - 1] <= 0xDBFF && units_[e] >= 0xDC00 &&
          units_[e] <= 0xDFFF)
        --e;
      coder_.pushUnishortBuffer(units_ + from, e - from);
      from = e;
    }
  }

  // Writes the element for one Special or enabled Sentinel unit and returns the offset after what
  // it covered, which can be more than one unit.
  uint32_t special(uint32_t i) {
    const char16_t c = units_[i];
    if (const char* tag = plainInlineTagForCharacter(c)) {
      coder_.standAloneTag(tag);
      return i + 1;
    }
    if (c >= 0xF7EC && c <= 0xF7FF) {
      // The index counts down from the top of the range: U+F7FF gives 1 and U+F7EC gives 20.
      coder_.standAloneTagAttributeIntValue("document-variable", "index", 0xF800 - c);
      return i + 1;
    }
    if (const LWTavrenXMLInlineRow* row = inlineElementRowForCharacter(c)) {
      pf::Ref<pf::Object> object = text_.attributeAtIndex(*row->key, i);
      // A character without its object has nothing to describe as an element, so it goes out as
      // ordinary character data.
      if (!object) {
        push(i, i + 1);
        return i + 1;
      }
      if (row->encode) return row->encode(coder_, text_, i, end_, object.get(), *row);
      coder_.encodeObject(object.get(), row->xmlName);
      // An element that covers a run of characters is written once, and the walk goes on where the
      // run of the same object ends.
      return row->extent == LWTavrenXMLInlineExtent::OneCharacter
                 ? i + 1
                 : inlineElementSameObjectRunEnd(text_, i, end_, object.get(), *row);
    }
    pf::log("LWTavrenXMLStringEncoder: handleSpecialInline - why is this so special?");
    return i + 1;
  }

  // Writes from the offset up to and including the next paragraph end, or to the end of the text,
  // and returns the offset after it. The passed attributes are those of the first character and
  // describe the whole paragraph.
  uint32_t paragraph(uint32_t o, const pf::Dictionary& a, pf::Object* level, bool& endedPage, bool& endedSection) {
    if (paragraphs_) {
      coder_.startChild("p");
      paragraphAttributes(a, level);
    }
    bool open = false;
    Span span;
    while (o < end_) {
      pf::Range r;
      // The range begins at the current offset and may reach past the paragraph end; the scan
      // below returns at the terminator before using the rest.
      pf::Ref<pf::Dictionary> attributes = text_.attributesAtIndexLongestEffectiveRange(o, &r, pf::Range{o, end_ - o});
      const pf::Dictionary& d = *attributes;
      Span s;
      s.style = required(d, kCharacterStyleKey);
      s.variation = d.objectForKey(kCharacterStyleVariationKey);
      s.language = d.objectForKey(kTextLanguageKey);
      s.marker = d.objectForKey(kMarkerKey);
      s.change = d.objectForKey("characterAttributesChange");
      s.insertion = d.objectForKey("characterInsertion");
      s.deletion = d.objectForKey("characterDeletion");
      s.over = pf::make<LWTavrenXMLCharacterOverrideCollection>(&d);
      auto sameVariation = [](pf::Object* x, pf::Object* y) {
        auto* ex = dynamic_cast<LWEnum*>(x);
        auto* ey = dynamic_cast<LWEnum*>(y);
        return (ex ? ex->value() : 0) == (ey ? ey->value() : 0);
      };
      // Only written attributes can split a span: runs that differ in anything else share one
      // element. Style, language and marker are compared by identity, the change records and
      // overrides by equality.
      if (!(open && s.style == span.style && sameVariation(s.variation, span.variation) &&
            s.language == span.language && s.marker == span.marker && pf::objectsEqual(s.change, span.change) &&
            pf::objectsEqual(s.insertion, span.insertion) && pf::objectsEqual(s.deletion, span.deletion) &&
            s.over->isEqual(span.over.get()))) {
        if (open) coder_.endChild();
        startSpan(s);
        open = true;
        span = std::move(s);
      }
      const uint32_t rangeEnd = r.location + r.length;
      // Start of the units that are scanned but not yet written. They must be pushed before any
      // tag or replacement, or the output would lose its order.
      uint32_t pending = o;
      uint32_t i = o;
      bool refetch = false;
      while (i < rangeEnd) {
        const uint8_t k = classes_[units_[i]];
        // With sentinels disabled these units stay in the pending character data; with them
        // enabled they go on to special.
        if (k == Ordinary || (k == Sentinel && !sentinels_)) {
          ++i;
          continue;
        }
        if (k == Unstorable) {
          // Left out, as the plain-text export leaves them out.
          push(pending, i);
          pending = ++i;
          continue;
        }
        if (k == Surrogate) {
          // A pair is ordinary text; a lone half cannot be stored and becomes U+FFFD.
          if (units_[i] <= 0xDBFF && i + 1 < rangeEnd && units_[i + 1] >= 0xDC00 && units_[i + 1] <= 0xDFFF) {
            i += 2;
            continue;
          }
          push(pending, i);
          static const char16_t replacement = 0xFFFD;
          coder_.pushUnishortBuffer(&replacement, 1);
          pending = ++i;
          continue;
        }
        push(pending, i);
        // Only page and column breaks write a tag, inside the span before it closes. For "ab" and
        // U+000C that is the two letters, the page-break tag, then the end of the span and of the
        // paragraph. Other terminators show only in the closing of the elements.
        if (k == ParagraphEnd) {
          const char16_t c = units_[i];
          if (c == 0x000C) coder_.standAloneTag("page-break");
          if (c == 0xF503) coder_.standAloneTag("column-break");
          if (pages_ && c == 0xF501) endedSection = endedPage = true;
          if (pages_ && c == 0xF502) endedSection = true;
          coder_.endChild();
          if (paragraphs_) coder_.endChild();
          return i + 1;
        }
        // The element may have ended beyond this attribute range, so the attributes are read again
        // at the new offset. The span stays open and goes on if they are equal there.
        o = special(i);
        refetch = true;
        break;
      }
      if (refetch) continue;
      push(pending, rangeEnd);
      o = rangeEnd;
    }
    // Reached when the text ends without a paragraph end; the open elements are closed here, and
    // the outer loops stop because the offset is the end of the text.
    if (open) coder_.endChild();
    if (paragraphs_) coder_.endChild();
    return o;
  }

  const pf::AttributedString& text_;
  // Must stay declared before units_, which is initialized from its data and points into it for
  // the life of the Writer.
  const pf::String string_;
  const char16_t* units_;
  const uint32_t end_;
  LWXMLEncoder& coder_;
  const bool pages_, paragraphs_, sentinels_;
  const std::array<uint8_t, 0x10000>& classes_;
};

}  // namespace

void LWTavrenXMLStringEncoder::encodeString(const pf::AttributedString& text, LWXMLEncoder& coder, int flags) {
  // The encoder can only add this flag; one passed by the caller stays set.
  if (coder.writesSelectionSentinels()) flags |= WriteSelectionSentinels;
  // Text the display mode hides is written out whole, under its records marked hidden; the reader packs it again.
  // A selection mark beside a hidden run took the run's record with the mark's attributes: the mark loses it, so
  // that expanding the run leaves the mark where it stands.
  pf::Ref<pf::MutableAttributedString> marksApart;
  if (flags & WriteSelectionSentinels) {
    const pf::String characters = text.string();
    const std::u16string_view units = characters.view();
    for (uint32_t i = 0; i < units.size(); ++i) {
      if (units[i] < 0xF300 || units[i] > 0xF302) continue;
      for (const pf::String* key : {&kCharacterInsertionKey, &kCharacterDeletionKey}) {
        auto* record = dynamic_cast<LWCharacterInsertionDeletion*>(text.borrowedAttributeAtIndex(*key, i));
        if (!record || !record->isHidden()) continue;
        // The copy is made at the first mark that needs it, so other texts are not copied. Records
        // are still looked up in the original, which the removals do not touch.
        if (!marksApart) marksApart = text.mutableCopy();
        // Just the mark's own unit loses the record; the hidden run beside it keeps its own. This
        // has to happen before the expansion below.
        marksApart->removeAttribute(*key, pf::Range{i, 1});
      }
    }
  }
  // Held here because the Writer keeps only a reference to the text.
  const pf::Ref<pf::AttributedString> expanded =
      stringByCrudlyExpandingAllInsertionsDeletion(marksApart ? *marksApart : text);
  Writer(*expanded, coder, flags).encode();
}
