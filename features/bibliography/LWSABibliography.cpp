/*
 * Finds citations in document text, converts between typed citation text and citation objects, and
 * prepares short forms for display and context. A typed citation is found by its delimiters,
 * cleaned of brackets and option marks, and replaced by the model string of a new citation object.
 * Walks that change text go forward, stepping past each replacement, and call themselves for notes
 * and table cells. Those are edited as copies and put back only if something changed.
 */
#include "features/bibliography/LWSABibliography.h"

#include <algorithm>

#include "editing/LWDocumentPartsWalk.h"
#include "editing/LWEditAttributedStringAdditions.h"
#include "editing/LWMutableAttributedStringAdditions.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "interchange/plaintext/LWPlainTextExporter.h"
#include "model/notes/LWNote.h"
#include "model/tables/LWTable.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWTextLocationQueries.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"

namespace {

// Each of these characters stands for an object held in an attribute at the same offset. Code that
// finds the character still checks the attribute, because the character alone proves nothing.
constexpr char16_t kCitationCharacter = 0xF6FE;
constexpr char16_t kNoteCharacter = 0xF600;
constexpr char16_t kTableCharacter = 0xF400;

bool isBlank(char16_t c) { return LWUDBIsWhitespace(c); }

void eraseAll(std::u16string& s, char16_t c) { s.erase(std::remove(s.begin(), s.end(), c), s.end()); }

void replaceAll(std::u16string& s, std::u16string_view from, std::u16string_view to) {
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // can't loop forever.
  for (size_t at = s.find(from); at != std::u16string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}


// Runs the walk over a copy of each cell of the table at offset; the table is copied once, at the first change.
template <class Walk>
bool walkTableCells(pf::MutableAttributedString& text, uint32_t offset, const Walk& walk) {
  auto* table = dynamic_cast<LWTable*>(text.borrowedAttributeAtIndex(kInlineTableKey, offset));
  if (!table) return false;
  pf::Ref<LWTable> copy;
  // Cells are matched by index between the table and its copy, so the copy must keep their order.
  // Contents are read from the original, and only cells the walk changed are written.
  for (size_t i = 0; i < table->cells().size(); ++i) {
    const pf::AttributedString* contents = table->cells()[i]->contents();
    if (!contents) continue;
    pf::Ref<pf::MutableAttributedString> cell = contents->mutableCopy();
    if (!walk(*cell)) continue;
    if (!copy) copy = table->tableCopy();
    copy->cells()[i]->setContents(*cell);
  }
  if (!copy) return false;
  // Putting the copy on the table character leaves the text length alone, so the caller's offset
  // stays valid.
  text.addAttribute(kInlineTableKey, copy, pf::Range{offset, 1});
  return true;
}

// Runs the walk over a copy of the note's text at offset; a change puts a new note on the note character.
template <class Walk>
bool walkNote(pf::MutableAttributedString& text, uint32_t offset, const Walk& walk) {
  auto* note = dynamic_cast<LWNote*>(text.borrowedAttributeAtIndex(kInlineNoteKey, offset));
  if (!note || !note->text()) return false;
  pf::Ref<pf::MutableAttributedString> copy = note->text()->mutableCopy();
  if (!walk(*copy)) return false;
  // The new note keeps the stream of the old one; only its text differs.
  text.addAttribute(kInlineNoteKey, pf::make<LWNote>(*copy, pf::Ref<LWNoteStream>(note->stream())),
                    pf::Range{offset, 1});
  return true;
}

}  // namespace

// Returns the offset of the next citation, note or table character at or after the start, or
// pf::NotFound, also when the start is at or past the end. Notes and tables are stops only when
// asked for.
uint32_t LWNextCitationStop(const pf::AttributedString& text, uint32_t from, bool notes, bool tables) {
  // Read in pieces: the text is never flattened, so a walk that edits as it goes stays linear.
  char16_t buffer[4096];
  const uint32_t length = text.length();
  for (uint32_t start = from; start < length; start += 4096) {
    const uint32_t count = std::min<uint32_t>(4096, length - start);
    text.getCharacters(buffer, pf::Range{start, count});
    for (uint32_t i = 0; i < count; ++i) {
      char16_t c = buffer[i];
      if (c == kCitationCharacter || (notes && c == kNoteCharacter) || (tables && c == kTableCharacter)) return start + i;
    }
  }
  return pf::NotFound;
}

// Cuts at the first "@": "Smith, 2001 #12@45" becomes "Smith, 2001 #12". Text without one comes
// back whole.
pf::String stripCitationExtras(const pf::String& text) {
  pf::Range at = text.rangeOfString(pf::String("@"));
  return at.isNotFound() ? text : text.substringToIndex(at.location);
}

// "Smith, 2001@5; ; Jones, 1999" gives "Smith, 2001" and "Jones, 1999". Blank parts are dropped,
// so the result can be shorter than the number of parts and its indexes need not match theirs.
std::vector<pf::String> breakToIndividualCitationsAndStripExras(const pf::String& text) {
  std::vector<pf::String> out;
  for (const pf::String& part : text.componentsSeparatedBy(pf::String(";"))) {
    pf::String citation = stripCitationExtras(part).byTrimmingWhitespace();
    if (!citation.isEmpty()) out.push_back(citation);
  }
  return out;
}

void filterForTempCitation(std::u16string& s) {
  // Square brackets go only as an outer pair, and are tested before the braces are removed:
  // "[{Smith}]" becomes "Smith", but "{[Smith]}" becomes "[Smith]". The size test also keeps front
  // and back off an empty string.
  if (s.size() >= 2 && s.front() == u'[' && s.back() == u']') {
    s.pop_back();
    s.erase(0, 1);
  }
  eraseAll(s, u'{');
  eraseAll(s, u'}');
  eraseAll(s, u'~');
}

// The three flags are always written, so the pointers must not be null. Leading blanks are removed
// first, because a mark counts only at the very front.
void filterForTempCitationAndExtractOptions(std::u16string& s, bool* selfRemove, bool* dontEnclose,
                                            bool* suppressSuperscript) {
  filterForTempCitation(s);
  size_t blanks = 0;
  while (blanks < s.size() && isBlank(s[blanks])) ++blanks;
  s.erase(0, blanks);
  *selfRemove = *dontEnclose = *suppressSuperscript = false;
  const std::pair<char16_t, bool*> marks[] = {{u'!', selfRemove}, {u'*', dontEnclose}, {u'_', suppressSuperscript}};
  // The marks are tried once each in this order, repeats included. "!*_Smith" sets all three flags
  // and leaves "Smith"; "_!Smith" sets only the last one and leaves "!Smith".
  for (const auto& [mark, flag] : marks) {
    while (!s.empty() && s.front() == mark) {
      s.erase(0, 1);
      *flag = true;
    }
  }
}

pf::String stringByFilteringForTempCitation(const pf::String& text) {
  std::u16string s = text.u16();
  filterForTempCitation(s);
  return pf::String(std::move(s));
}

pf::Ref<LWExternalCitation> stringToCitation(const pf::String& text, const pf::Dictionary* characterAttributes,
                                             pf::String* prefixText, pf::String* suffixText) {
  if (prefixText) *prefixText = pf::String();
  if (suffixText) *suffixText = pf::String();
  std::vector<pf::String> parts = text.componentsSeparatedBy(pf::String::withCharacter(0x0003));
  pf::String body = text;
  // Character 3 separates prefix, citation and suffix, and exactly three parts are needed. With
  // any other number the whole text is the citation, and prefix and suffix stay empty.
  if (parts.size() == 3) {
    if (prefixText) *prefixText = parts[0];
    if (suffixText) *suffixText = parts[2];
    body = parts[1];
  }
  std::u16string s = body.u16();
  bool selfRemove = false, dontEnclose = false, suppressSuperscript = false;
  filterForTempCitationAndExtractOptions(s, &selfRemove, &dontEnclose, &suppressSuperscript);
  // Text made only of braces, blanks or marks leaves nothing to cite. The null result tells the
  // caller to leave such text alone.
  if (s.empty()) return nullptr;
  pf::Ref<pf::Dictionary> attributes(const_cast<pf::Dictionary*>(characterAttributes));
  return pf::make<LWExternalCitation>(pf::make<pf::AttributedString>(pf::String(std::move(s)), attributes),
                                      pf::make<pf::AttributedString>(pf::String("")), pf::String(""), false, selfRemove,
                                      dontEnclose, suppressSuperscript, 0);
}

// Shortens a citation for display: "Smith and Jones, 2001 #12" becomes "Smith & Jones, '01", and
// "Smith et al., 1998" becomes "Smith+, '98".
pf::String stringByStrippingCitationForDisplay(const pf::String& text) {
  std::u16string s = text.u16();
  if (size_t hash = s.find(u'#'); hash != std::u16string::npos) {
    // The record number runs to the next space, or to the end of the text if none follows.
    size_t end = s.find(u' ', hash);
    s.erase(hash, (end == std::u16string::npos ? s.size() : end) - hash);
  }
  replaceAll(s, u" and ", u" & ");
  replaceAll(s, u" et al.", u"+");
  for (std::u16string_view century : {std::u16string_view(u"19"), std::u16string_view(u"20")}) {
    size_t at = s.find(century);
    if (at == std::u16string::npos) continue;
    auto digit = [&](size_t i) { return i < s.size() && s[i] >= u'0' && s[i] <= u'9'; };
    // Only the first "19" and the first "20" are looked at, and two digits but not a third must
    // follow. "2001" loses one digit and the next turns into an apostrophe, while "20015" stays.
    if (digit(at + 2) && digit(at + 3) && !digit(at + 4)) {
      s.erase(at, 1);
      s[at] = u'\'';
    }
  }
  size_t lead = 0;
  while (lead < s.size() && s[lead] == u' ') ++lead;
  s.erase(0, lead);
  while (!s.empty() && std::u16string_view(u" ,-:;").find(s.back()) != std::u16string_view::npos) s.pop_back();
  return pf::String(std::move(s));
}

// Gives the text before a citation as plain text, for context. It takes the part of the paragraph
// before the offset, or the paragraph before that if this part is empty, and keeps the last 150
// characters.
pf::String extractPreTextAtOffset(const pf::AttributedString& text, uint32_t offset, LWExportVariableProvider* variables,
                                  LWAutotitleSetup* autotitleSetup, LWNoteStreamContainer* noteStreamContainer,
                                  LWXRefMap* referenceResolver) {
  std::u16string_view units = text.string().view();
  // An offset past the end is treated as the end, so the scan backwards starts inside the text.
  offset = std::min<uint32_t>(offset, static_cast<uint32_t>(units.size()));
  auto isBreak = [](char16_t c) { return c == u'\r' || c == u'\n' || c == 0x2029 || c == 0x0003 || c == 0xF501 || c == 0xF502; };
  uint32_t start = offset;
  while (start > 0 && !isBreak(units[start - 1])) --start;
  pf::Range range{start, offset - start};
  // In "Intro", a break and "Body", offset 6 gives an empty range; the end is then 5, and the scan
  // back to 0 yields "Intro".
  if (range.length == 0 && start > 0) {
    // At the start of a later paragraph: the whole previous paragraph without its break.
    uint32_t end = start - 1;
    uint32_t previous = end;
    while (previous > 0 && !isBreak(units[previous - 1])) --previous;
    range = pf::Range{previous, end - previous};
  }
  // Reached at the start of the text, and also when the previous paragraph is empty, since only
  // one paragraph is tried.
  if (range.length == 0) return pf::localizedString(pf::String("<citation at the beginning of text>"));
  pf::Ref<pf::AttributedString> piece = text.attributedSubstring(range);
  pf::String plain = LWPlainTextExporter::convertTavrenStringToPlainString(piece.get(), variables, autotitleSetup, -1,
                                                                          referenceResolver, noteStreamContainer);
  // The limit applies after the export, because the plain text can differ in length from the model
  // text.
  return plain.length() > 150 ? plain.substringFromIndex(plain.length() - 150) : plain;
}

// The walk over the document parts does the searching. It is given one function that finds the
// next candidate and one that measures the citation there. Without a match the result is a
// not-found location with length 0.
LWTextLocationRange findNextCitationStartingAt(const pf::AttributedString& root, LWTextLocation start,
                                               const LWDocumentPart& part, pf::Ref<LWDocumentPart>* foundPart) {
  auto search = [](const pf::AttributedString& text, LWTextLocation from) {
    return searchForNextCitationStartingAt(text, from, false);
  };
  // The citation run at a location of a text, or length 0 when the character carries none.
  auto citationRun = [](const pf::AttributedString& text, LWTextLocation at) -> uint32_t {
    pf::Ref<pf::AttributedString> enclosing = attributedStringEnclosingTextLocation(text, at);
    uint32_t offset = LWTextLocationGetFineOffset(at);
    if (!enclosing || offset >= enclosing->length() ||
        !dynamic_cast<LWExternalCitation*>(enclosing->borrowedAttributeAtIndex(kInlineExternalCitationKey, offset)))
      return 0;
    // Length 0 means no citation here, so one that was found reports at least 1, even if its range
    // comes back empty.
    return std::max<uint32_t>(1, getCitationRangeAtOffset(*enclosing, offset).length);
  };
  LWTextLocation at = LWTextLocationMakeNotFound();
  uint32_t length = 0;
  if (LWFindNextInDocumentParts(root, start, part, foundPart, search, citationRun, at, length))
    return LWTextLocationRangeMake(at, length);
  return LWTextLocationRangeMake(LWTextLocationMakeNotFound(), 0);
}

// Reverts citations shown in final form to their temporary form and tells whether anything
// changed. Citations already in temporary form are passed over.
bool switchCitationsToTempDisplay(pf::MutableAttributedString& text, bool digInNotes, bool digInTables) {
  bool changed = false;
  uint32_t at = 0;
  while ((at = LWNextCitationStop(text, at, digInNotes, digInTables)) != pf::NotFound) {
    const char16_t c = text.characterAtIndex(at);
    if (c == kNoteCharacter) {
      // The walk stands to the left of the "or" so that it still runs after an earlier change. The
      // flags limit the depth: a note's text does not enter further notes, and a cell does not
      // enter further tables.
      changed = walkNote(text, at, [&](pf::MutableAttributedString& t) {
        return switchCitationsToTempDisplay(t, false, true);
      }) || changed;
      ++at;
    } else if (c == kTableCharacter) {
      changed = walkTableCells(text, at, [&](pf::MutableAttributedString& t) {
        return switchCitationsToTempDisplay(t, digInNotes, false);
      }) || changed;
      ++at;
    } else {
      pf::Range run = getCitationRangeAtOffset(text, at);
      // A citation character without a range counts as one character, so the loop always moves on.
      if (run.length == 0) run = pf::Range{at, 1};
      auto* citation = dynamic_cast<LWExternalCitation*>(text.borrowedAttributeAtIndex(kInlineExternalCitationKey, at));
      if (citation && citation->renderAsFinal()) {
        pf::Ref<pf::AttributedString> replacement =
            citation->citationByRevertingToTemp()->modelString(text.attributesAtIndex(run.location).get());
        text.replaceCharacters(run, *replacement);
        // The replacement may differ in length from the run, so the next position is taken from
        // the new text and the reverted citation is not visited again.
        at = run.location + replacement->length();
        changed = true;
      } else {
        at = run.location + run.length;
      }
    }
  }
  return changed;
}

// Replaces delimited text such as "{Smith, 2001}" with citation objects. Empty delimiters are
// refused at once, as they could not mark out a citation.
bool convertTextToCitations(pf::MutableAttributedString& text, const pf::String& opening, const pf::String& closing,
                            bool digInNotes, bool digInTables) {
  if (text.length() == 0 || opening.isEmpty() || closing.isEmpty()) return false;
  bool changed = false;
  uint32_t position = 0;
  auto find = [&](const pf::String& needle, uint32_t from) -> uint32_t {
    if (from >= text.length()) return pf::NotFound;
    pf::Range r = text.string().rangeOfString(needle, pf::LiteralSearch, pf::Range{from, text.length() - from});
    return r.isNotFound() ? pf::NotFound : r.location;
  };
  auto findCharacter = [&](char16_t c, uint32_t from) -> uint32_t {
    std::u16string_view units = text.string().view();
    size_t at = from < units.size() ? units.find(c, from) : std::u16string_view::npos;
    return at == std::u16string_view::npos ? pf::NotFound : static_cast<uint32_t>(at);
  };
  while (position < text.length()) {
    const uint32_t open = find(opening, position);
    const uint32_t note = digInNotes ? findCharacter(kNoteCharacter, position) : pf::NotFound;
    const uint32_t table = digInTables ? findCharacter(kTableCharacter, position) : pf::NotFound;
    // The nearest of the three candidates is handled first, which keeps the walk moving forward.
    // This relies on pf::NotFound being larger than a real offset.
    const uint32_t first = std::min({open, note, table});
    if (first == pf::NotFound) break;
    if (first == open) {
      const uint32_t close = find(closing, open + opening.length());
      if (close == pf::NotFound) {
        // An opening without a closing is skipped rather than ending the walk, since notes and
        // tables may still follow.
        position = open + opening.length();
        continue;
      }
      // The range includes both delimiters, so they are replaced too. They are also in the text
      // handed on, where the filter removes braces and an outer square pair.
      pf::Range delimited{open, close + closing.length() - open};
      pf::Ref<pf::Dictionary> attributes = dictionaryByExtractingCharacterAttributes(*text.attributesAtIndex(open));
      pf::Ref<LWExternalCitation> citation =
          stringToCitation(text.string().substring(delimited), attributes.get(), nullptr, nullptr);
      if (!citation) {
        position = delimited.location + delimited.length;
        continue;
      }
      pf::Ref<pf::AttributedString> run = citation->modelString(text.attributesAtIndex(open).get());
      text.replaceCharacters(delimited, *run);
      // Continuing behind the new run keeps the search from matching delimiters inside it. The
      // positions of notes and tables are looked up again on each pass, because the replacement
      // shifts them.
      position = open + run->length();
      changed = true;
    } else if (first == note) {
      changed = walkNote(text, note, [&](pf::MutableAttributedString& t) {
        return convertTextToCitations(t, opening, closing, false, true);
      }) || changed;
      position = note + 1;
    } else {
      changed = walkTableCells(text, table, [&](pf::MutableAttributedString& t) {
        return convertTextToCitations(t, opening, closing, digInNotes, false);
      }) || changed;
      position = table + 1;
    }
  }
  // Done once for the whole text at the end, and only after a change. Notes and cells have had the
  // same step in their own calls.
  if (changed) fixRangingAttributesInRange(text, pf::Range{0, text.length()}, true);
  return changed;
}
