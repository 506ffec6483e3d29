/*
 * Turns three sources of values, a fixed table of tags, the spell checker's languages and the
 * enabled keyboards, into popup items that pair a title with a boxed value. Selections are made
 * and read back through that boxed value, so setters and getters have to box and unbox alike. The
 * two popups of strings share the handling of a value that is not listed: the position of its
 * extra item is remembered between calls and must be forgotten when the list is rebuilt. The
 * constructors fill the menus, and the keyboard popup fills its own again on a notification,
 * carrying the selected identifier over.
 */
#include "app/LWLanguagePopups.h"

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

#include "app/LWTextLanguageManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/spelling/SpellChecker.h"
#include "platform/ui/LWQtStrings.h"

namespace {

// Both pointers refer to string literals, so a row owns nothing. tagOf reads exactly four
// characters, which is why a short tag such as "HO  " carries its padding in the table.
struct OpenTypeRow {
  const char* tag;  // four characters, padded with spaces
  // Passed both as the lookup key and as the text to fall back on, so changing a spelling here
  // also changes which translation is found.
  const char* name;
};

// The language systems with their English names (the keys of their translations); "None" last.
constexpr OpenTypeRow kOpenTypeLanguages[] = {
    {"ABA ", "Abaza"}, {"ABK ", "Abkhazian"}, {"ADY ", "Adyghe"}, {"AFK ", "Afrikaans"}, {"AFR ", "Afar"},
    {"AGW ", "Agaw"}, {"ALT ", "Altai"}, {"AMH ", "Amharic"}, {"ARA ", "Arabic"}, {"ARI ", "Aari"},
    {"ARK ", "Arakanese"}, {"ASM ", "Assamese"}, {"ATH ", "Athapaskan"}, {"AVR ", "Avar"}, {"AWA ", "Awadhi"},
    {"AYM ", "Aymara"}, {"AZE ", "Azeri"}, {"BAD ", "Badaga"}, {"BAG ", "Baghelkhandi"}, {"BAL ", "Balkar"},
    {"BAU ", "Baule"}, {"BBR ", "Berber"}, {"BCH ", "Bench"}, {"BCR ", "BibleCree"}, {"BEL ", "Belarussian"},
    {"BEM ", "Bemba"}, {"BEN ", "Bengali"}, {"BGR ", "Bulgarian"}, {"BHI ", "Bhili"}, {"BHO ", "Bhojpuri"},
    {"BIK ", "Bikol"}, {"BIL ", "Bilen"}, {"BKF ", "Blackfoot"}, {"BLI ", "Balochi"}, {"BLN ", "Balante"},
    {"BLT ", "Balti"}, {"BMB ", "Bambara"}, {"BML ", "Bamileke"}, {"BRE ", "Breton"}, {"BRH ", "Brahui"},
    {"BRI ", "Braj Bhasha"}, {"BRM ", "Burmese"}, {"BSH ", "Bashkir"}, {"BTI ", "Beti"}, {"BOS ", "Bosnian"},
    {"CAT ", "Catalan"}, {"CEB ", "Cebuano"}, {"CHE ", "Chechen"}, {"CHG ", "Chaha Gurage"}, {"CHH ", "Chattisgarhi"},
    {"CHI ", "Chichewa"}, {"CHK ", "Chukchi"}, {"CHP ", "Chipewyan"}, {"CHR ", "Cherokee"}, {"CHU ", "Chuvash"},
    {"CMR ", "Comorian"}, {"COP ", "Coptic"}, {"CRE ", "Cree"}, {"CRR ", "Carrier"}, {"CRT ", "Crimean Tatar"},
    {"CSL ", "Church Slavonic"}, {"CSY ", "Czech"}, {"DAN ", "Danish"}, {"DAR ", "Dargwa"}, {"DCR ", "Woods Cree"},
    {"DEU ", "German Standard"}, {"DGR ", "Dogri"}, {"DHV ", "Dhivehi"}, {"DJR ", "Djerma"}, {"DNG ", "Dangme"},
    {"DNK ", "Dinka"}, {"DUN ", "Dungan"}, {"DZN ", "Dzongkha"}, {"EBI ", "Ebira"}, {"ECR ", "Eastern Cree"},
    {"EDO ", "Edo"}, {"EFI ", "Efik"}, {"ELL ", "Greek"}, {"ENG ", "English"}, {"ERZ ", "Erzya"}, {"ESP ", "Spanish"},
    {"ETI ", "Estonian"}, {"EUQ ", "Basque"}, {"EVK ", "Evenki"}, {"EVN ", "Even"}, {"EWE ", "Ewe"},
    {"FAN ", "French Antillean"}, {"FAR ", "Farsi"}, {"FIN ", "Finnish"}, {"FJI ", "Fijian"}, {"FLE ", "Flemish"},
    {"FNE ", "Forest Nenets"}, {"FON ", "Fon"}, {"FOS ", "Faroese"}, {"FRA ", "French Standard"}, {"FRI ", "Frisian"},
    {"FRL ", "Friulian"}, {"FTA ", "Futa"}, {"FUL ", "Fulani"}, {"GAD ", "Ga"}, {"GAE ", "Gaelic"},
    {"GAG ", "Gagauz"}, {"GAL ", "Galician"}, {"GAR ", "Garshuni"}, {"GAW ", "Garhwali"}, {"GEZ ", "Geez"},
    {"GIL ", "Gilyak"}, {"GMZ ", "Gumuz"}, {"GON ", "Gondi"}, {"GRN ", "Greenlandic"}, {"GRO ", "Garo"},
    {"GUA ", "Guarani"}, {"GUJ ", "Gujarati"}, {"HAI ", "Haitian"}, {"HAL ", "Halam"}, {"HAR ", "Harauti"},
    {"HAU ", "Hausa"}, {"HAW ", "Hawaiin"}, {"HBN ", "Hammer Banna"}, {"HIL ", "Hiligaynon"}, {"HIN ", "Hindi"},
    {"HMA ", "High Mari"}, {"HND ", "Hindko"}, {"HO  ", "Ho"}, {"HRI ", "Harari"}, {"HRV ", "Croatian"},
    {"HUN ", "Hungarian"}, {"HYE ", "Armenian"}, {"IBO ", "Igbo"}, {"IJO ", "Ijo"}, {"ILO ", "Ilokano"},
    {"IND ", "Indonesian"}, {"ING ", "Ingush"}, {"INU ", "Inuktitut"}, {"IRI ", "Irish"},
    {"IRT ", "Irish Traditional"}, {"ISL ", "Icelandic"}, {"ISM ", "Inari Sami"}, {"ITA ", "Italian"},
    {"IWR ", "Hebrew"}, {"JAV ", "Javanese"}, {"JII ", "Yiddish"}, {"JAN ", "Japanese"}, {"JUD ", "Judezmo"},
    {"JUL ", "Jula"}, {"KAB ", "Kabardian"}, {"KAC ", "Kachchi"}, {"KAL ", "Kalenjin"}, {"KAN ", "Kannada"},
    {"KAR ", "Karachay"}, {"KAT ", "Georgian"}, {"KAZ ", "Kazakh"}, {"KEB ", "Kebena"}, {"KGE ", "Khutsuri Georgian"},
    {"KHA ", "Khakass"}, {"KHK ", "Khanty Kazim"}, {"KHM ", "Khmer"}, {"KHS ", "Khanty Shurishkar"},
    {"KHV ", "Khanty Vakhi"}, {"KHW ", "Khowar"}, {"KIK ", "Kikuyu"}, {"KIR ", "Kirghiz"}, {"KIS ", "Kisii"},
    {"KKN ", "Kokni"}, {"KLM ", "Kalmyk"}, {"KMB ", "Kamba"}, {"KMN ", "Kumaoni"}, {"KMO ", "Komo"},
    {"KMS ", "Komso"}, {"KNR ", "Kanuri"}, {"KOD ", "Kodagu"}, {"KOK ", "Konkani"}, {"KON ", "Kikongo"},
    {"KOP ", "Komi Permyak"}, {"KOR ", "Korean"}, {"KOZ ", "Komi Zyrian"}, {"KPL ", "Kpelle"}, {"KRI ", "Krio"},
    {"KRK ", "Karakalpak"}, {"KRL ", "Karelian"}, {"KRM ", "Karaim"}, {"KRN ", "Karen"}, {"KRT ", "Koorete"},
    {"KSH ", "Kashmiri"}, {"KSI ", "Khasi"}, {"KSM ", "Kildin Sami"}, {"KUI ", "Kui"}, {"KUL ", "Kulvi"},
    {"KUM ", "Kumyk"}, {"KUR ", "Kurdish"}, {"KUU ", "Kurukh"}, {"KUY ", "Kuy"}, {"KYK ", "Koryak"},
    {"LAD ", "Ladin"}, {"LAH ", "Lahuli"}, {"LAK ", "Lak"}, {"LAM ", "Lambani"}, {"LAO ", "Lao"}, {"LAT ", "Latin"},
    {"LAZ ", "Laz"}, {"LCR ", "L Cree"}, {"LDK ", "Ladakhi"}, {"LEZ ", "Lezgi"}, {"LIN ", "Lingala"},
    {"LMA ", "Low Mari"}, {"LMB ", "Limbu"}, {"LMW ", "Lomwe"}, {"LSB ", "Lower Sorbian"}, {"LSM ", "Lule Sami"},
    {"LTH ", "Lithuanian"}, {"LUB ", "Luba"}, {"LUG ", "Luganda"}, {"LUH ", "Luhya"}, {"LUO ", "Luo"},
    {"LVI ", "Latvian"}, {"MAJ ", "Majang"}, {"MAK ", "Makua"}, {"MAL ", "Malayalam Traditional"}, {"MAN ", "Mansi"},
    {"MAR ", "Marathi"}, {"MAW ", "Marwari"}, {"MBN ", "Mbundu"}, {"MCH ", "Manchu"}, {"MCR ", "Moose Cree"},
    {"MDE ", "Mende"}, {"MEN ", "Meen"}, {"MIZ ", "Mizo"}, {"MKD ", "Macedonian"}, {"MLE ", "Male"},
    {"MLG ", "Malagasy"}, {"MLN ", "Malinke"}, {"MLR ", "Malayalam Reformed"}, {"MLY ", "Malay"},
    {"MND ", "Mandinka"}, {"MNG ", "Mongolian"}, {"MNI ", "Manipuri"}, {"MNK ", "Maninka"}, {"MNX ", "Manx Gaelic"},
    {"MOK ", "Moksha"}, {"MOL ", "Moldavian"}, {"MON ", "Mon"}, {"MOR ", "Moroccan"}, {"MRI ", "Maori"},
    {"MTH ", "Maithili"}, {"MTS ", "Maltese"}, {"MUN ", "Mundari"}, {"NAG ", "Naga Assamese"}, {"NAN ", "Nanai"},
    {"NAS ", "Naskapi"}, {"NCR ", "N Cree"}, {"NDB ", "Ndebele"}, {"NDG ", "Ndonga"}, {"NEP ", "Nepali"},
    {"NEW ", "Newari"}, {"NHC ", "Norway-House Cree"}, {"NIS ", "Nisi"}, {"NIU ", "Niuean"}, {"NKL ", "Nkole"},
    {"NLD ", "Dutch"}, {"NOG ", "Nogai"}, {"NOR ", "Norwegian"}, {"NSM ", "Northern Sami"}, {"NTA ", "Northern Tai"},
    {"NTO ", "Esperanto"}, {"NYN ", "Nynorsk"}, {"OCR ", "Oji Cree"}, {"OJB ", "Ojibway"}, {"ORI ", "Oriya"},
    {"ORO ", "Oromo"}, {"OSS ", "Ossetian"}, {"PAA ", "Palestinian Aramaic"}, {"PAL ", "Pali"}, {"PAN ", "Punjabi"},
    {"PAP ", "Palpa"}, {"PAS ", "Pashto"}, {"PGR ", "Polytonic Greek"}, {"PIL ", "Pilipino"}, {"PLG ", "Palaung"},
    {"PLK ", "Polish"}, {"PRO ", "Provencal"}, {"PTG ", "Portuguese"}, {"QIN ", "Chin"}, {"RAJ ", "Rajasthani"},
    {"RCR ", "R Cree"}, {"RBU ", "Russian Buriat"}, {"RIA ", "Riang"}, {"RMS ", "Rhaeto Romanic"},
    {"ROM ", "Romanian"}, {"ROY ", "Romany"}, {"RSY ", "Rusyn"}, {"RUA ", "Ruanda"}, {"RUS ", "Russian"},
    {"SAD ", "Sadri"}, {"SAN ", "Sanskrit"}, {"SAT ", "Santali"}, {"SAY ", "Sayisi"}, {"SEK ", "Sekota"},
    {"SEL ", "Selkup"}, {"SGO ", "Sango"}, {"SHN ", "Shan"}, {"SIB ", "Sibe"}, {"SID ", "Sidamo"},
    {"SIG ", "Silte Gurage"}, {"SKS ", "Skolt Sami"}, {"SKY ", "Slovak"}, {"SLA ", "Slavey"}, {"SLV ", "Slovenian"},
    {"SML ", "Somali"}, {"SMO ", "Samoan"}, {"SNA ", "Sena"}, {"SND ", "Sindhi"}, {"SNH ", "Sinhalese"},
    {"SNK ", "Soninke"}, {"SOG ", "Sodo Gurage"}, {"SOT ", "Sotho"}, {"SQI ", "Albanian"}, {"SRB ", "Serbian"},
    {"SRK ", "Saraiki"}, {"SRR ", "Serer"}, {"SSL ", "South Slavey"}, {"SSM ", "Southern Sami"}, {"SUR ", "Suri"},
    {"SVA ", "Svan"}, {"SVE ", "Swedish"}, {"SWA ", "Swadaya Aramaic"}, {"SWK ", "Swahili"}, {"SWZ ", "Swazi"},
    {"SXT ", "Sutu"}, {"SYR ", "Syriac"}, {"TAB ", "Tabasaran"}, {"TAJ ", "Tajiki"}, {"TAM ", "Tamil"},
    {"TAT ", "Tatar"}, {"TCR ", "TH Cree"}, {"TEL ", "Telugu"}, {"TGN ", "Tongan"}, {"TGR ", "Tigre"},
    {"TGY ", "Tigrinya"}, {"THA ", "Thai"}, {"THT ", "Tahitian"}, {"TIB ", "Tibetan"}, {"TKM ", "Turkmen"},
    {"TMN ", "Temne"}, {"TNA ", "Tswana"}, {"TNE ", "Tundra Nenets"}, {"TNG ", "Tonga"}, {"TOD ", "Todo"},
    {"TRK ", "Turkish"}, {"TSG ", "Tsonga"}, {"TUA ", "Turoyo Aramaic"}, {"TUL ", "Tulu"}, {"TUV ", "Tuvin"},
    {"TWI ", "Twi"}, {"UDM ", "Udmurt"}, {"UKR ", "Ukrainian"}, {"URD ", "Urdu"}, {"USB ", "Upper Sorbian"},
    {"UYG ", "Uyghur"}, {"UZB ", "Uzbek"}, {"VEN ", "Venda"}, {"VIT ", "Vietnamese"}, {"WA  ", "Wa"},
    {"WAG ", "Wagdi"}, {"WCR ", "West Cree"}, {"WEL ", "Welsh"}, {"WLF ", "Wolof"}, {"XHS ", "Xhosa"},
    {"YAK ", "Yakut"}, {"YBA ", "Yoruba"}, {"YCR ", "Y Cree"}, {"YIC ", "Yi Classic"}, {"YIM ", "Yi Modern"},
    {"ZHH ", "Chinese, Hong Kong SAR"}, {"ZHP ", "Chinese Phonetic"}, {"ZHS ", "Chinese Simplified"},
    {"ZHT ", "Chinese Traditional"}, {"ZND ", "Zande"}, {"ZUL ", "Zulu"}, {"!!!!", "None"},
};

}  // namespace

// ---- OpenType language ------------------------------------------------------------------------------------------

LWOpenTypeLanguagePopup::LWOpenTypeLanguagePopup(QWidget* parent) : LWValuePopup(parent) { configureMenu(); }

// Packs the characters with the first in the highest byte: "DEU " gives 0x44455520 and "!!!!"
// gives kNoLanguage. The pointer must have four readable characters, as no terminator is looked
// for. Each goes through uint8_t first, since a negative char would otherwise spread its sign bits
// over the other bytes.
uint32_t LWOpenTypeLanguagePopup::tagOf(const char* c) {
  return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 | uint8_t(c[3]);
}

// Titles are translated before they are sorted, so the order follows the language shown and not
// the order of the table.
void LWOpenTypeLanguagePopup::configureMenu() {
  struct Entry {
    QString title;
    uint32_t tag;
  };
  std::vector<Entry> entries;
  for (const OpenTypeRow& row : kOpenTypeLanguages)
    entries.push_back({toQString(pf::localizedString(pf::String(row.name), pf::String(), pf::String(row.name))),
                       tagOf(row.tag)});
  // Compares by the rules of the locale, so accented titles fall where a reader expects them and
  // not by their character codes.
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    // When exactly one of the two is "None", that one comes first whatever its title. The table
    // holds it last, and by title alone it would land among the languages. Two entries with equal
    // titles keep their table order, because the sort is stable.
    if ((a.tag == kNoLanguage) != (b.tag == kNoLanguage)) return a.tag == kNoLanguage;
    return collator.compare(a.title, b.title) < 0;
  });
  removeAllItems();
  for (const Entry& entry : entries) {
    // The tag is stored as a signed number. setOpenTypeLanguage makes the same conversion, so both
    // sides compare equal, and openTypeLanguage casts back to get the original bits.
    addValueItem(entry.title, pf::Number::withInt(int32_t(entry.tag)));
    // "None" was sorted to the front, so this puts the one separator between it and the languages.
    if (entry.tag == kNoLanguage) addSeparatorItem();
  }
}

// A new number is boxed just for the lookup, so an item is found by equal value and not by being
// the same object.
void LWOpenTypeLanguagePopup::setOpenTypeLanguage(uint32_t tag) {
  selectObject(pf::Number::withInt(int32_t(tag)).get());
}

uint32_t LWOpenTypeLanguagePopup::openTypeLanguage() const {
  // The cast gives null when nothing is selected or the item holds no number, and both cases read
  // as kNoLanguage.
  auto* number = dynamic_cast<pf::Number*>(selectedObject());
  return number ? uint32_t(number->intValue()) : kNoLanguage;
}

// ---- Identifiers with an extra item -------------------------------------------------------------------------------

void LWIdentifierPopup::setIdentifier(const pf::String& identifier) {
  // A null identifier is looked up as the value that the "None" item carries, so it selects that
  // item and makes no extra one.
  const pf::String value = identifier.isNull() ? pf::String("") : identifier;
  auto boxed = pf::box(value);
  // The search covers the extra item too, so the index found may be extraIndex_ itself; a negative
  // index means that no item holds the value.
  int index = indexOfObject(boxed.get());
  // This case has to be tested before the last branch, which would remove the very item that is to
  // be selected.
  if (index >= 0 && index == extraIndex_) {
    // Already the extra item.
  } else if (index < 0) {
    // With five items at 0 to 4, the separator becomes 5 and the extra item 6, so extraIndex_ is
    // 6. The removal below relies on the separator standing directly before the item.
    if (extraIndex_ < 0) {
      addSeparatorItem();
      addValueItem(titleForUnlistedIdentifier(value), boxed);
      extraIndex_ = itemCount() - 1;
    } else {
      // A second unlisted value takes the place of the first, so there is at most one extra item
      // and its index does not change.
      replaceItem(extraIndex_, titleForUnlistedIdentifier(value), boxed);
    }
    index = extraIndex_;
  } else if (extraIndex_ >= 0) {
    // A listed value: the extra item and its separator go.
    removeItemAt(extraIndex_);
    // The item went first, so the separator is still at extraIndex_ - 1, for example 5 after 6 was
    // removed. The listed item stands before both, so index stays right.
    removeItemAt(extraIndex_ - 1);
    extraIndex_ = -1;
  }
  setCurrentIndex(index);
}

// Turns a null string into an empty one, so callers need not tell a missing selection from "None".
pf::String LWIdentifierPopup::identifier() const {
  const pf::String value = pf::stringValue(selectedObject());
  return value.isNull() ? pf::String("") : value;
}

// Subclasses may override this to give an unlisted value a better title; by default the raw
// identifier is shown.
QString LWIdentifierPopup::titleForUnlistedIdentifier(const pf::String& identifier) const {
  return toQString(identifier);
}

// The selection must be read before configureMenu empties the list. If the kept value is no longer
// listed, such as a keyboard that was just disabled, setIdentifier brings it back as the extra
// item, so the choice is not lost.
void LWIdentifierPopup::rebuildKeepingSelection() {
  const pf::String kept = pf::stringValue(selectedObject());
  // configureMenu removes the extra item with all the others; with the old index left in place,
  // setIdentifier would replace or remove unrelated items.
  extraIndex_ = -1;
  configureMenu();
  // A null string means that there was no selection to restore; an empty one is the "None" item
  // and is selected again.
  if (!kept.isNull()) setIdentifier(kept);
}

// ---- Spelling language ----------------------------------------------------------------------------------------

LWSpellingDictionaryPopup::LWSpellingDictionaryPopup(QWidget* parent) : LWIdentifierPopup(parent) { configureMenu(); }

QString LWSpellingDictionaryPopup::localizedNameForSpellingDictionary(const pf::String& identifier) {
  const pf::String listed = pf::localizedString(identifier, pf::String("spellingDictionariesNames"), pf::String());
  // A result equal to the identifier counts as no entry, so that the locale's name gets its turn.
  if (!listed.isNull() && !listed.isEmpty() && listed != identifier) return toQString(listed);
  const QLocale locale(toQString(identifier).replace('-', '_'));
  // QLocale falls back to the C locale for a name it does not know, so the identifier is shown as
  // it stands.
  if (locale.language() == QLocale::C) return toQString(identifier);
  QString name = QLocale::languageToString(locale.language());
  // QLocale fills in a likely territory even when the name has none, so the separator is checked
  // first: "en" stays "English", while "en-GB" becomes "English (United Kingdom)".
  if (toQString(identifier).contains(QRegularExpression("[_-]")) && locale.territory() != QLocale::AnyTerritory)
    name += " (" + QLocale::territoryToString(locale.territory()) + ")";
  // The check for an empty name guards the access to its first character.
  if (!name.isEmpty()) name[0] = name[0].toUpper();
  return name.isEmpty() ? toQString(identifier) : name;
}

// The languages keep the order in which the checker gives them; unlike the OpenType names they are
// not sorted.
void LWSpellingDictionaryPopup::configureMenu() {
  removeAllItems();
  addValueItem(titleOf("None"), pf::box(pf::String("")));
  addSeparatorItem();
  pf::Ref<pf::Array> languages;
  if (pf::SpellChecker* checker = pf::SpellChecker::sharedSpellChecker()) languages = checker->availableLanguages();
  // Without a checker or a list, the popup still offers "None".
  if (!languages) return;
  for (uint32_t i = 0; i < languages->count(); ++i) {
    const pf::String identifier = pf::stringValue(languages->objectAtIndex(i));
    // An empty identifier would be a second item with the same value as "None", so it is skipped.
    if (!identifier.isNull() && !identifier.isEmpty())
      addValueItem(localizedNameForSpellingDictionary(identifier), pf::box(identifier));
  }
}

// ---- Keyboard -------------------------------------------------------------------------------------------------

LWInputMethodPopup::LWInputMethodPopup(QWidget* parent) : LWIdentifierPopup(parent) {
  // Called here because a virtual call from the base class's constructor would not reach this
  // class's override.
  configureMenu();
  // The popup registers under its own address, which its destructor uses to remove it again.
  pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::String(LWTextLanguageManager::kInputMethodListChanged), nullptr,
      [this](const pf::Notification&) { rebuildKeepingSelection(); });
}

// The observer's lambda holds a bare this, so it must be gone before the popup is; a later
// notification would otherwise reach a destroyed object.
LWInputMethodPopup::~LWInputMethodPopup() { pf::NotificationCenter::defaultCenter().removeObserver(this); }

void LWInputMethodPopup::configureMenu() {
  removeAllItems();
  addValueItem(titleOf("None"), pf::box(pf::String("")));
  addSeparatorItem();
  // Only enabled keyboards are listed, so a binding to a disabled one shows up as the extra item.
  // A keyboard without a localized name is titled by its identifier.
  for (const pf::KeyboardInputSource& source : LWTextLanguageManager::sharedManager()->enabledKeyboards())
    addValueItem(toQString(source.localizedName.isEmpty() ? source.identifier : source.localizedName),
                 pf::box(source.identifier));
}

// Reverses the conversion in setInputMethod: null goes in as the empty string, selects "None" and
// comes out as null again.
pf::String LWInputMethodPopup::inputMethod() const {
  const pf::String value = identifier();
  return value.isEmpty() ? pf::String() : value;
}
