/*
 * Reads and writes notes, table cells and autotitles as a sequential archive, where fields carry
 * no names and are told apart by their order alone. The encode and decode function of a class must
 * therefore handle the same fields in the same sequence. Encoders write a single layout; decoders
 * get a version number and branch on it where older data holds fewer or different fields. Nested
 * objects go through the coder, so a setup leads to its flows, a flow to its formats and a format
 * to its elements. addTo ties the function pairs to stored class names, and registry places them
 * over the style classes.
 */
#include "model/storage/LWSequentialTextObjectClasses.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/geometry/LWGridGeometry.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/notes/LWNote.h"
#include "model/storage/LWTavrenXMLTextCompatibility.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSequentialStyleClasses.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWBool.h"
#include "model/values/LWCellBorder.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWFloat.h"
#include "model/values/LWNumericNotationType.h"
#include "platform/foundation/SequentialClassLayers.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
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

// Adapts a typed encode function to the registry's signature, which passes a plain object. The
// cast is unchecked, so the result must be registered for the same T that the function takes.
template <class T>
Encoder encoderOf(void (*encode)(const T&, SequentialArchiver&)) {
  return [encode](const pf::Object& o, SequentialArchiver& coder) { encode(static_cast<const T&>(o), coder); };
}

// An absent value may arrive as a null pointer or as the shared null object; both count as absent.
bool isNullObject(const pf::Object* o) { return !o || o == pf::Null::shared(); }

// An object of class T, or null for nil and the null object; any other class fails the read.
template <class T>
Ref<T> decodeOptional(SequentialUnarchiver& coder, const char* what) {
  Ref<pf::Object> value = coder.decodeObject();
  if (isNullObject(value.get())) return nullptr;
  auto typed = pf::cast<T>(value);
  if (!typed) coder.fail(std::string(what) + " of an unexpected class");
  return typed;
}

template <class T>
Ref<T> decodeRequired(SequentialUnarchiver& coder, const char* what) {
  Ref<T> value = decodeOptional<T>(coder, what);
  if (!value) coder.fail(std::string(what) + " missing");
  return value;
}

pf::String decodeString(SequentialUnarchiver& coder) { return coder.decodeStringObject(true); }
// Constructors below get an empty string where the archive held none, so they need not handle a
// null one.
pf::String orEmpty(const pf::String& s) { return s.isNull() ? pf::String("") : s; }
// A null string is written as an empty one, so the two can't be told apart after a round trip.
void encodeString(SequentialArchiver& coder, const pf::String& s) { coder.encodeObject(pf::box(orEmpty(s)).get()); }
// Writes the shared null object in place of a null pointer. The field still takes its place in the
// sequence, and decodeOptional turns it back into null.
void encodeOptional(SequentialArchiver& coder, const pf::Object* o) { coder.encodeObject(o ? o : pf::Null::shared()); }

// A text of an older document brought up to date.
Ref<pf::AttributedString> processedText(Ref<pf::AttributedString> text, int kind, int32_t version) {
  // Callers dereference the result, so a missing text becomes an empty one here.
  if (!text) text = pf::make<pf::AttributedString>();
  // A negative version counts as 0. Cast directly, -1 would become 4294967295 and pass for a very
  // new document.
  LWTavrenXMLTextCompatibility::compatibilityProcessText(text, kind, static_cast<uint32_t>(std::max(version, 0)));
  return text;
}

// Notes.

void encodeNote(const LWNote& note, SequentialArchiver& coder) {
  coder.encodeObject(note.text());
  coder.encodeObject(note.stream());
}

Ref<pf::Object> decodeNote(SequentialUnarchiver& coder, int32_t version) {
  Ref<pf::AttributedString> text = decodeOptional<pf::AttributedString>(coder, "note text");
  Ref<LWNoteStream> stream = decodeOptional<LWNoteStream>(coder, "note stream");
  // The compatibility step works on the decoded text and reads nothing from the coder, so it can
  // wait until both fields are in.
  text = processedText(text, LWTavrenXMLTextCompatibility::BinaryNoteText, version);
  return pf::make<LWNote>(*text, stream);
}

void encodeNoteStream(const LWNoteStream& stream, SequentialArchiver& coder) {
  encodeString(coder, stream.name());
  encodeString(coder, stream.identification());
  coder.encodeObject(stream.attributes());
  encodeString(coder, stream.shortcut());
  coder.encodeInt(stream.startingIndex());
}

Ref<pf::Object> decodeNoteStream(SequentialUnarchiver& coder, int32_t) {
  pf::String name = decodeString(coder);
  pf::String identification = decodeString(coder);
  Ref<pf::Dictionary> attributes = decodeOptional<pf::Dictionary>(coder, "note stream attributes");
  pf::String shortcut = decodeString(coder);
  const int32_t start = coder.decodeInt();
  // Only the note style and the note overrides, each of its class, may stand in a stream's attributes.
  if (attributes) {
    // The rows pair an override key with a test of its value, so a new note override is accepted
    // here once it has a row.
    const auto& rows = LWNoteStyle::attributeRows();
    for (const auto& [key, value] : *attributes) {
      // Key and class must both fit. A note style key with a number as its value leaves this
      // false, and so does a null value, because the cast then yields null.
      bool known = key == kNoteStyleKey && dynamic_cast<LWNoteStyle*>(value.get());
      for (const auto& row : rows)
        if (!known && *row.overrideKey == key) known = row.accepts(value.get());
      // One unfit entry fails the whole read; it is not dropped silently.
      if (!known) coder.fail("note stream attribute of an unexpected key or class");
    }
  }
  return pf::make<LWNoteStream>(orEmpty(name), orEmpty(identification), attributes.get(), orEmpty(shortcut), start);
}

void encodeNoteStreamContainer(const LWNoteStreamContainer& container, SequentialArchiver& coder) {
  auto streams = pf::make<pf::MutableArray>();
  for (const auto& stream : container.streams()) streams->addObject(stream);
  coder.encodeObject(streams.get());
  coder.encodeObject(container.heightLimit());
  coder.encodeObject(container.markNotesOnScreen());
  coder.encodeObject(container.markNotesOnPrint());
}

Ref<pf::Object> decodeNoteStreamContainer(SequentialUnarchiver& coder, int32_t version) {
  Ref<pf::Array> list = decodeOptional<pf::Array>(coder, "note streams");
  std::vector<Ref<LWNoteStream>> streams;
  if (list) {
    for (size_t i = 0; i < list->count(); ++i) {
      // List entries are stricter than single fields: the null object is not an LWNoteStream, so
      // it fails the read instead of being skipped.
      auto* stream = dynamic_cast<LWNoteStream*>(list->objectAtIndex(i));
      if (!stream) coder.fail("note stream of an unexpected class");
      streams.emplace_back(stream);
    }
  }
  Ref<LWFloat> heightLimit = decodeOptional<LWFloat>(coder, "note height limit");
  Ref<LWBool> onScreen, onPrint;
  // Version 0 ends after the height limit. Reading the two marks there would consume data that
  // belongs to whatever follows the container.
  if (version >= 1) {
    onScreen = decodeOptional<LWBool>(coder, "mark notes on screen");
    onPrint = decodeOptional<LWBool>(coder, "mark notes on print");
  }
  // Marks that are absent, whether through an old version or a stored null, become "no".
  return pf::make<LWNoteStreamContainer>(std::move(streams), heightLimit, onScreen ? onScreen.get() : LWBool::no(),
                                         onPrint ? onPrint.get() : LWBool::no(), nullptr, nullptr);
}

// Table cells.

constexpr int32_t kMaxGridCoordinate = 10000;

void encodeTableCell(const LWTableCell& cell, SequentialArchiver& coder) {
  encodeTableGridRect(coder, cell.gridRect());
  coder.encodeObject(cell.contents());
  // A cell without an alignment is written as 0, since this field is a plain integer and has no
  // null form.
  coder.encodeInt(cell.verticalAlignment() ? cell.verticalAlignment()->value() : 0);
  coder.encodeObject(cell.backgroundColor());
  // The border lines go out in the numeric order of the Line enum, starting at 0. Renumbering that
  // enum would change which border a stored position means.
  for (int line = 0; line < LWTableCell::kLineCount; ++line)
    coder.encodeObject(cell.line(static_cast<LWTableCell::Line>(line)));
  coder.encodeFloat(cell.cellPadding());
}

Ref<pf::Object> decodeTableCell(SequentialUnarchiver& coder, int32_t version) {
  const LWGridRect rect = decodeTableGridRect(coder);
  // Origins may run from 0 to 10000 and sizes from 1 to 10000, both ends included. A width of 0
  // fails the read, while an origin of 0 is fine.
  auto inRange = [](int32_t v, int32_t low) { return v >= low && v <= kMaxGridCoordinate; };
  if (!inRange(rect.origin.x, 0) || !inRange(rect.origin.y, 0) || !inRange(rect.size.width, 1) ||
      !inRange(rect.size.height, 1))
    coder.fail("table cell rectangle out of range");
  Ref<pf::AttributedString> contents = decodeOptional<pf::AttributedString>(coder, "cell contents");
  // The lookup may give null for the stored number; the cell is then built with top alignment.
  LWCellVerticalAlignment* alignment = LWCellVerticalAlignment::instanceWithSequentialValue(coder.decodeInt());
  Ref<LWBackgroundColor> background;
  // From version 2 on this field is a background object; before that it is a bare colour. Both
  // take one place in the sequence, so the lines after it are read alike.
  if (version >= 2) {
    background = decodeOptional<LWBackgroundColor>(coder, "cell background");
  } else if (Ref<LWXMLColor> color = decodeOptional<LWXMLColor>(coder, "cell background colour")) {
    // In the older layout opaque white stands for no background and becomes clear, so such cells
    // don't turn into white boxes. Any other colour is wrapped as it is, and a missing colour ends
    // up clear as well, when the cell is built.
    background = color->isEqual(LWXMLColor::colorWithCalibratedWhite(1, 1).get())
                     ? LWBackgroundColor::clearColor()
                     : LWBackgroundColor::backgroundColorWithColor(color);
  }
  Ref<LWCellBorder> lines[LWTableCell::kLineCount];
  // A missing line stays null and keeps its position, so the later lines don't shift to another
  // side.
  for (auto& line : lines) line = decodeOptional<LWCellBorder>(coder, "cell line");
  const float padding = coder.decodeFloat();
  // Uses the version of the cell, not one belonging to the text object inside it.
  contents = processedText(contents, LWTavrenXMLTextCompatibility::BinaryCellText, version);
  return pf::make<LWTableCell>(rect, *contents, alignment ? alignment : LWCellVerticalAlignment::top(), padding,
                               background ? background : LWBackgroundColor::clearColor(), lines[0], lines[1], lines[2],
                               lines[3], lines[4], lines[5], true);
}

// Autotitles, under the names of the older documents.

void encodeFormatElement(const LWAutotitleFormatElement& element, SequentialArchiver& coder) {
  coder.encodeInt(element.type());
  encodeString(coder, element.text());
  coder.encodeInt(element.specifier());
  const pf::Dictionary* attributes = element.characterAttributes();
  // Of the character attributes, the style and its variation are the two that the stored layout
  // has room for.
  encodeOptional(coder, attributes ? attributes->objectForKeyOfClass<LWCharacterStyle>(kCharacterStyleKey) : nullptr);
  pf::Object* variation = attributes ? attributes->objectForKeyOfClass<LWCharacterStyleVariation>(kCharacterStyleVariationKey)
                                     : nullptr;
  // An element without a variation gets the one of value 0, which is also what the decoder falls
  // back to.
  coder.encodeObject(variation ? variation : LWCharacterStyleVariation::characterStyleVariationWithValue(0));
}

Ref<pf::Object> decodeFormatElement(SequentialUnarchiver& coder, int32_t version) {
  const int32_t type = coder.decodeInt();
  pf::String text = decodeString(coder);
  const int32_t specifier = coder.decodeInt();
  Ref<LWCharacterStyle> style = decodeOptional<LWCharacterStyle>(coder, "format element character style");
  // Version 0 holds no variation, so nothing may be read for it; a read would take the next object
  // in the archive.
  Ref<LWCharacterStyleVariation> variation =
      version != 0 ? decodeOptional<LWCharacterStyleVariation>(coder, "format element variation") : nullptr;
  if (!variation) variation = Ref<LWCharacterStyleVariation>(LWCharacterStyleVariation::characterStyleVariationWithValue(0));
  Ref<pf::Dictionary> attributes;
  // The variation is kept only together with a style. Without a style the element gets null
  // attributes, even if a variation was stored.
  if (style)
    attributes = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
        {kCharacterStyleKey, style}, {kCharacterStyleVariationKey, variation}});
  return pf::make<LWAutotitleFormatElement>(type, orEmpty(text), specifier, attributes.get());
}

void encodeFormat(const LWAutotitleFormat& format, SequentialArchiver& coder) {
  auto elements = pf::make<pf::MutableArray>();
  for (const auto& element : format.formatElements()) elements->addObject(element);
  coder.encodeObject(elements.get());
  const pf::Dictionary* attributes = format.paragraphAttributes();
  // The paragraph style is the one paragraph attribute that is stored; decodeFormat rebuilds a
  // dictionary holding just that key.
  encodeOptional(coder, attributes ? attributes->objectForKeyOfClass<LWParagraphStyle>(kParagraphStyleKey) : nullptr);
}

Ref<pf::Object> decodeFormat(SequentialUnarchiver& coder, int32_t) {
  Ref<pf::Array> list = decodeOptional<pf::Array>(coder, "format elements");
  std::vector<Ref<LWAutotitleFormatElement>> elements;
  if (list) {
    for (size_t i = 0; i < list->count(); ++i) {
      // A null or foreign entry fails the read, so the format's list holds no gaps.
      auto* element = dynamic_cast<LWAutotitleFormatElement*>(list->objectAtIndex(i));
      if (!element) coder.fail("format element of an unexpected class");
      elements.emplace_back(element);
    }
  }
  Ref<LWParagraphStyle> style = decodeOptional<LWParagraphStyle>(coder, "format paragraph style");
  Ref<pf::Dictionary> attributes;
  if (style)
    attributes = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kParagraphStyleKey, style}});
  return pf::make<LWAutotitleFormat>(std::move(elements), attributes.get());
}

void encodeFlow(const LWAutotitleFlow& flow, SequentialArchiver& coder) {
  encodeString(coder, flow.name());
  coder.encodeObject(flow.regularFormat());
  // The order of this list is part of the stored layout. A kind without a format of its own is
  // written as null, which keeps the distinction between sharing and having a separate format.
  for (auto kind : {LWAutotitleFlow::kMention, LWAutotitleFlow::kTOC, LWAutotitleFlow::kOutline})
    encodeOptional(coder, flow.hasSeparateFormat(kind) ? flow.format(kind) : nullptr);
  coder.encodeBool(flow.shouldAskForTitle);
  encodeOptional(coder, flow.numberingNotation);
  coder.encodeInt(flow.firstIndex);
  coder.encodeInt(flow.indexIncrementation);
  coder.encodeBool(flow.shouldIncludeInTOC);
}

Ref<pf::Object> decodeFlow(SequentialUnarchiver& coder, int32_t version) {
  pf::String name = decodeString(coder);
  // Slot 0 is the regular format, followed by mention, table of contents and outline.
  Ref<LWAutotitleFormat> formats[4];
  // Versions 0 and 1 store three formats, so the loop stops after slot 2 and the outline format
  // stays null. From version 2 on it reads four.
  for (int k = 0; k < (version > 1 ? 4 : 3); ++k) formats[k] = decodeOptional<LWAutotitleFormat>(coder, "flow format");
  // The flag was written with encodeBool and is read as a character; any non-zero value counts as
  // true.
  const bool ask = coder.decodeChar() != 0;
  Ref<LWNumericNotationType> notation = decodeOptional<LWNumericNotationType>(coder, "flow notation");
  const int32_t firstIndex = coder.decodeInt();
  const int32_t step = coder.decodeInt();
  // Version 0 has no such flag and its flows count as included. The test comes before the read, so
  // nothing is consumed there.
  const bool includeInTOC = version != 0 ? coder.decodeChar() != 0 : true;
  // Some arguments are constants because the stored layout has no field for them, among them the
  // insertion prefix type, which is given value 1.
  return pf::make<LWAutotitleFlow>(orEmpty(name), formats[0], formats[1], formats[2], formats[3], nullptr, ask,
                                   includeInTOC, true, notation.get(), firstIndex, step, true,
                                   LWAutotitleInsertionPrefixType::autotitleInsertionPrefixTypeWithValue(1));
}

void encodeSetup(const LWAutotitleSetup& setup, SequentialArchiver& coder) {
  // Levels are stored as an array of arrays, so the position in the outer array is the level and
  // the position in the inner one is the flow's index.
  auto levels = pf::make<pf::MutableArray>();
  for (const auto& level : setup.levels()) {
    auto flows = pf::make<pf::MutableArray>();
    for (const auto& flow : level) flows->addObject(flow);
    levels->addObject(flows);
  }
  coder.encodeObject(levels.get());
  encodeString(coder, setup.name());
}

Ref<pf::Object> decodeSetup(SequentialUnarchiver& coder, int32_t) {
  Ref<pf::Array> list = decodeOptional<pf::Array>(coder, "autotitle levels");
  std::vector<LWAutotitleSetup::Level> levels;
  if (list) {
    for (size_t i = 0; i < list->count(); ++i) {
      // A level must be an array, though it may be an empty one; null in its place fails the read.
      auto* flows = dynamic_cast<pf::Array*>(list->objectAtIndex(i));
      if (!flows) coder.fail("autotitle level of an unexpected class");
      LWAutotitleSetup::Level level;
      for (size_t j = 0; j < flows->count(); ++j) {
        auto* flow = dynamic_cast<LWAutotitleFlow*>(flows->objectAtIndex(j));
        if (!flow) coder.fail("autotitle flow of an unexpected class");
        level.emplace_back(flow);
      }
      levels.push_back(std::move(level));
    }
  }
  // The setup keeps ten levels of one to ten flows, whatever was stored.
  return pf::make<LWAutotitleSetup>(std::move(levels), orEmpty(decodeString(coder)));
}

void encodeAutotitle(const LWAutotitle& autotitle, SequentialArchiver& coder) {
  coder.encodeInt(autotitle.streamSpec().level);
  coder.encodeInt(autotitle.streamSpec().index);
  // Just the characters of the title are stored. Its attributes are not written, and a missing
  // title becomes an empty string.
  encodeString(coder, autotitle.attributedTitle() ? autotitle.attributedTitle()->string() : pf::String(""));
}

Ref<pf::Object> decodeAutotitle(SequentialUnarchiver& coder, int32_t) {
  // Level and index outside the allowed range are moved to the nearest valid value instead of
  // failing the read: -3 becomes 0. The autotitle thus points at a position within the limits of a
  // setup.
  const int32_t level = std::clamp(coder.decodeInt(), 0, kLWAutotitleLevelCount - 1);
  const int32_t index = std::clamp(coder.decodeInt(), 0, kLWAutotitleMaxFlowsPerLevel - 1);
  pf::String title = orEmpty(decodeString(coder));
  // The title comes back without attributes, and the model string gets the default length because
  // none is stored.
  return pf::make<LWAutotitle>(LWAutotitleStreamSpec{level, index}, pf::AttributedString(title), pf::String(""), 0,
                               LWAutotitle::defaultModelStringLength());
}

}  // namespace

// The quoted names are what archives contain, so they must stay as they are even if a C++ class is
// renamed. The number beside a name has to match the layout its encoder writes: the table cell has
// 2, the version from which its decoder expects a background object. When an encoder changes its
// fields, raise the number and add a branch to the decoder.
void LWSequentialTextObjectClasses::addTo(pf::SequentialClassRegistry& r) {
  using pf::sequentialChain;
  r.addClass<LWNote>(sequentialChain("LWNote", 1), decodeNote, encoderOf<LWNote>(encodeNote));
  r.addClass<LWNoteStream>(sequentialChain("LWNoteStream", 0), decodeNoteStream, encoderOf<LWNoteStream>(encodeNoteStream));
  r.addClass<LWNoteStreamContainer>(sequentialChain("LWNoteStreamContainer", 1), decodeNoteStreamContainer,
                                    encoderOf<LWNoteStreamContainer>(encodeNoteStreamContainer));
  r.addClass<LWTableCell>(sequentialChain("LWTableCell", 2), decodeTableCell, encoderOf<LWTableCell>(encodeTableCell));
  r.addClass<LWAutotitleFormatElement>(sequentialChain("LWAutonumFormatElement", 1), decodeFormatElement,
                                       encoderOf<LWAutotitleFormatElement>(encodeFormatElement));
  r.addClass<LWAutotitleFormat>(sequentialChain("LWAutonumFormat", 0), decodeFormat,
                                encoderOf<LWAutotitleFormat>(encodeFormat));
  r.addClass<LWAutotitleFlow>(sequentialChain("LWAutonumFlow", 2), decodeFlow, encoderOf<LWAutotitleFlow>(encodeFlow));
  r.addClass<LWAutotitleSetup>(sequentialChain("LWAutonumFlowStructure", 0), decodeSetup,
                               encoderOf<LWAutotitleSetup>(encodeSetup));
  r.addClass<LWAutotitle>(sequentialChain("LWAutonumber", 0), decodeAutotitle, encoderOf<LWAutotitle>(encodeAutotitle));
}

// The character and paragraph styles decoded above are not added by addTo, so they have to come
// from the style registry underneath.
const pf::SequentialClassRegistry& LWSequentialTextObjectClasses::registry() {
  return pf::sequentialClassesOnTopOf<&LWSequentialTextObjectClasses::addTo>(&LWSequentialStyleClasses::registry);
}
