/*
 * Builds an attributed string from parser events with a state machine: start tags fill one
 * dictionary per level, characters and inline elements append text carrying the merge of those
 * levels, and end tags write the separators. The merge is made in current() and cached, so a level
 * change must invalidate it or later text would take stale attributes. Text and run ends gather
 * until makeObject closes the text, packs hidden changes, calls the container if there is one, and
 * resets. attachToParser must come first, since it clears the previous text and sets the flags for
 * this one.
 */
#include "model/storage/LWTavrenXMLStringDecoder.h"

#include <algorithm>
#include <typeinfo>

#include "foundation/xml/LWXMLCodingAdditions.h"
#include "foundation/xml/LWXMLParser.h"
#include "foundation/xml/LWXMLParserContext.h"
#include "model/storage/LWTavrenXMLInlineElements.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/trackchanges/LWHiddenChanges.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/values/LWBool.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWMarkerType.h"
#include "model/values/LWPageRangeStartOn.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWSectionStartOn.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

// The string of an attribute name or key written as a literal, made once for each place it is written.
#define KEY(literal) ([]() -> const pf::String& { static const pf::String k(literal); return k; }())

namespace {

// Empties a memo; one that grew large gives its buckets back rather than have each later clear visit them.
template <class Map>
void forget(Map& map) {
  if (map.bucket_count() > 64) {
    Map().swap(map);
  } else if (!map.empty()) {
    map.clear();
  }
}

// Takes a copy, so the dictionary being filled can go on changing without touching text that
// already refers to the result.
pf::Ref<pf::Dictionary> frozen(const pf::Ref<pf::MutableDictionary>& d) { return pf::cast<pf::Dictionary>(d->copy()); }

// Succeeds only when the whole string is a number, and leaves value alone otherwise. The limit of
// 11 bytes is the length of -2147483648. "12px" fails because strtol stops before the end; leading
// spaces and a plus sign pass, as strtol takes them.
bool parseInt(const pf::String& s, int32_t& value) {
  const std::string u = s.utf8();
  if (u.empty() || u.size() > 11) return false;
  char* end = nullptr;
  long v = std::strtol(u.c_str(), &end, 10);
  if (*end != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

// A word outside these three counts as no, so in attachToParser a present but unrecognised value
// clears the flag.
bool boolAttribute(const pf::String& s) { return s == "yes" || s == "YES" || s == "true"; }

// Shared by all decoders. Each decoder makes its builder from it at its first floating-elements
// tag and keeps that builder, so a later change does not reach a decoder that already has one.
pf::Ref<LWXMLObjectBuilding> (*floatingElementsBuilderMaker)() = nullptr;

}  // namespace

void LWTavrenXMLStringDecoder::setFloatingElementsBuilder(pf::Ref<LWXMLObjectBuilding> (*builder)()) {
  floatingElementsBuilderMaker = builder;
}

// The flags are kept twice because attachToParser may change flags_ for one text, and reset goes
// back to initialFlags_.
LWTavrenXMLStringDecoder::LWTavrenXMLStringDecoder(int flags, Container container)
    : flags_(flags), initialFlags_(flags), container_(container) {
  noAttributes_ = pf::make<pf::MutableDictionary>();
  pageRangeAttributes_ = sectionAttributes_ = listAttributes_ = paragraphAttributes_ = spanAttributes_ = noAttributes_;
}

// Runs before a text, from attachToParser, and after it, from makeObject, so a waiting decoder
// does not hold on to the last text or its context. floatingElementsBuilder_ is not dropped here:
// it is attached again for the next text.
void LWTavrenXMLStringDecoder::reset() {
  state_ = Top;
  inList_ = false;
  flags_ = initialFlags_;
  containerAttributes_ = nullptr;
  text_.clear();
  runs_.clear();
  nonSpanText_.clear();
  // Level dictionaries are never changed in place once made (a level that changes is made anew), so one empty
  // dictionary serves every level between texts.
  for (auto* d : {&pageRangeAttributes_, &sectionAttributes_, &listAttributes_, &paragraphAttributes_, &spanAttributes_})
    *d = noAttributes_;
  invalidateCurrent();
  // Emptied without visiting the buckets a long text left behind, which a short text would pay for each time.
  forget(made_);
  // Only the slots listed as used are cleared, so the cost follows the text just read and not the
  // size of the table, which keeps any growth.
  for (uint16_t slot : usedCombinations_) combinations_[slot] = Combination();
  usedCombinations_.clear();
  forget(levels_);
  inlineBuilder_ = nullptr;
  inlineRow_ = nullptr;
  paragraphTerminator_ = 0x000D;
  context_ = nullptr;
}

// The reset has to come first, because the attributes adjust flags that must start from the
// constructor's; an absent attribute keeps that default. The attributes are copied because the
// container gets them in makeObject, after the whole element has been read.
void LWTavrenXMLStringDecoder::attachToParser(LWXMLParser& parser, pf::Dictionary* attributes) {
  reset();
  result_ = nullptr;
  if (attributes) {
    containerAttributes_ = pf::cast<pf::Dictionary>(attributes->copy());
    pf::String pages = attributes->stringForKey(KEY("do-pages-and-sections"));
    if (!pages.isNull()) flags_ = boolAttribute(pages) ? (flags_ | DoPagesAndSections) : (flags_ & ~DoPagesAndSections);
    pf::String paragraphs = attributes->stringForKey(KEY("do-paragrahs-and-lists"));
    if (!paragraphs.isNull())
      flags_ = boolAttribute(paragraphs) ? (flags_ | DoParagraphsAndLists) : (flags_ & ~DoParagraphsAndLists);
  }
  parser.setDelegate(this);
}

namespace {
// The text of an attribute value the parser made, or null for anything else.
inline const pf::StringObject* attributeText(const pf::Object* value) {
  // The type must match exactly, so an object of a subclass gives null too.
  return value && typeid(*value) == typeid(pf::StringObject) ? static_cast<const pf::StringObject*>(value) : nullptr;
}

// Sets each entry of from in entries as a dictionary's setObject would: an existing key keeps its place and takes
// the new value, a new key goes last.
template <class From>
void mergeEntries(std::vector<std::pair<pf::String, pf::Object*>>& entries, const From& from) {
  for (const auto& entry : from) {
    const pf::String& key = entry.first;
    // A borrowed pointer: the level dictionaries own the values. The merged lists may therefore be
    // used only while the levels they came from are in place, which outerValid_ tracks for outer_.
    pf::Object* object = &*entry.second;
    auto at = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == key; });
    if (at != entries.end()) {
      at->second = object;
    } else {
      entries.emplace_back(key, object);
    }
  }
}
}  // namespace

// The kind starts the hash, so that equal attributes on a list and a paragraph usually land apart.
// The order of the attributes counts, as it does in madeLevel. A value that is not text adds
// nothing, which can only cause a collision, since madeLevel refuses such values.
size_t LWTavrenXMLStringDecoder::levelHash(LevelKind kind, const pf::Dictionary* attributes) const {
  uint64_t h = kind;
  if (attributes) {
    for (const auto& [name, value] : *attributes) {
      const pf::StringObject* text = attributeText(value.get());
      h = pf::hashMix(h ^ name.hash()) + (text ? text->value().hash() : 0);
    }
  }
  return static_cast<size_t>(pf::hashMix(h));
}

// Finds a level built earlier in this text from the same attributes. Reusing the very same object
// matters, because current() recognises levels by address. The hash only narrows the search: kind,
// count and each name and value in place must agree, so the same attributes in another order miss
// and are built anew. The memo owns the returned level; callers take their own reference.
pf::MutableDictionary* LWTavrenXMLStringDecoder::madeLevel(LevelKind kind, size_t hash,
                                                           const pf::Dictionary* attributes) const {
  // A null dictionary counts as zero attributes and matches a level remembered with none.
  const size_t count = attributes ? attributes->count() : 0;
  auto [from, to] = levels_.equal_range(hash);
  for (auto it = from; it != to; ++it) {
    const MadeLevel& made = it->second;
    if (made.kind != kind || made.attributes.size() != count) continue;
    bool same = true;
    for (size_t i = 0; i < count && same; ++i) {
      const auto& [name, value] = attributes->entries()[i];
      const pf::StringObject* text = attributeText(value.get());
      same = text && made.attributes[i].first == name && made.attributes[i].second == text->value();
    }
    if (same) return made.level.get();
  }
  return nullptr;
}

// Callers pass only levels built without an error. Otherwise a repeat of the element would be
// answered by madeLevel and would skip the lookup that reported the problem.
void LWTavrenXMLStringDecoder::rememberLevel(LevelKind kind, size_t hash, const pf::Dictionary* attributes,
                                             const pf::Ref<pf::MutableDictionary>& level) {
  if (levels_.size() >= kMostRemembered) return;  // a text of ever new attributes gains nothing from more
  MadeLevel made{kind, {}, level};
  if (attributes) {
    for (const auto& [name, value] : *attributes) {
      const pf::StringObject* text = attributeText(value.get());
      if (!text) return;  // only what the parser makes: texts
      made.attributes.emplace_back(name, text->value());
    }
  }
  levels_.emplace(hash, std::move(made));
}

// Gives the attributes for text appended now, trying the cheapest memo first: current_, then a
// table indexed by the addresses of the five levels, then made_, which goes by the merged entries.
// Returning the same object for the same merge matters because append joins neighbouring runs by
// address.
const pf::Ref<pf::Dictionary>& LWTavrenXMLStringDecoder::current() {
  if (current_) return current_;
  const pf::Ref<pf::MutableDictionary>* levels[5] = {&spanAttributes_, &paragraphAttributes_, &listAttributes_,
                                                     &sectionAttributes_, &pageRangeAttributes_};
  uint64_t levelsHash = 0;
  // Addresses are enough to identify levels because a level is replaced and not edited once text
  // has used it. A filled slot also holds references to its five levels, so a freed address cannot
  // come back as another level and match.
  for (const auto* level : levels) levelsHash = pf::hashMix(levelsHash + reinterpret_cast<uintptr_t>(level->get()));
  if (combinations_.empty()) {
    combinations_.resize(kFewestCombinationSlots);
  } else if (usedCombinations_.size() * 2 > combinations_.size() && combinations_.size() < kMostCombinationSlots) {
    // More slots for a text with many combinations; what the fewer slots held is dropped.
    const size_t more = combinations_.size() * 4;
    // With 64 slots, for example, the 33rd used one leads to 256 at the next lookup. Starting over
    // loses nothing but time: a dropped combination is found again in made_ or merged anew.
    combinations_.clear();
    combinations_.resize(more);
    usedCombinations_.clear();
  }
  // The mask works only for a slot count that is a power of two, which multiplying by 4 keeps.
  // Slots are recorded in 16 bits, so the table must not pass 65536 slots.
  const size_t slot = static_cast<size_t>(levelsHash) & (combinations_.size() - 1);
  Combination& combination = combinations_[slot];
  if (combination.combined) {
    bool same = true;
    for (size_t i = 0; i < 5 && same; ++i) same = combination.levels[i].get() == levels[i]->get();
    if (same) return current_ = combination.combined;
  } else {
    // A slot that held another combination is already in the list, so it is overwritten below
    // without being listed again.
    usedCombinations_.push_back(static_cast<uint16_t>(slot));
  }
  // Filled only once the combined dictionary is made: a failure on the way leaves the slot empty.
  combination.combined = nullptr;
  for (size_t i = 0; i < 5; ++i) combination.levels[i] = *levels[i];
  // The span's entries, then the paragraph's, list's, section's and page range's over them, as merging copies of
  // the dictionaries in that order gives; the levels above the span change only between paragraphs.
  if (!outerValid_) {
    // Kept across the spans of a paragraph, so a new span costs one merge and not a walk through
    // all the outer levels.
    outer_.clear();
    for (const auto* level : {&paragraphAttributes_, &listAttributes_, &sectionAttributes_, &pageRangeAttributes_})
      mergeEntries(outer_, **level);
    outerValid_ = true;
  }
  // Where both have a key, the outer value wins but the span's place is kept: a span of a=1, b=2
  // with outer entries b=3, c=4 gives a=1, b=3, c=4.
  combined_.clear();
  for (const auto& [key, value] : *spanAttributes_) combined_.emplace_back(key, value.get());
  mergeEntries(combined_, outer_);
  uint64_t h = combined_.size();
  // Values are hashed and later compared by address, so two equal but separate value objects make
  // two combinations. The shift drops low bits that alignment tends to leave at zero.
  for (const auto& [key, value] : combined_)
    h = pf::hashMix(h ^ key.hash()) + (reinterpret_cast<uintptr_t>(value) >> 4);
  const size_t hash = static_cast<size_t>(pf::hashMix(h));
  // A combination made before is shared: the same keys in the same order with the very same values.
  auto [from, to] = made_.equal_range(hash);
  // The dictionaries in made_ hold their values, so a matching address is still the same live
  // object.
  for (auto it = from; it != to; ++it) {
    const auto& entries = it->second->entries();
    if (entries.size() != combined_.size()) continue;
    bool same = true;
    for (size_t i = 0; i < entries.size() && same; ++i)
      same = entries[i].second.get() == combined_[i].second && entries[i].first == combined_[i].first;
    if (same) {
      current_ = it->second;
      break;
    }
  }
  if (!current_) {
    auto d = pf::make<pf::MutableDictionary>();
    for (const auto& [key, value] : combined_) d->setObject(pf::Ref<pf::Object>(value), key);
    current_ = frozen(d);
    // Past the limit the new dictionary is still used but cannot be found here again, so equal
    // stretches of text may end up as separate runs.
    if (made_.size() < kMostRemembered) made_.emplace(hash, current_);
  }
  combination.combined = current_;
  return current_;
}

// A run stores only its end; its start is the end of the run before. Appending 3 units and then 2
// with one dictionary, then 1 with another, leaves runs ending at 5 and 6. Nothing is done for
// zero units, so no empty run arises and callers need not check.
void LWTavrenXMLStringDecoder::append(const char16_t* units, size_t count, const pf::Ref<pf::Dictionary>& attributes) {
  if (count == 0) return;
  text_.append(units, count);
  if (!runs_.empty() && runs_.back().attributes.get() == attributes.get())
    runs_.back().end = static_cast<uint32_t>(text_.size());
  else
    runs_.push_back({static_cast<uint32_t>(text_.size()), attributes});
}

// Copies s run by run. Its own entries are added over the span's, so they win where both have a
// key. The loop relies on the returned range reaching past o, or it would not advance.
void LWTavrenXMLStringDecoder::appendAttributed(const pf::AttributedString& s, const pf::Dictionary* spanAttributes) {
  const pf::String units = s.string();
  uint32_t o = 0;
  while (o < s.length()) {
    pf::Range r;
    pf::Ref<pf::Dictionary> own = s.attributesAtIndex(o, &r);
    auto d = spanAttributes->mutableCopy();
    if (own) d->addEntriesFromDictionary(*own);
    const uint32_t end = r.location + r.length;
    append(units.data() + o, end - o, frozen(d));
    o = end;
  }
}

// Stores the pooled object named by one attribute. A missing attribute fails only when required. A
// reference that finds nothing, or a parser with no context, fails when required; otherwise an
// error is flagged and the element goes on without the key. An optional reference therefore never
// returns false.
bool LWTavrenXMLStringDecoder::setReference(LWXMLParser& parser, pf::Dictionary* attributes, const pf::String& attribute,
                                            pf::MutableDictionary& level, const pf::String& key, bool required) {
  pf::String reference = attributes ? attributes->stringForKey(attribute) : pf::String();
  if (reference.isNull()) return !required;
  pf::Ref<pf::Object> object = parser.context() ? parser.context()->getPooledObjectForReference(reference) : nullptr;
  if (!object) {
    if (required) return false;
    parser.flagError(LWXMLPooledObjectNotFound);
    return true;
  }
  level.setObject(std::move(object), key);
  return true;
}

// No over attribute is fine, but one that finds nothing or something other than a dictionary fails
// the element. The entries replace those already in the level, so where a start method makes this
// call decides which value wins.
bool LWTavrenXMLStringDecoder::addOverrides(LWXMLParser& parser, pf::Dictionary* attributes,
                                            pf::MutableDictionary& level) {
  pf::String reference = attributes ? attributes->stringForKey(KEY("over")) : pf::String();
  if (reference.isNull()) return true;
  pf::Ref<pf::Object> object = parser.context() ? parser.context()->getPooledObjectForReference(reference) : nullptr;
  auto overrides = pf::cast<pf::Dictionary>(object);
  if (!overrides) return false;
  level.addEntriesFromDictionary(*overrides);
  return true;
}

// The default serves only an absent attribute. When the attribute is present but its word yields
// no instance, the key stays unset.
template <class E>
static void setWord(pf::Dictionary* attributes, const pf::String& attribute, pf::MutableDictionary& level,
                    const pf::String& key, E* absent = nullptr) {
  pf::String word = attributes ? attributes->stringForKey(attribute) : pf::String();
  E* value = word.isNull() ? absent : E::instanceWithXMLValue(word);
  if (value) level.setObject(pf::Ref<pf::Object>(value), key);
}

bool LWTavrenXMLStringDecoder::startPageRange(LWXMLParser& parser, pf::Dictionary* a) {
  state_ = PageRange;
  pageRangeAttributes_ = pf::make<pf::MutableDictionary>();
  invalidateCurrent();
  // Lets endStructure tell whether the page range received any text.
  pageRangeStart_ = static_cast<uint32_t>(text_.size());
  auto& d = *pageRangeAttributes_;
  if (!setReference(parser, a, KEY("style"), d, kPageStyleKey, true)) return false;
  setWord<LWPageRangeStartOn>(a, KEY("page-range-start-on"), d, kPageRangeStartOnKey);
  int32_t start = 0;
  // A number here also turns restarting on; a missing or malformed one leaves both keys out.
  if (a && parseInt(a->stringForKey(KEY("start-at")), start)) {
    d.setObject(pf::box(start), kPageNumberingRestartOriginKey);
    d.setObject(pf::Ref<pf::Object>(LWBool::yes()), kPageNumberingRestartOnKey);
  }
  if (!addOverrides(parser, a, d)) return false;
  return setReference(parser, a, KEY("attributes-change"), d, KEY("pageAttributesChange"), false);
}

bool LWTavrenXMLStringDecoder::startSection(LWXMLParser& parser, pf::Dictionary* a) {
  state_ = Section;
  sectionAttributes_ = pf::make<pf::MutableDictionary>();
  invalidateCurrent();
  sectionStart_ = static_cast<uint32_t>(text_.size());
  auto& d = *sectionAttributes_;
  if (!setReference(parser, a, KEY("style"), d, kSectionStyleKey, true)) return false;
  // Column order falls back to a default instance, while section-start-on stays unset when absent.
  setWord<LWColumnOrder>(a, KEY("column-order"), d, kColumnOrderKey, LWColumnOrder::defaultInstance());
  setWord<LWSectionStartOn>(a, KEY("section-start-on"), d, kSectionStartOnKey);
  pf::String tag = a ? a->stringForKey(KEY("section-tag")) : pf::String();
  if (!tag.isNull()) d.setObject(pf::box(tag), kSectionTagKey);
  if (!addOverrides(parser, a, d)) return false;
  return setReference(parser, a, KEY("attributes-change"), d, KEY("sectionAttributesChange"), false);
}

bool LWTavrenXMLStringDecoder::startList(LWXMLParser& parser, pf::Dictionary* a) {
  state_ = List;
  // Kept apart from state_, which moves on to Paragraph and Span inside the list; afterParagraph
  // needs it to find the way back.
  inList_ = true;
  invalidateCurrent();
  listStart_ = static_cast<uint32_t>(text_.size());
  const size_t hash = levelHash(ListLevel, a);
  // The references were resolved when this level was first built, so nothing needs to be read
  // again.
  if (pf::MutableDictionary* made = madeLevel(ListLevel, hash, a)) {
    listAttributes_ = pf::Ref<pf::MutableDictionary>(made);
    return true;
  }
  listAttributes_ = pf::make<pf::MutableDictionary>();
  auto& d = *listAttributes_;
  if (!setReference(parser, a, KEY("style"), d, kListStyleKey, true)) return false;
  if (!addOverrides(parser, a, d)) return false;
  // Each of the nine levels is optional: level-3-start="5" stores 5 under LWListStartAtKey(3), and
  // a missing or malformed one stores nothing.
  for (int32_t n = 1; n <= 9 && a; ++n) {
    int32_t start = 0;
    const std::string name = "level-" + std::to_string(n) + "-start";
    if (parseInt(a->stringForKey(pf::String(name.c_str())), start)) d.setObject(pf::box(start), LWListStartAtKey(n));
  }
  const bool ok = setReference(parser, a, KEY("attributes-change"), d, KEY("listAttributesChange"), false);
  // ok alone is not enough: setReference also returns true after flagging an optional object that
  // was not found.
  if (ok && parser.error() == 0) rememberLevel(ListLevel, hash, a, listAttributes_);
  return ok;
}

bool LWTavrenXMLStringDecoder::startParagraph(LWXMLParser& parser, pf::Dictionary* a) {
  state_ = Paragraph;
  // A break in an earlier paragraph may have changed it.
  paragraphTerminator_ = 0x000D;
  // Clears the last span of the paragraph before. A paragraph with no span then ends in a
  // character carrying only the outer levels, while one with spans gives its end character the
  // attributes of its last span.
  spanAttributes_ = pf::make<pf::MutableDictionary>();
  invalidateCurrent();
  paragraphStart_ = static_cast<uint32_t>(text_.size());
  // list-level is read only inside a list, so the same attributes can give different dictionaries
  // inside and outside one. Separate kinds keep madeLevel from mixing them.
  const LevelKind kind = inList_ ? ListParagraphLevel : ParagraphLevel;
  const size_t hash = levelHash(kind, a);
  if (pf::MutableDictionary* made = madeLevel(kind, hash, a)) {
    paragraphAttributes_ = pf::Ref<pf::MutableDictionary>(made);
    return true;
  }
  paragraphAttributes_ = pf::make<pf::MutableDictionary>();
  auto& d = *paragraphAttributes_;
  if (!setReference(parser, a, KEY("style"), d, kParagraphStyleKey, true)) return false;
  setWord<LWParagraphDirection>(a, KEY("dir"), d, kParagraphDirectionKey, LWParagraphDirection::defaultInstance());
  if (!addOverrides(parser, a, d)) return false;
  if (inList_) setWord<LWListLevel>(a, KEY("list-level"), d, kListLevelKey);
  const bool ok = setReference(parser, a, KEY("attributes-change"), d, KEY("paragraphAttributesChange"), false);
  if (ok && parser.error() == 0) rememberLevel(kind, hash, a, paragraphAttributes_);
  return ok;
}

bool LWTavrenXMLStringDecoder::startSpan(LWXMLParser& parser, pf::Dictionary* a) {
  state_ = Span;
  invalidateSpan();
  const size_t hash = levelHash(SpanLevel, a);
  if (pf::MutableDictionary* made = madeLevel(SpanLevel, hash, a)) {
    spanAttributes_ = pf::Ref<pf::MutableDictionary>(made);
    return true;
  }
  spanAttributes_ = pf::make<pf::MutableDictionary>();
  auto& d = *spanAttributes_;
  if (!setReference(parser, a, KEY("style"), d, kCharacterStyleKey, true)) return false;
  setWord<LWCharacterStyleVariation>(a, KEY("var"), d, kCharacterStyleVariationKey,
                                     LWCharacterStyleVariation::lookupInstance(0));
  // The results of the optional references can be ignored, since only a required one returns
  // false.
  setReference(parser, a, KEY("lang"), d, kTextLanguageKey, false);
  setWord<LWMarkerType>(a, KEY("marker"), d, kMarkerKey);
  setReference(parser, a, KEY("attributes-change"), d, KEY("characterAttributesChange"), false);
  setReference(parser, a, KEY("insertion"), d, KEY("characterInsertion"), false);
  setReference(parser, a, KEY("deletion"), d, KEY("characterDeletion"), false);
  // The overrides come last and so replace whatever was set above under the same key.
  const bool ok = addOverrides(parser, a, d);
  if (ok && parser.error() == 0) rememberLevel(SpanLevel, hash, a, spanAttributes_);
  return ok;
}

LWTavrenXMLStringDecoder::State LWTavrenXMLStringDecoder::afterParagraph() const {
  // Asked first because a list may itself lie in a section.
  if (inList_) return List;
  if (doPagesAndSections()) return Section;
  return Top;
}

// The state decides which tags count, and in Top the flags choose the outermost one: page-range,
// then p or list, then c. Handled tags return inside the switch. Leaving it means the tag has no
// meaning here: it is reported as unknown, but state_ stays put and parsing goes on.
bool LWTavrenXMLStringDecoder::parserDidStartElement(LWXMLParser& parser, const pf::String& name,
                                                     pf::Dictionary* attributes) {
  switch (state_) {
    case Top:
      if (doPagesAndSections()) {
        if (name == "page-range") return startPageRange(parser, attributes);
      } else if (doParagraphsAndLists()) {
        if (name == "p") return startParagraph(parser, attributes);
        if (name == "list") return startList(parser, attributes);
      } else if (name == "c") {
        return startSpan(parser, attributes);
      }
      break;
    case PageRange:
      if (name == "section") return startSection(parser, attributes);
      if (name == "floating-elements") {
        // Set even without a builder, so that the tags inside pass unreported until the end tag.
        state_ = FloatingElements;
        if (floatingElementsBuilderMaker) {
          if (!floatingElementsBuilder_) floatingElementsBuilder_ = floatingElementsBuilderMaker();
          floatingElementsBuilder_->attachToParser(parser, attributes);
        }
        return true;
      }
      break;
    case Section:
      if (name == "p") return startParagraph(parser, attributes);
      if (name == "list") return startList(parser, attributes);
      break;
    case List:
      if (name == "p") return startParagraph(parser, attributes);
      break;
    case Paragraph:
      if (name == "c") return startSpan(parser, attributes);
      break;
    case Span: {
      // The character is written at once and the state stays Span. The matching end tag needs no
      // handling, because in that state only the end of c has an effect.
      if (char16_t c = plainInlineCharacterForTag(name)) {
        append(&c, 1, current());
        return true;
      }
      if (name == "document-variable") {
        int32_t n = 0;
        // Index 1 gives 0xF7FF and index 20 gives 0xF7EC; any other index, or a malformed one,
        // writes no character.
        if (attributes && parseInt(attributes->stringForKey(KEY("index")), n) && n >= 1 && n <= 20) {
          const char16_t c = static_cast<char16_t>(0xF800 - n);
          append(&c, 1, current());
        }
        return true;
      }
      // A break is not written where it stands: it replaces the character that will end the
      // paragraph, so the last break in a paragraph wins.
      if (name == "column-break") return paragraphTerminator_ = 0xF503, true;
      if (name == "page-break") return paragraphTerminator_ = 0x000C, true;
      // The row and its builder are kept until the end tag, which is matched by the row's name and
      // takes the finished object from the builder.
      if (const LWTavrenXMLInlineRow* row = inlineElementRowForXMLName(name); row && row->builder) {
        inlineRow_ = row;
        inlineBuilder_ = row->builder();
        state_ = Inline;
        inlineBuilder_->attachToParser(parser, attributes);
      }
      return true;  // other tags inside a span are ignored; their text stays span text
    }
    case FloatingElements:
    case Inline:
      return true;
  }
  parser.delegateFoundUnknownTag();
  return true;
}

// Closes a structure by overwriting its last character, so no character is added. A paragraph "ab"
// ends in 0x000D, the end of its section turns that into 0xF502, and the end of the page range
// turns it into 0xF501. If no text came since start, the last character belongs to what came
// before and must stay.
void LWTavrenXMLStringDecoder::endStructure(uint32_t start, char16_t lastCharacter, const char* what) {
  if (text_.size() <= start) {
    pf::log("LWTavrenXMLStringDecoder: empty %s skipped", what);
    return;
  }
  text_.back() = lastCharacter;
}

// A state is left only on its own end tag, and other end tags are passed over. A closed list,
// section or page range goes back to the shared empty dictionary, so that later text does not take
// its attributes.
bool LWTavrenXMLStringDecoder::parserDidEndElement(LWXMLParser& parser, const pf::String& name) {
  switch (state_) {
    case Span:
      if (name == "c") state_ = doParagraphsAndLists() ? Paragraph : Top;
      break;
    case Paragraph:
      if (name == "p") {
        append(&paragraphTerminator_, 1, current());
        state_ = afterParagraph();
      }
      break;
    case List:
      if (name == "list") {
        state_ = doPagesAndSections() ? Section : Top;
        inList_ = false;
        listAttributes_ = noAttributes_;
        invalidateCurrent();
      }
      break;
    case Section:
      if (name == "section") {
        endStructure(sectionStart_, 0xF502, "section");
        state_ = PageRange;
        sectionAttributes_ = noAttributes_;
        invalidateCurrent();
      }
      break;
    case PageRange:
      if (name == "page-range") {
        endStructure(pageRangeStart_, 0xF501, "page range");
        state_ = Top;
        pageRangeAttributes_ = noAttributes_;
        invalidateCurrent();
      }
      break;
    case FloatingElements:
      if (name == "floating-elements") {
        state_ = PageRange;
        if (floatingElementsBuilder_) {
          if (pf::Ref<pf::Object> floating = floatingElementsBuilder_->makeObject(parser.context())) {
            // A new level dictionary: text may have taken attributes from the one before.
            pageRangeAttributes_ = pageRangeAttributes_->mutableCopy();
            pageRangeAttributes_->setObject(std::move(floating), kFloatingElementsKey);
            // The copy has a new address, so the next merge cannot be mistaken for the one made
            // before the floating elements.
            invalidateCurrent();
          }
        }
      }
      break;
    case Inline:
      if (name == pf::String(inlineRow_->xmlName)) {
        // The builder is moved out and the state put back before the object is made, so decoding
        // goes on in the span even when there is no object; then no text is added.
        pf::Ref<LWXMLObjectBuilding> builder = std::move(inlineBuilder_);
        const LWTavrenXMLInlineRow& row = *inlineRow_;
        state_ = Span;
        pf::Ref<pf::Object> object = builder->makeObject(parser.context());
        if (!object) break;
        // A row with modelString turns the object into a whole attributed string. Without it the
        // object hangs on the row's single character, under the row's key.
        if (row.modelString) {
          pf::Ref<pf::AttributedString> s = row.modelString(object.get(), current().get(), row);
          if (s) appendAttributed(*s, current().get());
        } else {
          // Other runs share the current dictionary, so the object goes into a copy.
          auto d = current()->mutableCopy();
          d->setObject(std::move(object), *row.key);
          append(&row.character, 1, frozen(d));
        }
      }
      break;
    case Top:
      break;
  }
  return true;
}

bool LWTavrenXMLStringDecoder::parserFoundCharacters(LWXMLParser& parser, const pf::String& characters) {
  return parserFoundCharacterUnits(parser, characters.view());
}

// Text outside a span is held apart and not lost at once: makeObject uses it when the text turns
// out to have no structure.
bool LWTavrenXMLStringDecoder::parserFoundCharacterUnits(LWXMLParser&, std::u16string_view characters) {
  if (state_ != Span) {
    nonSpanText_.append(characters);
    return true;
  }
  const char16_t* u = characters.data();
  const size_t n = characters.size();
  size_t from = 0;
  for (size_t i = 0; i < n; ++i) {
    // A unit of this kind between "a" and "b" gives "a", U+FFFD and "b" in three appends. They
    // form one run, since current() does not change in between.
    if (u[i] >= 0xF300 && u[i] <= 0xF302) {
      // Only the tags make selection sentinels.
      append(u + from, i - from, current());
      static const char16_t replacement = 0xFFFD;
      append(&replacement, 1, current());
      from = i + 1;
    }
  }
  append(u + from, n - from, current());
  return true;
}

// Turns run ends into the lengths appendRuns takes: ends 5 and 6 become lengths 5 and 1.
pf::Ref<pf::MutableAttributedString> LWTavrenXMLStringDecoder::buildText() {
  std::vector<pf::MutableAttributedString::AttributeRun> runs;
  runs.reserve(runs_.size());
  uint32_t start = 0;
  for (const Run& r : runs_) {
    runs.push_back({r.end - start, r.attributes});
    start = r.end;
  }
  auto s = pf::make<pf::MutableAttributedString>();
  s->appendRuns(text_, runs);
  return s;
}

namespace {

// The selection marks of a saved selection (read and removed by the document's storage).
bool isSelectionMark(char16_t c) { return c >= 0xF300 && c <= 0xF302; }

}  // namespace

// Runs written under hidden records (text the display mode hid when the file was saved) are packed again, each
// into one character, as the display mode keeps them.
void LWTavrenXMLStringDecoder::packHiddenChanges(pf::MutableAttributedString& text) const {
  // Looking through the runs first saves a walk through the text. They must still be the runs the
  // text was built from, so packing has to come before reset.
  if (std::none_of(runs_.begin(), runs_.end(),
                   [](const Run& r) { return hiddenInsertionDeletionKey(r.attributes.get()) != nullptr; }))
    return;
  const uint32_t breaks = (doParagraphsAndLists() ? 1u : 0u) | (doPagesAndSections() ? 6u : 0u);
  // The end-of-text character closing a text takes the last run's attributes, but it always stays the last
  // character of its own: it is never packed.
  const uint32_t kept =
      terminateWithEOT() && text.length() > 0 && text.characterAtIndex(text.length() - 1) == 0x0003 ? 1 : 0;
  uint32_t i = 0;
  // The length is read anew each time because packing can shorten the text.
  while (i + kept < text.length()) {
    const uint32_t packable = text.length() - kept;
    pf::Range run;
    pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(i, &run);
    const pf::String* hiddenKey = hiddenInsertionDeletionKey(attributes.get());
    if (!hiddenKey) {
      // Moves on by at least one character, whatever range came back.
      i = std::max<uint32_t>(i + 1, run.location + run.length);
      continue;
    }
    // A selection mark written beside the hidden text took its attributes: it stays outside the packed run.
    if (isSelectionMark(text.characterAtIndex(i))) {
      i += 1;
      continue;
    }
    pf::Range longest;
    // Follows the value of the hidden key alone, so stretches that differ in other attributes are
    // packed together. The limit keeps the search from going back before i or into the kept end
    // character.
    text.attributeAtIndexLongestEffectiveRange(*hiddenKey, i, &longest, pf::Range{i, packable - i});
    // A selection mark in the middle splits the stretch, and the part after it is packed by a
    // later round.
    uint32_t end = i + 1;
    const uint32_t longestEnd = std::min<uint32_t>(longest.location + longest.length, packable);
    while (end < longestEnd && !isSelectionMark(text.characterAtIndex(end))) end++;
    packInsertionDeletionAtRange(text, pf::Range{i, end - i}, *hiddenKey, breaks);
    // The packed stretch is now one character: packing positions 4 to 8 leaves it at 4, and the
    // text that followed starts at 5.
    i += 1;
  }
}

// The order matters. The plain text and the end-of-text character must be in place before the
// string is built, and packing needs the finished string. The reset comes last because the
// container may still ask this decoder for the text and for pooled or binary objects.
pf::Ref<pf::Object> LWTavrenXMLStringDecoder::makeObject(LWXMLParserContext* context) {
  // A text without structure written as plain characters (an unstyled display text) reads as those characters.
  if (!(flags_ & (DoPagesAndSections | DoParagraphsAndLists)) && text_.empty() && !nonSpanText_.empty())
    append(nonSpanText_.data(), nonSpanText_.size(), pf::make<pf::Dictionary>());
  if (terminateWithEOT()) {
    // After a paragraph the last character is its terminator or the section or page range mark put
    // over it, so it can be replaced without losing text. Otherwise a character is added.
    if (!text_.empty() && doParagraphsAndLists()) {
      text_.back() = 0x0003;
    } else {
      const char16_t eot = 0x0003;
      pf::Ref<pf::Dictionary> last = runs_.empty() ? pf::make<pf::Dictionary>() : runs_.back().attributes;
      append(&eot, 1, last);
    }
  }
  pf::Ref<pf::MutableAttributedString> text = buildText();
  packHiddenChanges(*text);
  pf::Ref<pf::Object> result;
  if (container_) {
    // Set only around the container call. At other times contentsString gives a null string, and
    // the reference lookups give null.
    result_ = text;
    context_ = context;
    // A reference of its own keeps the attributes alive through the call, even if the member is
    // cleared.
    pf::Ref<pf::Dictionary> attributes = containerAttributes_;
    result = container_(*this, attributes.get());
    result_ = nullptr;
  } else {
    result = text;
  }
  reset();
  return result;
}

pf::String LWTavrenXMLStringDecoder::contentsString() const { return result_ ? result_->string() : pf::String(); }

pf::Ref<pf::Object> LWTavrenXMLStringDecoder::decodePooledObjectForReference(const pf::String& identifier) const {
  return context_ ? context_->getPooledObjectForReference(identifier) : nullptr;
}

pf::Ref<pf::Object> LWTavrenXMLStringDecoder::decodeBinaryObjectForReference(const pf::String& identifier) const {
  return context_ ? context_->getBinaryObjectForReference(identifier) : nullptr;
}

int32_t LWTavrenXMLStringDecoder::archiveFormatVersion() const {
  // 0 stands for having no context, which is also the case outside a container call.
  return context_ ? context_->archiveFormatVersion() : 0;
}
