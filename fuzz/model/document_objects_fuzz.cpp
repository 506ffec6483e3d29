// Text model objects read from an outside archive: citations (and the reference records they carry), hyperlinks,
// bookmarks, inline dates, floating elements, the document setup and the document info. Every object read is
// asked everything a document asks of it and written again; the raw input is also taken as a citation's reference
// record, and drives packing and expanding of hidden changes in a small text, which must give the text back.
// Whatever the input, nothing crashes, hangs or walks a malformed record.

#include <cstdint>
#include <string>

#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "model/citations/LWBibliographySetup.h"
#include "model/citations/LWExternalCitation.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/objects/LWFloatingElements.h"
#include "model/objects/LWHyperlink.h"
#include "model/objects/LWInlineDate.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/trackchanges/LWAttributesChange.h"
#include "model/trackchanges/LWHiddenChanges.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// Broken rules are reported by trapping, which the fuzzer records as a crash. The entry unarchives
// the input into a dictionary, sends the objects it finds there through their own checks and
// archives the dictionary again. Whether or not that reading worked, the same bytes then serve as
// the record of a hand-made citation, if they form a string, and as a script for a text with
// tracked changes. The citation checks run on both the read and the hand-made citation, so they
// must hold for either origin.
void check(bool condition) {
  if (!condition) __builtin_trap();
}

void exerciseCitation(const LWExternalCitation& citation) {
  const uint32_t groups = citation.groupCount();
  check(groups >= 1);
  check(citation.renderedString()->length() >= 1);
  // The form placed in the text must match the rendered string character for character in length,
  // as positions in one are then positions in the other.
  check(citation.modelString(nullptr)->length() == citation.renderedString()->length());
  (void)citation.isVerified();
  const uint32_t length = citation.tempCitation()->length();
  // The offset after the last character is asked too, so an empty string still gets one turn. The
  // cap of 64 bounds the work, since the length comes from the input.
  for (uint32_t offset = 0; offset <= length && offset < 64; ++offset) {
    const uint32_t index = citation.closestComponentIndexForOffset(offset);
    // The index may equal the group count, which is the place after the last group: with 2 groups,
    // 0, 1 and 2 are all valid.
    check(index <= groups);
    check(citation.characterOffsetForComponantIndex(index) <= length);
    (void)citation.quantizeDropLocationCharacterEdge(offset);
  }
  // Inserting a citation into itself must double its groups: 2 groups give 4 at index 0, 1 or 2.
  // Index 3, one past the last valid place, is also tried, but its result is not checked.
  for (uint32_t index = 0; index <= groups + 1 && index < 8; ++index) {
    auto merged = citation.citationByInsertingCitation(citation, index);
    if (index <= groups) check(merged->groupCount() == 2 * groups);
  }
  // New rendered text must leave the identification alone, so the edited citation still counts as
  // the same one.
  auto edited = citation.citationBySettingNewRenderedString(*citation.renderedString());
  check(edited->identification() == citation.identification());
}

// Rearranging, replacing and removing each answer another container, so every element is tried
// against the same starting container and count.
void exerciseContainer(const LWFloatingElementsContainer& container) {
  auto all = container.allElements();
  check(all.size() == container.count());
  for (const auto& element : all) {
    (void)element->frame();
    (void)container.floatingElementsForPageIndexInPageRange(element->indexInPageRange());
    for (int32_t option = 0; option <= 5; ++option) (void)container.floatingElementsContainerByRearrangingElement(*element, option);
    auto replaced = container.floatingElementsContainerByReplacingElement(element->floatingElementBySettingPageIndex(element->indexInPageRange() + 1));
    check(replaced->count() == container.count());
    // Exactly one element must go for each identification. Adding 1 to the smaller count avoids a
    // subtraction.
    check(container.floatingElementsContainerByRemovingElementWithIdentification(element->identification())->count() + 1 ==
          container.count());
  }
}

// Builds a text from the bytes, packs its tracked runs one after another and expands them all
// again; the characters must come back unchanged.
void packAndExpand(const uint8_t* data, size_t size) {
  auto author = pf::make<LWChangeAuthor>("fuzz", 1, 1, true);
  auto text = pf::make<pf::MutableAttributedString>();
  static const char16_t kCharacters[] = {u'a', u'\r', u'\u000C', u'\uF501', u'\u0003', u'b'};
  for (size_t i = 0; i < size && i < 48; ++i) {
    // One byte makes one character and its attributes, with bits shared between the choices. Byte
    // 0x1A (26) gives kCharacters[2], the form feed, style "0", and a deletion carrying the value
    // 2.0, because bits 8 and 16 are set.
    const uint8_t b = data[i];
    auto attributes = pf::make<pf::MutableDictionary>();
    attributes->setObject(pf::box(pf::String::fromUTF8(std::to_string(b >> 6))), kParagraphStyleKey);
    // A character gets one change key at most, which lets the packing loop below choose a single
    // key for a run.
    if (b & 8) {
      attributes->setObject(pf::make<LWCharacterInsertionDeletion>((b & 16) ? kLWDeletion : kLWInsertion, false, author,
                                                                   double(b & 3), true),
                            (b & 16) ? kCharacterDeletionKey : kCharacterInsertionKey);
    }
    text->appendAttributedString(*pf::make<pf::AttributedString>(pf::String::withCharacter(kCharacters[b % 6]), attributes));
  }
  // Packing edits a copy; the untouched text is the expected answer at the end.
  auto packed = text->mutableCopy();
  uint32_t offset = 0;
  // The length is read again on each turn because packing changes it.
  while (offset < packed->length()) {
    pf::Range run;
    auto attributes = packed->attributesAtIndex(offset, &run);
    // The insertion key is also the fallback for a run without changes; the next test finds no
    // object under it and the run is skipped.
    const pf::String key = attributes->objectForKey(kCharacterDeletionKey) ? kCharacterDeletionKey : kCharacterInsertionKey;
    // A character that is already packed is stepped over, not packed a second time.
    if (attributes->objectForKey(key) && packed->characterAtIndex(offset) != kLWPackedChangeCharacter) {
      packInsertionDeletionAtRange(*packed, run, key, 0);
      // A packed run is taken to occupy one character at its start: a run of 5 at position 3
      // continues at 4, not at 8.
      offset = run.location + 1;
    } else {
      offset = run.location + run.length;
    }
  }
  auto expanded = stringByCrudlyExpandingAllInsertionsDeletion(*packed);
  // Only the characters are compared, not their attributes.
  check(expanded->string() == text->string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The comma expression runs the set-up for its effect and yields true, so the static does it
  // once per process, before any reading.
  static bool initialised = (LWUDB_Initialize(), true);
  (void)initialised;

  auto rootBuilder = LWXMLDictionaryBuilder::builderWithElementBuilders({
      {"citation", LWExternalCitation::xmlBuilder()},
      {"hyperlink", LWHyperlink::xmlBuilder()},
      {"bookmark", LWBookmark::xmlBuilder()},
      {"date", LWInlineDate::xmlBuilder()},
      {"floating-elements", LWFloatingElementsContainer::xmlBuilder()},
      {"document-setup", LWTavrenDocumentSetup::xmlBuilder()},
      {"document-info", LWTavrenDocumentInfo::xmlBuilder()},
      {"bibliography-setup", LWBibliographySetup::xmlBuilder()},
      {"changes", LWXMLNSArrayBuilder::builderWithElementBuilder(LWCharacterInsertionDeletion::xmlBuilder(), "change")},
  });
  auto wrapper = pf::FileWrapper::regularFileWithContents(pf::Data::withBytes(data, size));
  auto root = pf::cast<pf::Dictionary>(
      LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(wrapper, rootBuilder, nullptr));
  if (root) {
    if (auto* citation = root->objectForKeyOfClass<LWExternalCitation>("citation")) exerciseCitation(*citation);
    if (auto* link = root->objectForKeyOfClass<LWHyperlink>("hyperlink")) {
      check(link->modelString(nullptr)->length() == link->renderedString()->length());
      // The link's own answer must agree with the free function asked about the same address.
      check(LWIsWellFormedURL(link->urlString()) == link->hasWellFormedURL());
    }
    if (auto* container = root->objectForKeyOfClass<LWFloatingElementsContainer>("floating-elements"))
      exerciseContainer(*container);
    if (auto* info = root->objectForKeyOfClass<LWTavrenDocumentInfo>("document-info")) {
      check(info->variablesArray()->count() == LWTavrenDocumentInfo::kVariableCount);
      // The bound is inclusive, so the index just past the last variable is asked as well.
      for (uint32_t i = 0; i <= LWTavrenDocumentInfo::kVariableCount; ++i) (void)info->variableWithIndex(i);
    }
    if (auto* setup = root->objectForKeyOfClass<LWTavrenDocumentSetup>("document-setup")) {
      (void)setup->producePost29MarginsAndOrientation();
      check(setup->backgroundColor() != nullptr);
    }
    if (auto* setup = root->objectForKeyOfClass<LWBibliographySetup>("bibliography-setup")) {
      // Both mapping lists must have their full fixed length, however few entries the input gave.
      check(setup->bibliographyCharacterStyleMappings()->count() == LWBibliographySetup::kBibliographyMappingCount);
      check(setup->citationStyleMappings()->count() == LWBibliographySetup::kCitationMappingCount);
      (void)setup->isDeeplyEqual(setup, false);
    }
    if (auto* changes = root->objectForKeyOfClass<pf::Array>("changes")) {
      for (const auto& change : *changes) {
        // The list may hold two kinds of change record, and each must have an author; an entry of
        // another class is passed over.
        if (auto* record = dynamic_cast<LWCharacterInsertionDeletion*>(change.get())) check(record->author() != nullptr);
        else if (auto* attributes = dynamic_cast<LWAttributesChange*>(change.get())) check(attributes->author() != nullptr);
      }
    }
    (void)LWXMLArchiver::archivedFileWrapperWithRootObject<LWTavrenXMLArchiver>(root.get());
  }

  // The raw bytes as a reference record, and as a citation carrying it.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  pf::String record = pf::String::fromUTF8(bytes);
  if (!record.isNull()) {
    // The citation text is fixed, so only the record varies with the input.
    auto citation = pf::make<LWExternalCitation>(pf::make<pf::AttributedString>(pf::String("{A};{B}")), nullptr, record,
                                                 false, false, false, false, 0);
    exerciseCitation(*citation);
  }
  packAndExpand(data, size);
  return 0;
}
