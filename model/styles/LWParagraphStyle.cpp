/*
 * Holds the attributes of a paragraph style and answers how paragraphs are spaced, aligned, kept
 * together and hyphenated. The constructor fills in missing fields, and copying, the built-in
 * styles and XML decoding all build through it. Later changes go through setters that skip equal
 * values and mark a rendering change; the keep setters also repack the keep options, and the
 * hyphenation setters mark the cached hyphenator as out of date. A static table ties the paragraph
 * override keys to setters and getters, so applying overrides and finding redundant ones work from
 * the same rows. The hyphenator maker and the dictionary lookup are process-wide hooks that may be
 * empty.
 */
#include "model/styles/LWParagraphStyle.h"

#include "foundation/geometry/LWGeometry.h"
#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "foundation/xml/LWXMLPooledObjectReferenceBuilder.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWKeepLinesType.h"
#include "model/values/LWLineSpacing.h"
#include "model/values/LWMeasureUnitFormatter.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWTab.h"
#include "model/values/LWTabGroup.h"
#include "model/values/LWTabLeaderType.h"
#include "model/values/LWTabType.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// The hook lives in a function-local static, so it is constructed on first use and can be set from
// other static initialisers whatever their order. Until setHyphenatorMaker is called it is empty,
// and hyphenator() answers null.
LWParagraphStyle::HyphenatorMaker& hyphenatorMaker() {
  static LWParagraphStyle::HyphenatorMaker maker;
  return maker;
}

// Built on first use like the maker above. While it is empty, hyphenationDictionary() answers
// null.
LWParagraphStyle::HyphenationDictionaryLookup& dictionaryLookup() {
  static LWParagraphStyle::HyphenationDictionaryLookup lookup;
  return lookup;
}

// Compares by value, with null handled: two nulls are equal, and a null never equals a number. The
// pointer test comes first and also covers the case of two nulls.
bool floatsEqual(const LWFloat* a, const LWFloat* b) {
  if (a == b) return true;
  return a && b && a->isEqualToFloat(*b);
}

// The seven paragraph overrides: their key and how each is set and compared.
struct OverrideRow {
  // Points at the key constant instead of copying it; the string is read only when a lookup
  // compares it.
  const pf::String* key;
  void (*apply)(LWParagraphStyle&, pf::Object*);  // ignores values of the wrong class
  // Returns the style's own object without passing on ownership, for comparison with an override
  // value.
  pf::Object* (*get)(const LWParagraphStyle&);
};

// The setter is a template argument, so each instantiation is a plain function that fits
// OverrideRow::apply. A null value fails the cast as well, so an override can replace an attribute
// but cannot clear it.
template <class T, void (LWParagraphStyle::*Setter)(T*)>
void applyAs(LWParagraphStyle& style, pf::Object* value) {
  if (auto* typed = dynamic_cast<T*>(value)) (style.*Setter)(typed);
}

const std::vector<OverrideRow>& overrideRows() {
  // The vector is allocated once and deliberately not deleted, so the table stays usable while
  // other static objects are being destroyed at exit. A new override needs a row here and its key
  // in allParagraphOverrideKeys(), because applying a dictionary walks that list and then looks up
  // the row.
  static const std::vector<OverrideRow>* const rows = new std::vector<OverrideRow>{
      {&kPOK_Alignment, applyAs<LWParagraphAlignment, &LWParagraphStyle::setAlignment>,
       [](const LWParagraphStyle& s) -> pf::Object* { return s.alignment(); }},
      {&kPOK_Margins, applyAs<LWParagraphMargins, &LWParagraphStyle::setMargins>,
       [](const LWParagraphStyle& s) -> pf::Object* { return s.margins(); }},
      {&kPOK_Tabs, applyAs<LWTabGroup, &LWParagraphStyle::setTabs>,
       [](const LWParagraphStyle& s) -> pf::Object* { return s.tabs(); }},
      {&kPOK_LineSpacing, applyAs<LWLineSpacing, &LWParagraphStyle::setLineSpacing>,
       [](const LWParagraphStyle& s) -> pf::Object* { return s.lineSpacing(); }},
      {&kPOK_SpaceBefore, applyAs<LWFloat, &LWParagraphStyle::setSpaceBefore>,
       [](const LWParagraphStyle& s) -> pf::Object* { return s.spaceBefore(); }},
      {&kPOK_SpaceAfter, applyAs<LWFloat, &LWParagraphStyle::setSpaceAfter>,
       [](const LWParagraphStyle& s) -> pf::Object* { return s.spaceAfter(); }},
      {&kPOK_SpaceBeforeAtTop, applyAs<LWBool, &LWParagraphStyle::setSpaceBeforeAtTop>,
       [](const LWParagraphStyle& s) -> pf::Object* { return s.spaceBeforeAtTop(); }},
  };
  return *rows;
}

// Builds 40 regular tab stops at even steps of 30: the first at 30 * 1 = 30, the second at 60, the
// last at 30 * 40 = 1200. The loop starts at 1 so that no stop falls on position 0.
pf::Ref<LWTabGroup> systemTabs() {
  auto tabs = pf::make<pf::MutableArray>();
  for (int32_t i = 1; i <= 40; ++i) {
    tabs->addObject(LWTab::tabWithType(LWTabType::regularTab(), 30.0f * static_cast<float>(i), u'.',
                                       LWTabLeaderType::lookupInstance(0), 0));
  }
  return LWTabGroup::groupWithTabs(tabs.get());
}

// The stored form of the counts: integers.
void encodeCount(LWXMLEncoder& coder, int32_t value, const char* tag) { coder.encodeObject(pf::box(value).get(), tag); }

}  // namespace

// Serves both as the start of a new style and as the fallback for fields missing in the
// constructor or in an archive. The character style and the next-style name are not set here: for
// these two, null is a valid value that means none.
LWParagraphStyle::Fields LWParagraphStyle::Fields::newStyleDefaults() {
  Fields f;
  f.name = pf::String(u"");
  f.styleID = pf::String(u"");
  f.shortcut = pf::String(u"");
  // New styles start with alignment value 3, while systemParagraphStyle() replaces it with 0. A
  // style made from the system style therefore differs here from one made by name.
  f.alignment = pf::Ref<LWParagraphAlignment>(LWParagraphAlignment::alignmentWithValue(3));
  f.margins = LWParagraphMargins::marginsWithStart(0, 0, 0);
  f.tabs = LWTabGroup::emptyGroup();
  f.lineSpacing = LWLineSpacing::defaultLineSpacing();
  f.spaceBefore = LWFloat::floatWithNumber(0);
  f.spaceAfter = LWFloat::floatWithNumber(0);
  f.spaceBeforeAtTop = pf::Ref<LWBool>(LWBool::no());
  f.keepLinesTogether = pf::Ref<LWBool>(LWBool::no());
  f.keepLinesType = pf::Ref<LWKeepLinesType>(LWKeepLinesType::keepLinesTypeWithValue(0));
  f.hyphenOn = pf::Ref<LWBool>(LWBool::no());
  f.hyphenDictionaryName = pf::String(u"");
  f.hyphenCustomizeMinimums = pf::Ref<LWBool>(LWBool::no());
  f.hyphenZone = LWFloat::floatWithNumber(0);
  return f;
}

// Installing a maker does not touch hyphenators that styles have already cached. Such a style asks
// the new maker only after one of its hyphenation settings changes, so the hook belongs in
// start-up code.
void LWParagraphStyle::setHyphenatorMaker(HyphenatorMaker maker) { hyphenatorMaker() = std::move(maker); }

// The base class is initialised before f_, so it reads the name and identifier while the fields
// are still intact; only then does the move empty them. The other methods dereference most fields
// without a null check and rely on the filling done here.
LWParagraphStyle::LWParagraphStyle(Fields fields) : LWStyleOfKind(fields.name, fields.styleID), f_(std::move(fields)) {
  // Any field left empty takes the default of a new style, so readers never meet a null field.
  const Fields d = Fields::newStyleDefaults();
  if (f_.shortcut.isNull()) f_.shortcut = d.shortcut;
  if (!f_.alignment) f_.alignment = d.alignment;
  // Margins are rebuilt from their three numbers, so the style holds its own object and shares
  // none with the caller or with the style it was copied from.
  f_.margins = f_.margins ? LWParagraphMargins::marginsWithStart(f_.margins->start(), f_.margins->end(),
                                                                   f_.margins->indent())
                          : d.margins;
  f_.tabs = f_.tabs ? pf::cast<LWTabGroup>(f_.tabs->copy()) : d.tabs;
  // Covers a copy that does not come back as a tab group: the cast then leaves null, and the
  // default group takes its place.
  if (!f_.tabs) f_.tabs = d.tabs;
  if (!f_.lineSpacing) f_.lineSpacing = d.lineSpacing;
  if (!f_.spaceBefore) f_.spaceBefore = d.spaceBefore;
  if (!f_.spaceAfter) f_.spaceAfter = d.spaceAfter;
  if (!f_.spaceBeforeAtTop) f_.spaceBeforeAtTop = d.spaceBeforeAtTop;
  if (!f_.keepLinesTogether) f_.keepLinesTogether = d.keepLinesTogether;
  if (!f_.keepLinesType) f_.keepLinesType = d.keepLinesType;
  if (!f_.hyphenOn) f_.hyphenOn = d.hyphenOn;
  if (f_.hyphenDictionaryName.isNull()) f_.hyphenDictionaryName = d.hyphenDictionaryName;
  if (!f_.hyphenCustomizeMinimums) f_.hyphenCustomizeMinimums = d.hyphenCustomizeMinimums;
  if (!f_.hyphenZone) f_.hyphenZone = d.hyphenZone;
  // Checked through the base accessors because the base already owns both values at this point.
  // Null becomes an empty string; a name or identifier that is already empty stays as it is.
  if (name().isNull()) setNameValue(d.name);
  if (styleID().isNull()) setStyleIDValue(d.styleID);
  f_.name = pf::String();  // the base holds name and identifier
  f_.styleID = pf::String();
  // Must come after the filling above, since it dereferences the keep flag and the keep type.
  calcKeepOptions();
}

pf::Ref<LWParagraphStyle> LWParagraphStyle::styleWithParagraphStyleName(const pf::String& name) {
  Fields f = Fields::newStyleDefaults();
  f.name = name;
  f.styleID = generateUniqueStyleID();
  return pf::make<LWParagraphStyle>(std::move(f));
}

// Copies all fields, then builds a new style from them. With uniqueID false the copy carries the
// same identifier as the source, so the two cannot be told apart by it. The associated character
// style is shared, not copied. The source must not be null.
pf::Ref<LWParagraphStyle> LWParagraphStyle::styleWithParagraphStyle(const LWParagraphStyle* style, bool uniqueID) {
  Fields f = style->f_;
  // The constructor clears the name and identifier inside f_, so a copy of the fields lacks both.
  // Without these two assignments the new style would end up with an empty name and identifier.
  f.name = style->name();
  f.styleID = uniqueID ? generateUniqueStyleID() : style->styleID();
  return pf::make<LWParagraphStyle>(std::move(f));
}

// Built once, on the first call, and owned by the static reference; callers get a borrowed
// pointer. The object is shared, so calling a setter on it changes the style for every holder.
LWParagraphStyle* LWParagraphStyle::systemParagraphStyle() {
  static const pf::Ref<LWParagraphStyle> style = [] {
    Fields f = Fields::newStyleDefaults();
    f.name = "systemParStyle";
    f.styleID = "systemParStyle";
    f.alignment = pf::Ref<LWParagraphAlignment>(LWParagraphAlignment::alignmentWithValue(0));
    f.tabs = systemTabs();
    return pf::make<LWParagraphStyle>(std::move(f));
  }();
  return style.get();
}

// A separate copy of the system style with a generated identifier, made on the first call. It
// keeps the name "systemParStyle", so a search by name does not distinguish the two. Changing one
// leaves the fields of the other alone.
LWParagraphStyle* LWParagraphStyle::defaultParagraphStyle() {
  static const pf::Ref<LWParagraphStyle> style = styleWithParagraphStyle(systemParagraphStyle(), true);
  return style.get();
}

void LWParagraphStyle::setHyphenationDictionaryLookup(HyphenationDictionaryLookup lookup) {
  dictionaryLookup() = std::move(lookup);
}

// Asks the lookup each time and caches nothing, unlike hyphenator(), so a newly installed lookup
// takes effect at once.
pf::Ref<pf::Object> LWParagraphStyle::hyphenationDictionary() const {
  const HyphenationDictionaryLookup& lookup = dictionaryLookup();
  return lookup ? lookup(f_.hyphenDictionaryName) : nullptr;
}

// Builds a localised, multi-line description for display. It shows the counts as stored, not as
// limited by calcKeepOptions(), so a first count of 80 is printed as 80.
pf::String LWParagraphStyle::summery() const {
  auto L = [](const char* key) { return pf::localizedString(key); };
  const pf::Ref<LWMeasureUnitFormatter> formatter = pf::make<LWMeasureUnitFormatter>();
  auto length = [&formatter](const LWFloat* value) {
    // The formatter may give no text; an empty string then stands in, so that a null never reaches
    // the format calls.
    pf::String text = value ? formatter->stringForObjectValue(value) : pf::String();
    return text.isNull() ? pf::String(u"") : text;
  };
  std::vector<pf::String> lines;
  lines.push_back(pf::String::format(L("Alignment: %@"), f_.alignment->stringDescription()));
  lines.push_back(pf::String::format(L("Margins: %@"), f_.margins->stringDescription()));
  lines.push_back(pf::String::format(L("Line spacing: %@"), f_.lineSpacing->stringDescription()));
  // Zero and negative spaces both read as no space. The top-of-column setting is mentioned only
  // with a positive space.
  if (f_.spaceBefore->number() > 0) {
    lines.push_back(pf::String::format(f_.spaceBeforeAtTop->boolValue() ? L("Space above: %@,  Top of column/page: yes")
                                                                         : L("Space above: %@,  Top of column/page: no"),
                                       length(f_.spaceBefore.get())));
  } else {
    lines.push_back(L("No space above"));
  }
  lines.push_back(f_.spaceAfter->number() > 0 ? pf::String::format(L("Space below: %@"), length(f_.spaceAfter.get()))
                                              : L("No space below"));
  lines.push_back(f_.characterStyle
                      ? pf::String::format(L("Associated character style: %@"), f_.characterStyle->name())
                      : L("No associated character style"));
  // Null means there is no next style. The style is known only by its name here, so the text does
  // not show whether such a style exists.
  lines.push_back(!f_.nextStyleName.isNull() ? pf::String::format(L("Next paragraph style: %@"), f_.nextStyleName)
                                             : L("No next paragraph style"));
  if (f_.keepLinesTogether->boolValue()) {
    lines.push_back(f_.keepLinesType->value() == 1
                        ? pf::String::format(L("Keep first: %d lines, Keep last: %d lines"), f_.keepFirstCount,
                                             f_.keepLastCount)
                        : L("Keep entire paragpah together"));
  } else {
    lines.push_back(L("Don't keep lines together"));
  }
  lines.push_back(f_.keepWithNumber < 1 ? L("Keep With off")
                                        : pf::String::format(L("Keep With next %d lines"), f_.keepWithNumber));
  if (!f_.hyphenOn->boolValue()) {
    lines.push_back(L("Hyphenation off"));
  } else if (f_.hyphenCustomizeMinimums->boolValue()) {
    lines.push_back(pf::String::format(L("Hyphenation dictionary \"%@\", Min word length: %d\nMin before hyphen: %d, "
                                         "Min after hyphen: %d\nHyphenation zone: %@, Hyphen limit: %d"),
                                       f_.hyphenDictionaryName, f_.hyphenMinWordLength, f_.hyphenMinBeforeHyphen,
                                       f_.hyphenMinAfterHyphen, length(f_.hyphenZone.get()), f_.hyphenLimit));
  } else {
    lines.push_back(pf::String::format(L("Hyphenation dictionary \"%@\"\nHyphenation zone: %@, Hyphen limit: %d"),
                                       f_.hyphenDictionaryName, length(f_.hyphenZone.get()), f_.hyphenLimit));
  }
  // The alignment line is added unconditionally, so the list has at least one entry and lines[0]
  // exists. Joining from index 1 leaves no line break at either end.
  pf::String summary = lines[0];
  for (size_t i = 1; i < lines.size(); ++i) summary = pf::String::format("%@\n%@", summary, lines[i]);
  return summary;
}

// Creates the hyphenator on demand and keeps it until a hyphenation setting changes. The returned
// pointer is borrowed; the style may release the object on the first call after such a change, so
// callers should not hold on to it across changes.
pf::Object* LWParagraphStyle::hyphenator() {
  if (!hyphenatorValid_) {
    hyphenator_ = nullptr;
    if (const HyphenatorMaker& maker = hyphenatorMaker()) hyphenator_ = maker(*this);
    // A separate flag records that the maker was asked, so a null answer is cached too and is not
    // requested again on every call.
    hyphenatorValid_ = true;
  }
  return hyphenator_.get();
}

// Packs the keep settings into one integer: bits 0 to 7 hold the first-line count, bits 8 to 15
// the last-line count, and the bits from 16 up the keep-with-next count. With keep lines on, type
// 1, first 2, last 3 and keep-with 1, the result is 2 + 3 * 256 + 1 * 65536 = 66306. With keep
// lines off the low 16 bits are zero, whatever counts are stored.
void LWParagraphStyle::calcKeepOptions() {
  uint32_t options = 0;
  if (f_.keepLinesTogether->boolValue()) {
    const int32_t type = f_.keepLinesType->value();
    if (type == 1) {
      options = static_cast<uint32_t>(LWLimitInteger(f_.keepFirstCount, 1, 50, false)) |
                (static_cast<uint32_t>(LWLimitInteger(f_.keepLastCount, 1, 50, false)) << 8);
    } else if (type == 0) {
      // Type 0 is marked by 255 in the low byte. The line counts are limited to 50 at most, so a
      // real first-line count does not collide with this mark.
      options = 255;
    }
  }
  // Added outside the branch above, because keeping with the next lines works independently of
  // keeping the paragraph's own lines together. Type 0 with a keep-with count of 2 gives 255 +
  // 131072 = 131327.
  options |= static_cast<uint32_t>(LWLimitInteger(f_.keepWithNumber, 0, 10, false)) << 16;
  keepOptions_ = options;
}

// Call it after the field has been stored, since the packed options are worked out from the
// fields. A keep setter that skipped this call would leave keepOptions_ describing the old values.
void LWParagraphStyle::keepChanged() {
  markRenderingChanged();
  calcKeepOptions();
}

void LWParagraphStyle::hyphenationChanged() {
  markRenderingChanged();
  // Only the flag is cleared. The old hyphenator stays allocated until hyphenator() is next
  // called, so several changes in a row cost a single rebuild.
  hyphenatorValid_ = false;
}

void LWParagraphStyle::setAlignment(LWParagraphAlignment* alignment) { setIfNotIdentical(f_.alignment, alignment); }

void LWParagraphStyle::setMargins(LWParagraphMargins* margins) {
  // Null is ignored, so the field stays filled. Equal margins return early and mark no rendering
  // change.
  if (!margins || margins->isEqualToMargins(f_.margins.get())) return;
  f_.margins = LWParagraphMargins::marginsWithStart(margins->start(), margins->end(), margins->indent());
  markRenderingChanged();
}

void LWParagraphStyle::setTabs(LWTabGroup* tabs) {
  if (!tabs || tabs->isEqualToTabGroup(f_.tabs.get())) return;
  pf::Ref<LWTabGroup> copy = pf::cast<LWTabGroup>(tabs->copy());
  // Stores a copy so that the group is not shared with the caller. If the copy is not a tab group,
  // the given group itself is kept rather than leaving the field null.
  f_.tabs = copy ? copy : pf::Ref<LWTabGroup>(tabs);
  markRenderingChanged();
}

void LWParagraphStyle::setLineSpacing(LWLineSpacing* lineSpacing) {
  setIfChanged(f_.lineSpacing, lineSpacing,
               [](LWLineSpacing* a, LWLineSpacing* b) { return a->isEqualToLineSpacing(b); });
}

void LWParagraphStyle::setSpaceBefore(LWFloat* space) { setIfChanged(f_.spaceBefore, space, floatsEqual); }
void LWParagraphStyle::setSpaceAfter(LWFloat* space) { setIfChanged(f_.spaceAfter, space, floatsEqual); }
void LWParagraphStyle::setSpaceBeforeAtTop(LWBool* flag) { setIfNotIdentical(f_.spaceBeforeAtTop, flag); }

// Null is accepted here, unlike in the margin and tab setters, and removes the association. The
// comparison is by pointer, so another object with the same content still counts as a change.
void LWParagraphStyle::setCharacterStyle(LWCharacterStyle* style) {
  if (style == f_.characterStyle.get()) return;
  f_.characterStyle = pf::Ref<LWCharacterStyle>(style);
  markRenderingChanged();
}

void LWParagraphStyle::setKeepLinesTogether(LWBool* flag) {
  // Flags are compared by identity, here and in the equality methods. Two separate objects with
  // the same value would count as different, so use the shared LWBool instances.
  if (!flag || flag == f_.keepLinesTogether.get()) return;
  f_.keepLinesTogether = pf::Ref<LWBool>(flag);
  keepChanged();
}

void LWParagraphStyle::setKeepLinesType(LWKeepLinesType* type) {
  if (!type || type == f_.keepLinesType.get()) return;
  f_.keepLinesType = pf::Ref<LWKeepLinesType>(type);
  keepChanged();
}

// Stores the count unlimited; only the packed options are limited. The getter, the comparisons and
// the archive all see the raw number.
void LWParagraphStyle::setKeepFirstCount(int32_t count) {
  if (count == f_.keepFirstCount) return;
  f_.keepFirstCount = count;
  keepChanged();
}

void LWParagraphStyle::setKeepLastCount(int32_t count) {
  if (count == f_.keepLastCount) return;
  f_.keepLastCount = count;
  keepChanged();
}

void LWParagraphStyle::setKeepWithNumber(int32_t count) {
  if (count == f_.keepWithNumber) return;
  f_.keepWithNumber = count;
  keepChanged();
}

void LWParagraphStyle::setHyphenOn(LWBool* flag) {
  if (!flag || flag == f_.hyphenOn.get()) return;
  f_.hyphenOn = pf::Ref<LWBool>(flag);
  hyphenationChanged();
}

void LWParagraphStyle::setHyphenDictionaryName(const pf::String& name) {
  if (name == f_.hyphenDictionaryName) return;
  // Keeps the field non-null, as the constructor does, because the name goes straight into the
  // summary and the archive.
  f_.hyphenDictionaryName = name.isNull() ? pf::String(u"") : name;
  hyphenationChanged();
}

void LWParagraphStyle::setHyphenCustomizeMinimums(LWBool* flag) {
  if (!flag || flag == f_.hyphenCustomizeMinimums.get()) return;
  f_.hyphenCustomizeMinimums = pf::Ref<LWBool>(flag);
  hyphenationChanged();
}

void LWParagraphStyle::setHyphenMinWordLength(int32_t length) {
  if (length == f_.hyphenMinWordLength) return;
  f_.hyphenMinWordLength = length;
  hyphenationChanged();
}

void LWParagraphStyle::setHyphenMinBeforeHyphen(int32_t count) {
  if (count == f_.hyphenMinBeforeHyphen) return;
  f_.hyphenMinBeforeHyphen = count;
  hyphenationChanged();
}

void LWParagraphStyle::setHyphenMinAfterHyphen(int32_t count) {
  if (count == f_.hyphenMinAfterHyphen) return;
  f_.hyphenMinAfterHyphen = count;
  hyphenationChanged();
}

void LWParagraphStyle::setHyphenZone(LWFloat* zone) {
  // The zone is compared by value, so a new object holding the same number does not invalidate the
  // hyphenator.
  if (!zone || floatsEqual(zone, f_.hyphenZone.get())) return;
  f_.hyphenZone = pf::Ref<LWFloat>(zone);
  hyphenationChanged();
}

void LWParagraphStyle::setHyphenLimit(int32_t limit) {
  if (limit == f_.hyphenLimit) return;
  f_.hyphenLimit = limit;
  hyphenationChanged();
}

// An unknown key is logged and otherwise ignored. A known key with a value of the wrong class
// changes nothing and is not logged.
void LWParagraphStyle::applyOverride(pf::Object* value, const pf::String& key) {
  for (const OverrideRow& row : overrideRows()) {
    if (*row.key == key) {
      row.apply(*this, value);
      return;
    }
  }
  pf::log("Unknown paragraph override");
}

// Applies the overrides inside one modification bracket and returns what closing the bracket
// reports. Keep the two calls paired: an early return between them would leave the bracket open. A
// null dictionary still opens and closes it.
bool LWParagraphStyle::applyParagraphOverridesFromDictionary(const pf::Dictionary* attributes) {
  startModification();
  if (attributes) {
    // Walks the known paragraph keys instead of the dictionary's own, so entries for other kinds
    // of attributes are passed over without a log message. Keys absent from the dictionary leave
    // their attribute as it is.
    for (const pf::String& key : allParagraphOverrideKeys()) {
      if (pf::Object* value = attributes->objectForKey(key)) applyOverride(value, key);
    }
  }
  return endModification();
}

// Finds overrides that only repeat the style's own value and could be dropped without effect.
// Returns an empty array, not null, when there are none or when no dictionary is given. The keys
// come in table order.
pf::Ref<pf::Array> LWParagraphStyle::collectRedundentOverrideKeys(const pf::Dictionary* attributes) const {
  auto keys = pf::make<pf::MutableArray>();
  if (!attributes) return keys;
  for (const OverrideRow& row : overrideRows()) {
    pf::Object* value = attributes->objectForKey(*row.key);
    if (value && pf::objectsEqual(value, row.get(*this))) keys->addObject(pf::box(*row.key));
  }
  return keys;
}

// Takes over all attributes of another paragraph style, including its name, identifier and
// shortcut, so afterwards both carry the same identifier. Returns false when the argument is null,
// of another kind or already equal in all of these. A new field must be added here as well as to
// the comparisons and the XML methods.
bool LWParagraphStyle::applyStyle(const LWStyle* other) {
  auto* s = dynamic_cast<const LWParagraphStyle*>(other);
  if (!s || isEqualToParagraphStyle(s, false, false, false)) return false;
  setName(s->name());
  setStyleID(s->styleID());
  setShortcut(s->f_.shortcut);
  setAlignment(s->alignment());
  setMargins(s->margins());
  setTabs(s->tabs());
  setLineSpacing(s->lineSpacing());
  setSpaceBefore(s->spaceBefore());
  setSpaceAfter(s->spaceAfter());
  setSpaceBeforeAtTop(s->spaceBeforeAtTop());
  // Passes on null too, so a source without a character style removes the one held here.
  setCharacterStyle(s->characterStyle());
  setNextStyleName(s->nextStyleName());
  setKeepLinesTogether(s->keepLinesTogether());
  setKeepLinesType(s->keepLinesType());
  setKeepFirstCount(s->keepFirstCount());
  setKeepLastCount(s->keepLastCount());
  setKeepWithNumber(s->keepWithNumber());
  setHyphenOn(s->hyphenOn());
  setHyphenDictionaryName(s->hyphenDictionaryName());
  setHyphenCustomizeMinimums(s->hyphenCustomizeMinimums());
  setHyphenMinWordLength(s->hyphenMinWordLength());
  setHyphenMinBeforeHyphen(s->hyphenMinBeforeHyphen());
  setHyphenMinAfterHyphen(s->hyphenMinAfterHyphen());
  setHyphenZone(s->hyphenZone());
  setHyphenLimit(s->hyphenLimit());
  return true;
}

pf::Ref<LWStyle> LWParagraphStyle::copyStyle(bool uniqueID) const { return styleWithParagraphStyle(this, uniqueID); }

namespace {

// What both comparisons share: the keep and hyphenation fields and the next-style name.
bool keepAndHyphenationEqual(const LWParagraphStyle::Fields& a, const LWParagraphStyle::Fields& b) {
  return a.nextStyleName == b.nextStyleName && a.keepLinesTogether == b.keepLinesTogether &&
         a.keepLinesType == b.keepLinesType && a.keepFirstCount == b.keepFirstCount &&
         a.keepLastCount == b.keepLastCount && a.keepWithNumber == b.keepWithNumber && a.hyphenOn == b.hyphenOn &&
         a.hyphenDictionaryName == b.hyphenDictionaryName &&
         a.hyphenCustomizeMinimums == b.hyphenCustomizeMinimums && a.hyphenMinWordLength == b.hyphenMinWordLength &&
         a.hyphenMinBeforeHyphen == b.hyphenMinBeforeHyphen && a.hyphenMinAfterHyphen == b.hyphenMinAfterHyphen &&
         floatsEqual(a.hyphenZone.get(), b.hyphenZone.get()) && a.hyphenLimit == b.hyphenLimit;
}

// Dereferences the margins, tabs and line spacing of the first argument, so it may only be given
// fields that the constructor has filled.
bool layoutValuesEqual(const LWParagraphStyle::Fields& a, const LWParagraphStyle::Fields& b) {
  return a.margins->isEqualToMargins(b.margins.get()) && a.tabs->isEqualToTabGroup(b.tabs.get()) &&
         a.lineSpacing->isEqualToLineSpacing(b.lineSpacing.get()) &&
         floatsEqual(a.spaceBefore.get(), b.spaceBefore.get()) &&
         floatsEqual(a.spaceAfter.get(), b.spaceAfter.get()) && a.spaceBeforeAtTop == b.spaceBeforeAtTop;
}

}  // namespace

bool LWParagraphStyle::isEqualToParagraphStyle(const LWParagraphStyle* s, bool ignoreName, bool ignoreID,
                                               bool ignoreShortcut) const {
  if (s == this) return true;
  if (!s) return false;
  // The character style is compared by pointer, so two objects with the same content make the
  // styles unequal; isDeeplyEqual() is the comparison that looks inside. These cheap tests run
  // before the value comparisons.
  if (f_.characterStyle != s->f_.characterStyle || f_.alignment != s->f_.alignment) return false;
  if (!ignoreName && name() != s->name()) return false;
  if (!ignoreID && styleID() != s->styleID()) return false;
  if (!ignoreShortcut && f_.shortcut != s->f_.shortcut) return false;
  return layoutValuesEqual(f_, s->f_) && keepAndHyphenationEqual(f_, s->f_);
}

bool LWParagraphStyle::isEqualToStyle(const LWStyle* style, bool ignoreName, bool ignoreID) const {
  // A style of another kind becomes null in the cast and so compares as unequal. The shortcut is
  // left out, so styles that differ only in it are equal here but not for applyStyle().
  return isEqualToParagraphStyle(dynamic_cast<const LWParagraphStyle*>(style), ignoreName, ignoreID, true);
}

bool LWParagraphStyle::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  auto* s = dynamic_cast<const LWParagraphStyle*>(other);
  if (!s) return false;
  // The associated character style is compared by content (two decodes of one style are two objects); with
  // identifiers compared, the identifiers take part at both levels.
  if (!ignoreStyleIDs && styleID() != s->styleID()) return false;
  // The name takes part in both modes; ignoreStyleIDs does not exempt it. The character styles go
  // through a helper because either may be null.
  return name() == s->name() && f_.alignment == s->f_.alignment && (!ignoreStyleIDs || f_.shortcut == s->f_.shortcut) &&
         layoutValuesEqual(f_, s->f_) &&
         LWStylesOrNilsDeeplyEqual(f_.characterStyle.get(), s->f_.characterStyle.get(), ignoreStyleIDs) &&
         keepAndHyphenationEqual(f_, s->f_);
}

// The associated character style is the one style object held here. The next style is known by
// name only, so it is not added to the set.
void LWParagraphStyle::addReferredStylesToStyleSet(LWStyleSet* styleSet) {
  if (f_.characterStyle) f_.characterStyle->addRelatedStylesToStyleSet(styleSet);
}

// Sends the character style through LWStyleReloadParts as a one-entry dictionary, together with
// the builder that reads it, and takes the result in its place. If nothing comes back, or the
// entry is of another class, the present style stays. The field is set directly, so no rendering
// change is marked.
void LWParagraphStyle::reloadInternalsWithEnvironment(LWStyleEnvironment* environment) {
  if (!f_.characterStyle) return;
  const pf::Ref<pf::Dictionary> parts = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{"character-style", f_.characterStyle}});
  pf::Ref<pf::Dictionary> read =
      LWStyleReloadParts(parts.get(), {{"character-style", LWCharacterStyle::xmlBuilder()}}, environment);
  if (!read) return;
  if (auto* style = read->objectForKeyOfClass<LWCharacterStyle>("character-style"))
    f_.characterStyle = pf::Ref<LWCharacterStyle>(style);
}

pf::String LWParagraphStyle::description() const {
  return pf::String::format("%@ %@ ID:%@", pf::Object::description(), name(), styleID());
}

// Each tag must match the one registered in pooledObjectXMLBuilder() and the one read in
// initWithLWXMLCoder(). The packed keep options and the hyphenator are derived, so they are not
// written.
void LWParagraphStyle::encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodeString(name(), "name");
  coder.encodeString(styleID(), "unique-id");
  coder.encodeString(f_.shortcut, "shortcut");
  coder.encodeObject(f_.alignment.get(), "alignment");
  coder.encodeObject(f_.margins.get(), "margins");
  coder.encodeObject(f_.tabs.get(), "tab-stops");
  coder.encodeObject(f_.lineSpacing.get(), "line-spacing");
  coder.encodeObject(f_.spaceBefore.get(), "space-above");
  coder.encodeObject(f_.spaceAfter.get(), "space-below");
  coder.encodeObject(f_.spaceBeforeAtTop.get(), "space-above-top");
  // This element and the next are left out when there is no value, and decoding turns the missing
  // element back into null.
  if (f_.characterStyle) coder.encodeObject(f_.characterStyle.get(), "associated-character-style");
  if (!f_.nextStyleName.isNull()) coder.encodeString(f_.nextStyleName, "next-style-name");
  coder.encodeObject(f_.keepLinesTogether.get(), "keep-lines-together");
  coder.encodeObject(f_.keepLinesType.get(), "keep-line-together-type");
  encodeCount(coder, f_.keepFirstCount, "keep-first-lines-count");
  encodeCount(coder, f_.keepLastCount, "keep-last-lines-count");
  encodeCount(coder, f_.keepWithNumber, "keep-next-lines-count");
  coder.encodeObject(f_.hyphenOn.get(), "hyphenate");
  coder.encodeString(f_.hyphenDictionaryName, "hyphenation-dictionary-name");
  coder.encodeObject(f_.hyphenCustomizeMinimums.get(), "use-custom-min-values");
  encodeCount(coder, f_.hyphenMinWordLength, "custom-min-word-length");
  encodeCount(coder, f_.hyphenMinBeforeHyphen, "custom-min-before-hyphen");
  encodeCount(coder, f_.hyphenMinAfterHyphen, "custom-min-after-hyphen");
  coder.encodeObject(f_.hyphenZone.get(), "hyphenation-zone");
  encodeCount(coder, f_.hyphenLimit, "hyphenation-limit");
}

// Reads a reference to a style in the object pool; the full element is read by
// pooledObjectXMLBuilder(). Places that merely refer to a paragraph style use this one.
pf::Ref<LWXMLObjectBuilding> LWParagraphStyle::xmlBuilder() { return LWXMLPooledObjectReferenceBuilder::builder(); }

// Maps each child tag to the builder for its value. The builder must produce the class that
// initWithLWXMLCoder() casts to; otherwise the cast fails and the field silently keeps its
// default.
pf::Ref<LWXMLObjectBuilding> LWParagraphStyle::pooledObjectXMLBuilder() {
  LWXMLBuilderTable builders;
  for (const char* tag : {"name", "unique-id", "shortcut", "next-style-name", "hyphenation-dictionary-name"})
    builders.emplace(tag, LWXMLNSStringBuilder::builder());
  for (const char* tag : {"keep-first-lines-count", "keep-last-lines-count", "keep-next-lines-count",
                          "custom-min-word-length", "custom-min-before-hyphen", "custom-min-after-hyphen",
                          "hyphenation-limit"})
    builders.emplace(tag, LWXMLNSNumberBuilder::builder());
  for (const char* tag : {"space-above", "space-below", "hyphenation-zone"}) builders.emplace(tag, LWFloat::xmlBuilder());
  for (const char* tag : {"space-above-top", "keep-lines-together", "hyphenate", "use-custom-min-values"})
    builders.emplace(tag, LWBool::xmlBuilder());
  builders.emplace("alignment", LWParagraphAlignment::xmlBuilder());
  builders.emplace("margins", LWParagraphMargins::xmlBuilder());
  builders.emplace("tab-stops", LWTabGroup::xmlBuilder());
  builders.emplace("line-spacing", LWLineSpacing::xmlBuilder());
  builders.emplace("keep-line-together-type", LWKeepLinesType::xmlBuilder());
  builders.emplace("associated-character-style", LWCharacterStyle::xmlBuilder());
  return LWXMLObjectBuilder::forClass<LWParagraphStyle>(std::move(builders));
}

pf::Ref<pf::Object> LWParagraphStyle::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  // Every element that is missing (or of the wrong kind) reads as the default of a new style.
  Fields f = Fields::newStyleDefaults();
  // Overwrites the default only when a string was decoded, so the name, identifier, shortcut and
  // dictionary name stay non-null.
  auto string = [&](const char* tag, pf::String& field) {
    pf::String s = pf::stringValue(coder.decodeObjectForKey(tag));
    if (!s.isNull()) field = s;
  };
  auto count = [&](const char* tag, int32_t& field) {
    if (auto* n = dynamic_cast<pf::Number*>(coder.decodeObjectForKey(tag))) field = n->intValue();
  };
  // Deduces the expected class from the field itself, so the cast always matches the type being
  // filled.
  auto object = [&](const char* tag, auto& field) {
    using T = std::remove_pointer_t<decltype(field.get())>;
    if (auto* value = dynamic_cast<T*>(coder.decodeObjectForKey(tag))) field = pf::Ref<T>(value);
  };
  string("name", f.name);
  string("unique-id", f.styleID);
  string("shortcut", f.shortcut);
  object("alignment", f.alignment);
  object("margins", f.margins);
  object("tab-stops", f.tabs);
  object("line-spacing", f.lineSpacing);
  object("space-above", f.spaceBefore);
  object("space-below", f.spaceAfter);
  object("space-above-top", f.spaceBeforeAtTop);
  object("associated-character-style", f.characterStyle);
  // Assigned directly rather than through the helper, because a missing element must give null,
  // which means no next style.
  f.nextStyleName = pf::stringValue(coder.decodeObjectForKey("next-style-name"));
  object("keep-lines-together", f.keepLinesTogether);
  object("keep-line-together-type", f.keepLinesType);
  count("keep-first-lines-count", f.keepFirstCount);
  count("keep-last-lines-count", f.keepLastCount);
  count("keep-next-lines-count", f.keepWithNumber);
  object("hyphenate", f.hyphenOn);
  string("hyphenation-dictionary-name", f.hyphenDictionaryName);
  object("use-custom-min-values", f.hyphenCustomizeMinimums);
  count("custom-min-word-length", f.hyphenMinWordLength);
  count("custom-min-before-hyphen", f.hyphenMinBeforeHyphen);
  count("custom-min-after-hyphen", f.hyphenMinAfterHyphen);
  object("hyphenation-zone", f.hyphenZone);
  count("hyphenation-limit", f.hyphenLimit);
  // The constructor copies the decoded margins and tabs and works out the keep options from the
  // decoded counts, before the style is handed to LWStyleUnifyDecoded.
  return LWStyleUnifyDecoded(pf::make<LWParagraphStyle>(std::move(f)));
}
