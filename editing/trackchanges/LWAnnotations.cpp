/*
 * Turns the tracked-change records stored in a text's attributes into two kinds of list:
 * annotations with author, time and description, and plain marks of where changes lie.
 * walkSegments splits the root text at tables, hyperlinks and citations and hands each piece, with
 * a base location, to one of two flat collectors, which add the offset inside the piece to that
 * base. Annotations keep their location inside a cell or inline text. Marks are mapped back to the
 * root text afterwards, and touching ones of equal strength are joined.
 */
#include "editing/trackchanges/LWAnnotations.h"

#include "editing/trackchanges/LWChangeDescriptions.h"
#include "model/citations/LWExternalCitation.h"
#include "model/objects/LWHyperlink.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/trackchanges/LWAttributesChange.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "platform/foundation/Localization.h"

LWChangeAnnotation::LWChangeAnnotation(int32_t type, pf::Ref<LWDocumentTextRange> range, pf::Ref<LWChangeAuthor> author,
                                       double timeStamp, const pf::String& changeDescription, bool hidden)
    : type_(type),
      range_(std::move(range)),
      author_(std::move(author)),
      timeStamp_(timeStamp),
      description_(changeDescription),
      hidden_(hidden) {}

pf::String LWChangeAnnotation::description() const {
  return pf::String::format("<annotation %d %@>", type_, description_);
}

namespace {

// Whether a frame holds exactly count "%@" directives and no other.
bool frameFits(const pf::String& frame, size_t count) {
  // A doubled %% is literal text and is not counted. A lone % at the end, or a form such as %d or
  // %1$@, makes the frame unfit. "Replaced: %@ | %@" fits a count of 2 only.
  const std::u16string_view f = frame.view();
  size_t found = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] != u'%') continue;
    if (i + 1 >= f.size()) return false;
    if (f[i + 1] == u'%') {
      ++i;
      continue;
    }
    if (f[i + 1] != u'@') return false;
    ++found;
    ++i;
  }
  return found == count;
}

// Handles one or two arguments; any other count gives a default-constructed string.
pf::String fill(const pf::String& frame, const std::vector<pf::String>& a) {
  if (a.size() == 1) return pf::String::format(frame, a[0]);
  if (a.size() == 2) return pf::String::format(frame, a[0], a[1]);
  return pf::String();
}

}  // namespace

// The translation is used only if its directives match the arguments, because a frame with more
// directives than arguments would ask for values that were not passed. A two-argument frame
// translated with a single %@ therefore falls back to the built-in text. The built-in frame is not
// checked, so callers must match it to their arguments.
pf::String LWFillLocalizedFrame(const char* frame, const std::vector<pf::String>& arguments) {
  const pf::String builtIn(frame);
  const pf::String translated = pf::localizedString(builtIn, pf::String(), builtIn);
  if (frameFits(translated, arguments.size())) {
    pf::String s = fill(translated, arguments);
    if (!s.isNull()) return s;
  }
  return fill(builtIn, arguments);
}

namespace {

struct ChangeKey {
  const pf::String* key;
  int32_t type;
  const char* frame;
};

// The order here is the order of annotations that start at the same character: insertion first,
// page attributes last.
const ChangeKey kChangeKeys[] = {
    {&kCharacterInsertionKey, kLWRevisionInsertion, "Insert: %@"},
    {&kCharacterDeletionKey, kLWRevisionDeletion, "Delete: %@"},
    {&kCharacterAttributesChangeKey, kLWRevisionCharacterAttributes, "Character: %@"},
    {&kParagraphAttributesChangeKey, kLWRevisionParagraphAttributes, "Paragraph: %@"},
    {&kListAttributesChangeKey, kLWRevisionListAttributes, "List: %@"},
    {&kSectionAttributesChangeKey, kLWRevisionSectionAttributes, "Section: %@"},
    {&kPageAttributesChangeKey, kLWRevisionPageAttributes, "Page: %@"},
};

// Reaches from p to the end of the key's run in the whole text; it is not cut to the range being
// collected.
pf::Range runOf(const pf::AttributedString& text, const pf::String& key, uint32_t p) {
  pf::Range r;
  text.attributeAtIndexLongestEffectiveRange(key, p, &r, pf::Range{p, text.length() - p});
  return pf::Range{p, r.max() - p};
}

// A hidden record that carries its own contents is described by them in full, any other record by
// the characters of its run.
pf::String rendered(const pf::AttributedString& text, const LWCharacterInsertionDeletion& record, pf::Range run) {
  if (record.isHidden() && record.contents())
    return substringOfChangeDescriptionWithRange(*record.contents(), pf::Range{0, record.contents()->length()});
  return substringOfChangeDescriptionWithRange(text, run);
}

// Gives null for a null record and for other types. flatCollectAnnotationsInRange relies on both:
// it calls this before testing the record, and a non-null answer leaves only the two record types.
LWChangeAuthor* authorOf(pf::Object* record) {
  if (auto* r = dynamic_cast<LWCharacterInsertionDeletion*>(record)) return r->author();
  if (auto* c = dynamic_cast<LWAttributesChange*>(record)) return c->author().get();
  return nullptr;
}

}  // namespace

// Adds an annotation where a change starts inside range. The look back at p - 1 also reaches
// before range, so a change running on from an earlier segment of the same text is not reported
// again, and one that began before the range is not reported at all. base must be the location of
// offset 0 of this text.
void flatCollectAnnotationsInRange(const pf::AttributedString& text, pf::Range range, LWTextLocation base,
                                   LWDocumentPart* part, pf::Ref<pf::MutableArray>& array) {
  uint32_t p = range.location;
  const uint32_t end = range.max() < text.length() ? range.max() : text.length();
  while (p < end) {
    pf::Range run;
    auto attributes = text.attributesAtIndex(p, &run);
    for (const ChangeKey& ck : kChangeKeys) {
      pf::Object* record = attributes->objectForKey(*ck.key);
      LWChangeAuthor* who = authorOf(record);
      if (!record || !who || !who->markupVisible()) continue;
      pf::Ref<pf::Object> before = p > 0 ? text.attributeAtIndex(*ck.key, p - 1) : nullptr;
      // An attribute run can end in the middle of a change, for instance where another attribute
      // begins. An equal record just before p means the change started earlier.
      if (before && before->isEqual(record)) continue;
      pf::Range changeRun = runOf(text, *ck.key, p);
      int32_t type = ck.type;
      uint32_t length = changeRun.length;
      pf::String description;
      bool hidden = false;
      double time = 0;
      if (auto* r = dynamic_cast<LWCharacterInsertionDeletion*>(record)) {
        time = r->timeStamp();
        hidden = r->isHidden();
        // The inserted half of a replacement is reported with the deletion before it. With a
        // deletion on characters 4 to 6 and its insertion on 7 to 9, the pass at 4 adds one
        // annotation and the pass at 7 stops here.
        if (ck.type == kLWRevisionInsertion && r->isReplace() && p > 0) {
          auto* d = pf::cast<LWCharacterInsertionDeletion>(text.borrowedAttributeAtIndex(kCharacterDeletionKey, p - 1));
          if (d && d->isReplace() && d->author() && d->author()->isEqual(who)) continue;
        }
        LWCharacterInsertionDeletion* insertion = nullptr;
        // The bound keeps the lookup just after the deletion inside the text.
        if (ck.type == kLWRevisionDeletion && r->isReplace() && changeRun.max() < text.length()) {
          insertion =
              pf::cast<LWCharacterInsertionDeletion>(text.borrowedAttributeAtIndex(kCharacterInsertionKey, changeRun.max()));
          // Only an insertion that is itself part of a replacement by the same author pairs up;
          // otherwise the deletion stands alone.
          if (insertion && !(insertion->isReplace() && insertion->author() && insertion->author()->isEqual(who)))
            insertion = nullptr;
        }
        if (insertion) {
          pf::Range insertRun = runOf(text, kCharacterInsertionKey, changeRun.max());
          type = kLWRevisionReplacement;
          // A replacement is hidden only when both halves are. Its length spans both: in the
          // example above, 10 - 4 = 6.
          hidden = r->isHidden() && insertion->isHidden();
          length = insertRun.max() - p;
          description = LWFillLocalizedFrame("Replaced: %@ | %@",
                                             {rendered(text, *r, changeRun), rendered(text, *insertion, insertRun)});
        } else {
          // A hidden insertion or deletion on its own is placed as an empty range at p.
          if (hidden) length = 0;
          description = LWFillLocalizedFrame(ck.frame, {rendered(text, *r, changeRun)});
        }
      } else {
        // The cast holds because authorOf found an author and the record is not an insertion or
        // deletion.
        auto* change = static_cast<LWAttributesChange*>(record);
        time = change->timeStamp();
        description = LWFillLocalizedFrame(ck.frame, {descriptionForAttributesChange(text, *change, p)});
      }
      auto where = pf::make<LWDocumentTextRange>(
          pf::Ref<LWDocumentPart>(part), LWTextLocationRangeMake(LWTextLocationMakeByChangingFineOffset(base, p), length));
      if (!array) array = pf::make<pf::MutableArray>();
      array->addObject(pf::make<LWChangeAnnotation>(type, where, pf::Ref<LWChangeAuthor>(who), time, description, hidden));
    }
    p = run.max();
  }
}

namespace {

// Walks range of a root text in segments split at tables, citations and hyperlinks: f(text, range, base) for each
// stretch of the root text, for each table character (then the whole of each of its cells) and for the first
// character of a citation or hyperlink (then the text it shows).
template <class F>
void walkSegments(const pf::AttributedString& text, pf::Range range, F&& f) {
  const uint32_t end = range.max() < text.length() ? range.max() : text.length();
  // start is the first root character not yet handed to f. In 10 characters with a table at 4, f
  // gets 0 to 3, then 4, then each cell, then 5 to 9. Root pieces use a base of offset 0 because
  // their ranges already hold root offsets.
  uint32_t start = range.location, p = range.location;
  const pf::String s = text.string();
  while (p < end) {
    const char16_t c = s[p];
    if (c != kLWTableCharacter && c != kLWHyperlinkCharacter && c != kLWCitationCharacter) {
      ++p;
      continue;
    }
    auto attributes = text.attributesAtIndex(p);
    if (auto* table = attributes->objectForKeyOfClass<LWTable>(kInlineTableKey)) {
      if (p > start) f(text, pf::Range{start, p - start}, LWTextLocationMakePlain(0));
      f(text, pf::Range{p, 1}, LWTextLocationMakePlain(0));
      for (uint32_t i = 0; i < table->cells().size(); ++i) {
        const pf::AttributedString& cell = *table->cells()[i]->contents();
        f(cell, pf::Range{0, cell.length()}, LWTextLocationMakeTable(p, i, 0));
      }
      start = ++p;
      continue;
    }
    const pf::AttributedString* inner = nullptr;
    int32_t kind = 0;
    pf::Range run{p, 1};
    if (auto* link = attributes->objectForKeyOfClass<LWHyperlink>(kHyperlinkKey)) {
      inner = link->displayText();
      kind = kLWInlineLocationHyperlink;
      run = getHyperlinkRangeAtOffset(text, p);
    } else if (auto* citation = attributes->objectForKeyOfClass<LWExternalCitation>(kInlineExternalCitationKey)) {
      inner = citation->renderedString();
      kind = kLWInlineLocationCitation;
      run = getCitationRangeAtOffset(text, p);
    }
    // With no inner text, or when p is not the object's first character, there is no split and the
    // character stays in the current stretch.
    if (!inner || run.length == 0 || run.location != p) {
      ++p;
      continue;
    }
    if (p > start) f(text, pf::Range{start, p - start}, LWTextLocationMakePlain(0));
    f(text, pf::Range{p, 1}, LWTextLocationMakePlain(0));
    f(*inner, pf::Range{0, inner->length()}, LWTextLocationMakeByMakingInline(LWTextLocationMakePlain(p), kind, 0));
    // The object's other root characters are skipped, as f has had the first one and the shown
    // text. This may pass end, and then the test after the loop finds nothing left.
    p = run.max();
    start = p;
  }
  if (end > start) f(text, pf::Range{start, end - start}, LWTextLocationMakePlain(0));
}

}  // namespace

// Returns null, not an empty array, when there is no annotation, since the array is created with
// the first one.
pf::Ref<pf::MutableArray> collectAnnotationLocationsInRange(const pf::AttributedString& text, pf::Range range,
                                                            LWDocumentPart* part) {
  pf::Ref<pf::MutableArray> array;
  walkSegments(text, range, [&](const pf::AttributedString& t, pf::Range r, LWTextLocation base) {
    flatCollectAnnotationsInRange(t, r, base, part, array);
  });
  return array;
}

// Insertions and deletions give strong marks, attribute changes weak ones, whoever the author is.
// Marks are cut to range, and a change already running at its start is marked from there, unlike
// an annotation.
void flatCollectRevisionMarkRangesInRange(const pf::AttributedString& text, pf::Range range, LWTextLocation base,
                                          std::vector<LWRevisionMark>& marks) {
  static const pf::String* const weak[] = {&kCharacterAttributesChangeKey, &kParagraphAttributesChangeKey,
                                           &kListAttributesChangeKey, &kSectionAttributesChangeKey,
                                           &kPageAttributesChangeKey};
  uint32_t p = range.location;
  const uint32_t end = range.max() < text.length() ? range.max() : text.length();
  while (p < end) {
    pf::Range run;
    auto attributes = text.attributesAtIndex(p, &run);
    uint32_t stop = run.max() < end ? run.max() : end;
    bool strong = false, any = false;
    // Deletion is tried first, and the first key present decides the length. The mark follows that
    // key's run across changes in other attributes, so it may end later than the attribute run.
    for (const pf::String* key : {&kCharacterDeletionKey, &kCharacterInsertionKey}) {
      if (!attributes->objectForKey(*key)) continue;
      pf::Range r;
      text.attributeAtIndexLongestEffectiveRange(*key, p, &r, pf::Range{p, end - p});
      stop = r.max();
      strong = any = true;
      break;
    }
    // Attribute changes count only where there is no insertion or deletion, and their mark ends
    // with the attribute run.
    if (!any)
      for (const pf::String* key : weak)
        if (attributes->objectForKey(*key)) any = true;
    if (any)
      marks.push_back(LWRevisionMark{LWTextLocationRangeMake(LWTextLocationMakeByChangingFineOffset(base, p), stop - p),
                                     strong});
    p = stop > p ? stop : p + 1;
  }
}

std::vector<LWRevisionMark> collectRevisionMarkRangesInRange(const pf::AttributedString& text, pf::Range range) {
  // Marks are first gathered with their exact locations, then rewritten as root ranges and
  // compared with the last mark kept.
  std::vector<LWRevisionMark> gathered;
  walkSegments(text, range, [&](const pf::AttributedString& t, pf::Range r, LWTextLocation base) {
    flatCollectRevisionMarkRangesInRange(t, r, base, gathered);
  });
  std::vector<LWRevisionMark> out;
  for (LWRevisionMark m : gathered) {
    if (!LWTextLocationIsPlainLocation(m.range.location) || m.range.location.inTable) {
      // A change inside a table cell or an inline text marks the whole object in the root text.
      const uint32_t root = m.range.location.rootOffset;
      // A table takes one character in the root text. An inline object takes its whole range, or
      // one character if that range comes back empty.
      pf::Range object = m.range.location.inTable ? pf::Range{root, 1} : rangeOfVariableLengthInlineAtOffset(text, root);
      if (object.length == 0) object = pf::Range{root, 1};
      m = LWRevisionMark{LWTextLocationRangeMakeFromNSRange(object), m.strong};
    }
    if (out.empty()) {
      out.push_back(m);
      continue;
    }
    LWRevisionMark& previous = out.back();
    pf::Range a = LWTextLocationRangeGetRange(previous.range), b = LWTextLocationRangeGetRange(m.range);
    // Changes in two cells of a table at 4 both map to {4, 1}. A repeat of the last range folds
    // into it, and a strong mark replaces a weak one but not the reverse.
    if (a.location == b.location && a.length == b.length) {
      if (m.strong) previous = m;
      continue;
    }
    // Touching marks of the same strength become one: {0, 3} and {3, 4} give {0, 7}.
    if (previous.strong == m.strong && b.location == a.max()) {
      previous.range = LWTextLocationRangeMakeFromNSRange(pf::Range{a.location, b.max() - a.location});
      continue;
    }
    out.push_back(m);
  }
  return out;
}
