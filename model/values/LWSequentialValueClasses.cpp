/*
 * Fills a class registry with the functions that read and write attribute values and inline
 * objects in a typed stream. registry() is the entry point and has addTo add its rows on top of
 * the foundation's registry. The fields in the stream carry no names, so each reader must take
 * them in the order and with the types its writer used. Readers whose format has grown get the
 * archived version and leave out fields that an older archive does not hold. Damaged input is
 * reported through coder.fail, while an enumeration object with an unknown number reads as nil.
 */
#include "model/values/LWSequentialValueClasses.h"

#include <unordered_map>

#include "foundation/xml/LWXMLColor.h"
#include "model/trackchanges/LWTrackChangesEnumerations.h"
#include "foundation/xml/LWXMLSequentialClasses.h"
#include "model/citations/LWExternalCitation.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/objects/LWImageData.h"
#include "model/objects/LWInlineDate.h"
#include "model/objects/LWInlineImage.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWBackgroundImagePositioning.h"
#include "model/values/LWBool.h"
#include "model/values/LWCaseType.h"
#include "model/values/LWCellBorder.h"
#include "model/values/LWCellBorderType.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWCharacterDirection.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWEncoding.h"
#include "model/values/LWFillType.h"
#include "model/values/LWFloat.h"
#include "model/values/LWFrameType.h"
#include "model/values/LWImageFittingType.h"
#include "model/values/LWKeepLinesType.h"
#include "model/values/LWLanguage.h"
#include "model/values/LWLineNumberingAlignment.h"
#include "model/values/LWLineNumberingChannel.h"
#include "model/values/LWLineNumberingPosition.h"
#include "model/values/LWLineNumberingRestartMode.h"
#include "model/values/LWLineNumberingWhat.h"
#include "model/values/LWLineSpacing.h"
#include "model/values/LWLineType.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWListSymbolFormatType.h"
#include "model/values/LWMarkerType.h"
#include "model/values/LWMeasureUnit.h"
#include "model/values/LWMutableTabGroup.h"
#include "model/values/LWNoteIndexingType.h"
#include "model/values/LWNotePosition.h"
#include "model/values/LWNoteSeperatorPlacement.h"
#include "model/values/LWNoteSplittingPermission.h"
#include "model/values/LWNoteSymbolFormat.h"
#include "model/values/LWNoteSymbolType.h"
#include "model/values/LWNumericNotationType.h"
#include "model/values/LWOpenTypeFeatures.h"
#include "model/values/LWPageNumberType.h"
#include "model/values/LWPageRangeStartOn.h"
#include "model/values/LWPageStyleType.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWScript.h"
#include "model/values/LWSectionStartOn.h"
#include "model/values/LWSpreadMode.h"
#include "model/values/LWStrokeType.h"
#include "model/values/LWStyleSetLockingState.h"
#include "model/values/LWSupersubType.h"
#include "model/values/LWTab.h"
#include "model/values/LWTabGroup.h"
#include "model/values/LWTabLeaderType.h"
#include "model/values/LWTabType.h"
#include "model/values/LWWrapAroundType.h"
#include "model/values/LWZoomMode.h"
#include "platform/foundation/SequentialClassLayers.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using pf::Ref;
using pf::SequentialArchiver;
using pf::SequentialUnarchiver;

namespace {

using Decoder = pf::SequentialClassRegistry::Decoder;
using Encoder = pf::SequentialClassRegistry::Encoder;

// The chain of a value derived from the root class, and of an enumeration (derived from LWEnum).
std::vector<pf::SequentialClassVersion> chain(const char* name, int32_t version) {
  return pf::sequentialChain(name, version);
}
// Lists the class first, then its ancestors up to the root, each with its own version. LWScript,
// for example, gives LWScript, LWEnum, NSObject, all at version 0.
std::vector<pf::SequentialClassVersion> enumChain(const char* name) {
  return {{name, 0}, {"LWEnum", 0}, {"NSObject", 0}};
}

// Wraps a typed writer in the untyped signature the registry stores. The static_cast does no check
// at run time, so the result may be registered only for T or classes derived from T.
template <class T>
Encoder encoderOf(void (*encode)(const T&, SequentialArchiver&)) {
  return [encode](const pf::Object& o, SequentialArchiver& coder) { encode(static_cast<const T&>(o), coder); };
}

// One row serves any enumeration class that has kClassName, value() and
// instanceWithSequentialValue. The object read is the shared instance and not a new one, so code
// may go on comparing enumeration values by pointer.
template <class T>
void addEnumeration(pf::SequentialClassRegistry& r) {
  r.addClass<T>(
      enumChain(T::kClassName),
      [](SequentialUnarchiver& coder, int32_t) -> Ref<pf::Object> {
        // A number outside the table gives a nil object here and does not fail the read; a reader
        // that needs the value has to check for nil, as decodeEnumeration does.
        return Ref<pf::Object>(T::instanceWithSequentialValue(coder.decodeInt()));
      },
      [](const pf::Object& o, SequentialArchiver& coder) { coder.encodeInt(static_cast<const T&>(o).value()); });
}

// The fold over the comma operator adds the classes one by one, in the order they are listed.
template <class... T>
void addEnumerations(pf::SequentialClassRegistry& r) {
  (addEnumeration<T>(r), ...);
}

// Attributed strings: the string object, then per run one group "iI" (the number of the run's attribute dictionary
// and the run's length), followed by the dictionary itself the first time its number appears. Runs must cover the
// string exactly; a run of length 0 or past the end fails the read.
Ref<pf::Object> decodeAttributedString(SequentialUnarchiver& coder, int32_t version, bool makeMutable) {
  if (version != 0) coder.fail("attributed string of an unknown version");
  const pf::String string = coder.decodeStringObject(true);
  if (string.isNull()) coder.fail("attributed string without its string");
  auto result = pf::make<pf::MutableAttributedString>();
  // Maps a run's number to the dictionary read for it. Later runs with the same number carry no
  // dictionary in the stream and take it from here.
  std::unordered_map<int32_t, Ref<pf::Dictionary>> dictionaries;
  result->beginEditing();
  // The step is at the end of the body, since each run says how far to move. An empty string has
  // no runs, so nothing more is read.
  for (uint32_t at = 0; at < string.length();) {
    int32_t number = 0;
    uint32_t length = 0;
    coder.decodeValuesOfObjCTypes("iI", {&number, &length});
    // Compared with the rest of the string and not as at + length, which could wrap around in 32
    // bits. With 10 characters and at = 6, a length of 4 is accepted and 5 fails. Refusing 0 also
    // keeps the loop moving forward.
    if (length == 0 || length > string.length() - at) coder.fail("attributed string run out of range");
    auto found = dictionaries.find(number);
    if (found == dictionaries.end()) {
      // The dictionary has to be taken from the stream right here, before the next "iI" group,
      // because that is where the writer put it.
      Ref<pf::Object> read = coder.decodeObject();
      auto attributes = pf::cast<pf::Dictionary>(read);
      if (!attributes && read) coder.fail("attributed string attributes of an unexpected class");
      // A nil dictionary counts as no attributes and is kept as an empty one, so a later run with
      // this number finds an entry and does not try to read again.
      found = dictionaries.emplace(number, attributes ? attributes : pf::make<pf::Dictionary>()).first;
    }
    result->appendAttributedString(*pf::make<pf::AttributedString>(string.substring({at, length}), found->second));
    at += length;
  }
  result->endEditing();
  if (makeMutable) return result;
  // The text is built in a mutable string in both cases; an immutable result is made from it at
  // the end.
  return pf::make<pf::AttributedString>(*result);
}

// Mirrors decodeAttributedString: string, then runs until the whole length is covered. An empty
// text writes its string and no runs.
void encodeAttributedString(const pf::AttributedString& text, SequentialArchiver& coder) {
  coder.encodeObject(pf::box(text.string()).get());
  // Keyed by the address of the dictionary and not by its content, so two equal dictionaries that
  // are separate objects get separate numbers and are both written.
  std::unordered_map<const pf::Dictionary*, int32_t> numbers;
  for (uint32_t at = 0; at < text.length();) {
    pf::Range run{at, 0};
    Ref<pf::Dictionary> attributes = text.attributesAtIndex(at, &run);
    // Counts from at to the end of the run, so the lengths add up to the text's length even if the
    // reported run begins before at: location 2, length 6 and at 5 give 3.
    const uint32_t length = run.location + run.length - at;
    // size() is taken before the insertion, so new dictionaries get 0, 1, 2 and so on. For a known
    // dictionary emplace changes nothing and it->second is the number given earlier.
    auto [it, added] = numbers.emplace(attributes.get(), static_cast<int32_t>(numbers.size()));
    const int32_t number = it->second;
    coder.encodeValuesOfObjCTypes("iI", {&number, &length});
    // Written directly after the group that first uses the number, where the reader expects it.
    if (added) coder.encodeObject(attributes.get());
    at += length;
  }
}

// An enumeration object of class T; nil, or an object of another class, fails the read.
template <class T>
T* decodeEnumeration(SequentialUnarchiver& coder, const char* what) {
  Ref<T> value = coder.decodeObjectOfClass<T>();
  if (!value) coder.fail(std::string(what) + " missing");
  // The local reference is released on return, so the raw pointer stays valid only if something
  // else keeps the object alive; the assertion limits T to such classes.
  static_assert(pf::SharedInstance<T>, "only shared instances may be answered without a reference");
  T* shared = value.get();  // shared instances live for the process
  return shared;
}

// For enumerations stored as a bare number inside another object. Unlike a separate enumeration
// object, an unknown number fails the read here; what names the field in the message.
template <class T>
T* enumerationWithValue(SequentialUnarchiver& coder, int32_t value, const char* what) {
  T* instance = T::instanceWithSequentialValue(value);
  if (!instance) coder.fail(std::string(what) + " of an unknown value");
  return instance;
}

// For fields that cannot do without a colour: nil fails the read, so callers get a colour they can
// pass on without a check.
Ref<LWXMLColor> decodeColor(SequentialUnarchiver& coder) {
  Ref<LWXMLColor> color = coder.decodeObjectOfClass<LWXMLColor>();
  if (!color) coder.fail("colour missing");
  return color;
}

// Tabs.
void encodeTab(const LWTab& tab, SequentialArchiver& coder) {
  // The order is that of decodeTab. The two types go out as whole objects, not as numbers, so they
  // are read back through their own enumeration rows.
  coder.encodeObject(tab.type());
  coder.encodeFloat(tab.position());
  coder.encodeUnsignedShort(tab.alignmentCharacter());
  coder.encodeObject(tab.leaderType());
  coder.encodeUnsignedInt(tab.identification());
}

// Each field is read in a statement of its own. C++ leaves the order in which function arguments
// are evaluated open, so reads placed inside the tabWithType call could take the fields in the
// wrong order.
Ref<pf::Object> decodeTab(SequentialUnarchiver& coder, int32_t version) {
  LWTabType* type = decodeEnumeration<LWTabType>(coder, "tab type");
  float position = coder.decodeFloat();
  // Reading the character from a version 0 archive would consume data that belongs to the leader
  // type and shift every field after it.
  char16_t alignment = version >= 1 ? coder.decodeUnsignedShort() : u'.';
  LWTabLeaderType* leader = decodeEnumeration<LWTabLeaderType>(coder, "tab leader");
  uint32_t identification = coder.decodeUnsignedInt();
  return LWTab::tabWithType(type, position, alignment, leader, identification);
}

// Checks the elements once, so that both tab group readers can rely on them. An empty array
// passes; a nil element fails, since the cast of a null pointer is null.
Ref<pf::Array> decodeTabs(SequentialUnarchiver& coder) {
  Ref<pf::Array> tabs = coder.decodeObjectOfClass<pf::Array>();
  if (!tabs) coder.fail("tab array missing");
  for (const Ref<pf::Object>& tab : *tabs) {
    if (!dynamic_cast<LWTab*>(tab.get())) coder.fail("tab array holds something else");
  }
  return tabs;
}

// Fonts: a missing half is the null object.
void encodeFont(const LWCharacterFont& font, SequentialArchiver& coder) {
  // Family before face, as decodeFont reads them. An empty string that is not null is still
  // written as a string, which keeps it apart from a missing half.
  for (const pf::String* half : {&font.family(), &font.face()}) {
    if (half->isNull()) {
      coder.encodeObject(pf::Null::shared());
    } else {
      coder.encodeObject(pf::box(*half).get());
    }
  }
}

// Two statements keep the family ahead of the face; as arguments of one call their order would not
// be fixed.
Ref<pf::Object> decodeFont(SequentialUnarchiver& coder) {
  pf::String family = coder.decodeStringObject(true);
  pf::String face = coder.decodeStringObject(true);
  return LWCharacterFont::characterFontWithFamily(family, face, true);
}

// Image data.
void encodeImageData(const LWImageData& data, SequentialArchiver& coder) {
  // Three objects are written in every case, with the null object holding the place of missing
  // bytes, because the reader always takes three.
  if (data.originalData()) {
    coder.encodeObject(data.originalData());
  } else {
    coder.encodeObject(pf::Null::shared());
  }
  coder.encodeObject(pf::box(data.fileExtension()).get());
  coder.encodeObject(pf::Null::shared());
}

// All three objects are read before the bytes are looked at, so the stream stands behind the image
// data even when the bytes are missing.
Ref<pf::Object> decodeImageData(SequentialUnarchiver& coder) {
  Ref<pf::Object> bytes = coder.decodeObject();
  pf::String extension = coder.decodeStringObject(true);
  Ref<pf::Object> image = coder.decodeObject();
  if (image && image.get() != pf::Null::shared()) coder.fail("image data holds a platform image");
  auto* data = dynamic_cast<pf::Data*>(bytes.get());
  if (!data) {
    if (bytes && bytes.get() != pf::Null::shared()) coder.fail("image bytes of an unexpected class");
    // Nil or the null object in place of the bytes is accepted: the result has no data and the
    // extension "missing", and the stored extension is dropped. An object of any other class fails
    // the read.
    return LWImageData::imageDataWithData(nullptr, pf::String("missing"));
  }
  return LWImageData::imageDataWithData(Ref<pf::Data>(data), extension.isNull() ? pf::String("") : extension);
}

// Inline images.
void encodeInlineImage(const LWInlineImage& image, SequentialArchiver& coder) {
  coder.encodeObject(image.imageData());
  // A missing fitting type is written as 0, as is a missing frame type below, so the number is
  // present in every archive.
  coder.encodeInt(image.fittingType() ? image.fittingType()->value() : 0);
  // These six floats come back as f[0] to f[5] in decodeInlineImage, which pairs them into frame
  // size, scaling and offset. Changing the order here would swap those values without any error.
  for (float v : {image.frameSize().width, image.frameSize().height, image.scaling().width, image.scaling().height,
                  image.offsetFromOrigin().x, image.offsetFromOrigin().y}) {
    coder.encodeFloat(v);
  }
  coder.encodeInt(image.frameType() ? image.frameType()->value() : 0);
  coder.encodeFloat(image.frameLineWidth());
  coder.encodeObject(image.frameLineColor());
  coder.encodeObject(image.fillColor());
  coder.encodeBool(image.constrainProportions());
  coder.encodeBool(image.adjustLineToFit());
  coder.encodeFloat(image.verticalPosition());
}

// Accepts version 2 and later. Version 2 ends after the constrain flag, version 3 adds the adjust
// flag and version 4 the vertical position.
Ref<pf::Object> decodeInlineImage(SequentialUnarchiver& coder, int32_t version) {
  const int32_t v = version;
  if (v < 2) coder.fail("inline image of version " + std::to_string(v) + " holds a platform image");
  Ref<LWImageData> data = coder.decodeObjectOfClass<LWImageData>();
  if (!data) coder.fail("inline image without image data");
  LWImageFittingType* fitting = enumerationWithValue<LWImageFittingType>(coder, coder.decodeInt(), "fitting type");
  float f[6];
  for (float& x : f) x = coder.decodeFloat();
  LWFrameType* frameType = enumerationWithValue<LWFrameType>(coder, coder.decodeInt(), "frame type");
  float lineWidth = coder.decodeFloat();
  Ref<LWXMLColor> lineColor = decodeColor(coder);
  Ref<LWXMLColor> fillColor = decodeColor(coder);
  bool constrain = coder.decodeBool();
  // Fields missing from older archives get fixed values: a version 2 image reads as adjust = true
  // and vertical = 0, a version 3 image has its own flag and vertical = 0.
  bool adjust = v >= 3 ? coder.decodeBool() : true;
  float vertical = v >= 4 ? coder.decodeFloat() : 0;
  // The archive has no field for the fill type, the wrap-around type, the two strings and the last
  // two floats. They are set to fixed values here, so an image that had others loses them when
  // written and read back.
  return pf::make<LWInlineImage>(data, 0, fitting, pf::Size{f[0], f[1]}, pf::Size{f[2], f[3]}, pf::Point{f[4], f[5]},
                                 frameType, lineWidth, lineColor, LWFillType::instanceWithSequentialValue(1),
                                 fillColor, constrain, adjust, vertical, pf::String(), pf::String(),
                                 LWWrapAroundType::instanceWithSequentialValue(0), 1.0f, 1.0f);
}

}  // namespace

// Adds the rows of this layer to r. A new enumeration needs just its name in the list below; a
// class with several fields needs its own reader and writer.
void LWSequentialValueClasses::addTo(pf::SequentialClassRegistry& r) {
  addEnumerations<LWBackgroundImagePositioning, LWBool, LWCaseType, LWCellVerticalAlignment, LWCharacterDirection,
                  LWCharacterStyleVariation, LWColumnOrder, LWEncoding, LWFillType, LWFrameType, LWImageFittingType,
                  LWKeepLinesType, LWLanguage, LWLineNumberingAlignment, LWLineNumberingChannel,
                  LWLineNumberingPosition, LWLineNumberingRestartMode, LWLineNumberingWhat, LWLineType, LWListLevel,
                  LWListSymbolFormatType, LWMarkerType, LWMeasureUnit, LWNoteIndexingType, LWNotePosition,
                  LWNoteSeperatorPlacement, LWNoteSplittingPermission, LWNoteSymbolFormat, LWNoteSymbolType,
                  LWNumericNotationType, LWPageNumberType, LWPageRangeStartOn, LWPageStyleType, LWParagraphAlignment,
                  LWParagraphDirection, LWScript, LWSectionStartOn, LWSpreadMode, LWStrokeType,
                  LWStyleSetLockingState, LWSupersubType, LWTabLeaderType, LWTabType, LWWrapAroundType, LWZoomMode, LWTrackChangesDisplayMode,
                  LWAuthorColor>(r);
  // Registered for reading alone. New archives do not need such an object, since the LWCellBorder
  // writer below stores its type as a bare number.
  r.addDecodable(LWCellBorderType::kClassName, [](SequentialUnarchiver& coder, int32_t) -> Ref<pf::Object> {
    return Ref<pf::Object>(LWCellBorderType::instanceWithSequentialValue(coder.decodeInt()));
  });

  r.addClass<LWFloat>(
      chain("LWFloat", 0),
      [](SequentialUnarchiver& coder, int32_t) -> Ref<pf::Object> { return LWFloat::floatWithNumber(coder.decodeFloat()); },
      encoderOf<LWFloat>([](const LWFloat& v, SequentialArchiver& coder) { coder.encodeFloat(v.number()); }));

  // The number goes through featuresWithSequentialValue, which may adjust it, so writing the
  // object again need not give the number that was read.
  r.addClass<LWOpenTypeFeatures>(
      chain("LWOpenTypeFeatures", 0),
      [](SequentialUnarchiver& coder, int32_t) -> Ref<pf::Object> {
        return LWOpenTypeFeatures::featuresWithSequentialValue(coder.decodeUnsignedInt());
      },
      encoderOf<LWOpenTypeFeatures>(
          [](const LWOpenTypeFeatures& v, SequentialArchiver& coder) { coder.encodeUnsignedInt(v.value()); }));

  // Version 1 is what gets written, matching the alignment character that encodeTab puts out;
  // decodeTab receives the version found in the archive.
  r.addClass<LWTab>(chain("LWTab", 1), decodeTab, encoderOf<LWTab>(encodeTab));
  // One writer serves both group classes, since a mutable group is also an LWTabGroup and both are
  // stored as their tab array.
  Encoder encodeGroup = encoderOf<LWTabGroup>(
      [](const LWTabGroup& group, SequentialArchiver& coder) { coder.encodeObject(group.array()); });
  r.addClass<LWTabGroup>(
      chain("LWTabGroup", 0),
      [](SequentialUnarchiver& coder, int32_t) -> Ref<pf::Object> {
        return LWTabGroup::groupWithTabs(decodeTabs(coder).get());
      },
      encodeGroup);
  // The chain is spelled out because the class has LWTabGroup between itself and the root. The
  // reader makes a mutable group, so the tabs can still be edited after reading.
  r.addClass<LWMutableTabGroup>(
      {{"LWMutableTabGroup", 0}, {"LWTabGroup", 0}, {"NSObject", 0}},
      [](SequentialUnarchiver& coder, int32_t) -> Ref<pf::Object> {
        return pf::make<LWMutableTabGroup>(decodeTabs(coder).get());
      },
      encodeGroup);

  r.addClass<LWParagraphMargins>(
      chain("LWParagraphMargins", 0),
      [](SequentialUnarchiver& coder, int32_t) -> Ref<pf::Object> {
        // Named locals fix the order start, end, indent, which must be the order of the writer
        // below.
        float start = coder.decodeFloat();
        float end = coder.decodeFloat();
        float indent = coder.decodeFloat();
        return LWParagraphMargins::marginsWithStart(start, end, indent);
      },
      encoderOf<LWParagraphMargins>([](const LWParagraphMargins& v, SequentialArchiver& coder) {
        coder.encodeFloat(v.start());
        coder.encodeFloat(v.end());
        coder.encodeFloat(v.indent());
      }));

  r.addClass<LWLineSpacing>(
      chain("LWLineSpacing", 0),
      [](SequentialUnarchiver& coder, int32_t) -> Ref<pf::Object> {
        // The method is read before the call, so the number is the only read left among the
        // arguments and the order is certain.
        int32_t method = coder.decodeInt();
        return pf::make<LWLineSpacing>(method, coder.decodeFloat());
      },
      encoderOf<LWLineSpacing>([](const LWLineSpacing& v, SequentialArchiver& coder) {
        coder.encodeInt(v.method());
        coder.encodeFloat(v.number());
      }));

  r.addClass<LWBackgroundColor>(
      chain("LWBackgroundColor", 0),
      [](SequentialUnarchiver& coder, int32_t) -> Ref<pf::Object> {
        // The colour is a required object and comes before the flag; a nil colour fails the read
        // before the flag is reached.
        Ref<LWXMLColor> color = decodeColor(coder);
        return pf::make<LWBackgroundColor>(color, coder.decodeBool());
      },
      encoderOf<LWBackgroundColor>([](const LWBackgroundColor& v, SequentialArchiver& coder) {
        coder.encodeObject(v.color());
        coder.encodeBool(v.isDrawn());
      }));

  r.addClass<LWCellBorder>(
      chain("LWCellBorder", 0),
      [](SequentialUnarchiver& coder, int32_t) -> Ref<pf::Object> {
        // The type stays a plain number here and is handed to cellBorderWithBorderType as it is,
        // without the check that enumerationWithValue would make.
        int32_t type = coder.decodeInt();
        float width = coder.decodeFloat();
        return LWCellBorder::cellBorderWithBorderType(type, width, decodeColor(coder));
      },
      encoderOf<LWCellBorder>([](const LWCellBorder& v, SequentialArchiver& coder) {
        coder.encodeInt(v.type());
        coder.encodeFloat(v.width());
        coder.encodeObject(v.color());
      }));

  // Reading and writing are registered apart: the reader goes by the archived name, while the
  // writer is chosen by a dynamic_cast test that also accepts objects of derived font classes.
  r.addDecodable("LWCharacterFont", [](SequentialUnarchiver& coder, int32_t) { return decodeFont(coder); });
  r.addEncodableKind([](const pf::Object& o) { return dynamic_cast<const LWCharacterFont*>(&o) != nullptr; },
                     chain("LWCharacterFont", 0), encoderOf<LWCharacterFont>(encodeFont));

  r.addClass<LWImageData>(
      chain("LWImageData", 0), [](SequentialUnarchiver& coder, int32_t) { return decodeImageData(coder); },
      encoderOf<LWImageData>(encodeImageData));
  // The version must match what encodeInlineImage writes. A further field needs a higher number
  // here and a version test in decodeInlineImage, or older archives would be read out of step.
  r.addClass<LWInlineImage>(chain("LWInlineImage", 4), decodeInlineImage, encoderOf<LWInlineImage>(encodeInlineImage));

  r.addClass<pf::AttributedString>(
      chain("NSAttributedString", 0),
      [](SequentialUnarchiver& coder, int32_t version) { return decodeAttributedString(coder, version, false); },
      encoderOf<pf::AttributedString>(encodeAttributedString));
  // The mutable class has its own name and chain but shares reader and writer with the immutable
  // one; the true argument makes the reader return the mutable string itself.
  r.addClass<pf::MutableAttributedString>(
      {{"NSMutableAttributedString", 0}, {"NSAttributedString", 0}, {"NSObject", 0}},
      [](SequentialUnarchiver& coder, int32_t version) { return decodeAttributedString(coder, version, true); },
      encoderOf<pf::AttributedString>(encodeAttributedString));
  // Inline dates: the type "i" and the format string.
  r.addClass<LWInlineDate>(
      chain("LWInlineDate", 0),
      [](SequentialUnarchiver& coder, int32_t) -> Ref<pf::Object> {
        const int32_t type = coder.decodeInt();
        Ref<pf::Object> format = coder.decodeObject();
        return pf::make<LWInlineDate>(type, pf::stringValue(format.get()));
      },
      encoderOf<LWInlineDate>([](const LWInlineDate& date, SequentialArchiver& coder) {
        coder.encodeInt(date.dateType());
        coder.encodeObject(pf::box(date.formatString()).get());
      }));
  // Citations (version 3): the temporary text as a plain string, then one flag byte per version from 1 on
  // (exclude from final, do not enclose, suppress superscript).
  r.addClass<LWExternalCitation>(
      chain("LWExternalCitation", 3),
      [](SequentialUnarchiver& coder, int32_t version) -> Ref<pf::Object> {
        // The text is stored without attributes, so a formatted temporary citation comes back as
        // plain text.
        pf::String temp = pf::stringValue(coder.decodeObject().get());
        // The version test stands first so that && skips the read when the byte is not in the
        // archive. A version 1 citation reads one flag and gets false for the other two.
        const bool selfRemove = version >= 1 && coder.decodeChar() != 0;
        const bool dontEnclose = version >= 2 && coder.decodeChar() != 0;
        const bool suppressSuperscript = version >= 3 && coder.decodeChar() != 0;
        return pf::make<LWExternalCitation>(pf::make<pf::AttributedString>(temp.isEmpty() ? pf::String("???") : temp),
                                            nullptr, "", false, selfRemove, dontEnclose, suppressSuperscript, 0);
      },
      encoderOf<LWExternalCitation>([](const LWExternalCitation& citation, SequentialArchiver& coder) {
        coder.encodeObject(pf::box(citation.tempCitation()->string()).get());
        coder.encodeBool(citation.selfRemove());
        coder.encodeBool(citation.dontEnclose());
        coder.encodeBool(citation.suppressSuperscript());
      }));
  // Document setup: its dictionary, repaired on reading.
  r.addClass<LWTavrenDocumentSetup>(
      chain("LWTavrenDocumentSetup", 0),
      [](SequentialUnarchiver& coder, int32_t) -> Ref<pf::Object> {
        // The dictionary's reference is a temporary that lives until the end of the full
        // expression, so the raw pointer from get() is valid throughout the call.
        return LWTavrenDocumentSetup::setupWithStoredDictionary(pf::cast<pf::Dictionary>(coder.decodeObject()).get());
      },
      encoderOf<LWTavrenDocumentSetup>([](const LWTavrenDocumentSetup& setup, SequentialArchiver& coder) {
        coder.encodeObject(setup.dictionary());
      }));
  // Document info (version 1): the template image's bytes (or the null object), then the dictionary; version 0 only
  // the dictionary. Either is completed to every default (twenty variables included) on reading.
  r.addClass<LWTavrenDocumentInfo>(
      chain("LWTavrenDocumentInfo", 1),
      [](SequentialUnarchiver& coder, int32_t version) -> Ref<pf::Object> {
        // Version 0 starts with the dictionary. Reading an image there would take the dictionary
        // in its place and leave the next read with the wrong object.
        Ref<pf::Object> image = version >= 1 ? coder.decodeObject() : nullptr;
        auto info = pf::make<LWTavrenDocumentInfo>(pf::cast<pf::Dictionary>(coder.decodeObject()).get());
        // The null object that stands for a missing image is not pf::Data, so the cast gives
        // nothing and no template image is set.
        if (auto bytes = pf::cast<pf::Data>(image)) info->setTemplateImage(pf::Image::withData(bytes));
        return info;
      },
      encoderOf<LWTavrenDocumentInfo>([](const LWTavrenDocumentInfo& info, SequentialArchiver& coder) {
        // Held in a named reference because encodeObject is given a raw pointer; the bytes must
        // outlive that call.
        Ref<pf::Data> bytes = info.getBestImageData(nullptr);
        // The static_cast gives both branches of the conditional a common pointer type. The image
        // slot is filled even without an image, since a version 1 reader always takes an object
        // before the dictionary.
        coder.encodeObject(bytes ? static_cast<const pf::Object*>(bytes.get()) : pf::Null::shared());
        coder.encodeObject(info.dictionary());
      }));
}

// addTo has no rows for arrays, dictionaries, data or colours, though its readers expect such
// objects inside the values; those have to come from the registry underneath.
const pf::SequentialClassRegistry& LWSequentialValueClasses::registry() {
  return pf::sequentialClassesOnTopOf<&LWSequentialValueClasses::addTo>(&LWXMLSequentialClasses::registry);
}
