/*
 * Turns a dictionary of attributes into one readable line by walking a fixed table of rows for the
 * kind of attribute, so the order of the text comes from the table and not from the dictionary.
 * Labels and number formats are localised first; then each row whose key is present adds its label
 * and, depending on its format, the value's own text, a formatted number or nothing more. The
 * per-kind functions localise their table once and keep it, while the general function localises
 * the caller's rows on every call. Translated formats are checked before they reach the
 * printf-style formatter.
 */
#include "editing/trackchanges/LWAttributeDescription.h"

#include "editing/attributes/LWSAList.h"
#include "foundation/geometry/LWNSColorAdditions.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/styles/LWListLevelAttributes.h"
#include "model/styles/LWStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWEnum.h"
#include "model/values/LWLineSpacing.h"
#include "model/values/LWOpenTypeFeatures.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWTabGroup.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Values.h"

// Tries the known value types in turn and takes the first that matches; a type not listed ends at
// its general description(). A new value type with a display form of its own needs a branch before
// that last return. Null gives an empty string.
pf::String LWAttributeValueStringDescription(const pf::Object* value) {
  if (!value) return pf::String("");
  if (auto* s = dynamic_cast<const pf::StringObject*>(value)) return s->value();
  if (auto* e = dynamic_cast<const LWEnum*>(value)) return e->stringDescription();
  if (auto* s = dynamic_cast<const LWStyle*>(value)) return s->stringDescription();
  if (auto* f = dynamic_cast<const LWCharacterFont*>(value)) return f->stringDescription();
  if (auto* l = dynamic_cast<const LWTextLanguage*>(value)) return l->stringDescription();
  if (auto* o = dynamic_cast<const LWOpenTypeFeatures*>(value)) return o->stringDescription();
  if (auto* b = dynamic_cast<const LWBackgroundColor*>(value)) return b->stringDescription();
  if (auto* t = dynamic_cast<const LWTabGroup*>(value)) return t->stringDescription();
  if (auto* m = dynamic_cast<const LWParagraphMargins*>(value)) return m->stringDescription();
  if (auto* s = dynamic_cast<const LWLineSpacing*>(value)) return s->stringDescription();
  if (auto* o = dynamic_cast<const LWListLevelAttributesOverride*>(value)) return o->stringDescription();
  if (auto* c = dynamic_cast<const LWXMLColor*>(value)) return stringDescription(c);
  return value->description();
}

// Walks the format by hand, since a translation with a wrong or extra directive would make the
// formatter read an argument that was not passed. Flags, digits for width and precision, and a
// plain conversion letter are accepted, so "%ld", "%*d" and "%1$d" are rejected. "%.1f%%" passes
// as a floating format: one directive and one literal percent sign.
bool LWFormatFitsOneNumber(const pf::String& format, bool integer) {
  const std::u16string_view f = format.view();
  int directives = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] != u'%') continue;
    // A doubled percent sign prints as one and takes no argument, so both characters are skipped
    // without being counted.
    if (i + 1 < f.size() && f[i + 1] == u'%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < f.size() && (f[j] == u'-' || f[j] == u'+' || f[j] == u' ' || f[j] == u'#' || f[j] == u'0')) ++j;
    while (j < f.size() && f[j] >= u'0' && f[j] <= u'9') ++j;
    if (j < f.size() && f[j] == u'.') {
      ++j;
      while (j < f.size() && f[j] >= u'0' && f[j] <= u'9') ++j;
    }
    // The format ends inside a directive, as in "50%".
    if (j >= f.size()) return false;
    const char16_t c = f[j];
    // Integers and doubles are passed differently in a variadic call, so "%d" for a double or "%f"
    // for an int32_t is refused here and not converted.
    const bool ok = integer ? (c == u'd' || c == u'i') : (c == u'f' || c == u'e' || c == u'E' || c == u'g' || c == u'G');
    if (!ok) return false;
    ++directives;
    // Resumes at the conversion letter; the loop's own increment steps past it.
    i = j;
  }
  // No directive would lose the value and two would need a second argument, so exactly one passes.
  return directives == 1;
}

namespace {

// The text is both the lookup key and the default handed to the lookup, so rewording an English
// label also changes the key its translations are found by.
pf::String localized(const pf::String& text) { return pf::localizedString(text, pf::String(), text); }

// The value text of one row: the built-in format when the translated one does not fit the value.
pf::String formatValue(const pf::String& builtIn, const pf::String& translated, const pf::Object* value) {
  // The built-in format decides the kind for both candidates. Only exactly "%d" makes an integer
  // row; a built-in format such as "%d pt" would be checked as floating and fail.
  const bool integer = builtIn == pf::String("%d");
  const double number = LWAttributeNumericValue(value, 0);
  // The translated format is tried first. If neither fits, or formatting yields null, the empty
  // result leaves the label without a value.
  for (const pf::String* f : {&translated, &builtIn}) {
    if (!LWFormatFitsOneNumber(*f, integer)) continue;
    // The number arrives as a double, so the integer branch drops any fraction: 3.7 shows as 3.
    // The cast also supplies the type that "%d" reads.
    pf::String result = integer ? pf::String::format(*f, int32_t(number)) : pf::String::format(*f, number);
    if (!result.isNull()) return result;
  }
  return pf::String("");
}

// One row after localisation. The untranslated format stays beside the translated one as the
// fallback, and hasFormat separates a null format (show the value's own text) from an empty one
// (label only).
struct Localized {
  pf::String key, label, format, translatedFormat;
  bool hasLabel, hasFormat;
};

std::vector<Localized> localize(const std::vector<LWAttributeDescriptionRow>& rows) {
  std::vector<Localized> out;
  // A null label becomes the translation of "Unknown" here, so from this point only an empty label
  // suppresses a row. An empty format is copied without a lookup, as it has no text to translate.
  for (const auto& r : rows)
    out.push_back(Localized{r.key, r.label.isNull() ? localized("Unknown") : localized(r.label), r.format,
                            r.format.isEmpty() ? r.format : localized(r.format), true, !r.format.isNull()});
  return out;
}

// Appends rows in table order; attributes whose key no row names are left out without notice. With
// a font size of 12 and the separator ", ", the character table contributes "Font size: 12.0 pt",
// and a later matching row follows after the comma.
pf::String describe(const pf::Dictionary& attributes, const std::vector<Localized>& rows, const pf::String& separator,
                    const pf::String& terminator) {
  std::u16string result;
  for (const Localized& row : rows) {
    pf::Object* value = attributes.objectForKey(row.key);
    // Skipping happens before the separator is written, so an absent or unlabelled attribute
    // leaves no stray separator.
    if (!value || row.label.isEmpty()) continue;
    pf::String text;
    // A row with an empty format takes neither branch, so text stays empty and the label is shown
    // without a colon.
    if (!row.hasFormat) text = LWAttributeValueStringDescription(value);
    else if (!row.format.isEmpty()) text = formatValue(row.format, row.translatedFormat, value);
    // Written ahead of a piece and only when something precedes it, so the separator falls between
    // pieces and not at the ends.
    if (!separator.isNull() && !result.empty()) result += separator.view();
    result += row.label.view();
    if (!text.isEmpty()) {
      result += u": ";
      result += text.view();
    }
  }
  // An empty result gets no terminator, so a caller can still test the returned string for
  // emptiness.
  if (!result.empty() && !terminator.isEmpty()) result += terminator.view();
  return pf::String(std::move(result));
}

// Must stay null and not become "": in the tables below the two mean different things, both as a
// label and as a format.
const pf::String kNone;  // a row the label table lacks

// The order here is the order in the text. "%.1f%%" shows a value of 90 as "90.0%". The last row
// has a null label, so its value appears under "Unknown".
std::vector<LWAttributeDescriptionRow> characterRows() {
  return {{kCharacterStyleKey, "Character style", kNone},
          {kCharacterStyleVariationKey, "Variation", kNone},
          {kTextLanguageKey, "Language", kNone},
          {kMarkerKey, "Marker", kNone},
          {kCharacterMainFontKey, "Font", kNone},
          {kCharacterMainSizeKey, "Font size", "%.1f pt"},
          {kCharacterSecondaryFontScriptKey, "Secondary font Script", kNone},
          {kCharacterSecondaryFontKey, "Secondary font", kNone},
          {kCharacterSecondaryFontScaleKey, "Secondary font Scale", "%.1f%%"},
          {kCharacterDirectionKey, "Character direction", kNone},
          {kCharacterFillTypeKey, "Fill type", kNone},
          {kCharacterColorKey, "Fill colour", kNone},
          {kCharacterStrokeTypeKey, "Stroke type", kNone},
          {kCharacterStrokeColorKey, "Stroke colour", kNone},
          {kCharacterStrokeWeightKey, "Stroke weight", "%.2f pt"},
          {kCharacterLineTypeKey, "Line type", kNone},
          {kCharacterLineStrokeTypeKey, "Line stroke", kNone},
          {kCharacterLineStrokeColorKey, "Line colour", kNone},
          {kCharacterLineStrokeWeightKey, "Line stroke Weight", "%.2f pt"},
          {kCharacterBackgroundTypeKey, "Background type", kNone},
          {kCharacterBackgroundColorKey, "Background colour", kNone},
          {kCharacterSupersubKey, "Position", kNone},
          {kCharacterBaselineShiftKey, "Baseline shift", "%.0f pt"},
          {kCharacterLigaturesKey, "Ligatures", kNone},
          {kCharacterKashidaKey, "Kashida", kNone},
          {kCharacterOpenTypeFeatureKey, "OpenType", kNone},
          {kCharacterCaseTypeKey, "Case", kNone},
          {kCharacterLanguageKey_deprecated, kNone, kNone}};
}

// Tabs has an empty format, so changed tabs show the label alone, while Margins prints the value's
// own text. A space before of 6 reads "Space above: 6.0 pt".
std::vector<LWAttributeDescriptionRow> paragraphRows() {
  return {{kParagraphStyleKey, "Style", kNone},
          {kParagraphDirectionKey, "Direction", kNone},
          {kListLevelKey, "List Level", kNone},
          {kPOK_Alignment, "Alignment", kNone},
          {kPOK_Margins, "Margins", kNone},
          {kPOK_Tabs, "Tabs", ""},
          {kPOK_LineSpacing, "Line spacing", kNone},
          {kPOK_SpaceBefore, "Space above", "%.1f pt"},
          {kPOK_SpaceAfter, "Space below", "%.1f pt"},
          {kPOK_SpaceBeforeAtTop, "Space above at top", kNone}};
}

// The style comes first, then the overrides of levels 1 to 9, then their start numbers, so a
// level's override and its start number can stand apart in the text.
std::vector<LWAttributeDescriptionRow> listRows() {
  std::vector<LWAttributeDescriptionRow> rows{{kListStyleKey, "Style", kNone}};
  // The number is put in before localisation, so the lookup key is the finished label, such as
  // "Level 3", and each level needs its own translation.
  for (int32_t i = 1; i <= 9; ++i)
    rows.push_back({LWListLevelOverrideKey(i), pf::String::format("Level %d", i), kNone});
  // A start value of 5 on level 2 gives "Level 2 start at: 5".
  for (int32_t i = 1; i <= 9; ++i)
    rows.push_back({LWListStartAtKey(i), pf::String::format("Level %d start at", i), "%d"});
  return rows;
}

// Columns uses "%.0f" and so takes the floating path: 2 shows as "2", and a translated format must
// keep a floating directive. Line Numbering start uses "%d" and needs an integer one.
std::vector<LWAttributeDescriptionRow> sectionRows() {
  return {{kSectionStyleKey, "Style", kNone},
          {kColumnOrderKey, "Order", kNone},
          {kSectionStartOnKey, "Section start on", kNone},
          {kSectionTagKey, "", ""},
          {kColumnCountOverride, "Columns", "%.0f"},
          {kBalanceColumnOverride, "Balance columns", kNone},
          {kColumnGutterWidthOverride, "Gutter width", "%.1f pt"},
          {kColumnGutterLineTypeOverride, "Gutter line type", kNone},
          {kColumnGutterLineColorOverride, "Gutter line colour", kNone},
          {kColumnGutterLineWidthOverride, "Gutter line width", "%.2f pt"},
          {kColumnGutterLineTopDistanceOverride, "Gutter line from top", "%.1f pt"},
          {kColumnGutterLineBottomDistanceOverride, "Gutter line from bottom", "%.1f pt"},
          {kColumnBackColorOverride, "Background color", kNone},
          {kSpaceAboveColumnsKey, "Space above", "%.1f pt"},
          {kLineNumberingKey, "Line Numbering", ""},
          {kLineNumberingStartAtKey, "Line Numbering start", "%d"}};
}

// Odd-page rows have plain labels, while even-page and first-page labels start with "Even" and
// "First". Header and footer heights have empty labels; the automatic-height and first-page
// background rows have null ones, so "Unknown" can occur several times in one line. Header text,
// footer text and background image rows show no content, only that the attribute is present.
std::vector<LWAttributeDescriptionRow> pageRows() {
  // The page a new numbering starts at is a page number, shown as a plain number.
  return {{kPageStyleKey, "Style", kNone},
          {kPageNumberingRestartOnKey, "Restart numbering", kNone},
          {kPageNumberingRestartOriginKey, "Start at", "%.0f"},
          {kPageRangeStartOnKey, "Page Range Starts", kNone},
          {kFloatingElementsKey, "", ""},
          {kPageNumberTypeOverride, "Numbering unit", kNone},
          {kMarginsAndOrientationOverride, "Margins and Orientation", ""},
          {kDifferentFirstPageOverride, "Different first page", kNone},
          {kDifferentOddAndEvenPagesOverride, "Different Odd/Even", kNone},
          {kOddBackgroundColorKey, "Background color", kNone},
          {kOddBackgroundImageKey, "Background image", ""},
          {kOddHeaderVisibleOverride, "Header", kNone},
          {kOddHeaderHeightOverride, "", kNone},
          {kOddAutoHeaderHeightOverride, kNone, kNone},
          {kOddHeaderTextOverride, "Header text", ""},
          {kOddFooterVisibleOverride, "Footer", kNone},
          {kOddFooterHeightOverride, "", kNone},
          {kOddAutoFooterHeightOverride, kNone, kNone},
          {kOddFooterTextOverride, "Footer text", ""},
          {kEvenBackgroundColorKey, "Even background color", kNone},
          {kEvenBackgroundImageKey, "Even background image", ""},
          {kEvenHeaderVisibleOverride, "Even header", kNone},
          {kEvenHeaderHeightOverride, "", kNone},
          {kEvenAutoHeaderHeightOverride, kNone, kNone},
          {kEvenHeaderTextOverride, "Even header text", ""},
          {kEvenFooterVisibleOverride, "Even footer", kNone},
          {kEvenFooterHeightOverride, "", kNone},
          {kEvenAutoFooterHeightOverride, kNone, kNone},
          {kEvenFooterTextOverride, "Even footer text", ""},
          {kFirstPageBackgroundColorKey, kNone, kNone},
          {kFirstPageBackgroundImageKey, kNone, kNone},
          {kFirstPageHeaderVisibleOverride, "First header", kNone},
          {kFirstPageHeaderHeightOverride, "", kNone},
          {kFirstPageAutoHeaderHeightOverride, kNone, kNone},
          {kFirstPageHeaderTextOverride, "First header text", ""},
          {kFirstPageFooterVisibleOverride, "First footer", kNone},
          {kFirstPageFooterHeightOverride, "", kNone},
          {kFirstPageAutoFooterHeightOverride, kNone, kNone},
          {kFirstPageFooterTextOverride, "First footer text", ""}};
}

}  // namespace

// Repeats the localisation on each call, so the rows may differ from call to call, at the cost of
// the lookups.
pf::String describeAttributesFromList(const pf::Dictionary& attributes,
                                      const std::vector<LWAttributeDescriptionRow>& rows, const pf::String& separator,
                                      const pf::String& terminator) {
  return describe(attributes, localize(rows), separator, terminator);
}

pf::String describeCharacterAttributes(const pf::Dictionary& a, const pf::String& s, const pf::String& t) {
  // Filled on the first call and then kept; C++ makes this initialisation thread-safe. The labels
  // stay in the language in force at that first call. The other kinds below work the same way.
  static const std::vector<Localized> rows = localize(characterRows());
  return describe(a, rows, s, t);
}
pf::String describeParagraphAttributes(const pf::Dictionary& a, const pf::String& s, const pf::String& t) {
  static const std::vector<Localized> rows = localize(paragraphRows());
  return describe(a, rows, s, t);
}
pf::String describeListAttributes(const pf::Dictionary& a, const pf::String& s, const pf::String& t) {
  static const std::vector<Localized> rows = localize(listRows());
  return describe(a, rows, s, t);
}
pf::String describeSectionAttributes(const pf::Dictionary& a, const pf::String& s, const pf::String& t) {
  static const std::vector<Localized> rows = localize(sectionRows());
  return describe(a, rows, s, t);
}
pf::String describePageAttributes(const pf::Dictionary& a, const pf::String& s, const pf::String& t) {
  static const std::vector<Localized> rows = localize(pageRows());
  return describe(a, rows, s, t);
}
