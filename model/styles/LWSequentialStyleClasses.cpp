/*
 * Writes and reads styles, their parts and style sets in a sequential archive, where a value is
 * known only by its place in the stream. For each class an encode function writes the current
 * layout, and a decode function reads that layout and the older ones, chosen by the stored class
 * version. The two must agree item by item, since one read too many or too few shifts everything
 * after it. addTo pairs the functions in a class registry, and registry() layers them over the
 * value classes that the styles contain. Most decoded styles go through LWStyleUnifyDecoded, whose
 * result is what the archive reader receives.
 */
#include "model/styles/LWSequentialStyleClasses.h"

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/xml/LWXMLColor.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListLevelAttributes.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWNoteSymbolAttributes.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/styles/LWStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWAbsorelativeFloat.h"
#include "model/values/LWBool.h"
#include "model/values/LWCharacterDirection.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWLineType.h"
#include "model/values/LWPageBackgroundImage.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "model/values/LWPageNumberType.h"
#include "model/values/LWPageStyleType.h"
#include "model/values/LWScript.h"
#include "model/values/LWSupersubType.h"
#include "model/values/LWFloat.h"
#include "model/values/LWKeepLinesType.h"
#include "model/values/LWLineSpacing.h"
#include "model/values/LWNoteSymbolFormat.h"
#include "model/values/LWNoteSymbolType.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWSequentialValueClasses.h"
#include "model/values/LWStyleSetLockingState.h"
#include "model/values/LWTabGroup.h"
#include "platform/foundation/SequentialClassLayers.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using pf::Ref;
using pf::SequentialArchiver;
using pf::SequentialUnarchiver;

namespace {

using Encoder = pf::SequentialClassRegistry::Encoder;

// Adapts an encode function for one class to the general signature of the registry. The cast is
// unchecked, so the encoder has to be registered for the same class T.
template <class T>
Encoder encoderOf(void (*encode)(const T&, SequentialArchiver&)) {
  return [encode](const pf::Object& o, SequentialArchiver& coder) { encode(static_cast<const T&>(o), coder); };
}

// Absence has two forms in an archive, no object and the shared null object, and both count as
// null here.
bool isNullObject(const pf::Object* o) { return !o || o == pf::Null::shared(); }

// A string object; nil and the null object read as the null string.
pf::String decodeString(SequentialUnarchiver& coder) { return coder.decodeStringObject(true); }
pf::String orEmpty(const pf::String& s) { return s.isNull() ? pf::String("") : s; }

// A null string is written as an empty one, so the decoders that reject null strings do not trip
// over a style that merely lacks a shortcut.
void encodeString(SequentialArchiver& coder, const pf::String& s) { coder.encodeObject(pf::box(orEmpty(s)).get()); }
// An optional string: the null object when absent.
void encodeOptionalString(SequentialArchiver& coder, const pf::String& s) {
  // The null object keeps an absent string distinct from an empty one, a difference that
  // encodeString gives up.
  if (s.isNull()) {
    coder.encodeObject(pf::Null::shared());
  } else {
    coder.encodeObject(pf::box(s).get());
  }
}

// For values a layout cannot do without. Callers such as decodeCount use the result at once, so
// they depend on fail() not returning.
template <class T>
Ref<T> decodeRequired(SequentialUnarchiver& coder, const char* what) {
  Ref<T> value = coder.decodeObjectOfClass<T>();
  if (!value) coder.fail(std::string(what) + " missing");
  return value;
}

// Character styles.

void encodeCharacterStyle(const LWCharacterStyle& style, SequentialArchiver& coder) {
  // The shortcut comes before the identifier here, whereas encodeParagraphStyle writes the
  // identifier first. The decoders follow the same two orders.
  encodeString(coder, style.name());
  encodeString(coder, style.shortcut());
  encodeString(coder, style.styleID());
  auto variations = pf::make<pf::MutableArray>();
  // Base values of classes the form cannot hold (text languages) are left out when they are the defaults the
  // reader fills in again; any other such value fails the archive.
  Ref<pf::MutableDictionary> base = style.variation(0) ? style.variation(0)->mutableCopy() : pf::make<pf::MutableDictionary>();
  // The base dictionary is a mutable copy, so taking entries out of it below leaves the style
  // itself unchanged.
  Ref<pf::MutableDictionary> defaults = LWCharacterStyle::defaultbaseVariationDict();
  for (const pf::String& key : base->allKeys()) {
    pf::Object* value = base->objectForKey(key);
    pf::Object* fallback = defaults->objectForKey(key);
    // An entry is dropped only when its class has no encodable form and it equals the default. A
    // text language at its default goes; one that was changed stays in the dictionary for the
    // encoder to meet.
    if (value && !coder.classes().encodableClassOf(*value) && fallback && value->isEqual(fallback)) {
      base->removeObjectForKey(key);
    }
  }
  variations->addObject(base);
  // A variation the style lacks is written as an empty dictionary. The array thus has
  // kVariationCount entries in every case, which decodeCharacterStyle insists on, and an entry's
  // index remains its variation number.
  for (int32_t v = 1; v < LWCharacterStyle::kVariationCount; ++v) {
    const pf::Dictionary* d = style.variation(v);
    variations->addObject(d ? Ref<pf::Object>(const_cast<pf::Dictionary*>(d)) : Ref<pf::Object>(pf::make<pf::Dictionary>()));
  }
  coder.encodeObject(variations.get());
}

// Versions 0 to 2 kept a handful of base values in fields of their own; they form the base dictionary, the other
// variations are empty and the remaining base values take their defaults.
Ref<pf::Array> decodeOldCharacterStyleVariations(SequentialUnarchiver& coder, int32_t version) {
  // All stored fields are read in stream order, even those that end up unused, because the next
  // field can only be found by reading past the one before.
  auto base = pf::make<pf::MutableDictionary>();
  // A null value leaves its key out of the dictionary instead of storing a null under it.
  auto set = [&base](const pf::String& key, Ref<pf::Object> value) {
    if (value) base->setObject(std::move(value), key);
  };
  Ref<pf::Object> color = coder.decodeObject();
  if (color && !dynamic_cast<LWXMLColor*>(color.get())) coder.fail("character style colour of an unexpected class");
  set(kCharacterColorKey, color);
  // Version 0 stored the fonts as family and face names and the enumerations as plain integers;
  // versions 1 and 2 stored them as objects.
  if (version == 0) {
    const pf::String mainFamily = decodeString(coder);
    const pf::String mainFace = decodeString(coder);
    const float size = coder.decodeFloat();
    const bool hasSecondary = coder.decodeChar() != 0;
    const pf::String secondaryFamily = decodeString(coder);
    const pf::String secondaryFace = decodeString(coder);
    const float scale = coder.decodeFloat();
    const int32_t script = coder.decodeInt();
    const int32_t direction = coder.decodeInt();
    const int32_t lineType = coder.decodeInt();
    // A font needs both its family and its face. With either one missing the key stays out of the
    // base dictionary.
    if (!mainFamily.isNull() && !mainFace.isNull())
      set(kCharacterMainFontKey, LWCharacterFont::characterFontWithFamily(mainFamily, mainFace, true));
    // The secondary names have been read whatever the flag says, so that the stream position is
    // right; the flag decides only whether they are used.
    if (hasSecondary && !secondaryFamily.isNull() && !secondaryFace.isNull())
      set(kCharacterSecondaryFontKey, LWCharacterFont::characterFontWithFamily(secondaryFamily, secondaryFace, true));
    set(kCharacterMainSizeKey, pf::box(size));
    set(kCharacterSecondaryFontScaleKey, pf::box(scale));
    // Without a secondary font the script is none, whatever was stored.
    set(kCharacterSecondaryFontScriptKey, Ref<pf::Object>(LWScript::instanceWithSequentialValue(hasSecondary ? script : 0)));
    set(kCharacterDirectionKey, Ref<pf::Object>(LWCharacterDirection::instanceWithSequentialValue(direction)));
    set(kCharacterLineTypeKey, Ref<pf::Object>(LWLineType::instanceWithSequentialValue(lineType)));
  } else {
    // The pointer argument only carries the type to check against and is null at each call, so it
    // must not be dereferenced. A missing object is let through as null, and one of another class
    // fails the archive.
    auto object = [&coder](auto* type, const char* what) {
      using T = std::remove_pointer_t<decltype(type)>;
      Ref<pf::Object> value = coder.decodeObject();
      if (value && !dynamic_cast<T*>(value.get())) coder.fail(std::string("character style ") + what + " of an unexpected class");
      return value;
    };
    set(kCharacterMainFontKey, object(static_cast<LWCharacterFont*>(nullptr), "main font"));
    set(kCharacterMainSizeKey, pf::box(coder.decodeFloat()));
    set(kCharacterSecondaryFontKey, object(static_cast<LWCharacterFont*>(nullptr), "secondary font"));
    set(kCharacterSecondaryFontScaleKey, pf::box(coder.decodeFloat()));
    set(kCharacterSecondaryFontScriptKey, object(static_cast<LWScript*>(nullptr), "script"));
    set(kCharacterDirectionKey, object(static_cast<LWCharacterDirection*>(nullptr), "direction"));
    set(kCharacterLineTypeKey, object(static_cast<LWLineType*>(nullptr), "line type"));
    // The position was added in version 2, at the end of the layout, so a version 1 archive has
    // nothing to read here.
    if (version == 2) set(kCharacterSupersubKey, object(static_cast<LWSupersubType*>(nullptr), "position"));
  }
  // Covers versions 0 and 1, which have no position, as well as a version 2 archive where the
  // stored object was missing.
  if (!base->objectForKey(kCharacterSupersubKey))
    set(kCharacterSupersubKey, Ref<pf::Object>(LWSupersubType::instanceWithSequentialValue(0)));
  // The result has the shape of the array that later versions store, so both paths of
  // decodeCharacterStyle can make the style in the same way.
  auto variations = pf::make<pf::MutableArray>();
  variations->addObject(base);
  for (int32_t v = 1; v < LWCharacterStyle::kVariationCount; ++v) variations->addObject(pf::make<pf::Dictionary>());
  return variations;
}

// Versions below 3 keep the base values in separate fields; from 3 on there is one layout, an
// array of variation dictionaries. The three strings come first in both and must be present.
Ref<pf::Object> decodeCharacterStyle(SequentialUnarchiver& coder, int32_t version) {
  if (version < 0) coder.fail("character style of an unknown version");
  if (version < 3) {
    pf::String name = decodeString(coder);
    pf::String shortcut = decodeString(coder);
    pf::String styleID = decodeString(coder);
    if (name.isNull() || shortcut.isNull() || styleID.isNull()) coder.fail("character style strings missing");
    Ref<pf::Array> variations = decodeOldCharacterStyleVariations(coder, version);
    Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithName(name, shortcut, styleID, variations.get());
    if (!style) coder.fail("character style cannot be made");
    return LWStyleUnifyDecoded(style);
  }
  pf::String name = decodeString(coder);
  pf::String shortcut = decodeString(coder);
  pf::String styleID = decodeString(coder);
  Ref<pf::Array> variations = coder.decodeObjectOfClass<pf::Array>();
  if (name.isNull() || shortcut.isNull() || styleID.isNull()) coder.fail("character style strings missing");
  // The count is checked before the style is made because variations are addressed by index; a
  // shorter or longer array would not match the variation numbers.
  if (!variations || variations->count() != static_cast<size_t>(LWCharacterStyle::kVariationCount)) {
    coder.fail("character style without eight variations");
  }
  for (size_t i = 0; i < variations->count(); ++i) {
    if (!dynamic_cast<pf::Dictionary*>(variations->objectAtIndex(i))) coder.fail("character style variation");
  }
  Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithName(name, shortcut, styleID, variations.get());
  if (!style) coder.fail("character style cannot be made");
  return LWStyleUnifyDecoded(style);
}

// Paragraph styles.

void encodeNumber(SequentialArchiver& coder, int32_t v) { coder.encodeObject(pf::Number::withInt(v).get()); }

// The order of these calls is the version 5 layout. A new field needs a higher version in addTo
// and a matching version test in decodeParagraphStyle, or existing archives would be read out of
// step.
void encodeParagraphStyle(const LWParagraphStyle& style, SequentialArchiver& coder) {
  const LWParagraphStyle::Fields& f = style.fields();
  encodeString(coder, style.name());
  encodeString(coder, style.styleID());
  encodeString(coder, f.shortcut);
  coder.encodeObject(f.alignment.get());
  coder.encodeObject(f.margins.get());
  coder.encodeObject(f.tabs.get());
  coder.encodeObject(f.lineSpacing.get());
  coder.encodeObject(f.spaceBefore.get());
  coder.encodeObject(f.spaceAfter.get());
  coder.encodeObject(f.spaceBeforeAtTop.get());
  // An absent character style is written as the null object, which decodeParagraphStyle turns back
  // into a null reference.
  if (f.characterStyle) {
    coder.encodeObject(f.characterStyle.get());
  } else {
    coder.encodeObject(pf::Null::shared());
  }
  encodeOptionalString(coder, f.nextStyleName);
  coder.encodeObject(f.keepLinesTogether.get());
  coder.encodeObject(f.keepLinesType.get());
  encodeNumber(coder, f.keepFirstCount);
  encodeNumber(coder, f.keepLastCount);
  encodeNumber(coder, f.keepWithNumber);
  coder.encodeObject(f.hyphenOn.get());
  encodeOptionalString(coder, f.hyphenDictionaryName);
  coder.encodeObject(f.hyphenCustomizeMinimums.get());
  encodeNumber(coder, f.hyphenMinWordLength);
  encodeNumber(coder, f.hyphenMinBeforeHyphen);
  encodeNumber(coder, f.hyphenMinAfterHyphen);
  coder.encodeObject(f.hyphenZone.get());
  encodeNumber(coder, f.hyphenLimit);
}

int32_t decodeCount(SequentialUnarchiver& coder) {
  Ref<pf::Number> n = decodeRequired<pf::Number>(coder, "paragraph style count");
  return n->intValue();
}

// Each version added fields: 1 the shortcut, 2 the tabs, line spacing, spaces and character style,
// 3 the next style name, 4 the keep and hyphenation settings, 5 the flag for space at the top. A
// version 2 archive thus ends after the character style, and the later fields keep the values set
// before reading.
Ref<pf::Object> decodeParagraphStyle(SequentialUnarchiver& coder, int32_t version) {
  if (version < 0 || version > 5) {
    pf::log("Unknown version of paragraph style");
    coder.fail("unknown version of paragraph style");
  }
  // Starting from the defaults gives every field a value that an older layout does not store.
  LWParagraphStyle::Fields f = LWParagraphStyle::Fields::newStyleDefaults();
  f.name = decodeString(coder);
  f.styleID = decodeString(coder);
  if (f.name.isNull() || f.styleID.isNull()) coder.fail("paragraph style strings missing");
  f.shortcut = pf::String("");
  if (version >= 1) f.shortcut = orEmpty(decodeString(coder));
  f.alignment = decodeRequired<LWParagraphAlignment>(coder, "paragraph alignment");
  f.margins = decodeRequired<LWParagraphMargins>(coder, "paragraph margins");
  f.spaceBeforeAtTop = Ref<LWBool>(LWBool::yes());
  if (version >= 2) {
    f.tabs = decodeRequired<LWTabGroup>(coder, "paragraph tabs");
    f.lineSpacing = decodeRequired<LWLineSpacing>(coder, "paragraph line spacing");
    f.spaceBefore = decodeRequired<LWFloat>(coder, "paragraph space above");
    f.spaceAfter = decodeRequired<LWFloat>(coder, "paragraph space below");
    // The flag that came with version 5 sits in the middle of the stream, between the space after
    // and the character style, so it has to be read at this point and not at the end.
    if (version >= 5) f.spaceBeforeAtTop = decodeRequired<LWBool>(coder, "paragraph space above at top");
    // Read as a plain object because the null object is a legal value here; asking for the
    // character style class directly would not tell that case from a wrong class.
    Ref<pf::Object> characterStyle = coder.decodeObject();
    if (isNullObject(characterStyle.get())) {
      f.characterStyle = nullptr;
    } else if (auto* cs = dynamic_cast<LWCharacterStyle*>(characterStyle.get())) {
      f.characterStyle = Ref<LWCharacterStyle>(cs);
    } else {
      coder.fail("associated character style of an unexpected class");
    }
  }
  if (version >= 3) f.nextStyleName = decodeString(coder);
  if (version >= 4) {
    f.keepLinesTogether = decodeRequired<LWBool>(coder, "keep lines together");
    f.keepLinesType = decodeRequired<LWKeepLinesType>(coder, "keep lines type");
    f.keepFirstCount = decodeCount(coder);
    f.keepLastCount = decodeCount(coder);
    f.keepWithNumber = decodeCount(coder);
    f.hyphenOn = decodeRequired<LWBool>(coder, "hyphenate");
    // Unlike its neighbours this string may be absent, and a null one then replaces the default
    // name.
    f.hyphenDictionaryName = decodeString(coder);
    f.hyphenCustomizeMinimums = decodeRequired<LWBool>(coder, "custom minimums");
    f.hyphenMinWordLength = decodeCount(coder);
    f.hyphenMinBeforeHyphen = decodeCount(coder);
    f.hyphenMinAfterHyphen = decodeCount(coder);
    f.hyphenZone = decodeRequired<LWFloat>(coder, "hyphenation zone");
    f.hyphenLimit = decodeCount(coder);
  }
  return LWStyleUnifyDecoded(pf::make<LWParagraphStyle>(std::move(f)));
}

// List levels and list styles.

void encodeLevelBase(const LWListLevelAttributes& level, SequentialArchiver& coder) {
  // This block is common to plain and overriding levels: three floats, two integers, the character
  // style and its variation. The override encoder appends its flags after it.
  coder.encodeFloat(level.marginPosition());
  coder.encodeFloat(level.indentPosition());
  coder.encodeFloat(level.symbolPosition());
  coder.encodeInt(level.symbolType());
  coder.encodeInt(level.symbolFormat());
  coder.encodeObject(level.symbolCharacterStyle());
  coder.encodeInt(level.symbolCharacterStyleVariation());
}

// The numbers have no initial values, so a LevelBase is usable only after decodeLevelBase has
// filled all of it.
struct LevelBase {
  float margin, indent, symbol;
  int32_t type, format, variation;
  Ref<LWCharacterStyle> characterStyle;
};

LevelBase decodeLevelBase(SequentialUnarchiver& coder) {
  LevelBase b;
  b.margin = coder.decodeFloat();
  b.indent = coder.decodeFloat();
  b.symbol = coder.decodeFloat();
  b.type = coder.decodeInt();
  b.format = coder.decodeInt();
  b.characterStyle = coder.decodeObjectOfClass<LWCharacterStyle>();
  b.variation = coder.decodeInt();
  // Version 0 of the base class stored one more integer, which is read and dropped to stay in
  // step. The version is looked up by class name because an overriding level is itself of another
  // class, with its own version.
  if (coder.versionForClassName("LWListLevelAttributes") == 0) coder.decodeInt();
  return b;
}

void encodeListLevel(const LWListLevelAttributes& level, SequentialArchiver& coder) { encodeLevelBase(level, coder); }

Ref<pf::Object> decodeListLevel(SequentialUnarchiver& coder, int32_t) {
  LevelBase b = decodeLevelBase(coder);
  return pf::make<LWListLevelAttributes>(b.margin, b.indent, b.symbol, b.type, b.format, b.characterStyle.get(),
                                         b.variation);
}

// The writer and the reader both loop up to this count, so changing it changes the length of the
// stored form.
constexpr int kOverrideFlagCount = 7;

void encodeListLevelOverride(const LWListLevelAttributesOverride& level, SequentialArchiver& coder) {
  encodeLevelBase(level, coder);
  // The mask is written as one flag per bit, lowest bit first: a mask of 5 gives yes, no, yes and
  // then four times no.
  for (int bit = 0; bit < kOverrideFlagCount; ++bit) coder.encodeBool((level.activeOverrides() >> bit) & 1u);
}

Ref<pf::Object> decodeListLevelOverride(SequentialUnarchiver& coder, int32_t) {
  LevelBase b = decodeLevelBase(coder);
  uint32_t active = 0;
  // Rebuilds the mask from the flags: with the first and third set, 1 and 4 combine to 5. Any
  // nonzero byte counts as set.
  for (int bit = 0; bit < kOverrideFlagCount; ++bit) {
    if (coder.decodeChar() != 0) active |= 1u << bit;
  }
  // Version 0 of the base class also had an extra flag after the seven, besides the extra integer
  // skipped in decodeLevelBase.
  if (coder.versionForClassName("LWListLevelAttributes") == 0) coder.decodeChar();
  return pf::make<LWListLevelAttributesOverride>(b.margin, b.indent, b.symbol, b.type, b.format,
                                                 b.characterStyle.get(), b.variation, active);
}

void encodeListStyle(const LWListStyle& style, SequentialArchiver& coder) {
  encodeString(coder, style.name());
  encodeString(coder, style.styleID());
  coder.encodeObject(style.levelAttributes());
}

Ref<pf::Object> decodeListStyle(SequentialUnarchiver& coder, int32_t) {
  pf::String name = decodeString(coder);
  pf::String styleID = decodeString(coder);
  Ref<pf::Array> levels = decodeRequired<pf::Array>(coder, "list levels");
  // A style is made only from a complete list, with the position in the array standing for the
  // level, so both the count and the class of each entry are checked first.
  if (levels->count() != static_cast<size_t>(LWListStyle::kLevelCount)) coder.fail("list style without nine levels");
  for (size_t i = 0; i < levels->count(); ++i) {
    if (!dynamic_cast<LWListLevelAttributes*>(levels->objectAtIndex(i))) coder.fail("list level of an unexpected class");
  }
  // Missing strings become empty here, whereas character and paragraph styles fail the archive
  // when their name or identifier is missing.
  return LWStyleUnifyDecoded(pf::make<LWListStyle>(orEmpty(name), orEmpty(styleID), levels.get()));
}

// Table-driven styles (section, note): name, identifier, then the stored attributes in row order.

void encodeAttributes(SequentialArchiver& coder, const LWTableDrivenStyle& style, const std::vector<size_t>& rows) {
  // The row list fixes both which attributes are stored and in what order, so the matching decoder
  // has to pass the same list for the current version.
  encodeString(coder, style.name());
  encodeString(coder, style.styleID());
  for (size_t row : rows) coder.encodeObject(style.attributeAtIndex(row));
}

// Reads the attributes of rows into values; a value of the wrong class fails, nil leaves the default.
void decodeAttributes(SequentialUnarchiver& coder, const std::vector<LWTableDrivenStyle::AttributeRow>& rowTable,
                      const std::vector<size_t>& rows, std::vector<Ref<pf::Object>>& values) {
  // The list gets a slot for every row in the table, not just for those stored, so rows that are
  // not read stay null and take their defaults.
  values.resize(rowTable.size());
  for (size_t row : rows) {
    Ref<pf::Object> value = coder.decodeObject();
    // The check matters because the getters of the styles cast without testing; a wrong object let
    // in here would only show up later.
    if (value && !rowTable[row].accepts(value.get())) coder.fail("style attribute of an unexpected class");
    values[row] = std::move(value);
  }
}

// The order is the archive order. Version 0 is read with the first eight entries, so a new
// attribute can go only at the end, together with a new version.
const std::vector<size_t> kSectionRows = {
    LWSectionStyle::kColumnCount,          LWSectionStyle::kBalanceColumns,     LWSectionStyle::kGutterWidth,
    LWSectionStyle::kGutterLineType,       LWSectionStyle::kGutterLineColor,    LWSectionStyle::kGutterLineWidth,
    LWSectionStyle::kGutterLineTopDistance, LWSectionStyle::kGutterLineBottomDistance,
    LWSectionStyle::kBackgroundColor,      LWSectionStyle::kSpaceAboveColumn,
};

void encodeSectionStyle(const LWSectionStyle& style, SequentialArchiver& coder) {
  encodeAttributes(coder, style, kSectionRows);
}

// For version 0 the rows from the column count to the line's bottom distance are read, eight in
// all, and then one object that is dropped.
Ref<pf::Object> decodeSectionStyle(SequentialUnarchiver& coder, int32_t version) {
  pf::String name = decodeString(coder);
  pf::String styleID = decodeString(coder);
  std::vector<Ref<pf::Object>> values;
  if (version >= 1) {
    decodeAttributes(coder, LWSectionStyle::attributeRows(), kSectionRows, values);
  } else {
    // Version 0: nine attributes and an object that no longer means anything; background and space above default.
    decodeAttributes(coder, LWSectionStyle::attributeRows(),
                     std::vector<size_t>(kSectionRows.begin(), kSectionRows.begin() + 8), values);
    // Read only to move past it; whatever follows the style in the archive would otherwise be read
    // one object early.
    coder.decodeObject();
  }
  // The line numbering is never stored: its default (no numbering) applies.
  return LWStyleUnifyDecoded(pf::make<LWSectionStyle>(orEmpty(name), orEmpty(styleID), std::move(values)));
}

// Note styles.

void encodeNoteSymbolAttributes(const LWNoteSymbolAttributes& a, SequentialArchiver& coder) {
  coder.encodeObject(a.characterAttributes());
  coder.encodeObject(a.symbolType());
  coder.encodeObject(a.symbolFormat());
}

// All three parts are optional at this level: a missing one is passed to the constructor as null
// and does not fail the archive.
Ref<pf::Object> decodeNoteSymbolAttributes(SequentialUnarchiver& coder, int32_t) {
  Ref<pf::Dictionary> attributes = coder.decodeObjectOfClass<pf::Dictionary>();
  Ref<LWNoteSymbolType> type = coder.decodeObjectOfClass<LWNoteSymbolType>();
  Ref<LWNoteSymbolFormat> format = coder.decodeObjectOfClass<LWNoteSymbolFormat>();
  return pf::make<LWNoteSymbolAttributes>(attributes.get(), type.get(), format.get());
}

// The line type belongs between the placement and the colour, so it cannot simply be appended.
// With it the list has 14 rows, without it 13.
std::vector<size_t> noteRows(bool withLineType) {
  std::vector<size_t> rows = {
      LWNoteStyle::kReferenceSymbolAttributes, LWNoteStyle::kNoteSymbolAttributes, LWNoteStyle::kNoteSymbolTab,
      LWNoteStyle::kNoteTextAttributes,        LWNoteStyle::kNotePosition,         LWNoteStyle::kIndexingType,
      LWNoteStyle::kMaySeparate,               LWNoteStyle::kSpaceAboveSeperator,  LWNoteStyle::kSpaceBelowSeperator,
      LWNoteStyle::kSeperatorPlacment,
  };
  if (withLineType) rows.push_back(LWNoteStyle::kSeperatorLineType);
  rows.insert(rows.end(), {LWNoteStyle::kSeperatorColor, LWNoteStyle::kSeperatorLineWidth,
                           LWNoteStyle::kSeperatorCoverage});
  return rows;
}

// Writing always includes the line type; only the reader asks for the shorter list, for version 0.
void encodeNoteStyle(const LWNoteStyle& style, SequentialArchiver& coder) {
  encodeAttributes(coder, style, noteRows(true));
}

Ref<pf::Object> decodeNoteStyle(SequentialUnarchiver& coder, int32_t version) {
  pf::String name = decodeString(coder);
  pf::String styleID = decodeString(coder);
  std::vector<Ref<pf::Object>> values;
  // Without a stored line type the separator is solid, and the splitting permission is never stored: both are
  // the defaults of a new style ("solid", "anywhere").
  decodeAttributes(coder, LWNoteStyle::attributeRows(), noteRows(version >= 1), values);
  return LWStyleUnifyDecoded(pf::make<LWNoteStyle>(orEmpty(name), orEmpty(styleID), std::move(values)));
}

// Spread parts (version 3): the background colour, the header and footer flags, the header and footer texts, the
// header and footer heights (version 0: no heights, both 20; before version 3: no colour, white). The automatic
// heights are yes and there is no background image. Texts are brought up to date as texts of older documents.

void encodeSpreadPart(const LWSpreadPartAttributes& part, SequentialArchiver& coder) {
  coder.encodeObject(part.backgroundColor());
  coder.encodeObject(part.hasHeader());
  coder.encodeObject(part.hasFooter());
  coder.encodeObject(part.headerText());
  coder.encodeObject(part.footerText());
  coder.encodeObject(part.headerHeight());
  coder.encodeObject(part.footerHeight());
}

// Unlike decodeRequired this accepts absence: no object and the null object both give null. Only a
// real object of another class fails, and the message names the slot.
template <class T>
Ref<T> decodeSlot(SequentialUnarchiver& coder, const char* what) {
  Ref<pf::Object> value = coder.decodeObject();
  auto typed = pf::cast<T>(value);
  if (value && !typed && value.get() != pf::Null::shared()) coder.fail(std::string(what) + " of an unexpected class");
  return typed;
}

Ref<pf::Object> decodeSpreadPart(SequentialUnarchiver& coder, int32_t version) {
  using F = LWSpreadPartAttributes;
  // Negative versions stop here, which also keeps the conversion to an unsigned number further
  // down from turning them into huge ones.
  if (version < 0) coder.fail("spread part of an unknown version");
  std::vector<Ref<pf::Object>> values(F::kFieldCount);
  // From version 3 on the colour is the first item in the stream, so it has to be read before the
  // flags. Older parts have none and become white without reading anything.
  values[F::kBackgroundColor] = version >= 3 ? Ref<pf::Object>(decodeSlot<LWXMLColor>(coder, "page colour"))
                                             : Ref<pf::Object>(LWXMLColor::colorWithCalibratedWhite(1, 1));
  values[F::kHasHeader] = decodeSlot<LWBool>(coder, "header flag");
  values[F::kHasFooter] = decodeSlot<LWBool>(coder, "footer flag");
  // The header text comes first in the stream. Each text is processed before it goes into its
  // slot, with the version of the part it came from.
  for (F::Field f : {F::kHeaderText, F::kFooterText}) {
    Ref<pf::AttributedString> text = decodeSlot<pf::AttributedString>(coder, "header or footer text");
    LWSpreadPartAttributes::processTextForCompatibility(text, LWSpreadPartAttributes::kSequentialTextKind,
                                                        static_cast<uint32_t>(version));
    values[f] = text;
  }
  if (version >= 1) {
    values[F::kHeaderHeight] = decodeSlot<LWFloat>(coder, "header height");
    values[F::kFooterHeight] = decodeSlot<LWFloat>(coder, "footer height");
  } else {
    values[F::kHeaderHeight] = LWFloat::floatWithNumber(20);
    values[F::kFooterHeight] = LWFloat::floatWithNumber(20);
  }
  // These three are not in the stream in any version, so they are filled in without reading.
  values[F::kAutoHeaderHeight] = Ref<pf::Object>(LWBool::yes());
  values[F::kAutoFooterHeight] = Ref<pf::Object>(LWBool::yes());
  values[F::kBackgroundImage] = Ref<pf::Object>(LWPageBackgroundImage::nullImage());
  return pf::make<LWSpreadPartAttributes>(std::move(values));
}

// Page styles (version 1): name, identifier, the page-style type (1: different odd and even pages), the page number
// type, the odd and the even spread part, the first page's header and footer flags (version 0: none). The first
// page is the odd one with those flags, and differs when it is not deeply equal to the odd one.

void encodePageStyle(const LWPageStyle& style, SequentialArchiver& coder) {
  encodeString(coder, style.name());
  encodeString(coder, style.styleID());
  // A missing flag counts as no. The flag itself is not stored but folded into the page style
  // type, 1 for yes and 0 for no, and the decoder derives it from there.
  const bool oddAndEven = style.differentOddAndEven() && style.differentOddAndEven()->value() != 0;
  coder.encodeObject(LWPageStyleType::pageStyleTypeWithValue(oddAndEven ? 1 : 0));
  coder.encodeObject(style.numberType());
  coder.encodeObject(style.oddAttributes());
  coder.encodeObject(style.evenAttributes());
  // Only these two flags of the first page are stored, so anything else on it comes back with the
  // values of the odd page. The first part must not be null here.
  coder.encodeObject(style.firstAttributes()->hasHeader());
  coder.encodeObject(style.firstAttributes()->hasFooter());
}

Ref<pf::Object> decodePageStyle(SequentialUnarchiver& coder, int32_t version) {
  if (version < 0) coder.fail("page style of an unknown version");
  pf::String name = decodeString(coder);
  pf::String styleID = decodeString(coder);
  Ref<LWPageStyleType> type = decodeSlot<LWPageStyleType>(coder, "page style type");
  LWPageStyle::Fields f;
  f.numberType = decodeSlot<LWPageNumberType>(coder, "page number type");
  f.oddAttributes = decodeSlot<LWSpreadPartAttributes>(coder, "odd spread part");
  f.evenAttributes = decodeSlot<LWSpreadPartAttributes>(coder, "even spread part");
  // The first page is derived from the odd part below and needs one to start from, so a missing
  // odd part becomes the default. A missing even part stays null.
  if (!f.oddAttributes) f.oddAttributes = LWSpreadPartAttributes::defaultSpreadPart();
  // For version 0 the first page is the very same object as the odd one, so the comparison below
  // finds no difference.
  f.firstAttributes = f.oddAttributes;
  if (version >= 1) {
    Ref<LWBool> header = decodeSlot<LWBool>(coder, "first page header flag");
    Ref<LWBool> footer = decodeSlot<LWBool>(coder, "first page footer flag");
    // A missing flag falls back to that of the odd page. If the odd page has a header and the
    // stored flag says no, the first part has none, and the comparison below marks the first page
    // as different.
    f.firstAttributes = f.oddAttributes->spreadPartWithFields(
        {{LWSpreadPartAttributes::kHasHeader, header ? Ref<pf::Object>(header) : Ref<pf::Object>(f.oddAttributes->hasHeader())},
         {LWSpreadPartAttributes::kHasFooter, footer ? Ref<pf::Object>(footer) : Ref<pf::Object>(f.oddAttributes->hasFooter())}});
  }
  // A missing type or any value other than 1 means that odd and even pages do not differ.
  f.differentOddAndEven = Ref<LWBool>(LWBool::boolWithValue(type && type->value() == 1));
  f.differentFirstPage = Ref<LWBool>(LWBool::boolWithValue(!f.firstAttributes->isDeeplyEqual(f.oddAttributes.get(), true)));
  f.marginsAndOrientation = LWPageMarginsAndOrientation::defaultMarginsAndOrientation();
  return LWStyleUnifyDecoded(pf::make<LWPageStyle>(orEmpty(name), orEmpty(styleID), std::move(f)));
}

// Style sets.

void encodeStyleSet(const LWStyleSet& set, SequentialArchiver& coder) {
  encodeString(coder, set.name());
  encodeString(coder, set.stylesetID());
  coder.encodeInt(set.lockingState() ? set.lockingState()->value() : 0);
  // The lists go out in the numeric order of LWStyleKind, while decodeStyleSet names the kinds one
  // by one: character, paragraph, list, section, page, note. The enumeration has to keep that
  // order for the two to match.
  for (int k = 0; k < LWStyleKindCount; ++k) coder.encodeObject(set.styles(static_cast<LWStyleKind>(k)));
  // A placeholder: decodeStyleSet reads a double at this point from version 1 on and drops it.
  coder.encodeDouble(0.0);
  for (int k = 0; k < LWStyleKindCount; ++k) encodeString(coder, set.defaultStyleID(static_cast<LWStyleKind>(k)));
}

// A missing list reads as an empty one. Each entry must be a style of the expected kind, so a
// paragraph style in the character list fails the archive.
Ref<pf::Array> decodeStyleList(SequentialUnarchiver& coder, LWStyleKind kind) {
  Ref<pf::Array> list = coder.decodeObjectOfClass<pf::Array>();
  if (!list) return pf::make<pf::Array>();
  for (size_t i = 0; i < list->count(); ++i) {
    auto* style = dynamic_cast<LWStyle*>(list->objectAtIndex(i));
    if (!style || style->styleKind() != kind) coder.fail("style set list holds an object of an unexpected class");
  }
  return list;
}

// Version 1 added the double after the lists, version 2 the default identifiers, and version 3 the
// section styles with their default identifier. In both places the section item stands between
// list and page, which is why the reading loops are split there.
Ref<pf::Object> decodeStyleSet(SequentialUnarchiver& coder, int32_t version) {
  pf::String name = decodeString(coder);
  pf::String setID = decodeString(coder);
  // The lookup gives null for a number that is not a known state, and the archive then fails
  // instead of yielding a set without a state.
  LWStyleSetLockingState* locking = LWStyleSetLockingState::lockingStateWithValue(coder.decodeInt());
  if (!locking) coder.fail("unknown locking state");
  Ref<pf::Array> lists[LWStyleKindCount];
  for (LWStyleKind kind : {LWStyleKind::character, LWStyleKind::paragraph, LWStyleKind::list}) {
    lists[static_cast<int>(kind)] = decodeStyleList(coder, kind);
  }
  if (version >= 3) {
    lists[static_cast<int>(LWStyleKind::section)] = decodeStyleList(coder, LWStyleKind::section);
  } else {
    // Sets older than version 3 have no section styles, so they get a single default one and
    // nothing is read from the stream.
    auto sections = pf::make<pf::MutableArray>();
    sections->addObject(LWSectionStyle::styleWithSectionStyleName("Default section style"));
    lists[static_cast<int>(LWStyleKind::section)] = sections;
  }
  for (LWStyleKind kind : {LWStyleKind::page, LWStyleKind::note}) {
    lists[static_cast<int>(kind)] = decodeStyleList(coder, kind);
  }
  if (version >= 1) coder.decodeDouble();
  pf::String ids[LWStyleKindCount];
  // Identifiers that the version does not store stay empty and are not null, just as orEmpty
  // leaves those that are read.
  for (auto& id : ids) id = pf::String("");
  if (version >= 2) {
    for (LWStyleKind kind : {LWStyleKind::character, LWStyleKind::paragraph, LWStyleKind::list}) {
      ids[static_cast<int>(kind)] = orEmpty(decodeString(coder));
    }
    if (version >= 3) ids[static_cast<int>(LWStyleKind::section)] = orEmpty(decodeString(coder));
    for (LWStyleKind kind : {LWStyleKind::page, LWStyleKind::note}) {
      ids[static_cast<int>(kind)] = orEmpty(decodeString(coder));
    }
  }
  // The constructor gets raw pointers, which the lists array keeps alive until it returns. The six
  // entries are written out by hand, so a further style kind needs one here too.
  const pf::Array* const raw[LWStyleKindCount] = {lists[0].get(), lists[1].get(), lists[2].get(),
                                                  lists[3].get(), lists[4].get(), lists[5].get()};
  return pf::make<LWStyleSet>(orEmpty(name), orEmpty(setID), locking, raw, ids);
}

}  // namespace

// The number beside a class name is the version of the layout that its encoder writes, and
// decoders are given the version found in the archive. Changing what an encoder writes therefore
// means raising the number here and keeping the old branch in the decoder.
void LWSequentialStyleClasses::addTo(pf::SequentialClassRegistry& r) {
  using pf::sequentialChain;
  // Stroke weights stand in every character style's base: one "f", negative for a relative amount.
  r.addClass<LWAbsorelativeFloat>(
      sequentialChain("LWAbsorelativeFloat", 0),
      [](SequentialUnarchiver& coder, int32_t) -> Ref<pf::Object> {
        // The sign carries the kind of amount: 2.5 gives 2.5 and true, -2.5 gives 2.5 and false.
        // Testing the sign bit also keeps a relative zero, stored as -0.0, which a comparison with
        // 0 would take for absolute.
        float v = coder.decodeFloat();
        return LWAbsorelativeFloat::absorelativeFloatWithValue(std::fabs(v), !std::signbit(v));
      },
      encoderOf<LWAbsorelativeFloat>(
          [](const LWAbsorelativeFloat& v, SequentialArchiver& coder) { coder.encodeFloat(v.encodedFloatValue()); }));
  r.addClass<LWCharacterStyle>(sequentialChain("LWCharacterStyle", 8), decodeCharacterStyle,
                               encoderOf<LWCharacterStyle>(encodeCharacterStyle));
  r.addClass<LWParagraphStyle>(sequentialChain("LWParagraphStyle", 5), decodeParagraphStyle,
                               encoderOf<LWParagraphStyle>(encodeParagraphStyle));
  r.addClass<LWListLevelAttributes>(sequentialChain("LWListLevelAttributes", 1), decodeListLevel,
                                    encoderOf<LWListLevelAttributes>(encodeListLevel));
  // The chain is spelled out because this class has another archived class between itself and the
  // root. The entry for LWListLevelAttributes records the version that decodeListLevelOverride and
  // decodeLevelBase look up by name.
  r.addClass<LWListLevelAttributesOverride>(
      {{"LWListLevelAttributesOverride", 1}, {"LWListLevelAttributes", 1}, {"NSObject", 0}}, decodeListLevelOverride,
      encoderOf<LWListLevelAttributesOverride>(encodeListLevelOverride));
  r.addClass<LWListStyle>(sequentialChain("LWListStyle", 0), decodeListStyle, encoderOf<LWListStyle>(encodeListStyle));
  r.addClass<LWSectionStyle>(sequentialChain("LWSectionStyle", 1), decodeSectionStyle,
                             encoderOf<LWSectionStyle>(encodeSectionStyle));
  r.addClass<LWNoteSymbolAttributes>(sequentialChain("LWNoteSymbolAttributes", 0), decodeNoteSymbolAttributes,
                                     encoderOf<LWNoteSymbolAttributes>(encodeNoteSymbolAttributes));
  r.addClass<LWNoteStyle>(sequentialChain("LWNoteStyle", 1), decodeNoteStyle, encoderOf<LWNoteStyle>(encodeNoteStyle));
  r.addClass<LWSpreadPartAttributes>(sequentialChain("LWSpreadPartAttributes", 3), decodeSpreadPart,
                                     encoderOf<LWSpreadPartAttributes>(encodeSpreadPart));
  r.addClass<LWPageStyle>(sequentialChain("LWPageStyle", 1), decodePageStyle, encoderOf<LWPageStyle>(encodePageStyle));
  r.addClass<LWStyleSet>(sequentialChain("LWStyleSet", 3), decodeStyleSet, encoderOf<LWStyleSet>(encodeStyleSet));
}

// The value classes go underneath because styles contain objects such as LWFloat and LWTabGroup,
// which are not registered in addTo.
const pf::SequentialClassRegistry& LWSequentialStyleClasses::registry() {
  return pf::sequentialClassesOnTopOf<&LWSequentialStyleClasses::addTo>(&LWSequentialValueClasses::registry);
}
