/*
 * Builds, compares, writes and reads the holder of a document's main text and the objects stored
 * beside it. XML goes both ways: xmlBuilder registers the child builders, and initWithLWXMLCoder
 * picks up their results under the same tags that encodeWithLWXMLCoder writes. The sequential form
 * is read by initWithCoder, where the class version decides which objects follow one another in
 * the stream, so its decode calls have to keep their order. Both readers run the text through
 * LWTavrenXMLTextCompatibility before calling the constructor, because the constructor copies the
 * text and later changes would not reach the model.
 */
#include "model/textmodel/LWTextModel.h"

#include <unordered_map>
#include <utility>

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWBibliographySetup.h"
#include "model/oldformat/LWPageModel.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWFloatingElements.h"
#include "model/storage/LWTavrenXMLStringDecoder.h"
#include "model/storage/LWTavrenXMLStringEncoder.h"
#include "model/storage/LWSequentialTextObjectClasses.h"
#include "model/storage/LWTavrenXMLTextCompatibility.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWAttributedStringDeepComparator.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/SequentialClassLayers.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"

// The text is copied, so edits the caller makes to its own string afterwards do not show in the
// model. An XML document without a version attribute arrives here as 0 and then reports 6, while a
// stored 3 stays 3.
LWTextModel::LWTextModel(const pf::AttributedString* text, pf::Ref<LWNoteStreamContainer> noteStreamContainer,
                         pf::Ref<LWAutotitleSetup> autotitleSetup, pf::Ref<LWStyleSet> styleSet,
                         pf::Ref<LWBibliographySetup> bibliographySetup, int32_t encodedVersion)
    : text_(text ? text->mutableCopy() : pf::make<pf::MutableAttributedString>()),
      noteStreamContainer_(std::move(noteStreamContainer)),
      autotitleSetup_(std::move(autotitleSetup)),
      styleSet_(std::move(styleSet)),
      bibliographySetup_(std::move(bibliographySetup)),
      encodedVersion_(encodedVersion <= 0 ? kCurrentVersion : encodedVersion) {}

// Defined here because the header only forward-declares the classes the members refer to; their
// full definitions are included in this file.
LWTextModel::~LWTextModel() = default;

LWFloatingElement* LWTextModel::getOverridingFloatingElement(uint32_t* overridenIndexInPageRange,
                                                             uint32_t* overridenPageRangeStart) const {
  // Either output pointer may be null. Both values are set even though the answer is null, so a
  // caller never reads an uninitialised index or page start.
  if (overridenIndexInPageRange) *overridenIndexInPageRange = 0;
  if (overridenPageRangeStart) *overridenPageRangeStart = 0;
  return nullptr;
}

// Null and objects of another class both fail the cast and compare unequal. The comparison stops
// at the first differing part. The encoded version and the old page models take no part, so a
// model read from an old document can equal a newly made one.
bool LWTextModel::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  const auto* model = dynamic_cast<const LWTextModel*>(other);
  if (!model) return false;
  if (model == this) return true;
  return LWAttributedStringDeepComparator::deeplyCompareAttributedString(*text_, *model->text_, true, ignoreStyleIDs) &&
         LWObjectsOrNilsDeeplyEqual(noteStreamContainer_.get(), model->noteStreamContainer_.get(), ignoreStyleIDs) &&
         LWObjectsOrNilsDeeplyEqual(autotitleSetup_.get(), model->autotitleSetup_.get(), ignoreStyleIDs) &&
         LWObjectsOrNilsDeeplyEqual(styleSet(), model->styleSet(), ignoreStyleIDs) &&
         LWObjectsOrNilsDeeplyEqual(bibliographySetup(), model->bibliographySetup(), ignoreStyleIDs);
}

// ---------------------------------------------------------------------------------------------------------------
// XML form

namespace {

// These tags are part of the stored format and serve writer, builder table and reader alike.
// Changing one would leave that child of existing documents without a matching builder.
constexpr const char* kDocumentTextTag = "document-text";
constexpr const char* kNoteStreamsTag = "note-streams";
constexpr const char* kAutotitleSetupTag = "auto-title-setup";
constexpr const char* kStyleSetTag = "style-set";
constexpr const char* kBibliographySetupTag = "bibliography-setup";

// The two flag sets have to stay in step: pages, sections, paragraphs and lists are written and
// read alike, and only the reader adds the terminator that the writer leaves out.
constexpr int kTextWriteFlags = LWTavrenXMLStringEncoder::DoPagesAndSections | LWTavrenXMLStringEncoder::DoParagraphsAndLists;
constexpr int kTextReadFlags = LWTavrenXMLStringDecoder::DoPagesAndSections |
                               LWTavrenXMLStringDecoder::DoParagraphsAndLists |
                               LWTavrenXMLStringDecoder::TerminateWithEOT;

}  // namespace

void LWTextModel::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  // Writes the current version and not encodedVersion(), since the text was already brought up to
  // date when it was read. A model read as version 3 is therefore saved as 6.
  coder.addAttributeIntValue("version", kCurrentVersion);
  // The final U+0003 is written as the end of the last paragraph (no character), so an empty last paragraph after
  // a break is kept; the reader adds the character back.
  coder.startChild(kDocumentTextTag);
  LWTavrenXMLStringEncoder::encodeString(*text_, coder, kTextWriteFlags);
  coder.endChild();
  // A missing object writes no child at all, so absent and empty stay distinct in the file. The
  // style set and bibliography setup are asked for through their virtual accessors, which lets a
  // subclass write its own.
  if (noteStreamContainer_) coder.encodeObject(noteStreamContainer_.get(), kNoteStreamsTag);
  if (autotitleSetup_) coder.encodeObject(autotitleSetup_.get(), kAutotitleSetupTag);
  if (LWStyleSet* set = styleSet()) coder.encodeObject(set, kStyleSetTag);
  if (LWBibliographySetup* setup = bibliographySetup()) coder.encodeObject(setup, kBibliographySetupTag);
}

pf::Ref<LWXMLObjectBuilding> LWTextModel::xmlBuilder() {
  LWXMLBuilderTable builders;
  builders.emplace(kDocumentTextTag, LWTavrenXMLStringDecoder::decoderWithFlags(kTextReadFlags));
  builders.emplace(kNoteStreamsTag, LWNoteStreamContainer::xmlBuilder());
  builders.emplace(kAutotitleSetupTag, LWAutotitleSetup::xmlBuilder());
  builders.emplace(kStyleSetTag, LWStyleSet::xmlBuilder());
  builders.emplace(kBibliographySetupTag, LWBibliographySetup::xmlBuilder());
  return LWXMLObjectBuilder::forClass<LWTextModel>(std::move(builders));
}

pf::Ref<pf::Object> LWTextModel::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes) {
  // A missing attribute counts as version 0, the oldest, for the compatibility step below. That
  // value is also handed to the constructor, which turns it into 6.
  const int32_t version = attributes && attributes->objectForKey("version") ? attributes->stringForKey("version").intValue() : 0;
  pf::Ref<pf::AttributedString> text(dynamic_cast<pf::AttributedString*>(coder.decodeObjectForKey(kDocumentTextTag)));
  pf::Ref<LWNoteStreamContainer> notes(dynamic_cast<LWNoteStreamContainer*>(coder.decodeObjectForKey(kNoteStreamsTag)));
  pf::Ref<LWAutotitleSetup> autotitles(dynamic_cast<LWAutotitleSetup*>(coder.decodeObjectForKey(kAutotitleSetupTag)));
  pf::Ref<LWStyleSet> styles(dynamic_cast<LWStyleSet*>(coder.decodeObjectForKey(kStyleSetTag)));
  pf::Ref<LWBibliographySetup> bibliography(
      dynamic_cast<LWBibliographySetup*>(coder.decodeObjectForKey(kBibliographySetupTag)));
  // Has to run before the model is made and while autotitles still holds its object, since the
  // return statement moves it away. A negative version is raised to 0 first, because the unsigned
  // cast would turn -1 into 4294967295 and make the document look newer than any known version.
  if (text)
    LWTavrenXMLTextCompatibility::compatibilityProcessText(text, LWTavrenXMLTextCompatibility::XMLDocumentText,
                                                           static_cast<uint32_t>(std::max(version, 0)),
                                                           autotitles.get());
  return pf::make<LWTextModel>(text.get(), std::move(notes), std::move(autotitles), std::move(styles),
                               std::move(bibliography), version);
}

// ---------------------------------------------------------------------------------------------------------------
// Sequential form

namespace {

// The platform's attributed string: the string object, then runs as a group "iI" of the attributes' reference
// number and the run length, the attributes dictionary following the first use of a number.
pf::Ref<pf::Object> decodeAttributedString(pf::SequentialUnarchiver& coder, int32_t) {
  const pf::String string = coder.decodeStringObject(true);
  auto text = pf::make<pf::MutableAttributedString>(string);
  const uint32_t length = string.length();
  // Dictionaries seen so far by their number. For the runs (1, 3), (2, 1), (1, 1) of a five-unit
  // string, a dictionary follows the first two pairs, and the third reuses number 1 without
  // reading an object.
  std::unordered_map<int32_t, pf::Ref<pf::Dictionary>> shared;
  uint32_t offset = 0;
  while (offset < length) {
    int32_t reference = 0;
    uint32_t runLength = 0;
    coder.decodeValuesOfObjCTypes("iI", {&reference, &runLength});
    // A run of zero length would never advance the loop. Comparing with the remaining length
    // avoids overflow: with length 10 and offset 7, a run of 4 exceeds the remaining 3 and is
    // refused, whereas offset plus a huge run length could wrap round and pass.
    if (runLength == 0 || runLength > length - offset)
      throw pf::Exception("NSInconsistentArchiveException", "attributed string run outside its string");
    auto found = shared.find(reference);
    if (found == shared.end()) {
      pf::Ref<pf::Object> object = coder.decodeObject();
      auto* attributes = dynamic_cast<pf::Dictionary*>(object.get());
      if (!attributes) throw pf::Exception("NSInconsistentArchiveException", "attributed string run without attributes");
      found = shared.emplace(reference, pf::Ref<pf::Dictionary>(attributes)).first;
    }
    text->setAttributes(found->second, pf::Range{offset, runLength});
    offset += runLength;
  }
  return text;
}

// Mirrors decodeAttributedString, so the order of string, number pair and dictionary has to match
// in both. An empty string writes no runs, and the reader then expects none. The unchecked cast
// relies on this function being registered only for attributed string classes.
void encodeAttributedString(const pf::Object& object, pf::SequentialArchiver& coder) {
  const auto& text = static_cast<const pf::AttributedString&>(object);
  const pf::String string = text.string();
  auto boxed = pf::make<pf::StringObject>(string);
  coder.encodeObject(boxed.get());
  std::unordered_map<const pf::Dictionary*, int32_t> numbers;
  uint32_t offset = 0;
  while (offset < text.length()) {
    pf::Range run;
    const pf::Ref<pf::Dictionary> attributesRef = text.attributesAtIndex(offset, &run);
    pf::Dictionary* attributes = attributesRef.get();
    // Counts from the offset to the end of the run, so a run reported as starting earlier is not
    // counted twice: location 2, length 5 at offset 4 gives 3.
    const uint32_t runLength = run.location + run.length - offset;
    // Numbers start at 1 and follow the identity of the dictionary, not its contents. Two equal
    // but separate dictionaries get two numbers and are both written.
    auto [found, inserted] = numbers.emplace(attributes, static_cast<int32_t>(numbers.size() + 1));
    int32_t reference = found->second;
    coder.encodeValuesOfObjCTypes("iI", {&reference, &runLength});
    if (inserted) coder.encodeObject(attributes);
    offset += runLength;
  }
}

// Reads the next object, treating null and pf::Null as absent. An object of another class raises
// an exception, because the stream is then not laid out as the version promises.
template <class T>
pf::Ref<T> decodeOptional(pf::SequentialUnarchiver& coder, const char* what) {
  pf::Ref<pf::Object> object = coder.decodeObject();
  if (!object || dynamic_cast<pf::Null*>(object.get())) return nullptr;
  auto* typed = dynamic_cast<T*>(object.get());
  if (!typed) throw pf::Exception("NSInconsistentArchiveException", pf::String((std::string("text model: not a ") + what).c_str()));
  return pf::Ref<T>(typed);
}

}  // namespace

pf::Ref<pf::Object> LWTextModel::initWithCoder(pf::SequentialUnarchiver& coder, int32_t version) {
  pf::Ref<pf::AttributedString> text = decodeOptional<pf::AttributedString>(coder, "text");
  if (!text) text = pf::make<pf::MutableAttributedString>();
  // Kept untyped for now, since its class depends on the version: page models below 5, the note
  // stream container from 5 on.
  pf::Ref<pf::Object> second = coder.decodeObject();
  if (version < 2) {
    // Both integers have to be consumed even though the first is dropped; otherwise the following
    // reads would start at the wrong place in the stream.
    coder.decodeInt();
    const int32_t direction = coder.decodeInt();
    auto mutableText = text->mutableCopy();
    // An empty text has no range to carry attributes. A direction value that yields no object
    // leaves the direction unset while the default paragraph style still applies.
    if (mutableText->length()) {
      const pf::Range whole{0, mutableText->length()};
      mutableText->addAttribute(kParagraphStyleKey, pf::Ref<pf::Object>(LWParagraphStyle::defaultParagraphStyle()), whole);
      if (LWParagraphDirection* value = LWParagraphDirection::paragraphDirectionWithValue(direction))
        mutableText->addAttribute(kParagraphDirectionKey, pf::Ref<pf::Object>(value), whole);
    }
    text = mutableText;
  }
  pf::Ref<LWNoteStreamContainer> notes;
  pf::Ref<LWAutotitleSetup> autotitles;
  pf::Ref<LWStyleSet> styles;
  pf::Ref<pf::Array> oldPageModels;
  // The pointer argument only selects the type T and is never read. The checks match
  // decodeOptional, but apply to the object already taken from the stream.
  auto secondAs = [&]<class T>(T*) -> pf::Ref<T> {
    if (!second || dynamic_cast<pf::Null*>(second.get())) return nullptr;
    auto* typed = dynamic_cast<T*>(second.get());
    if (!typed) throw pf::Exception("NSInconsistentArchiveException", "text model: unexpected second object");
    return pf::Ref<T>(typed);
  };
  // Version 4, for example, takes the page models from the second object, then reads the notes and
  // the autotitle setup. Version 2 reads nothing more after its second object.
  if (version < 5) {
    oldPageModels = secondAs(static_cast<pf::Array*>(nullptr));
    if (version >= 3) notes = decodeOptional<LWNoteStreamContainer>(coder, "note stream container");
    if (version == 4) autotitles = decodeOptional<LWAutotitleSetup>(coder, "autotitle setup");
  } else {
    notes = secondAs(static_cast<LWNoteStreamContainer*>(nullptr));
    autotitles = decodeOptional<LWAutotitleSetup>(coder, "autotitle setup");
    if (version >= 6) styles = decodeOptional<LWStyleSet>(coder, "style set");
  }
  // Comes after the version 1 attributes are added and before autotitles is moved into the model.
  // Unlike the XML reader, this one gives the model the current version, so the old class version
  // is not kept.
  LWTavrenXMLTextCompatibility::compatibilityProcessText(text, LWTavrenXMLTextCompatibility::BinaryDocumentText,
                                                         static_cast<uint32_t>(std::max(version, 0)), autotitles.get());
  auto model = pf::make<LWTextModel>(text.get(), std::move(notes), std::move(autotitles), std::move(styles), nullptr,
                                     kCurrentVersion);
  if (version < 5 && oldPageModels) {
    // Only page models can be converted; anything else in their place is left out.
    auto pages = pf::make<pf::MutableArray>();
    for (const auto& page : *oldPageModels)
      if (pf::cast<LWPageModel>(page.get())) pages->addObject(page);
    // The conversion flag is set only when at least one page model was kept, so an empty array
    // leaves nothing to convert.
    if (pages->count()) model->setOldPageModels(pages, true);
  }
  return model;
}

void LWTextModel::addSequentialClassesTo(pf::SequentialClassRegistry& registry) {
  // Both string classes share one decoder, which builds a mutable string in either case. The
  // mutable class lists its whole superclass chain with version 0.
  registry.addClass<pf::AttributedString>(pf::sequentialChain("NSAttributedString", 0), decodeAttributedString,
                                          encodeAttributedString);
  registry.addClass<pf::MutableAttributedString>(
      {{"NSMutableAttributedString", 0}, {"NSAttributedString", 0}, {"NSObject", 0}}, decodeAttributedString,
      encodeAttributedString);
  // Read only: nothing writes the binary form any more.
  registry.addDecodable("LWTextModel", &LWTextModel::initWithCoder);
  // The page models of documents before format 1.9, kept for their conversion.
  LWPageModel::addSequentialClassesTo(registry);
}

const pf::SequentialClassRegistry& LWTextModel::sequentialClasses() {
  return pf::sequentialClassesOnTopOf<&LWTextModel::addSequentialClassesTo>(&LWSequentialTextObjectClasses::registry);
}

// The new container replaces the old reference, and null is accepted: encodeWithLWXMLCoder then
// leaves the child out. The two setters below work the same way.
void LWTextModel::setNoteStreamContainerValue(pf::Ref<LWNoteStreamContainer> container) {
  noteStreamContainer_ = std::move(container);
}
void LWTextModel::setAutotitleSetupValue(pf::Ref<LWAutotitleSetup> setup) { autotitleSetup_ = std::move(setup); }
void LWTextModel::setBibliographySetupValue(pf::Ref<LWBibliographySetup> setup) {
  bibliographySetup_ = std::move(setup);
}
