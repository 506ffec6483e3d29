/*
 * Turns a constant table of quote characters into presets on first use and offers them in a popup
 * whose items carry preset identifiers rather than quote objects. setOptions looks up the preset
 * for an identifier, compares its quotes with those in use and selects either that item or the
 * last one, "Custom". Whether "Custom" is enabled is kept in the combo box's own item model, so it
 * is both written and read there.
 */
#include "ui/attributes/LWTypographerQuotesTypePopup.h"

#include <QStandardItemModel>
#include <iterator>

namespace {

// One line of the table, held as pointers to literals. The primary pair comes before the
// alternative pair, while the options constructor is given the alternative pair first, so the two
// orders must not be mixed up when a field is added.
struct PresetRow {
  // Lookups compare this key and the menu items carry it, so a changed spelling would no longer
  // match an identifier stored earlier.
  const char* identifier;
  const char* titleKey;
  // Strings rather than single characters, since a mark can be longer than one: the French opening
  // is U+00AB followed by U+202F.
  const char16_t* primaryOpening;
  const char16_t* primaryClosing;
  const char16_t* alternativeOpening;
  const char16_t* alternativeClosing;
};

// Primary quotes are the double quotes of the options, alternative ones the single quotes.
const PresetRow Presets[] = {
    {"czechStandard_id", "Czech-Standard", u"\u201E", u"\u201C", u"\u201A", u"\u2018"},
    {"czeckPrint_id", "Czeck-Print", u"\u00BB", u"\u00AB", u"\u203A", u"\u2039"},
    {"danishStandard_id", "Danish-Standard", u"\u201D", u"\u201D", u"\u2019", u"\u2019"},
    {"danishPrint_id", "Danish-Print", u"\u00BB", u"\u00AB", u"\u203A", u"\u2039"},
    {"dutchStandard_id", "Dutch-Standard", u"\u201E", u"\u201D", u"\u2018", u"\u2019"},
    {"dutchAlternate_id", "Dutch-Alternate", u"\u201E", u"\u201D", u"\u2019", u"\u2019"},
    {"dutchArchaic_id", "Dutch-Archaic", u"\u201E", u"\u201D", u"\u201A", u"\u2019"},
    {"dutchGuillemets_id", "Dutch-Guillemets", u"\u00AB", u"\u00BB", u"\u2039", u"\u203A"},
    {"englishUS_id", "English-US", u"\u201C", u"\u201D", u"\u2018", u"\u2019"},
    {"englishUK_id", "English-UK", u"\u201C", u"\u201D", u"\u2018", u"\u2019"},
    {"finnishStandard_id", "Finnish-Standard", u"\u201D", u"\u201D", u"\u2019", u"\u2019"},
    {"finnishPrint_id", "Finnish-Print", u"\u00BB", u"\u00BB", u"\u203A", u"\u203A"},
    {"french_id", "French", u"\u00AB\u202F", u"\u202F\u00BB", u"\u0027", u"\u2019"},
    {"germanStandard_id", "German-Standard", u"\u201E", u"\u201C", u"\u201A", u"\u2018"},
    {"germanPrint_id", "German-Print", u"\u00BB", u"\u00AB", u"\u203A", u"\u2039"},
    {"greek_id", "Greek", u"\u00AB", u"\u00BB", u"\u201F", u"\u201D"},
    {"greekAlternative_id", "Greek-Alternative", u"\u00AB", u"\u00BB", u"\u201C", u"\u201D"},
    {"HebrewModern_id", "Hebrew-Modern", u"\u201D", u"\u201C", u"\u2019", u"\u2018"},
    {"hebrewOld_id", "Hebrew-Old", u"\u201E", u"\u201F", u"\u201A", u"\u2018"},
    {"hungarian_id", "Hungarian", u"\u201E", u"\u201D", u"\u201A", u"\u2019"},
    {"italianStandard_id", "Italian-Standard", u"\u201C", u"\u201D", u"\u2018", u"\u2019"},
    {"norwegianStandard_id", "Norwegian-Standard", u"\u201D", u"\u201D", u"\u2019", u"\u2019"},
    {"norwegianPrint_id", "Norwegian-Print", u"\u00AB", u"\u00BB", u"\u2018", u"\u2019"},
    {"persian_id", "Persian", u"\u00AB", u"\u00BB", u"\u2039", u"\u203A"},
    {"polish_id", "Polish", u"\u201E", u"\u201D", u"\u201A", u"\u2019"},
    {"portugueseStandard_id", "Portuguese-Standard", u"\u201C", u"\u201D", u"\u2018", u"\u2019"},
    {"romanianAcademic_id", "Romanian-Academic", u"\u201E", u"\u201D", u"\u00AB", u"\u00BB"},
    {"romanianStandard_id", "Romanian-Standard", u"\u201E", u"\u201C", u"\u00AB", u"\u00BB"},
    {"russian_id", "Russian", u"\u00AB", u"\u00BB", u"\u2039", u"\u203A"},
    {"slovakStandard_id", "Slovak-Standard", u"\u201E", u"\u201F", u"\u201A", u"\u201B"},
    {"slovakPrint_id", "Slovak-Print", u"\u00BB", u"\u00AB", u"\u203A", u"\u2039"},
    {"slovenian_id", "Slovenian", u"\u00BB", u"\u00AB", u"\u203A", u"\u2039"},
    {"spanishStandard_id", "Spanish-Standard", u"\u201C", u"\u201D", u"\u2018", u"\u2019"},
    {"swedishStandard_id", "Swedish-Standard", u"\u201D", u"\u201D", u"\u2019", u"\u2019"},
    {"swedishPrint_id", "Swedish-Print", u"\u00BB", u"\u00BB", u"\u203A", u"\u203A"},
    {"turkishStandard_id", "Turkish-Standard", u"\u201C", u"\u201D", u"\u2018", u"\u2019"},
};

pf::String str(const char16_t* s) { return pf::String(std::u16string(s)); }

}  // namespace

const std::vector<LWTypographerQuotesTypePopup::Preset>& LWTypographerQuotesTypePopup::factoryTypographerQuoteOptions() {
  // Built at the first call and not changed afterwards, so pointers to its elements stay valid.
  // The titles are localised at that moment and kept.
  static const std::vector<Preset> table = [] {
    std::vector<Preset> presets;
    presets.reserve(std::size(Presets));
    for (const PresetRow& row : Presets)
      presets.push_back({pf::String(row.identifier), titleOf(row.titleKey),
                         pf::make<LWTypographerQuotesOptions>(str(row.alternativeOpening), str(row.alternativeClosing),
                                                              str(row.primaryOpening), str(row.primaryClosing))});
    return presets;
  }();
  return table;
}

// Searches the table in menu order. The pointer leads into the static table, so the caller must
// not delete it.
const LWTypographerQuotesTypePopup::Preset* LWTypographerQuotesTypePopup::optionsDictionaryForOptionsID(
    const pf::String& identifier) {
  for (const Preset& preset : factoryTypographerQuoteOptions())
    if (preset.identifier == identifier) return &preset;
  return nullptr;
}

pf::Ref<LWTypographerQuotesOptions> LWTypographerQuotesTypePopup::optionsForOptionsID(const pf::String& identifier) {
  const Preset* preset = optionsDictionaryForOptionsID(identifier);
  return preset ? preset->options : nullptr;
}

LWTypographerQuotesTypePopup::LWTypographerQuotesTypePopup(QWidget* parent) : LWValuePopup(parent) {
  setObjectName("typographerQuotesTypePopup");
  for (const Preset& preset : factoryTypographerQuoteOptions())
    addValueItem(preset.localizedName, pf::box(preset.identifier));
  // With 36 presets at 0 to 35, the separator takes index 36 and "Custom" 37. customItemIndex is
  // count() - 1, so "Custom" must stay the last item added, and it must be in place before it can
  // be disabled.
  addSeparatorItem();
  addSelfItem(titleOf("Custom"));
  setCustomItemEnabled(false);
}

// A combo box has no call of its own to disable one item, so this goes through the standard item
// model that QComboBox uses by default. With another kind of model the cast gives null and nothing
// changes.
void LWTypographerQuotesTypePopup::setCustomItemEnabled(bool enabled) {
  if (auto* items = qobject_cast<QStandardItemModel*>(model()))
    if (QStandardItem* item = items->item(customItemIndex())) item->setEnabled(enabled);
}

bool LWTypographerQuotesTypePopup::customItemEnabled() const {
  auto* items = qobject_cast<QStandardItemModel*>(model());
  QStandardItem* item = items ? items->item(customItemIndex()) : nullptr;
  return item && item->isEnabled();
}

void LWTypographerQuotesTypePopup::setOptions(const LWTypographerQuotesOptions* options, const pf::String& optionsID) {
  // Selecting from code does not emit activated, but it can emit currentIndexChanged; the blocker
  // holds that back.
  const QSignalBlocker block(this);
  // The identifier decides, not the quotes, because several presets share the same marks.
  // English-US and English-UK are equal in all four, so "englishUK_id" with those quotes selects
  // English-UK. A null or unknown identifier, or null options, leads to "Custom".
  pf::Ref<LWTypographerQuotesOptions> preset = optionsID.isNull() ? nullptr : optionsForOptionsID(optionsID);
  if (preset && options && preset->isEqualToTypographerQuotesOptions(options)) {
    setCustomItemEnabled(false);
    // The identifier is boxed anew, so its item is found by equality rather than identity. The
    // temporary box lives until the call returns.
    selectObject(pf::box(optionsID).get());
  } else {
    setCustomItemEnabled(true);
    setCurrentIndex(customItemIndex());
  }
}

pf::String LWTypographerQuotesTypePopup::selectedOptionsID() const {
  // "Custom" carries no object, which gives the null string; setOptions reads a null identifier as
  // "Custom" again.
  return pf::stringValue(selectedObject());
}
