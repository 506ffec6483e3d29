/*
 * Describes, orders and looks up the attribute combinations offered for replacement. An item reads
 * its style, variation or direction and override count from its source dictionary when it is made,
 * and builds its title and description on first request. The array keeps one item for each
 * distinct source and sorts through the items' compare. Replacements are set on the items
 * afterwards, and the replacing passes then fetch them by comparing a run's attributes with each
 * source in turn.
 */
#include "editing/styles/LWAttributeReplaceItem.h"

#include <algorithm>
#include <string>

#include "editing/attributes/LWSAList.h"
#include "editing/trackchanges/LWAttributeDescription.h"
#include "model/styles/LWStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWAbsorelativeFloat.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWTab.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"

namespace {

pf::String loc(const char* s) { return pf::localizedString(s, pf::String(), s); }

// Counts the listed keys that are present, whatever their values; an override set to zero still
// counts.
int32_t countKeys(const pf::Dictionary& d, const std::vector<pf::String>& keys) {
  int32_t n = 0;
  for (const pf::String& k : keys)
    if (d.objectForKey(k)) ++n;
  return n;
}

// Tab values compare without their identification while it lives; restored on every path.
struct IgnoreTabIdentification {
  IgnoreTabIdentification() { LWTab::setIgnoreTabIdentificationWhenComparing(true); }
  // Sets the flag to false, not back to its earlier value, so two of these objects must not be
  // alive at once: the end of the inner one would switch the flag off for the outer.
  ~IgnoreTabIdentification() { LWTab::setIgnoreTabIdentificationWhenComparing(false); }
};

pf::String styleName(LWStyle* style, LWStyleSet* set) { return style ? style->uiName(set) : pf::String(""); }

// With style Body, second part Bold and two overrides this gives "Body (Bold)+2"; with no
// overrides, "Body (Bold)". A null style leaves the name empty but keeps the brackets.
pf::String titleOf(LWStyle* style, LWStyleSet* set, const pf::String& second, int32_t overrides) {
  if (overrides >= 1) return pf::String::format("%@ (%@)+%d", styleName(style, set), second, overrides);
  return pf::String::format("%@ (%@)", styleName(style, set), second);
}

// Styles held by the style set come before the others, then names decide. Names compare by
// character code, not by language rules, so "Zebra" comes before "apple". Two different styles
// with the same name count as equal.
int32_t compareStyles(LWStyle* a, bool aGlobal, LWStyle* b, bool bGlobal, LWStyleSet* set) {
  if (aGlobal != bGlobal) return aGlobal ? -1 : 1;
  const pf::String na = styleName(a, set), nb = styleName(b, set);
  const int c = na.view().compare(nb.view());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// A font shows as family and face with a space between, a null part as empty text. A value of
// another class gets the general description instead.
pf::String fontText(const pf::Object* value) {
  auto* f = dynamic_cast<const LWCharacterFont*>(value);
  return f ? pf::String::format("%@ %@", f->family().isNull() ? pf::String("") : f->family(),
                                f->face().isNull() ? pf::String("") : f->face())
           : LWAttributeValueStringDescription(value);
}

// A relative weight is shown in percent, an absolute one or a plain number in points: 1.5 absolute
// gives "1.50 pt" and a relative 5 gives "5.00%". As with the other line helpers, a null result
// from the localised frame leads to the built-in one.
pf::String weightLine(const char* frame, const pf::Object* value) {
  auto* w = dynamic_cast<const LWAbsorelativeFloat*>(value);
  const double number = w ? w->value() : LWAttributeNumericValue(value);
  const pf::String unit = !w || w->isAbsolute() ? loc(" pt") : pf::String("%");
  pf::String s = pf::String::format(loc(frame), number, unit);
  return s.isNull() ? pf::String::format(frame, number, unit) : s;
}

// One line: the localised frame filled with the value's text; the built-in frame when the translation does not fit.
pf::String textLine(const char* frame, const pf::String& text) {
  pf::String s = pf::String::format(loc(frame), text);
  return s.isNull() ? pf::String::format(frame, text) : s;
}

// The frame must hold one floating-point conversion, and a percent sign meant as text is doubled,
// as in "%.1f%%".
pf::String numberLine(const char* frame, double number) {
  pf::String s = pf::String::format(loc(frame), number);
  return s.isNull() ? pf::String::format(frame, number) : s;
}

}  // namespace

LWAttributeReplaceItem::LWAttributeReplaceItem(pf::Ref<pf::Dictionary> source, pf::Ref<LWStyleSet> styleSet)
    : source_(std::move(source)), styleSet_(std::move(styleSet)) {}

// Copies the entries into the item's own dictionary, which is made on first use and then kept. The
// argument must not be that same dictionary, since it is emptied before the entries are read.
// Setting an empty dictionary leaves the item counted as not replaced.
void LWAttributeReplaceItem::setReplacementAttributes(const pf::Dictionary& attributes) {
  if (!replacement_) replacement_ = pf::make<pf::MutableDictionary>();
  replacement_->removeAllObjects();
  replacement_->addEntriesFromDictionary(attributes);
}

// Empties the dictionary but does not drop it, so a lookup then answers an empty dictionary and
// not null. Callers have to test the count as well as the pointer.
void LWAttributeReplaceItem::clearReplacementAttributes() {
  if (replacement_) replacement_->removeAllObjects();
}

pf::String LWAttributeReplaceItem::title() {
  pf::log("LWAttributeReplaceItem: titleForCharacterAttributes should be implemented by subclass");
  return pf::String("");
}

pf::String LWAttributeReplaceItem::stringDescription() {
  pf::log("LWAttributeReplaceItem: descriptionForCharacterAttributes should be implemented by subclass");
  return pf::String("");
}

// Equal to everything, so a sort leaves plain items in the order they were added.
int32_t LWAttributeReplaceItem::compare(const LWAttributeReplaceItem&) const {
  pf::log("LWAttributeReplaceItem: compare should be implemented by subclass");
  return 0;
}

LWCharacterAttributeReplaceItem::LWCharacterAttributeReplaceItem(pf::Ref<pf::Dictionary> source,
                                                                 pf::Ref<LWStyleSet> styleSet)
    : LWAttributeReplaceItem(std::move(source), std::move(styleSet)) {
  // A borrowed pointer into source_, which the item holds for its whole life. Taking the style out
  // of that dictionary would leave the pointer without its owner.
  characterStyle_ = source_->objectForKeyOfClass<LWStyle>(kCharacterStyleKey);
  variation_ = source_->objectForKeyOfClass<LWCharacterStyleVariation>(kCharacterStyleVariationKey);
  // A missing variation is treated as value 0, so the title has a name to show and compare has a
  // number to use.
  if (!variation_) variation_ = LWCharacterStyleVariation::characterStyleVariationWithValue(0);
  // False also when there is no style or no style set, which sorts such items after those whose
  // style is in the set.
  isGlobalStyle_ = characterStyle_ && styleSet_ && styleSet_->containsStyle(characterStyle_);
  numOfOverrides_ = countKeys(*source_, allCharacterOverrideKeys());
}

// Built once: a style renamed after the first call still shows its old name here.
pf::String LWCharacterAttributeReplaceItem::title() {
  if (title_.isNull())
    title_ = titleOf(characterStyle_, styleSet_.get(), variation_ ? variation_->variationName() : pf::String(""),
                     numOfOverrides_);
  return title_;
}

// Writes one line for each override present, in the order of allCharacterOverrideKeys. A key
// without a branch below adds no line, although the count in the title includes it.
pf::String LWCharacterAttributeReplaceItem::stringDescription() {
  if (!description_.isNull()) return description_;
  std::u16string out;
  auto add = [&](const pf::String& line) {
    if (line.isNull()) return;
    // The break goes before each line but the first, so the text does not end with one.
    if (!out.empty()) out += u'\n';
    out += line.view();
  };
  const pf::Dictionary& a = *source_;
  auto text = [&](const pf::String& key) { return LWAttributeValueStringDescription(a.objectForKey(key)); };
  for (const pf::String& key : allCharacterOverrideKeys()) {
    const pf::Object* v = a.objectForKey(key);
    if (!v) continue;
    if (key == kCharacterMainFontKey) add(textLine("Main font: %@", fontText(v)));
    else if (key == kCharacterMainSizeKey) add(numberLine("Main font size: %.3f", LWAttributeNumericValue(v)));
    else if (key == kCharacterSecondaryFontScriptKey) add(textLine("Secondary font script: %@", text(key)));
    else if (key == kCharacterSecondaryFontKey) add(textLine("Secondary font: %@", fontText(v)));
    else if (key == kCharacterSecondaryFontScaleKey) add(numberLine("Secondary font scale: %.1f%%", LWAttributeNumericValue(v)));
    else if (key == kCharacterDirectionKey) add(textLine("Direction: %@", text(key)));
    else if (key == kCharacterFillTypeKey) add(textLine("Fill type: %@", text(key)));
    else if (key == kCharacterColorKey) add(textLine("Fill colour: %@", text(key)));
    else if (key == kCharacterStrokeTypeKey) add(textLine("Stroke type: %@", text(key)));
    else if (key == kCharacterStrokeColorKey) add(textLine("Stroke colour: %@", text(key)));
    else if (key == kCharacterStrokeWeightKey) add(weightLine("Stroke weight: %.2f%@", v));
    else if (key == kCharacterLineTypeKey) add(textLine("Line: %@", text(key)));
    else if (key == kCharacterLineStrokeTypeKey) add(textLine("Line stroke type: %@", text(key)));
    else if (key == kCharacterLineStrokeColorKey) add(textLine("Line stroke colour: %@", text(key)));
    else if (key == kCharacterLineStrokeWeightKey) add(weightLine("Line stroke weight: %.2f%@", v));
    else if (key == kCharacterBackgroundTypeKey) add(textLine("Background type: %@", text(key)));
    else if (key == kCharacterBackgroundColorKey) add(textLine("Background colour: %@", text(key)));
    else if (key == kCharacterSupersubKey) add(textLine("Position: %@", text(key)));
    else if (key == kCharacterBaselineShiftKey) add(numberLine("Baseline shift: %.0f pt", LWAttributeNumericValue(v)));
    else if (key == kCharacterLigaturesKey) add(textLine("Ligatures: %@", text(key)));
    else if (key == kCharacterKashidaKey) add(textLine("Kashida: %@", text(key)));
    else if (key == kCharacterOpenTypeFeatureKey) add(textLine("OpenType: %@", text(key)));
    else if (key == kCharacterCaseTypeKey) add(textLine("Case: %@", text(key)));
  }
  description_ = pf::String(std::move(out));
  return description_;
}

// Within one style, the variation value decides before the number of overrides: variation 0 with
// three overrides comes before variation 1 with none. Items of different styles are ordered by
// compareStyles.
int32_t LWCharacterAttributeReplaceItem::compare(const LWAttributeReplaceItem& other) const {
  auto* o = dynamic_cast<const LWCharacterAttributeReplaceItem*>(&other);
  if (!o) return 0;
  // Styles are matched by object, not by name, so two styles that share a name go to the
  // comparison by set and name.
  if (characterStyle_ == o->characterStyle_) {
    // Variations in the order of their values.
    const int32_t va = variation_ ? variation_->value() : 0, vb = o->variation_ ? o->variation_->value() : 0;
    if (va != vb) return va < vb ? -1 : 1;
    return numOfOverrides_ < o->numOfOverrides_ ? -1 : numOfOverrides_ > o->numOfOverrides_ ? 1 : 0;
  }
  return compareStyles(characterStyle_, isGlobalStyle_, o->characterStyle_, o->isGlobalStyle_, styleSet_.get());
}

LWParagraphAttributeReplaceItem::LWParagraphAttributeReplaceItem(pf::Ref<pf::Dictionary> source,
                                                                 pf::Ref<LWStyleSet> styleSet)
    : LWAttributeReplaceItem(std::move(source), std::move(styleSet)) {
  paragraphStyle_ = source_->objectForKeyOfClass<LWStyle>(kParagraphStyleKey);
  // May stay null, unlike the variation of a character item; the title then shows empty brackets,
  // as in "Body ()".
  direction_ = source_->objectForKeyOfClass<LWParagraphDirection>(kParagraphDirectionKey);
  isGlobalStyle_ = paragraphStyle_ && styleSet_ && styleSet_->containsStyle(paragraphStyle_);
  // Counts all paragraph override keys, so the number in the title can be higher than the number
  // of lines in the description.
  numOfOverrides_ = countKeys(*source_, allParagraphOverrideKeys());
}

pf::String LWParagraphAttributeReplaceItem::title() {
  if (title_.isNull())
    title_ = titleOf(paragraphStyle_, styleSet_.get(), direction_ ? direction_->stringDescription() : pf::String(""),
                     numOfOverrides_);
  return title_;
}

// The lines come in the fixed order written here, not in the order of the override keys, and a
// missing attribute gives no line.
pf::String LWParagraphAttributeReplaceItem::stringDescription() {
  if (!description_.isNull()) return description_;
  std::u16string out;
  auto add = [&](const pf::String& line) {
    if (!out.empty()) out += u'\n';
    out += line.view();
  };
  const pf::Dictionary& a = *source_;
  auto text = [&](const pf::String& key) { return LWAttributeValueStringDescription(a.objectForKey(key)); };
  if (a.objectForKey(kPOK_Alignment)) add(textLine("Alignment: %@", text(kPOK_Alignment)));
  if (a.objectForKey(kPOK_Margins)) add(textLine("Margins: %@", text(kPOK_Margins)));
  if (a.objectForKey(kPOK_LineSpacing)) add(textLine("Line spacing: %@", text(kPOK_LineSpacing)));
  // The number is formatted first and put into the frame as text, so 12 reads "Space above: 12.0
  // pt".
  if (pf::Object* v = a.objectForKey(kPOK_SpaceBefore))
    add(textLine("Space above: %@", pf::String::format("%.1f pt", LWAttributeNumericValue(v))));
  if (pf::Object* v = a.objectForKey(kPOK_SpaceAfter))
    add(textLine("Space below: %@", pf::String::format("%.1f pt", LWAttributeNumericValue(v))));
  // Zero and non-zero choose different sentences, and the value's own text still follows the
  // colon.
  if (pf::Object* v = a.objectForKey(kPOK_SpaceBeforeAtTop))
    add(textLine(LWAttributeNumericValue(v) != 0 ? "Use space above in column/page tops: %@"
                                                 : "Don't use space above in column/page tops: %@",
                 text(kPOK_SpaceBeforeAtTop)));
  if (a.objectForKey(kPOK_Tabs)) add(textLine("Tabs: %@", text(kPOK_Tabs)));
  description_ = pf::String(std::move(out));
  return description_;
}

// Within one style, right-to-left items come after the others, and a missing direction counts as
// not right-to-left. Fewer overrides come first after that.
int32_t LWParagraphAttributeReplaceItem::compare(const LWAttributeReplaceItem& other) const {
  auto* o = dynamic_cast<const LWParagraphAttributeReplaceItem*>(&other);
  if (!o) return 0;
  if (paragraphStyle_ == o->paragraphStyle_) {
    const bool ra = direction_ && direction_->isRTL(), rb = o->direction_ && o->direction_->isRTL();
    if (ra != rb) return ra ? 1 : -1;
    return numOfOverrides_ < o->numOfOverrides_ ? -1 : numOfOverrides_ > o->numOfOverrides_ ? 1 : 0;
  }
  return compareStyles(paragraphStyle_, isGlobalStyle_, o->paragraphStyle_, o->isGlobalStyle_, styleSet_.get());
}

// The first item with a given source stays, and a later equal one is dropped along with its style
// set and any replacement it has. The search runs through the whole list, so its cost grows with
// the number of distinct combinations.
void LWAttributeReplaceItemArray::addAttributeReplaceItem(pf::Ref<LWAttributeReplaceItem> item) {
  IgnoreTabIdentification ignore;
  for (const auto& present : items_)
    if (present->sourceAttributes()->isEqual(item->sourceAttributes())) return;
  items_.push_back(std::move(item));
}

// Stable, so items that compare as equal keep the order in which they were collected. An array
// should hold items of one class: character and paragraph items compare as equal to each other,
// which gives no consistent order for a mixed list.
void LWAttributeReplaceItemArray::sort() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const pf::Ref<LWAttributeReplaceItem>& a, const pf::Ref<LWAttributeReplaceItem>& b) {
                     return a->compare(*b) < 0;
                   });
}

bool LWAttributeReplaceItemArray::hasReplacedItems() const {
  for (const auto& item : items_)
    if (item->isReplaced()) return true;
  return false;
}

// Keeps the order of the remaining items. If none remain, the count is 0 and LWStringReplaceStyles
// skips the pass for this array.
void LWAttributeReplaceItemArray::removeNonReplacedItems() {
  std::vector<pf::Ref<LWAttributeReplaceItem>> kept;
  for (auto& item : items_)
    if (item->isReplaced()) kept.push_back(item);
  items_ = std::move(kept);
}

// Null means either that no source matches or that the matching item never had a replacement set.
// The dictionary belongs to the item, so a caller that keeps it has to hold its own reference.
// Tabs must be compared here as they are when adding, or a run whose item was dropped as a
// duplicate would find no match.
pf::Dictionary* LWAttributeReplaceItemArray::findReplacmentForSourceAttributes(const pf::Dictionary& attributes) const {
  IgnoreTabIdentification ignore;
  for (const auto& item : items_) {
    if (item->sourceAttributes()->isEqual(&attributes)) return item->replacementAttributes();
  }
  return nullptr;
}
