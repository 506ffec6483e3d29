/*
 * Holds a page of the old binary format and answers what its header, footer and text column are,
 * then translates its settings for a page range. A question goes first to the page's own overrides
 * in the attributes, then to the odd or even part of its page style. The constructor puts the
 * attributes in order, whether they come from a caller or from initWithCoder, and the other
 * methods build on that. The decoder and encoder have to keep the same field order, as the
 * sequential form is read back in the order it was written.
 */
#include "model/oldformat/LWPageModel.h"
#include "foundation/geometry/LWGeometry.h"

#include <algorithm>

#include "model/storage/LWTavrenXMLTextCompatibility.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWEnum.h"
#include "model/values/LWFloat.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/Values.h"

namespace {

// A boolean stored as an LWBool or a number; null when the value is neither.
const bool* boolOf(const pf::Object* value, bool& storage) {
  // The value is copied into the caller's storage and its address returned, so that null can say
  // "no override" while false remains a real answer. The pointer is good only as long as that
  // variable.
  if (auto* b = dynamic_cast<const LWBool*>(value)) return &(storage = b->boolValue());
  if (auto* n = dynamic_cast<const pf::Number*>(value)) return &(storage = n->boolValue());
  return nullptr;
}

// A float stored as an LWFloat or a number; null when the value is neither.
const float* floatOf(const pf::Object* value, float& storage) {
  if (auto* f = dynamic_cast<const LWFloat*>(value)) return &(storage = f->number());
  if (auto* n = dynamic_cast<const pf::Number*>(value)) return &(storage = n->floatValue());
  return nullptr;
}

// Which part answers a header or footer property, and how.
struct HeaderFooterRow {
  const char* overrideKey;
  bool (*partBool)(const LWSpreadPartAttributes&);
  float (*partFloat)(const LWSpreadPartAttributes&);
};

// A part without the setting counts the same as one that switches it off; the height helpers
// likewise give 0.
bool partHasHeader(const LWSpreadPartAttributes& p) { return p.hasHeader() && p.hasHeader()->boolValue(); }
bool partHasFooter(const LWSpreadPartAttributes& p) { return p.hasFooter() && p.hasFooter()->boolValue(); }
float partHeaderHeight(const LWSpreadPartAttributes& p) { return p.headerHeight() ? p.headerHeight()->number() : 0; }
float partFooterHeight(const LWSpreadPartAttributes& p) { return p.footerHeight() ? p.footerHeight()->number() : 0; }

// Old override key → the odd and even overrides of a page range.
struct ConvertedKeyRow {
  const char* oldKey;
  const pf::String* oddKey;
  const pf::String* evenKey;
};
// The old format kept one override for the page, while a page range has separate ones for odd and
// even pages, so each row names two targets. The rows hold the addresses of the new keys, not
// copies, so the table doesn't depend on those strings being constructed first.
const ConvertedKeyRow kConvertedKeys[] = {
    {kLWPageModelHasHeaderOverride, &kOddHeaderVisibleOverride, &kEvenHeaderVisibleOverride},
    {kLWPageModelHeaderHeightOverride, &kOddHeaderHeightOverride, &kEvenHeaderHeightOverride},
    {kLWPageModelHeaderTextOverride, &kOddHeaderTextOverride, &kEvenHeaderTextOverride},
    {kLWPageModelHasFooterOverride, &kOddFooterVisibleOverride, &kEvenFooterVisibleOverride},
    {kLWPageModelFooterHeightOverride, &kOddFooterHeightOverride, &kEvenFooterHeightOverride},
    {kLWPageModelFooterTextOverride, &kOddFooterTextOverride, &kEvenFooterTextOverride},
};

}  // namespace

// Null columns or attributes become empty containers, so the methods need not test for them. The
// page index counts from 0 and the effective number from 1: index 4 gives 5. The sum is formed in
// 64 bits, because adding 1 to the largest 32-bit index would be undefined as a signed overflow.
LWPageModel::LWPageModel(pf::Rect pageBounds, pf::Rect contentBounds, int32_t pageIndex, bool isRightToLeft,
                         const pf::Array* columns, const pf::Dictionary* attributes, bool isStartOfNewCount,
                         int32_t countOrigin)
    : pageBounds_(pageBounds),
      contentBounds_(contentBounds),
      pageIndex_(pageIndex),
      isRightToLeft_(isRightToLeft),
      columns_(columns ? columns->mutableCopy() : pf::make<pf::MutableArray>()),
      attributes_(attributes ? attributes->mutableCopy() : pf::make<pf::MutableDictionary>()),
      isStartOfNewCount_(isStartOfNewCount),
      countOrigin_(countOrigin),
      effectivePageNumber_(static_cast<int32_t>(static_cast<int64_t>(pageIndex) + 1)) {
  // Only a missing style is filled in here; an entry of another class stays, and pageStyle() falls
  // back to the default for it.
  if (!attributes_->objectForKey(kPageStyleKey))
    attributes_->setObject(pf::Ref<pf::Object>(LWPageStyle::defaultPageStyle()), kPageStyleKey);
  convertOldStyleDateCharacter();
}

// Runs from the constructor, so the header and footer texts are converted before anything reads
// them, and encodeWithCoder writes the converted texts. An override that is absent or not an
// attributed string is passed over.
void LWPageModel::convertOldStyleDateCharacter() {
  for (const char* key : {kLWPageModelHeaderTextOverride, kLWPageModelFooterTextOverride}) {
    pf::Ref<pf::AttributedString> text(attributes_->objectForKeyOfClass<pf::AttributedString>(key));
    if (!text) continue;
    LWTavrenXMLTextCompatibility::compatibilityProcessText(text, LWTavrenXMLTextCompatibility::OldPageModelText, 0);
    attributes_->setObject(pf::Ref<pf::Object>(text), key);
  }
}

LWPageStyle* LWPageModel::pageStyle() const {
  if (auto* style = attributes_->objectForKeyOfClass<LWPageStyle>(kPageStyleKey)) return style;
  return LWPageStyle::defaultPageStyle();
}

// 1 means that odd and even pages differ, 0 that they are alike. The page's override wins over its
// style, and a style that leaves the setting out counts as 0.
int32_t LWPageModel::type() const {
  if (auto* value = dynamic_cast<LWEnum*>(attributes_->objectForKey(kLWPageModelStyleTypeOverride)))
    return value->value();
  LWBool* different = pageStyle()->differentOddAndEven();
  return different && different->boolValue() ? 1 : 0;
}

// The even part is used only for an even page whose type is not 0; with type 0 an even page takes
// the odd part, which then stands for all pages. The part may be null, which the callers check.
LWSpreadPartAttributes* LWPageModel::spreadPart() const {
  LWPageStyle* style = pageStyle();
  return isOddPage() || type() == 0 ? style->oddAttributes() : style->evenAttributes();
}

// An override of false hides a header that the style has. A value that is neither an LWBool nor a
// number is treated as no override.
bool LWPageModel::hasHeader() const {
  bool value;
  if (const bool* v = boolOf(attributes_->objectForKey(kLWPageModelHasHeaderOverride), value)) return *v;
  LWSpreadPartAttributes* part = spreadPart();
  return part && partHasHeader(*part);
}

bool LWPageModel::hasFooter() const {
  bool value;
  if (const bool* v = boolOf(attributes_->objectForKey(kLWPageModelHasFooterOverride), value)) return *v;
  LWSpreadPartAttributes* part = spreadPart();
  return part && partHasFooter(*part);
}

// The height is given whether or not the header is visible, so callers that lay out the page have
// to ask hasHeader() as well.
float LWPageModel::headerHeight() const {
  float value;
  if (const float* v = floatOf(attributes_->objectForKey(kLWPageModelHeaderHeightOverride), value)) return *v;
  LWSpreadPartAttributes* part = spreadPart();
  return part ? partHeaderHeight(*part) : 0;
}

float LWPageModel::footerHeight() const {
  float value;
  if (const float* v = floatOf(attributes_->objectForKey(kLWPageModelFooterHeightOverride), value)) return *v;
  LWSpreadPartAttributes* part = spreadPart();
  return part ? partFooterHeight(*part) : 0;
}

// Uses the first column alone; without one it starts from a default rectangle. Only the height
// shrinks, the origin stays.
pf::Rect LWPageModel::columnRectMinusHeaderAndFooter() const {
  pf::Rect column;
  if (columns_->count())
    if (auto* first = pf::cast<LWColumnModel>(columns_->objectAtIndex(0))) column = first->columnRect();
  // The limit comes from the full column height, before anything is subtracted, so header and
  // footer are capped independently. With a column height of 600 and a limit of 200, a header of
  // 250 and a footer of 50 take away 200 + 50 and leave 350.
  const float third = LWMaxHooterHeight(column.size.height);
  const float h = hasHeader() ? std::min(headerHeight(), third) : 0;
  const float f = hasFooter() ? std::min(footerHeight(), third) : 0;
  column.size.height -= h + f;
  return column;
}

// Carries over the style, the overrides and the numbering restart; the rectangles, columns and
// page index stay behind. A setting the page doesn't override gets no key, so it isn't mistaken
// for an explicit choice.
pf::Ref<pf::MutableDictionary> LWPageModel::convertedAttributesDict() const {
  auto d = pf::make<pf::MutableDictionary>();
  d->setObject(pf::Ref<pf::Object>(pageStyle()), kPageStyleKey);
  // Reads the override itself rather than type(), which would also report the style's setting and
  // turn it into an override.
  if (auto* value = dynamic_cast<LWEnum*>(attributes_->objectForKey(kLWPageModelStyleTypeOverride)))
    d->setObject(pf::Ref<pf::Object>(LWBool::boolWithValue(value->value() == 1)), kDifferentOddAndEvenPagesOverride);
  if (pf::Object* value = attributes_->objectForKey(kPageNumberTypeOverride))
    d->setObject(pf::Ref<pf::Object>(value), kPageNumberTypeOverride);
  // Both new keys receive the same value object, since the old override didn't tell odd from even
  // pages.
  for (const ConvertedKeyRow& row : kConvertedKeys) {
    pf::Object* value = attributes_->objectForKey(row.oldKey);
    if (!value) continue;
    d->setObject(pf::Ref<pf::Object>(value), *row.oddKey);
    d->setObject(pf::Ref<pf::Object>(value), *row.evenKey);
  }
  // The origin means something only together with the restart, so without the flag neither key is
  // set.
  if (isStartOfNewCount_) {
    d->setObject(pf::Ref<pf::Object>(LWBool::yes()), kPageNumberingRestartOnKey);
    d->setObject(pf::box(countOrigin_), kPageNumberingRestartOriginKey);
  }
  return d;
}

pf::Ref<pf::Object> LWPageModel::initWithCoder(pf::SequentialUnarchiver& coder, int32_t version) {
  const pf::Rect pageBounds = LWDecodeSequentialRect(coder);
  const pf::Rect contentBounds = LWDecodeSequentialRect(coder);
  const int32_t pageIndex = coder.decodeInt();
  const bool rtl = coder.decodeBool();
  pf::Ref<pf::Array> columns = coder.decodeObjectOfClass<pf::Array>();
  // Checked while reading, so that an archive with foreign objects among the columns is reported
  // here and not silently passed over later. A null array is accepted and becomes an empty one.
  if (columns)
    for (const auto& column : *columns)
      if (!pf::cast<LWColumnModel>(column.get())) coder.fail("page model: a column that is not a column model");
  pf::Ref<pf::Dictionary> attributes;
  bool restart = false;
  int32_t origin = 0;
  // Version 0 ends after the columns. Reading further would consume values that belong to whatever
  // follows the page, so attributes, restart and origin keep their defaults.
  if (version >= 1) {
    attributes = coder.decodeObjectOfClass<pf::Dictionary>();
    restart = coder.decodeBool();
    origin = coder.decodeInt();
  }
  return pf::make<LWPageModel>(pageBounds, contentBounds, pageIndex, rtl, columns.get(), attributes.get(), restart,
                               origin);
}

// Writes the attributes and numbering fields unconditionally, which initWithCoder expects from
// version 1 on, so kClassVersion must not fall below 1.
void LWPageModel::encodeWithCoder(pf::SequentialArchiver& coder) const {
  LWEncodeSequentialRect(coder, pageBounds_);
  LWEncodeSequentialRect(coder, contentBounds_);
  coder.encodeInt(pageIndex_);
  coder.encodeBool(isRightToLeft_);
  coder.encodeObject(columns_.get());
  coder.encodeObject(attributes_.get());
  coder.encodeBool(isStartOfNewCount_);
  coder.encodeInt(countOrigin_);
}

// The column class is registered along with the page class because the columns array of a page
// holds column objects, which are archived by their own class.
void LWPageModel::addSequentialClassesTo(pf::SequentialClassRegistry& registry) {
  registry.addClass<LWColumnModel>(
      pf::sequentialChain("LWColumnModel", 0), &LWColumnModel::initWithCoder,
      [](const pf::Object& o, pf::SequentialArchiver& c) { static_cast<const LWColumnModel&>(o).encodeWithCoder(c); });
  registry.addClass<LWPageModel>(
      pf::sequentialChain("LWPageModel", kClassVersion), &LWPageModel::initWithCoder,
      [](const pf::Object& o, pf::SequentialArchiver& c) { static_cast<const LWPageModel&>(o).encodeWithCoder(c); });
}
