/*
 * Models notes, the streams that group them, and the container that holds an owner's streams in
 * order. A note holds its text and its stream; a stream holds a name, a first number and
 * attributes, and looks up what it lacks in its note style. Notices of changes go from the stream
 * through the container to the owner, and the stream finds its undo manager through the container
 * too, so a stream without a container changes silently and without undo. In XML, notes name their
 * streams by pooled reference, and while reading, an installed context may put one of its own
 * streams in place of a decoded one.
 */
#include "model/notes/LWNote.h"

#include <algorithm>

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "foundation/xml/LWXMLPooledObjectReferenceBuilder.h"
#include "model/storage/LWXMLMappings.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWModelTextCoding.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/Values.h"

namespace {

// The text of a note travels with its paragraphs and lists; it is read back ending with U+0003.
constexpr int32_t kNoteTextWriteFlags = 2;
constexpr int32_t kNoteTextReadFlags = 6;

// Null or a value of another class reads as 0, so the getters built on this need no check for a
// missing attribute.
int32_t enumValue(const pf::Object* object) {
  const auto* value = dynamic_cast<const LWEnumerationValue*>(object);
  return value ? value->value() : 0;
}

// Accepts both number classes that an attribute may hold, and reads anything else, null included,
// as 0.
float floatValue(const pf::Object* object) {
  if (const auto* f = dynamic_cast<const LWFloat*>(object)) return f->number();
  if (const auto* n = dynamic_cast<const pf::Number*>(object)) return n->floatValue();
  return 0;
}

// The note style's row index of each stream attribute key, in the order of the style's attributes.
const std::vector<pf::String>& overrideKeys() {
  // The position in this list is passed to attributeAtIndex, so the order must not change on its
  // own: kNotePositionOverride is entry 4 and reads attribute 4 of the style. A key inserted in
  // the middle would shift each later lookup.
  static const std::vector<pf::String> keys{
      kNoteReferenceSymbolAttributesOverride, kNoteSymbolAttributesOverride, kNoteSymbolTabOverride,
      kNoteTextAttributesOverride,            kNotePositionOverride,         kNoteSplittingPermissionKey,
      kIndexingTypeOverride,                  kMaySeperateOverride,          kSpaceAboveSeperatorOverride,
      kSpaceBelowSeperatorOverride,           kSeperatorPlacmentOverride,    kSeperatorLineTypeOverride,
      kSeperatorColorOverride,                kSeperatorLineWidthOverride,   kSeperatorCoverageOverride,
  };
  return keys;
}

// Returned by reference so that readers and writers share one slot. The slot holds a plain pointer
// and does not own the context, so whoever installs one must keep it alive until it is replaced.
LWNoteStreamContext*& contextSlot() {
  static LWNoteStreamContext* context = nullptr;
  return context;
}

}  // namespace

// The callers here test a hook before using it, so notes also work in a program that installs
// none.
LWNoteHooks& LWNoteHooksInstalled() {
  static LWNoteHooks hooks;
  return hooks;
}

// ---------------------------------------------------------------------------------------------------------------
// LWNote

LWNote::LWNote(const pf::AttributedString& text, pf::Ref<LWNoteStream> stream)
    : text_(text.mutableCopy()), stream_(std::move(stream)) {
  // Runs after the initialisers, so the hook already sees the note's own copy of the text and its
  // stream.
  clearLineCache();
}

LWNote::~LWNote() {
  // Comes first, while text, stream and caches are still in place. The hook may look at the note
  // but must not hold on to it, since the object ends with this destructor.
  if (auto hook = LWNoteHooksInstalled().willDealloc) hook(*this);
  stringWrapper_ = nullptr;
  clearLineCache();
}

void LWNote::clearLineCache() {
  if (auto hook = LWNoteHooksInstalled().clearLineCache) hook(*this);
}

// Without a hook the damage is dropped, as there is then no rendering to tell.
void LWNote::damageRendering(const LWNoteTextDamage& damage) {
  if (auto hook = LWNoteHooksInstalled().damageRendering) hook(*this, damage);
}

// Goes further than clearLineCache: the cached symbol string is dropped too and has to be made
// again.
void LWNote::flushCaches() {
  clearLineCache();
  cacheSymbolString = pf::String();
}

// The leading :: in the call selects the free function. Without it the name would resolve to this
// member, which takes one argument, and the call would not compile.
void LWNote::addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) {
  ::addRelatedStylesToStyleSet(*text_, styleSet, false);
}

bool LWNote::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  const auto* note = dynamic_cast<const LWNote*>(other);
  if (!note) return false;
  // Streams are compared by identification alone, not by their attributes. Two copies of a stream
  // that share an identification therefore do not make their notes differ.
  const pf::String a = stream_ ? stream_->identification() : pf::String();
  const pf::String b = note->stream_ ? note->stream_->identification() : pf::String();
  return a == b && LWIsDeeplyEqual(text_.get(), note->text_.get(), ignoreStyleIDs);
}

pf::String LWNote::description() const {
  return pf::String::format("%@ Stream: %@", pf::Object::description(),
                            stream_ ? stream_->description() : pf::String("none"));
}

void LWNote::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  // Only a reference is written with the note; the stream's contents come from
  // encodeAsPooledObjectWithLWXMLCoder.
  if (stream_) coder.addAttributeStringValue("stream", coder.getPooledObjectReference(stream_.get(), "note-stream"));
  LWEncodeModelText(coder, *text_, kNoteTextWriteFlags);
}

pf::Ref<LWXMLObjectBuilding> LWNote::xmlBuilder() {
  // The same flags go to the builder here and to LWDecodeModelText below, so that both agree on
  // the form of the text. Change them together.
  return LWModelTextBuilder(kNoteTextReadFlags, &LWNote::initWithLWXMLCoder);
}

pf::Ref<pf::Object> LWNote::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes) {
  // A note that names no stream, or whose reference leads to something else, is given up as null
  // before its text is decoded. Notes read from XML therefore have a stream.
  const pf::String reference = attributes ? attributes->stringForKey("stream") : pf::String();
  if (reference.length() == 0) return nullptr;
  pf::Ref<LWNoteStream> stream = pf::cast<LWNoteStream>(coder.decodePooledObjectForReference(reference));
  if (!stream) return nullptr;
  pf::Ref<pf::MutableAttributedString> text = LWDecodeModelText(coder, kNoteTextReadFlags);
  return pf::make<LWNote>(*text, stream);
}

// ---------------------------------------------------------------------------------------------------------------
// LWNoteStream

pf::String LWNoteStream::uniqueIdentification() { return pf::String("NS-") + pf::makeUUIDString(); }
LWNoteStreamContext* LWNoteStream::noteStreamContext() { return contextSlot(); }
void LWNoteStream::setNoteStreamContext(LWNoteStreamContext* context) { contextSlot() = context; }

// Remembers the context it replaces, so scopes can nest: when an inner scope ends, the outer
// context is back in force. This needs scopes to end in the reverse order of their start. A null
// context turns matching off for as long as the scope lasts.
LWNoteStreamContextScope::LWNoteStreamContextScope(LWNoteStreamContext* context) : previous_(contextSlot()) {
  contextSlot() = context;
}
LWNoteStreamContextScope::~LWNoteStreamContextScope() { contextSlot() = previous_; }

namespace {

// A stream's first number, kept where adding the index of any note a text can hold stays a number (a file may ask
// for any value).
int32_t boundedStartingIndex(int32_t index) { return std::clamp(index, -1000000000, 1000000000); }

}  // namespace

// The attributes go into a dictionary of the stream's own, and null gives an empty one. The first
// number is limited here as in the setters: 2000000000 becomes 1000000000.
LWNoteStream::LWNoteStream(const pf::String& name, const pf::String& identification, const pf::Dictionary* attributes,
                           const pf::String& shortcut, int32_t startingIndex)
    : name_(name),
      identification_(identification),
      attributes_(attributes ? attributes->mutableCopy() : pf::make<pf::MutableDictionary>()),
      shortcut_(shortcut),
      startingIndex_(boundedStartingIndex(startingIndex)) {}

pf::Ref<LWNoteStream> LWNoteStream::streamWithName(const pf::String& name, const LWStyleSet& styleSet) {
  // The style is the only attribute put in, so other values are answered by the style until the
  // stream gets its own. Without a default note style the dictionary stays empty and those lookups
  // answer null.
  auto attributes = pf::make<pf::MutableDictionary>();
  if (LWStyle* style = styleSet.defaultStyle(LWStyleKind::note, true))
    attributes->setObject(pf::Ref<pf::Object>(style), kNoteStyleKey);
  return pf::make<LWNoteStream>(name, uniqueIdentification(), attributes.get(), pf::String(""), 1);
}

// The copy keeps the identification, so matchAndRegisterNoteStream takes it for the same stream as
// the original. Use streamWithName for a stream that must be distinct.
pf::Ref<LWNoteStream> LWNoteStream::streamWithNoteStream(const LWNoteStream& other) {
  return pf::make<LWNoteStream>(other.name_, other.identification_, other.attributes_.get(), other.shortcut_,
                                other.startingIndex_);
}

// Raising the counter makes each value kept by cachedEnumValue stale at once, while the divider
// cache has to be cleared by hand. This does not tell the container; the container's method of the
// same name is what reaches the owner.
void LWNoteStream::streamChanged() {
  ++changeCount_;
  cacheDividerObject = nullptr;
  cacheDividerFrameWidth = 0;
}

// This and the other plain setters count the change but register no undo step and send no notice
// to the owner. setNoteStreamNameShortcutAttributesStartingIndex does both.
void LWNoteStream::setName(const pf::String& name) {
  streamChanged();
  name_ = name;
}
void LWNoteStream::setShortcut(const pf::String& shortcut) {
  streamChanged();
  shortcut_ = shortcut;
}
void LWNoteStream::setStartingIndex(int32_t index) {
  streamChanged();
  startingIndex_ = boundedStartingIndex(index);
}
void LWNoteStream::setAttributes(const pf::Dictionary* attributes) {
  streamChanged();
  // The dictionary is emptied and refilled, not merged, so overrides missing from the new
  // attributes disappear. Null leaves the stream without attributes.
  attributes_->removeAllObjects();
  if (attributes) attributes_->addEntriesFromDictionary(*attributes);
}

void LWNoteStream::setAttribute(pf::Ref<pf::Object> value, const pf::String& key) {
  streamChanged();
  // The stream's own values win over the style in valueForAttributeKey, so overrides left from
  // before would hide what the new style says. Setting any other key leaves the rest alone.
  if (key == kNoteStyleKey) removeNoteOverrides(*attributes_);
  attributes_->setObject(std::move(value), key);
}

void LWNoteStream::setNoteStreamNameShortcutAttributesStartingIndex(const pf::String& name, const pf::String& shortcut,
                                                                    const pf::Dictionary* attributes,
                                                                    int32_t startingIndex) {
  streamChanged();
  // A stream outside a container, or in one without an undo manager, is still changed, but the
  // change cannot be undone.
  if (LWUndoManager* manager = undoManager()) {
    // The captured reference keeps the stream alive as long as the undo step exists, even after
    // the stream has left its container.
    pf::Ref<LWNoteStream> self(this);
    // A copy is needed because attributes_ is emptied in place below; keeping the dictionary
    // itself would restore the new values on undo.
    pf::Ref<pf::Dictionary> oldAttributes = pf::Ref<pf::Dictionary>(attributes_->mutableCopy());
    const pf::String oldName = name_, oldShortcut = shortcut_;
    const int32_t oldIndex = startingIndex_;
    manager->willChange()->registerUndo(this, [self, oldName, oldShortcut, oldAttributes, oldIndex] {
      // Undoing calls this same method, which registers a step back to the values being undone.
      self->setNoteStreamNameShortcutAttributesStartingIndex(oldName, oldShortcut, oldAttributes.get(), oldIndex);
    });
  }
  pf::Ref<pf::Dictionary> kept = attributes ? pf::Ref<pf::Dictionary>(attributes->mutableCopy()) : nullptr;  // may alias attributes_
  name_ = name;
  shortcut_ = shortcut;
  attributes_->removeAllObjects();
  if (kept) attributes_->addEntriesFromDictionary(*kept);
  startingIndex_ = boundedStartingIndex(startingIndex);
  // Told last, so that the owner finds all four new values when it looks at the stream.
  if (container_) container_->streamChanged(this);
}

void LWNoteStream::setAttributesWithUndo(const pf::Dictionary* attributes) {
  // The caller may pass the stream's own dictionary. Without this copy it would already be empty
  // when its entries are added back.
  pf::Ref<pf::Dictionary> kept = attributes ? pf::Ref<pf::Dictionary>(attributes->mutableCopy()) : nullptr;
  if (LWUndoManager* manager = undoManager()) {
    pf::Ref<LWNoteStream> self(this);
    pf::Ref<pf::Dictionary> old = pf::Ref<pf::Dictionary>(attributes_->mutableCopy());
    manager->willChange()->registerUndo(this, [self, old] { self->setAttributesWithUndo(old.get()); });
  }
  attributes_->removeAllObjects();
  if (kept) attributes_->addEntriesFromDictionary(*kept);
  // Raised after the exchange, so enumeration values cached from the old attributes are read again
  // at the next request.
  streamChanged();
}

LWUndoManager* LWNoteStream::undoManager() const { return container_ ? container_->undoManager() : nullptr; }

// Searches by object and not by identification. The answer is -1 without a container and also when
// the container's list does not hold this stream.
int32_t LWNoteStream::streamIndex() const {
  if (!container_) return -1;
  const auto& streams = container_->streams();
  for (size_t i = 0; i < streams.size(); ++i)
    if (streams[i].get() == this) return static_cast<int32_t>(i);
  return -1;
}

// Passes the notice up to the container and from there to its owner; outside a container it is
// dropped.
void LWNoteStream::noteChanged(LWNote* note) {
  if (container_) container_->noteChanged(note);
}

LWNoteStyle* LWNoteStream::noteStyle() const { return attributes_->objectForKeyOfClass<LWNoteStyle>(kNoteStyleKey); }

// The stream's own value comes first, then the style's. For kNotePositionOverride without an own
// value, the search finds entry 4 of overrideKeys and answers attribute 4 of the note style. Null
// means that neither has a value or that the key is not in the table.
pf::Object* LWNoteStream::valueForAttributeKey(const pf::String& key) const {
  if (pf::Object* value = attributes_->objectForKey(key)) return value;
  // The style key has no entry in the style itself, so a stream without a style ends here.
  if (key == kNoteStyleKey) return nullptr;
  LWNoteStyle* style = noteStyle();
  if (!style) return nullptr;
  const auto& keys = overrideKeys();
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == key) return style->attributeAtIndex(i);
  return nullptr;
}

LWNoteSymbolAttributes* LWNoteStream::referenceSymbolAttributes() const {
  return dynamic_cast<LWNoteSymbolAttributes*>(valueForAttributeKey(kNoteReferenceSymbolAttributesOverride));
}
LWNoteSymbolAttributes* LWNoteStream::noteSymbolAttributes() const {
  return dynamic_cast<LWNoteSymbolAttributes*>(valueForAttributeKey(kNoteSymbolAttributesOverride));
}
bool LWNoteStream::noteSymbolTab() const { return enumValue(valueForAttributeKey(kNoteSymbolTabOverride)) != 0; }
pf::Dictionary* LWNoteStream::noteTextAttributes() const {
  return dynamic_cast<pf::Dictionary*>(valueForAttributeKey(kNoteTextAttributesOverride));
}

// Null means that neither the stream nor its style has symbol attributes, so callers have to allow
// for it.
pf::Ref<pf::Dictionary> LWNoteStream::referenceSymbolAttributesWithSurroundingAttributes(
    const pf::Dictionary* surrounding) const {
  LWNoteSymbolAttributes* symbol = referenceSymbolAttributes();
  return symbol ? symbol->noteSymbolAttributesWithSurroundingAttributes(surrounding) : nullptr;
}

pf::Ref<pf::AttributedString> LWNoteStream::generateReferenceSymbolString(int32_t index,
                                                                          const pf::Dictionary* base) const {
  LWNoteSymbolAttributes* symbol = referenceSymbolAttributes();
  // The symbol is made from the display index, which depends on the stream, and not from the plain
  // note index.
  return symbol ? symbol->generateNoteSymbolStringWithIndex(displayIndexForNoteIndex(index), base, true) : nullptr;
}

// Unlike the reference symbol, this one gets no base attributes, and the caller decides about
// formatting.
pf::Ref<pf::AttributedString> LWNoteStream::generateNoteSymbolString(int32_t index, bool format) const {
  LWNoteSymbolAttributes* symbol = noteSymbolAttributes();
  return symbol ? symbol->generateNoteSymbolStringWithIndex(displayIndexForNoteIndex(index), nullptr, format) : nullptr;
}

// If the counter stands at 7, the first call looks the value up and notes 7; later calls answer
// from the cache until streamChanged makes it 8. Each getter must pass a cache and count of its
// own, because with a shared count the second key would seem up to date while its cache still held
// an old value.
int32_t LWNoteStream::cachedEnumValue(const pf::String& key, int32_t& cache, int32_t& cacheCount) const {
  if (cacheCount != changeCount_) {
    cache = enumValue(valueForAttributeKey(key));
    cacheCount = changeCount_;
  }
  return cache;
}

int32_t LWNoteStream::notePosition() const {
  return cachedEnumValue(kNotePositionOverride, notePositionCache_, notePositionChangeCount_);
}
int32_t LWNoteStream::noteSplittingPermission() const {
  return cachedEnumValue(kNoteSplittingPermissionKey, splittingCache_, splittingChangeCount_);
}
int32_t LWNoteStream::indexingType() const {
  return cachedEnumValue(kIndexingTypeOverride, indexingTypeCache_, indexingTypeChangeCount_);
}
bool LWNoteStream::maySeparate() const {
  return cachedEnumValue(kMaySeperateOverride, maySeparateCache_, maySeparateChangeCount_) != 0;
}
float LWNoteStream::spaceAboveSeperator() const { return floatValue(valueForAttributeKey(kSpaceAboveSeperatorOverride)); }
float LWNoteStream::spaceBelowSeperator() const { return floatValue(valueForAttributeKey(kSpaceBelowSeperatorOverride)); }

pf::Ref<pf::MutableAttributedString> LWNoteStream::initialNoteString(pf::Ref<pf::Object> direction,
                                                                     const LWStyleSet& styleSet,
                                                                     pf::Ref<pf::Object> language) const {
  auto attributes = pf::make<pf::MutableDictionary>();
  if (LWStyle* paragraph = styleSet.defaultStyle(LWStyleKind::paragraph, true))
    attributes->setObject(pf::Ref<pf::Object>(paragraph), kParagraphStyleKey);
  if (LWStyle* character = styleSet.defaultStyle(LWStyleKind::character, true))
    attributes->setObject(pf::Ref<pf::Object>(character), kCharacterStyleKey);
  // The text is a single end-of-text character, which gives the styles and attributes of a still
  // empty note something to be attached to.
  auto text = pf::make<pf::MutableAttributedString>(pf::String::withCharacter(kLWEndOfTextCharacter),
                                                    pf::Ref<pf::Dictionary>(attributes->mutableCopy()));
  const pf::Range all{0, text->length()};
  // Added after the default styles, so the stream's note text attributes have the last word on a
  // shared key. Direction and language follow and override both.
  if (pf::Dictionary* noteText = noteTextAttributes()) text->addAttributes(pf::Ref<pf::Dictionary>(noteText), all);
  if (direction) text->addAttribute(kParagraphDirectionKey, direction, all);
  if (language) text->addAttribute(kTextLanguageKey, language, all);
  return text;
}

// Compares the attribute dictionaries exactly, whereas isDeeplyEqual can leave style IDs out of
// account. The container, the change counter and the caches count in neither.
bool LWNoteStream::isEqualToNoteStream(const LWNoteStream* other) const {
  if (other == this) return true;
  if (!other) return false;
  return name_ == other->name_ && identification_ == other->identification_ &&
         attributes_->isEqual(other->attributes_.get()) && shortcut_ == other->shortcut_ &&
         startingIndex_ == other->startingIndex_;
}

bool LWNoteStream::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  const auto* stream = dynamic_cast<const LWNoteStream*>(other);
  if (!stream) return false;
  return name_ == stream->name_ && identification_ == stream->identification_ && shortcut_ == stream->shortcut_ &&
         startingIndex_ == stream->startingIndex_ &&
         LWIsDeeplyEqual(attributes_.get(), stream->attributes_.get(), ignoreStyleIDs);
}

pf::String LWNoteStream::description() const {
  return pf::String::format("%@ name: %@, identification: %@", pf::Object::description(), name_, identification_);
}

void LWNoteStream::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  // Where a stream stands as a value, only its reference is written, to match the reference
  // builder that xmlBuilder answers.
  coder.encodePooledObjectReference(this, pooledObjectTag());
}

void LWNoteStream::encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodeString(name_, "name");
  coder.encodeString(identification_, "unique-id");
  coder.encodeString(shortcut_, "shortcut");
  coder.encodeInteger(startingIndex_, "start-at");
  coder.startChild("attributes");
  pf::Dictionary* mapping = note_internalToXMLMapping();
  for (const auto& [key, value] : attributes_->entries()) {
    // A key without an entry in the mapping is written under its own name, so it is not lost.
    const pf::String tag = mapping->stringForKey(key).length() ? mapping->stringForKey(key) : key;
    const std::string utf8 = tag.utf8();
    // The note text attributes form a dictionary of paragraph and character attributes with a
    // mapping of their own, so they cannot go through encodeObject like the rest. A value under
    // this key that is not a dictionary is left out.
    if (key == kNoteTextAttributesOverride) {
      if (const auto* dictionary = dynamic_cast<const pf::Dictionary*>(value.get())) {
        coder.startChild(utf8);
        coder.encodeDictionary(dictionary, par_char_internalToXMLMapping());
        coder.endChild();
      }
    } else {
      coder.encodeObject(value.get(), utf8);
    }
  }
  coder.endChild();
}

// Reads only the reference to a stream. The stream's own elements are described by
// pooledObjectXMLBuilder.
pf::Ref<LWXMLObjectBuilding> LWNoteStream::xmlBuilder() { return LWXMLPooledObjectReferenceBuilder::builder(); }

pf::Ref<LWXMLObjectBuilding> LWNoteStream::pooledObjectXMLBuilder() {
  // Built on the first call and shared from then on. The element names have to match those in
  // encodeAsPooledObjectWithLWXMLCoder and initWithLWXMLCoder.
  static const pf::Ref<LWXMLObjectBuilding> builder = [] {
    pf::Ref<LWXMLObjectBuilding> string = LWXMLNSStringBuilder::builder();
    return pf::Ref<LWXMLObjectBuilding>(LWXMLObjectBuilder::forClass<LWNoteStream>({
        {"name", string},
        {"unique-id", string},
        {"shortcut", string},
        {"start-at", LWXMLNSNumberBuilder::builder()},
        {"attributes", LWXMLDictionaryBuilder::builderWithElementBuilders(note_attributeXMLBuilders(),
                                                                           note_xmlToInternalMapping())},
    }));
  }();
  return builder;
}

pf::Ref<pf::Object> LWNoteStream::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  const auto* attributes = dynamic_cast<const pf::Dictionary*>(coder.decodeObjectForKey("attributes"));
  pf::Ref<pf::MutableDictionary> kept = pf::make<pf::MutableDictionary>();
  if (attributes) {
    // Only values of the right kind are kept: a note style under "noteStyle", dictionaries for the note text.
    for (const auto& [key, value] : attributes->entries()) {
      // Skipping a foreign value leaves the key absent. For the note text that lets
      // valueForAttributeKey fall back to the style, where a kept foreign value would block it.
      if (key == kNoteStyleKey && !dynamic_cast<LWNoteStyle*>(value.get())) continue;
      if (key == kNoteTextAttributesOverride && !dynamic_cast<pf::Dictionary*>(value.get())) continue;
      kept->setObject(value, key);
    }
  }
  auto stream = pf::make<LWNoteStream>(pf::stringValue(coder.decodeObjectForKey("name")),
                                       pf::stringValue(coder.decodeObjectForKey("unique-id")), kept.get(),
                                       pf::stringValue(coder.decodeObjectForKey("shortcut")),
                                       coder.decodeIntegerForKey("start-at"));
  // When the context answers a match, the decoded stream is dropped with its name and attributes,
  // and notes that refer to it get the context's stream. With no context or no match, the decoded
  // stream is used as it is.
  if (LWNoteStreamContext* context = noteStreamContext()) {
    if (pf::Ref<LWNoteStream> match = context->matchAndRegisterNoteStream(stream.get(), true)) return match;
  }
  return stream;
}

// ---------------------------------------------------------------------------------------------------------------
// LWNoteStreamContainer

LWNoteStreamContainer::LWNoteStreamContainer(std::vector<pf::Ref<LWNoteStream>> streams, pf::Ref<LWFloat> heightLimit,
                                             LWBool* markNotesOnScreen, LWBool* markNotesOnPrint,
                                             LWNoteStreamContainerOwner* owner, LWUndoManager* undoManager)
    : owner_(owner),
      undoManager_(undoManager),
      streams_(std::move(streams)),
      heightLimit_(std::move(heightLimit)),
      markNotesOnScreen_(markNotesOnScreen ? markNotesOnScreen : LWBool::no()),
      markNotesOnPrint_(markNotesOnPrint ? markNotesOnPrint : LWBool::no()) {
  // Needs streams_ to be filled already. Linking overwrites a stream's former container, so a
  // stream answers to the container that linked it last.
  linkAllStreams();
}

// Streams can outlive the container, because notes and undo steps hold references to them. The
// test spares a stream that another container has linked in the meantime.
LWNoteStreamContainer::~LWNoteStreamContainer() {
  for (const auto& stream : streams_)
    if (stream->container() == this) stream->setContainer(nullptr);
}

// Both pointers may be null, as they are after decoding; until they are set, changes are neither
// reported nor undoable.
void LWNoteStreamContainer::setOwnerUndoManager(LWNoteStreamContainerOwner* owner, LWUndoManager* undoManager) {
  owner_ = owner;
  undoManager_ = undoManager;
}

void LWNoteStreamContainer::linkAllStreams() {
  for (const auto& stream : streams_) stream->setContainer(this);
}

// Going from A and B to B and C, A loses its link, B keeps it and C gains one.
void LWNoteStreamContainer::setStreams(std::vector<pf::Ref<LWNoteStream>> streams) {
  // Streams that leave the container forget it, so that none points at a container that no longer exists.
  for (const auto& old : streams_)
    if (old->container() == this && std::none_of(streams.begin(), streams.end(), [&](const auto& s) { return s.get() == old.get(); }))
      old->setContainer(nullptr);
  // Has to come after the loop above, because this assignment may release the last reference to a
  // stream that leaves.
  streams_ = std::move(streams);
  linkAllStreams();
}

void LWNoteStreamContainer::setStreamsWithUndo(std::vector<pf::Ref<LWNoteStream>> streams) {
  if (undoManager_) {
    pf::Ref<LWNoteStreamContainer> self(this);
    // The copied list keeps streams that leave the container alive, so that undo can bring back
    // the same objects to which notes still refer.
    auto old = streams_;
    undoManager_->willChange()->registerUndo(this, [self, old] { self->setStreamsWithUndo(old); });
  }
  setStreams(std::move(streams));
  // The owner is told after the new streams are linked, so it can already reach the container
  // through them.
  if (owner_) owner_->noteStreamContainerChanged(this);
}

void LWNoteStreamContainer::setHeightLimitWithUndo(pf::Ref<LWFloat> heightLimit) {
  if (undoManager_) {
    pf::Ref<LWNoteStreamContainer> self(this);
    // Captured before the member is overwritten. The undo action runs this same method, which then
    // registers the way back.
    pf::Ref<LWFloat> old = heightLimit_;
    undoManager_->willChange()->registerUndo(this, [self, old] { self->setHeightLimitWithUndo(old); });
  }
  heightLimit_ = std::move(heightLimit);
}

void LWNoteStreamContainer::setMarkNotesOnScreenWithUndo(LWBool* mark) {
  if (undoManager_) {
    pf::Ref<LWNoteStreamContainer> self(this);
    LWBool* old = markNotesOnScreen_;
    undoManager_->willChange()->registerUndo(this, [self, old] { self->setMarkNotesOnScreenWithUndo(old); });
  }
  // Null is stored as no, as in the constructor, so the mark is never null.
  markNotesOnScreen_ = mark ? mark : LWBool::no();
}

void LWNoteStreamContainer::setMarkNotesOnPrintWithUndo(LWBool* mark) {
  if (undoManager_) {
    pf::Ref<LWNoteStreamContainer> self(this);
    LWBool* old = markNotesOnPrint_;
    undoManager_->willChange()->registerUndo(this, [self, old] { self->setMarkNotesOnPrintWithUndo(old); });
  }
  markNotesOnPrint_ = mark ? mark : LWBool::no();
}

// The last step from a stream to the owner; without an owner the notice ends here.
void LWNoteStreamContainer::streamChanged(LWNoteStream* stream) {
  if (owner_) owner_->noteStreamContainerStreamChanged(this, stream);
}

void LWNoteStreamContainer::noteChanged(LWNote* note) {
  if (owner_) owner_->noteStreamContainerNoteChanged(this, note);
}

// Several streams may share a position; the one listed first wins. Null means that no stream uses
// it.
LWNoteStream* LWNoteStreamContainer::firstStreamAtPosition(int32_t position) const {
  for (const auto& stream : streams_)
    if (stream->notePosition() == position) return stream.get();
  return nullptr;
}

pf::Ref<LWNoteStream> LWNoteStreamContainer::matchAndRegisterNoteStream(LWNoteStream* stream, bool forceMatch) {
  if (!stream) return nullptr;
  LWNoteStream* samePosition = nullptr;
  const int32_t position = stream->notePosition();
  // The loop goes on after a match by position, since a later stream may have the same
  // identification. With A and B at one position, a stream carrying B's identification gets B,
  // although A was noted first.
  for (const auto& candidate : streams_) {
    if (candidate->identification() == stream->identification()) return candidate;
    if (!samePosition && candidate->notePosition() == position) samePosition = candidate.get();
  }
  if (samePosition) return pf::Ref<LWNoteStream>(samePosition);
  // An empty container has nothing to force the stream into: the caller keeps its own stream.
  if (forceMatch && !streams_.empty()) return streams_.front();
  return nullptr;
}

// The order of the streams counts: the same streams listed differently are not equal.
bool LWNoteStreamContainer::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  const auto* container = dynamic_cast<const LWNoteStreamContainer*>(other);
  if (!container || streams_.size() != container->streams_.size()) return false;
  for (size_t i = 0; i < streams_.size(); ++i)
    if (!streams_[i]->isDeeplyEqual(container->streams_[i].get(), ignoreStyleIDs)) return false;
  // The marks are compared as pointers, unlike the height limit, which is compared by value and
  // may be null on both sides.
  return LWObjectsOrNilsDeeplyEqual(heightLimit_.get(), container->heightLimit_.get(), ignoreStyleIDs) &&
         markNotesOnScreen_ == container->markNotesOnScreen_ && markNotesOnPrint_ == container->markNotesOnPrint_;
}

void LWNoteStreamContainer::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  auto array = pf::make<pf::MutableArray>();
  for (const auto& stream : streams_) array->addObject(stream);
  // The streams go out in list order, which decides later which one firstStreamAtPosition and a
  // forced match pick.
  coder.encodeArray(array.get(), "streams", "stream");
  coder.encodeObject(heightLimit_.get(), "height-limit");
  coder.encodeObject(markNotesOnScreen_, "mark-notes-on-screen");
  coder.encodeObject(markNotesOnPrint_, "mark-notes-on-print");
}

pf::Ref<LWXMLObjectBuilding> LWNoteStreamContainer::xmlBuilder() {
  return LWXMLObjectBuilder::forClass<LWNoteStreamContainer>({
      {"streams", LWXMLNSArrayBuilder::builderWithElementBuilder(LWNoteStream::xmlBuilder(), "stream")},
      {"height-limit", LWFloat::xmlBuilder()},
      {"mark-notes-on-screen", LWBool::xmlBuilder()},
      {"mark-notes-on-print", LWBool::xmlBuilder()},
  });
}

pf::Ref<pf::Object> LWNoteStreamContainer::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  std::vector<pf::Ref<LWNoteStream>> streams;
  if (const auto* array = dynamic_cast<const pf::Array*>(coder.decodeObjectForKey("streams"))) {
    for (const auto& item : array->items()) {
      // A stream listed twice is kept once; anything but a stream is skipped.
      auto* stream = dynamic_cast<LWNoteStream*>(item.get());
      if (!stream) continue;
      bool seen = false;
      // Different references can lead to one object, because a context may answer the same match
      // for several decoded streams. The comparison is therefore by object.
      for (const auto& s : streams) seen = seen || s.get() == stream;
      if (!seen) streams.emplace_back(stream);
    }
  }
  // A missing or foreign height limit becomes zero; missing marks are passed on as null, which the
  // constructor turns into no.
  pf::Ref<LWFloat> height(dynamic_cast<LWFloat*>(coder.decodeObjectForKey("height-limit")));
  return pf::make<LWNoteStreamContainer>(std::move(streams), height ? height : pf::Ref<LWFloat>(LWFloat::zero()),
                                         dynamic_cast<LWBool*>(coder.decodeObjectForKey("mark-notes-on-screen")),
                                         dynamic_cast<LWBool*>(coder.decodeObjectForKey("mark-notes-on-print")),
                                         nullptr, nullptr);
}
