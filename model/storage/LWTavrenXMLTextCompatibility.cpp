/*
 * Upgrades texts read from stored documents to the current text model. compatibilityProcessText
 * picks the steps by kind and version; the steps walk a text by runs or from one object character
 * to the next, replacing attributes or whole runs. Tables, notes, citations and similar objects
 * hold texts of their own, so the steps call themselves on those with narrower digging options,
 * which ends the recursion. The language lookup, the default language and the font name reader are
 * process-wide settings to be installed before texts are processed; without them the steps use
 * their fallbacks.
 */
#include "model/storage/LWTavrenXMLTextCompatibility.h"

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "foundation/xml/LWXMLColor.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/references/LWReference.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWCharacterStyleCache.h"
#include "model/tables/LWTable.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "model/styles/LWSectionStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWLanguage.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/FontDatabase.h"
#include "platform/graphics/FontFile.h"

namespace LWTavrenXMLTextCompatibility {

namespace {

// Process-wide language settings. With neither a lookup nor a default language, the language
// conversion sets no text language and merely removes the old attribute.
struct LanguageSetup {
  LanguageLookup lookup = nullptr;
  pf::Ref<LWTextLanguage> defaultLanguage;
};

LanguageSetup& languageSetup() {
  // A function-local static is built on first use, so an installer may run during static
  // initialization of another file.
  static LanguageSetup setup;
  return setup;
}

PlatformFontNameReader& platformFontNameReader() {
  static PlatformFontNameReader reader = nullptr;
  return reader;
}

// A platform font file answers for itself; another kind of object goes to the installed reader.
// The null string means no name was found, which the caller turns into the fallback font.
pf::String postscriptNameOfFont(const pf::Object* font) {
  if (!font) return pf::String();
  if (auto* file = dynamic_cast<const pf::FontFile*>(font)) return file->postscriptName();
  if (PlatformFontNameReader reader = platformFontNameReader()) return reader(font);
  return pf::String();
}

// Gives a text that can be edited in place. A text that is already mutable is returned as it is,
// so edits show to its other holders; otherwise the caller's reference is moved to the new copy,
// so that edits through the result are also seen through text.
pf::Ref<pf::MutableAttributedString> mutableText(pf::Ref<pf::AttributedString>& text) {
  if (auto m = pf::cast<pf::MutableAttributedString>(text)) return m;
  auto m = text->mutableCopy();
  text = m;
  return m;
}

}  // namespace

void setLanguageLookup(LanguageLookup lookup, LWTextLanguage* defaultLanguage) {
  languageSetup().lookup = lookup;
  languageSetup().defaultLanguage = pf::Ref<LWTextLanguage>(defaultLanguage);
}

void setPlatformFontNameReader(PlatformFontNameReader reader) { platformFontNameReader() = reader; }

pf::Ref<pf::AttributedString> attributedStringByConvertingOldStyleDateCharacter(const pf::Ref<pf::AttributedString>& text) {
  // The string has to stay in a local, since the view below points into it.
  const pf::String s = text->string();
  const std::u16string_view units = s.view();
  size_t hit = units.find(u'\u06FC');
  // Without the old character the same object is returned and no copy is made.
  if (hit == std::u16string_view::npos) return text;
  auto converted = text->mutableCopy();
  // The search runs over the original characters while the copy is changed. That works because one
  // UTF-16 unit replaces one unit, so offsets agree in both: after a hit at 4 the search goes on
  // from 5.
  for (; hit != std::u16string_view::npos; hit = units.find(u'\u06FC', hit + 1))
    converted->replaceCharacters(pf::Range{static_cast<uint32_t>(hit), 1}, pf::String(u"\uF6FC"));
  return converted;
}

void convertFromPre20(pf::MutableAttributedString& text) {
  if (text.length() == 0) return;
  auto style = LWSectionStyle::styleWithSectionStyleName(pf::localizedString("imported section style", pf::String(), ""));
  // One style object and one column order cover the whole text, so it becomes a single section.
  const pf::Range all{0, text.length()};
  text.addAttribute(kSectionStyleKey, style, all);
  text.addAttribute(kColumnOrderKey, pf::Ref<pf::Object>(LWColumnOrder::leftToRight()), all);
}

void convertFromTavren11Format(pf::MutableAttributedString& text) {
  static const pf::String fontKey("Font"), sizeKey("Size");
  const uint32_t length = text.length();
  if (length == 0) return;
  // Equal styles become one through the cache; the map finds the style of a family, face and size again without
  // comparing styles run after run.
  auto cache = pf::make<LWCharacterStyleCache>();
  // The map holds plain pointers and owns nothing. The cache is declared before it and lives to
  // the end of the function, beyond the last use of the map.
  std::unordered_map<std::u16string, LWCharacterStyle*> styles;
  const pf::Ref<LWXMLColor> black = LWXMLColor::blackColor();
  for (uint32_t o = 0; o < length;) {
    pf::Range r;
    const pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(o, &r);
    // The end is at least one character past o, so the loop advances, and at most length, so the
    // range written below stays inside the text.
    const uint32_t end = std::min(std::max(r.location + r.length, o + 1), length);
    pf::String family, face;
    const pf::String name = postscriptNameOfFont(attributes->objectForKey(fontKey));
    if (!name.isNull() && name.length()) {
      if (const pf::FontFaceInfo* info = pf::FontDatabase::shared().faceWithPostscriptName(name)) {
        family = info->family;
        face = info->faceName;
      }
    }
    // Family and face are used as a pair: if either is missing, both are replaced, so that a found
    // family is not combined with a face it may not have.
    if (family.isNull() || !family.length() || face.isNull() || !face.length()) {
      family = pf::String("Lucida Grande");
      face = pf::String("Regular");
    }
    float size = 12.0f;
    if (auto* number = dynamic_cast<pf::Number*>(attributes->objectForKey(sizeKey))) {
      const float stored = number->floatValue();
      // Zero, negative, infinite and NaN sizes are ignored and leave 12 in place.
      if (std::isfinite(stored) && stored > 0) size = stored;
    }
    // The key takes the exact bits of the size, so no rounding can merge two different sizes. For
    // 12 the bits are 0x41400000, which are appended as the units 0x4140 and 0x0000.
    uint32_t sizeBits = 0;
    std::memcpy(&sizeBits, &size, sizeof size);
    std::u16string key(family.view());
    // The zero unit keeps family and face apart; without it "AB" with "C" and "A" with "BC" would
    // give the same key. The string stores its length, so embedded zeros do not cut it short.
    key += u'\0';
    key += face.view();
    key += u'\0';
    key += static_cast<char16_t>(sizeBits >> 16);
    key += static_cast<char16_t>(sizeBits & 0xFFFF);
    // A new key inserts a null pointer, and the reference lets the assignment below fill that
    // entry without a second lookup.
    LWCharacterStyle*& style = styles[key];
    if (!style) {
      pf::Ref<LWCharacterStyle> made = LWCharacterStyle::styleWithMainFontFamily(family, face, size, black.get());
      style = cache->addOrMatchStyle(made.get(), true);
    }
    // setAttributes replaces the whole dictionary of the range, so the copy has to carry over the
    // run's other attributes.
    pf::Ref<pf::MutableDictionary> converted = attributes->mutableCopy();
    converted->removeObjectForKey(fontKey);
    converted->removeObjectForKey(sizeKey);
    converted->setObject(pf::Ref<pf::Object>(style), kCharacterStyleKey);
    text.setAttributes(converted, pf::Range{o, end - o});
    o = end;
  }
}

// Handles the runs of this text and does not enter nested texts. For each run the old language is
// sought on the run and then in its character style, translated through the lookup, and set as the
// text language.
void convertCharacterLanguageToTextLanguage(pf::MutableAttributedString& text, LWTextLanguage* defaultLanguage) {
  const uint32_t length = text.length();
  if (length == 0) return;
  for (uint32_t o = 0; o < length;) {
    pf::Range r;
    pf::Ref<pf::Dictionary> a = text.attributesAtIndex(o, &r);
    const uint32_t end = r.location + r.length;
    auto* old = dynamic_cast<LWLanguage*>(a->objectForKey(kCharacterLanguageKey_deprecated));
    // The style is asked only when the run has no language object. A run whose own language has
    // the value 0 does not reach the style and takes the default language.
    if (!old) {
      if (auto* style = dynamic_cast<LWCharacterStyle*>(a->objectForKey(kCharacterStyleKey))) {
        auto* variation = dynamic_cast<LWCharacterStyleVariation*>(a->objectForKey(kCharacterStyleVariationKey));
        // A run without a variation asks its style with the value 0.
        old = style->languageInVariation_deprecated(variation ? variation->value() : 0);
      }
    }
    LWTextLanguage* language = nullptr;
    if (old && old->value() != 0 && languageSetup().lookup) language = languageSetup().lookup(old->openTypeLanguage());
    if (!language) language = defaultLanguage;
    // When the lookup finds nothing and there is no default, the run keeps the text language it
    // may already have.
    if (language) text.addAttribute(kTextLanguageKey, pf::Ref<pf::Object>(language), pf::Range{o, end - o});
    o = end;
  }
  // Removed in one step after the loop, when the old value of each run has been read.
  text.removeAttribute(kCharacterLanguageKey_deprecated, pf::Range{0, length});
}

namespace {

// The next of the characters at or after from, or the text's length.
uint32_t findAny(std::u16string_view units, std::u16string_view characters, uint32_t from) {
  const size_t hit = units.find_first_of(characters, from);
  return hit == std::u16string_view::npos ? static_cast<uint32_t>(units.size()) : static_cast<uint32_t>(hit);
}

// Gives null when the attribute is missing or has another type. The result is a plain pointer
// without a reference, so a caller that replaces the attribute must read what it needs first or
// take a Ref.
template <class T>
T* objectAt(const pf::AttributedString& text, const pf::String& key, uint32_t offset) {
  return dynamic_cast<T*>(text.borrowedAttributeAtIndex(key, offset));
}

// Runs convert over a copy of every cell's text of the table at offset; the first changed cell puts a copy of the
// table in its place, so that other holders of the table read are not affected. Answers whether anything changed.
template <class Convert>
bool convertCellsOfTable(pf::MutableAttributedString& text, uint32_t offset, Convert convert) {
  // The Ref keeps the original table alive while the text's attribute is replaced by the copy.
  pf::Ref<LWTable> table(objectAt<LWTable>(text, kInlineTableKey, offset));
  if (!table) return false;
  bool copied = false;
  // The loop goes by index because table may be switched to the copy midway. If only the second of
  // three cells changes, the copy is made at i = 1, that cell is set in it, and the third cell is
  // read from the copy.
  for (size_t i = 0; i < table->cells().size(); ++i) {
    auto contents = table->cells()[i]->contents()->mutableCopy();
    if (!convert(*contents)) continue;
    if (!copied) {
      table = table->tableCopy();
      text.addAttribute(kInlineTableKey, table, pf::Range{offset, 1});
      copied = true;
    }
    table->cells()[i]->setContents(*contents);
  }
  return copied;
}

// The temporary texts of citations joined with "; ".
pf::String joinedTempCitations(const std::vector<LWExternalCitation*>& citations) {
  std::u16string joined;
  for (size_t i = 0; i < citations.size(); ++i) {
    // The separator depends on position alone, so a citation without a temporary text leaves an
    // empty entry: "A", none and "B" give "A; ; B".
    if (i) joined += u"; ";
    if (citations[i]->tempCitation()) joined += citations[i]->tempCitation()->string().view();
  }
  return pf::String(std::u16string_view(joined));
}

// The citations of the runs that follow each other from offset: one entry per run (a citation covering several
// characters is taken once), stopping at the first character that is not a citation with its object.
std::vector<LWExternalCitation*> consecutiveCitations(const pf::AttributedString& text, uint32_t offset, uint32_t* end) {
  std::vector<LWExternalCitation*> citations;
  const uint32_t length = text.length();
  while (offset < length && text.characterAtIndex(offset) == kLWCitationCharacter) {
    auto* citation = objectAt<LWExternalCitation>(text, kInlineExternalCitationKey, offset);
    if (!citation) break;
    citations.push_back(citation);
    const pf::Range run = getCitationRangeAtOffset(text, offset);
    // The next offset is the end of the citation's run, at least one character on. With one
    // citation on characters 5 to 7 and another on 8, the list gets two entries and end becomes 9.
    offset = std::max(run.location + run.length, offset + 1);
  }
  *end = offset;
  return citations;
}

}  // namespace

// Replaces each group of two or more adjacent citations by one new citation and leaves single ones
// alone. Notes and table cells are converted in copies, which are put back only when something
// changed.
bool groupConsecutiveCitations(pf::MutableAttributedString& text, bool digInNotes, bool digInTables) {
  std::u16string scan(1, kLWCitationCharacter);
  if (digInNotes) scan.push_back(kLWNoteCharacter);
  if (digInTables) scan.push_back(kLWTableCharacter);
  bool changed = false;
  for (uint32_t o = 0;;) {
    // The characters are fetched again on each pass, because replacing a group can change the
    // length of the text and shift later offsets.
    const pf::String units = text.string();
    o = findAny(units.view(), scan, o);
    if (o >= units.length()) break;
    const char16_t c = units.view()[o];
    if (c == kLWTableCharacter) {
      if (convertCellsOfTable(text, o, [&](pf::MutableAttributedString& cell) {
            // Tables inside a cell are not entered, while notes inside it are if the caller asked
            // for them.
            return groupConsecutiveCitations(cell, digInNotes, false);
          }))
        changed = true;
      ++o;
    } else if (c == kLWNoteCharacter) {
      if (auto* note = objectAt<LWNote>(text, kInlineNoteKey, o)) {
        auto contents = note->text()->mutableCopy();
        // Inside a note the digging into notes is turned off and that into tables turned on, so
        // the nesting runs at most from note to table cell and stops there.
        if (groupConsecutiveCitations(*contents, false, true)) {
          // The changed text goes into a new note on the same stream, and the note object read
          // stays as it was.
          text.addAttribute(kInlineNoteKey, pf::make<LWNote>(*contents, pf::Ref<LWNoteStream>(note->stream())),
                            pf::Range{o, 1});
          changed = true;
        }
      }
      ++o;
    } else {
      auto* first = objectAt<LWExternalCitation>(text, kInlineExternalCitationKey, o);
      if (!first) {
        ++o;
        continue;
      }
      uint32_t end = 0;
      // The citation at o was found above, so the list has at least one entry and end lies past o;
      // the loop advances even when nothing is grouped.
      std::vector<LWExternalCitation*> citations = consecutiveCitations(text, o, &end);
      if (citations.size() < 2) {
        o = end;
        continue;
      }
      // Fetched before the replacement, because the attributes of the group's first character
      // style both the joined text and the new run.
      const pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(o);
      auto temp = pf::make<pf::AttributedString>(joinedTempCitations(citations),
                                                 dictionaryByExtractingCharacterAttributes(*attributes));
      // The flags and the identification come from the first citation; those of the others are
      // dropped. The new citation starts with an empty final text and an empty record and is not
      // rendered as final.
      auto grouped = pf::make<LWExternalCitation>(temp, pf::make<pf::AttributedString>(), pf::String(""), false,
                                                  first->selfRemove(), first->dontEnclose(),
                                                  first->suppressSuperscript(), first->identification());
      pf::Ref<pf::AttributedString> run = grouped->modelString(attributes.get());
      text.replaceCharacters(pf::Range{o, end - o}, *run);
      // Continues behind the inserted run, so the new citation is not examined again.
      o += run->length();
      changed = true;
    }
  }
  return changed;
}

// Unlike groupConsecutiveCitations this also rebuilds a citation that stands alone, and it builds
// the result from the first citation instead of from scratch. It does not enter notes or table
// cells; compatibilityProcessText applies it to those texts under their own kinds.
void convertOldCitations(pf::MutableAttributedString& text) {
  for (uint32_t o = 0;;) {
    const pf::String units = text.string();
    const size_t hit = units.view().find(kLWCitationCharacter, o);
    if (hit == std::u16string_view::npos) break;
    o = static_cast<uint32_t>(hit);
    if (!objectAt<LWExternalCitation>(text, kInlineExternalCitationKey, o)) {
      ++o;
      continue;
    }
    uint32_t end = 0;
    std::vector<LWExternalCitation*> citations = consecutiveCitations(text, o, &end);
    // Held by a Ref, because the replacement below takes away the characters whose attribute
    // refers to it.
    pf::Ref<LWExternalCitation> first(citations.front());
    const pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(o);
    auto temp = pf::make<pf::AttributedString>(joinedTempCitations(citations),
                                               dictionaryByExtractingCharacterAttributes(*attributes));
    pf::Ref<LWExternalCitation> merged = first->citationBySettingNewTempCitation(temp, pf::String(""), false);
    pf::Ref<pf::AttributedString> run = merged->modelString(attributes.get());
    text.replaceCharacters(pf::Range{o, end - o}, *run);
    o += std::max<uint32_t>(run->length(), 1);
  }
}

pf::Ref<pf::MutableAttributedString> attributedStringByConvertingOldCitations(const pf::AttributedString& text) {
  auto converted = text.mutableCopy();
  convertOldCitations(*converted);
  return converted;
}

bool convertAutotitlesToStyled(pf::MutableAttributedString& text, const LWAutotitleSetup* setup, bool digInPages,
                               bool digInTables) {
  std::u16string scan(1, kLWAutotitleCharacter);
  if (digInTables) scan.push_back(kLWTableCharacter);
  bool changed = false;
  const pf::String units = text.string();  // the conversion keeps the length and the characters
  const uint32_t length = units.length();
  for (uint32_t o = findAny(units.view(), scan, 0); o < length; o = findAny(units.view(), scan, o)) {
    if (units.view()[o] == kLWTableCharacter) {
      if (convertCellsOfTable(text, o, [&](pf::MutableAttributedString& cell) {
            // Both digging options are off, so tables nested in cells are not entered.
            return convertAutotitlesToStyled(cell, setup, false, false);
          }))
        changed = true;
      ++o;
      continue;
    }
    auto* autotitle = objectAt<LWAutotitle>(text, kInlineAutotitleKey, o);
    if (!autotitle) {
      pf::log("convertAutotitlesToStyled:digInPageRanges:digInTables: Autotitle character without attribute");
      ++o;
      continue;
    }
    const pf::Range run = getAutotitleRangeAtOffset(text, o);
    const uint32_t end = std::max(run.location + run.length, o + 1);
    // A missing setup or flow leads to a null format, and the title is then converted with the
    // attributes of its surroundings alone.
    LWAutotitleFlow* flow = setup ? setup->autotitleFlowForSpec(autotitle->streamSpec()) : nullptr;
    const pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(o);
    // The new autotitle is set over the whole run, so a title covering several characters remains
    // one object and is converted once.
    text.addAttribute(kInlineAutotitleKey,
                      autotitle->autotitleByConvertingToStyledAutotitle(attributes.get(), flow ? flow->regularFormat() : nullptr),
                      pf::Range{o, end - o});
    changed = true;
    o = end;
  }
  if (digInPages && length) {
    const std::vector<pf::String> keys = allHooterTextOverrideKeys();
    // Header and footer overrides are read at the first character of each page range and written
    // back over the whole range.
    for (uint32_t start = 0; start < length;) {
      const uint32_t end = std::max(findPageRangeEnd(text, start), start + 1);
      const pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(start);
      for (const pf::String& key : keys) {
        auto* hooter = dynamic_cast<pf::AttributedString*>(attributes->objectForKey(key));
        if (!hooter) continue;
        auto converted = hooter->mutableCopy();
        // Such a text may contain tables but is not searched for page attributes again, which ends
        // the recursion.
        if (convertAutotitlesToStyled(*converted, setup, false, true)) {
          text.addAttribute(key, converted, pf::Range{start, std::min(end, length) - start});
          changed = true;
        }
      }
      start = end;
    }
  }
  return changed;
}

void convertCharacterLanguageToTextLanguage(pf::MutableAttributedString& text, const LanguageDigging& dig,
                                            LWTextLanguage* defaultLanguage) {
  const uint32_t length = text.length();
  if (dig.tables || dig.citations || dig.autotitles || dig.references || dig.notes) {
    std::u16string scan;
    if (dig.tables) scan.push_back(kLWTableCharacter);
    if (dig.notes) scan.push_back(kLWNoteCharacter);
    if (dig.autotitles) scan.push_back(kLWAutotitleCharacter);
    if (dig.citations) scan.push_back(kLWCitationCharacter);
    if (dig.references) scan.push_back(kLWReferenceCharacter);
    const pf::String units = text.string();  // the conversion keeps the length and the characters
    // For nested texts whose own runs are converted without looking further inside.
    const LanguageDigging none{};
    for (uint32_t o = findAny(units.view(), scan, 0); o < length; o = findAny(units.view(), scan, o)) {
      const char16_t c = units.view()[o];
      // One character is the least step. Objects that cover a longer run raise it to the end of
      // that run, so they are converted once.
      uint32_t next = o + 1;
      if (c == kLWTableCharacter) {
        if (auto* table = objectAt<LWTable>(text, kInlineTableKey, o)) {
          LanguageDigging inCells = dig;
          // Cells keep the caller's other choices but enter no further tables or page attributes.
          inCells.tables = false;
          inCells.pages = false;
          for (const auto& cell : table->cells())
            convertCharacterLanguageToTextLanguage(*cell->mutableContents(), inCells, defaultLanguage);
        }
      } else if (c == kLWNoteCharacter) {
        if (auto* note = objectAt<LWNote>(text, kInlineNoteKey, o))
          convertCharacterLanguageToTextLanguage(*note->text(), LanguageDigging{true, true, false, true, false, false},
                                                 defaultLanguage);
      } else if (c == kLWReferenceCharacter) {
        if (auto* reference = objectAt<LWReference>(text, kInlineReferenceKey, o)) {
          const pf::Range run = getReferenceRangeAtOffset(text, o);
          next = std::max(run.location + run.length, next);
          std::vector<pf::Ref<pf::AttributedString>> components;
          // A reference without a format has no component texts, so it stays as it is.
          if (reference->format()) {
            for (const auto& component : reference->format()->styledComponants()) {
              auto converted = component->mutableCopy();
              convertCharacterLanguageToTextLanguage(*converted, none, defaultLanguage);
              components.push_back(converted);
            }
            text.addAttribute(kInlineReferenceKey,
                              reference->referenceWithNewFormat(reference->format()->formatWithNewStyledComponants(components)),
                              pf::Range{o, next - o});
          }
        }
      } else if (c == kLWAutotitleCharacter) {
        if (auto* autotitle = objectAt<LWAutotitle>(text, kInlineAutotitleKey, o)) {
          const pf::Range run = getAutotitleRangeAtOffset(text, o);
          next = std::max(run.location + run.length, next);
          auto title = autotitle->attributedTitle()->mutableCopy();
          convertCharacterLanguageToTextLanguage(*title, none, defaultLanguage);
          // The run length is passed on unchanged, so the text keeps its length and the offsets of
          // the scan remain valid.
          text.addAttribute(kInlineAutotitleKey,
                            autotitle->autotitleByReplacingAttributedTitle(*title, autotitle->modelStringLength()),
                            pf::Range{o, next - o});
        }
      } else if (c == kLWCitationCharacter) {
        if (auto* citation = objectAt<LWExternalCitation>(text, kInlineExternalCitationKey, o)) {
          const pf::Range run = getCitationRangeAtOffset(text, o);
          next = std::max(run.location + run.length, next);
          // A missing text becomes an empty one, so the new citation gets two texts in either
          // case.
          auto convert = [&](const pf::AttributedString* t) {
            auto converted = t ? t->mutableCopy() : pf::make<pf::MutableAttributedString>();
            convertCharacterLanguageToTextLanguage(*converted, none, defaultLanguage);
            return converted;
          };
          // All other properties are carried over as they were; just the two texts differ.
          text.addAttribute(kInlineExternalCitationKey,
                            pf::make<LWExternalCitation>(convert(citation->tempCitation()),
                                                         convert(citation->finalCitation()), citation->xmlRecord(),
                                                         citation->renderAsFinal(), citation->selfRemove(),
                                                         citation->dontEnclose(), citation->suppressSuperscript(),
                                                         citation->identification()),
                            pf::Range{o, next - o});
        }
      }
      o = next;
    }
  }
  if (dig.pages && length) {
    const std::vector<pf::String> keys = allHooterTextOverrideKeys();
    for (uint32_t start = 0; start < length;) {
      const uint32_t end = std::min(std::max(findPageRangeEnd(text, start), start + 1), length);
      const pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(start);
      for (const pf::String& key : keys) {
        auto* hooter = dynamic_cast<pf::AttributedString*>(attributes->objectForKey(key));
        if (!hooter) continue;
        auto converted = hooter->mutableCopy();
        // Header and footer texts are searched for tables and nothing else.
        convertCharacterLanguageToTextLanguage(*converted, LanguageDigging{true, false, false, false, false, false},
                                               defaultLanguage);
        text.addAttribute(key, converted, pf::Range{start, end - start});
      }
      start = end;
    }
  }
  // The loops above reach the texts held inside attributes; this last call converts the text's own
  // runs, also when no digging was asked for.
  convertCharacterLanguageToTextLanguage(text, defaultLanguage);
}

void compatibilityProcessText(pf::Ref<pf::AttributedString>& text, int kind, uint32_t version,
                              LWAutotitleSetup* autotitleSetup) {
  if (!text) return;
  LWTextLanguage* defaultLanguage = languageSetup().defaultLanguage.get();
  const LanguageDigging everywhere{true, true, true, true, true, true};
  const LanguageDigging tablesOnly{true, false, false, false, false, false};
  switch (kind) {
    case XMLDocumentText:
      // The version tests build on each other: version 0 goes through all four steps, version 2
      // through the length adjustment and the language conversion, version 4 through the language
      // conversion alone, and version 5 through none. The language step comes last so that it also
      // reaches the citations and titles made by the earlier ones.
      if (version <= 4) {
        auto m = mutableText(text);
        if (version == 0) groupConsecutiveCitations(*m, true, true);
        if (version <= 1) convertAutotitlesToStyled(*m, autotitleSetup, true, false);
        if (version <= 2) adjustAutotitleModelLengths(*m, autotitleSetup);
        convertCharacterLanguageToTextLanguage(*m, everywhere, defaultLanguage);
      }
      break;
    case BinaryDocumentText:
      // This comes first because it gives the runs their character styles, which the language
      // conversion later consults. Version 0 also passes the two tests below.
      if (version == 0) convertFromTavren11Format(*mutableText(text));
      if (version <= 6) {
        convertFromPre20(*mutableText(text));
        if (version <= 4) text = attributedStringByConvertingOldStyleDateCharacter(text);
      }
      // These four steps apply to binary document texts of any version. mutableText is called anew
      // each time because a step may have put another object in text.
      convertOldCitations(*mutableText(text));
      convertAutotitlesToStyled(*mutableText(text), autotitleSetup, true, false);
      adjustAutotitleModelLengths(*mutableText(text), autotitleSetup);
      convertCharacterLanguageToTextLanguage(*mutableText(text), everywhere, defaultLanguage);
      break;
    case BinaryNoteText:
    case BinaryCellText:
      if (version == 0) text = attributedStringByConvertingOldStyleDateCharacter(text);
      // A text without citations is kept as it is.
      if (text->string().view().find(kLWCitationCharacter) != std::u16string_view::npos)
        text = attributedStringByConvertingOldCitations(*text);
      break;
    case OldPageModelText:
      text = attributedStringByConvertingOldStyleDateCharacter(text);
      break;
    case BinaryPageKindTexts:
      if (version <= 1) text = attributedStringByConvertingOldStyleDateCharacter(text);
      // The copy is made even when the text is mutable, since mutableText would hand back the same
      // object and the edits would reach its other holders.
      text = text->mutableCopy();
      // No setup is passed here, so the titles take the attributes around them.
      convertAutotitlesToStyled(*mutableText(text), nullptr, false, true);
      convertCharacterLanguageToTextLanguage(*mutableText(text), tablesOnly, defaultLanguage);
      break;
    case XMLPageKindTexts:
      if (version == 0) {
        text = text->mutableCopy();
        convertCharacterLanguageToTextLanguage(*mutableText(text), tablesOnly, defaultLanguage);
      }
      break;
    default:
      break;
  }
}

}  // namespace LWTavrenXMLTextCompatibility
