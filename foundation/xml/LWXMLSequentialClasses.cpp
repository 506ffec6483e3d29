/*
 * Gives the sequential archiver a reading and a writing function for each of four classes:
 * colours, file wrappers, sizes and print settings. The stream has no keys, so each pair must use
 * the same types in the same order, and a change to one side needs the matching change to the
 * other. Values outside the accepted forms are reported through the coder's fail(). LWXMLPrintInfo
 * archives and reads its own settings dictionary with this same registry, so sizes inside those
 * settings pass through here too.
 */
#include "foundation/xml/LWXMLSequentialClasses.h"

#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLPrintInfo.h"
#include "foundation/xml/LWXMLSerializedFileWrapper.h"
#include "foundation/xml/LWXMLSizeValue.h"
#include "platform/foundation/SequentialClassLayers.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/Values.h"

using Space = LWXMLColor::ColorSpace;

namespace {

void encodeColor(const LWXMLColor& color, pf::SequentialArchiver& coder) {
  // The colour whose components are written; it differs from the argument only for the black
  // spaces.
  pf::Ref<LWXMLColor> c(const_cast<LWXMLColor*>(&color));
  int8_t code;
  switch (color.colorSpace()) {
    case Space::CalibratedRGB: code = 1; break;
    case Space::DeviceRGB: code = 2; break;
    case Space::CalibratedWhite: code = 3; break;
    case Space::DeviceWhite: code = 4; break;
    // Black has no code of its own, so the colour is converted first and the components below come
    // from the converted one. It reads back as a white-space colour.
    case Space::CalibratedBlack: code = 3; c = color.colorUsingColorSpace(Space::CalibratedWhite); break;
    case Space::DeviceBlack: code = 4; c = color.colorUsingColorSpace(Space::DeviceWhite); break;
    case Space::DeviceCMYK: code = 5; break;
    // A space not listed above is written as a pattern without an image, which decodeColor turns
    // into patternColor().
    default: code = 7; break;
  }
  // The code goes first because decodeColor needs it to know which components follow.
  coder.encodeChar(code);
  float a = c->alphaComponent();
  switch (code) {
    case 1: case 2: {
      float r = c->component(0), g = c->component(1), b = c->component(2);
      coder.encodeValuesOfObjCTypes("ffff", {&r, &g, &b, &a});
      break;
    }
    case 3: case 4: {
      float w = c->component(0);
      coder.encodeValuesOfObjCTypes("ff", {&w, &a});
      break;
    }
    case 5: {
      float cy = c->component(0), m = c->component(1), y = c->component(2), k = c->component(3);
      coder.encodeValuesOfObjCTypes("fffff", {&cy, &m, &y, &k, &a});
      break;
    }
    default:
      coder.encodeObject(nullptr);
      break;
  }
}

pf::Ref<pf::Object> decodeColor(pf::SequentialUnarchiver& coder) {
  int8_t code = coder.decodeChar();
  // Five slots hold the longest form, the four CMYK inks and alpha. Alpha is the last value read
  // in each form: v[3] for RGB, v[1] for white, v[4] for CMYK.
  float v[5] = {};
  switch (code) {
    case 1: case 2:
      coder.decodeValuesOfObjCTypes("ffff", {&v[0], &v[1], &v[2], &v[3]});
      return code == 1 ? LWXMLColor::colorWithCalibratedRed(v[0], v[1], v[2], v[3])
                       : LWXMLColor::colorWithDeviceRed(v[0], v[1], v[2], v[3]);
    case 3: case 4:
      coder.decodeValuesOfObjCTypes("ff", {&v[0], &v[1]});
      return code == 3 ? LWXMLColor::colorWithCalibratedWhite(v[0], v[1])
                       : LWXMLColor::colorWithDeviceWhite(v[0], v[1]);
    case 5:
      coder.decodeValuesOfObjCTypes("fffff", {&v[0], &v[1], &v[2], &v[3], &v[4]});
      return LWXMLColor::colorWithDeviceCyan(v[0], v[1], v[2], v[3], v[4]);
    // This code is read but not written by encodeColor, so a named colour is saved again under the
    // code of the colour it carried.
    case 6: {
      pf::Ref<pf::Object> catalog, name, color;
      coder.decodeValuesOfObjCTypes("@@@", {&catalog, &name, &color});
      // The cast also gives null for a null object, so an absent colour fails just like one of
      // another class.
      if (!dynamic_cast<LWXMLColor*>(color.get())) coder.fail("named colour without a colour");
      return color;
    }
    case 7: {
      // The pattern's image is not a class these archives may hold: only nil is taken.
      if (coder.decodeObject()) coder.fail("pattern colour with an image");
      return LWXMLColor::patternColor();
    }
    default:
      // No value is returned after this call, so the function relies on fail() not coming back.
      coder.fail("colour of an unknown colour space");
  }
}

}  // namespace

void LWXMLSequentialClasses::addTo(pf::SequentialClassRegistry& r) {
  // The static_cast in the writers is unchecked: it relies on the registry handing each writer
  // only objects of the class it was added for.
  r.addClass<LWXMLColor>(
      pf::sequentialChain("NSColor", 0),
      [](pf::SequentialUnarchiver& coder, int32_t) { return decodeColor(coder); },
      [](const pf::Object& o, pf::SequentialArchiver& coder) { encodeColor(static_cast<const LWXMLColor&>(o), coder); });

  r.addClass<pf::FileWrapper>(
      pf::sequentialChain("NSFileWrapper", 0),
      [](pf::SequentialUnarchiver& coder, int32_t) -> pf::Ref<pf::Object> {
        pf::Ref<pf::Data> data = coder.decodeDataObject();
        pf::Ref<pf::FileWrapper> wrapper = LWXMLSerializedFileWrapper::fileWrapperWithData(*data);
        // An unknown version, a damaged entry and trailing bytes all arrive here as the same null.
        if (!wrapper) coder.fail("file wrapper in an unknown or damaged form");
        return wrapper;
      },
      [](const pf::Object& o, pf::SequentialArchiver& coder) {
        pf::Ref<pf::Data> data = LWXMLSerializedFileWrapper::dataWithFileWrapper(static_cast<const pf::FileWrapper&>(o));
        coder.encodeDataObject(*data);
      });

  r.addClass<LWXMLSizeValue>(
      {{"NSValue", 0}, {"NSObject", 0}},
      [](pf::SequentialUnarchiver& coder, int32_t) -> pf::Ref<pf::Object> {
        // The type string precedes the value and decides its layout, so it must be read first.
        // Each local struct below has to match its string: two floats for "ff", two doubles for
        // "dd".
        std::string type = coder.decodeCString();
        if (type == "{_NSSize=ff}" || type == "{CGSize=ff}") {
          struct { float width, height; } v{};
          coder.decodeValueOfObjCType(type.c_str(), &v);
          return pf::make<LWXMLSizeValue>(pf::Size{v.width, v.height});
        }
        if (type == "{CGSize=dd}") {
          struct { double width, height; } v{};
          coder.decodeValueOfObjCType(type.c_str(), &v);
          // Sizes are kept as floats, so doubles are narrowed. The writer below knows only the
          // float form: a "{CGSize=dd}" value is saved again as "{_NSSize=ff}".
          return pf::make<LWXMLSizeValue>(pf::Size{static_cast<float>(v.width), static_cast<float>(v.height)});
        }
        coder.fail("value of a type other than a size");
      },
      [](const pf::Object& o, pf::SequentialArchiver& coder) {
        pf::Size size = static_cast<const LWXMLSizeValue&>(o).sizeValue();
        struct { float width, height; } v{size.width, size.height};
        coder.encodeCString("{_NSSize=ff}");
        coder.encodeValueOfObjCType("{_NSSize=ff}", &v);
      });

  r.addClass<LWXMLPrintInfo>(
      pf::sequentialChain("NSPrintInfo", 1),
      [](pf::SequentialUnarchiver& coder, int32_t) -> pf::Ref<pf::Object> {
        pf::Ref<pf::Dictionary> settings = coder.decodeObjectOfClass<pf::Dictionary>();
        // Archives the dictionary again on its own, since a print info holds its settings as a
        // separate run of bytes.
        return LWXMLPrintInfo::printInfoWithSettings(settings.get());
      },
      [](const pf::Object& o, pf::SequentialArchiver& coder) {
        pf::Ref<pf::Dictionary> settings = static_cast<const LWXMLPrintInfo&>(o).settings();
        // settings() is null without an archive or with an unreadable one; an empty dictionary is
        // written then, because the reader asks for a dictionary. Reading it back gives the
        // default page fields.
        if (!settings) settings = pf::make<pf::Dictionary>();
        coder.encodeObject(settings.get());
      });
}

const pf::SequentialClassRegistry& LWXMLSequentialClasses::registry() {
  return pf::sequentialClassesOnTopOf<&LWXMLSequentialClasses::addTo>(&pf::SequentialClassRegistry::platformClasses);
}
