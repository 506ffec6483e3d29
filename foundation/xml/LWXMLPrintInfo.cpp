/*
 * Keeps print settings as archived bytes and derives the page fields from them once, when an
 * instance is constructed from such bytes. The bytes stay the master copy: encoding, equality and
 * hashing use them alone, and settings() unarchives them anew at each call. A changed page
 * therefore goes through a dictionary and a new archive into a new instance, whose constructor
 * reads the fields back through the same checks.
 */
#include "foundation/xml/LWXMLPrintInfo.h"

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSDataBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "foundation/xml/LWXMLSequentialClasses.h"
#include "foundation/xml/LWXMLSizeValue.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialUnarchiver.h"

#include <unicode/ulocdata.h>

#include <cmath>
#include <cstdlib>
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Values.h"

namespace {

const char* const PaperSizeKey = "NSPaperSize";
const char* const OrientationKey = "NSOrientation";

// The margins, one row each: the settings key and the field.
struct MarginRow {
  const char* key;
  // The pointer to member lets one table serve both reading the margins and writing them back.
  float LWXMLPrintInfo::Margins::*field;
};
constexpr MarginRow MarginRows[] = {
    {"NSLeftMargin", &LWXMLPrintInfo::Margins::left},
    {"NSRightMargin", &LWXMLPrintInfo::Margins::right},
    {"NSTopMargin", &LWXMLPrintInfo::Margins::top},
    {"NSBottomMargin", &LWXMLPrintInfo::Margins::bottom},
};

bool usablePaperSide(float v) { return std::isfinite(v) && v > 0 && v <= LWXMLPrintInfo::MaximumPaperSide; }

}  // namespace

LWXMLPrintInfo::LWXMLPrintInfo() : paperSize_(defaultPaperSize()) {}

LWXMLPrintInfo::LWXMLPrintInfo(pf::Ref<pf::Data> archivedSettings)
    : archivedSettings_(std::move(archivedSettings)), paperSize_(defaultPaperSize()) {
  readPageFields();
}

void LWXMLPrintInfo::readPageFields() {
  pf::Ref<pf::Dictionary> s = settings();
  if (!s) return;
  // Counts the fields taken unchanged from the settings: one paper size, four margins, one
  // orientation, so six when complete. A stored left margin of -5 is refused, leaves the default
  // 72 and ends the count at 5, and pageStored_ stays false.
  int found = 0;
  if (auto* size = dynamic_cast<const LWXMLSizeValue*>(s->objectForKey(PaperSizeKey))) {
    pf::Size v = size->sizeValue();
    // Both sides must pass or the size is dropped whole: 612 by 0 leaves the default paper, not a
    // mix of the two.
    if (usablePaperSide(v.width) && usablePaperSide(v.height)) paperSize_ = v, ++found;
  }
  for (const MarginRow& row : MarginRows) {
    if (auto* n = dynamic_cast<const pf::Number*>(s->objectForKey(row.key))) {
      float v = n->floatValue();
      // Unlike a paper side, a margin may be zero.
      if (std::isfinite(v) && v >= 0 && v <= MaximumPaperSide) margins_.*row.field = v, ++found;
    }
  }
  if (auto* n = dynamic_cast<const pf::Number*>(s->objectForKey(OrientationKey))) {
    orientation_ = n->longLongValue() == LandscapeOrientation ? LandscapeOrientation : PortraitOrientation;
    // Counts only a stored 0 or 1. A stored 2 is read as portrait, but 2 differs from 0, so the
    // page does not count as stored.
    found += n->longLongValue() == orientation_;
  }
  pageStored_ = found == 6;
}

pf::Ref<LWXMLPrintInfo> LWXMLPrintInfo::printInfoBySettingPage(pf::Size paperSize, Margins margins,
                                                               int32_t orientation) const {
  // Equal values are not enough: without pageStored_ they may be defaults that the settings do not
  // hold, and then they still have to be written.
  if (paperSize == paperSize_ && margins == margins_ && orientation == orientation_ && pageStored_)
    return pf::Ref<LWXMLPrintInfo>(const_cast<LWXMLPrintInfo*>(this));
  pf::Ref<pf::Dictionary> old = settings();
  pf::Ref<pf::MutableDictionary> s = old ? old->mutableCopy() : pf::make<pf::MutableDictionary>();
  s->setObject(pf::make<LWXMLSizeValue>(paperSize), PaperSizeKey);
  for (const MarginRow& row : MarginRows) s->setObject(pf::Number::withFloat(margins.*row.field), row.key);
  s->setObject(pf::Number::withInt(orientation), OrientationKey);
  // The new instance runs readPageFields on what was just stored, so its accessors answer values
  // that passed the range checks.
  return printInfoWithSettings(s.get());
}

pf::Size LWXMLPrintInfo::defaultPaperSizeForLocale(const std::string& locale) {
  // The region: the part after "_" or "-" up to ".", "@" or another "_" ("en_US.UTF-8" → "US").
  size_t cut = locale.find_first_of("_-");
  // Names such as "C" and "POSIX" end here.
  if (cut == std::string::npos) return A4PaperSize;
  std::string region;
  for (size_t i = cut + 1; i < locale.size() && std::isalnum(static_cast<unsigned char>(locale[i])); ++i)
    region.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(locale[i]))));
  // A region is two letters or three digits. In "zh_Hant_TW" the part after the first separator is
  // "HANT", four letters, so the answer is A4.
  if (region.size() != 2 && region.size() != 3) return A4PaperSize;
  UErrorCode status = U_ZERO_ERROR;
  int32_t height = 0, width = 0;
  // "und" stands for an undetermined language, so the region alone decides. ICU answers in
  // millimetres: Letter is 216 wide and A4 is 210, which is why the width is enough to tell them
  // apart.
  ulocdata_getPaperSize(("und_" + region).c_str(), &height, &width, &status);
  return U_SUCCESS(status) && width == 216 ? LetterPaperSize : A4PaperSize;
}

pf::Size LWXMLPrintInfo::defaultPaperSize() {
  for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
    // A variable that is set but empty is passed over: with LC_ALL empty, LC_PAPER unset and LANG
    // "en_US.UTF-8", LANG decides.
    if (const char* v = std::getenv(name); v && *v) return defaultPaperSizeForLocale(v);
  }
  return A4PaperSize;
}

pf::Ref<LWXMLPrintInfo> LWXMLPrintInfo::printInfoWithSettings(const pf::Dictionary* settings) {
  if (!settings) return pf::make<LWXMLPrintInfo>();
  return pf::make<LWXMLPrintInfo>(
      pf::SequentialArchiver::archivedDataWithRootObject(settings, LWXMLSequentialClasses::registry()));
}

pf::Ref<pf::Dictionary> LWXMLPrintInfo::settings() const {
  if (!archivedSettings_) return nullptr;
  return pf::cast<pf::Dictionary>(
      pf::SequentialUnarchiver::unarchiveObjectWithData(*archivedSettings_, LWXMLSequentialClasses::registry()));
}

void LWXMLPrintInfo::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  const pf::Data* d = archivedSettings_.get();
  coder.encodeHexBytes(d ? d->bytes() : nullptr, d ? static_cast<uint32_t>(d->length()) : 0, "data");
}

pf::Ref<LWXMLObjectBuilding> LWXMLPrintInfo::xmlBuilder() {
  return LWXMLObjectBuilder::forClass<LWXMLPrintInfo>({{"data", pf::make<LWXMLNSDataBuilder>()}});
}

pf::Ref<pf::Object> LWXMLPrintInfo::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  // A missing object or one of another class becomes null here, and readPageFields then returns
  // early with the defaults in place.
  return pf::make<LWXMLPrintInfo>(pf::Ref<pf::Data>(dynamic_cast<pf::Data*>(coder.decodeObjectForKey("data"))));
}

bool LWXMLPrintInfo::isEqual(const pf::Object* other) const {
  auto o = dynamic_cast<const LWXMLPrintInfo*>(other);
  // Compares the archived bytes, not the settings they describe, which keeps equality in step with
  // hash().
  return o && pf::objectsEqual(o->archivedSettings_.get(), archivedSettings_.get());
}
