/*
 * Translates between the live document and a dictionary of named entries, and between that
 * dictionary and a file. Reading turns a path or wrapper into a package,
 * documentDictionaryFromPackageFileWrapper turns the package into a dictionary, and
 * loadDocumentDictionary spreads it over the fields; old binary data joins the same path through a
 * package in memory. Saving runs the other way: fileWrapperOfType marks the selection in the text,
 * collects the fields with documentDictionary, archives them and zips the result if needed. The
 * keys and the special field values used in documentDictionary and loadDocumentDictionary must be
 * changed together. The file's URL and type are recorded after a read or write has succeeded.
 */
#include "storage/LWTavrenDocumentStorage.h"
#include "storage/LWTavrenStorageStartup.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <system_error>

#include "editing/LWEditDictionaryAdditions.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWString.h"
#include "foundation/packages/LWDocumentPackageReader.h"
#include "foundation/packages/LWFileWrapperAdditions.h"
#include "foundation/text/LWTextLocation.h"
#include "foundation/xml/LWXMLParser.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/values/LWBool.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWTextLanguage.h"
#include "model/values/LWZoomMode.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/spelling/SpellChecker.h"
#include "storage/LWSavedSelection.h"
#include "storage/LWSelectionSentinels.h"
#include "storage/LWTavrenDocumentXMLArchiver.h"
#include "storage/LWTavrenDocumentXMLUnarchiver.h"
#include "storage/LWViewOptionsDictionaries.h"

namespace {

bool isPackageDocumentType(const pf::String& type) {
  return type == LWTavrenDocumentStorage::kPackageDocumentType || type == LWTavrenDocumentStorage::kZipPackageDocumentType;
}
// The binary template type counts here but not in isPackageType, because its data has to be
// converted before it can be read as a package.
bool isTemplateType(const pf::String& type) {
  return type == LWTavrenDocumentStorage::kPackageTemplateType ||
         type == LWTavrenDocumentStorage::kZipPackageTemplateType ||
         type == LWTavrenDocumentStorage::kBinaryTemplateType;
}

// An empty template (its text holds only the end-of-text character) takes the user's default text language, unless
// the style of that character names a language of its own.
void giveEmptyTemplateTheDefaultLanguage(pf::MutableAttributedString& text) {
  if (text.length() != 1) return;
  LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet();
  // Without a delegate, or with a default language of "none", the text stays as it is.
  LWTextLanguage* language = delegate ? delegate->defaultLanguage() : nullptr;
  if (!language || language->isNone()) return;
  pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(0, nullptr);
  LWCharacterStyle* style = attributes ? getCharacterStyle(*attributes) : nullptr;
  // A character without a variation entry is looked up as variation 0 of its style.
  const auto* variation = attributes ? pf::cast<pf::Number>(attributes->objectForKey(kCharacterStyleVariationKey)) : nullptr;
  LWTextLanguage* styled = style ? style->textLanguageInVariation(variation ? variation->intValue() : 0) : nullptr;
  if (styled && !styled->isNone()) return;
  text.addAttribute(kTextLanguageKey, pf::Ref<pf::Object>(language), pf::Range{0, 1});
}
bool isPackageType(const pf::String& type) {
  return isPackageDocumentType(type) || type == LWTavrenDocumentStorage::kPackageTemplateType ||
         type == LWTavrenDocumentStorage::kZipPackageTemplateType;
}

// Booleans may arrive as a number or as an LWBool. A null or any other object gives false, so a
// caller whose default is not false has to test for the entry before asking.
bool boolOf(const pf::Object* value) {
  if (auto* number = dynamic_cast<const pf::Number*>(value)) return number->boolValue();
  if (auto* enumeration = dynamic_cast<const LWBool*>(value)) return enumeration->value() != 0;
  return false;
}

void setError(pf::Ref<pf::Error>* out, pf::Ref<pf::Error> error) {
  if (out) *out = std::move(error);
}

// The selection marks stay in the live text only while the dictionary is archived, whatever happens meanwhile.
class SentinelGuard {
 public:
  // The range and part are kept so that the destructor removes exactly what was inserted here. The
  // text is held by reference and must outlive the guard.
  SentinelGuard(pf::MutableAttributedString& text, LWTextLocationRange range, pf::Ref<LWDocumentPart> part)
      : text_(text), range_(range), part_(std::move(part)) {
    inserted_ = insertSelectionSentinels(text_, range_, part_.get());
  }
  ~SentinelGuard() {
    // When insertion was refused there is nothing to take out, and the save simply goes on without
    // a stored selection.
    if (inserted_) removeSelectionSentinels(text_, range_, part_.get());
  }
  // A copy would try to take the same marks out a second time.
  SentinelGuard(const SentinelGuard&) = delete;
  SentinelGuard& operator=(const SentinelGuard&) = delete;

 private:
  pf::MutableAttributedString& text_;
  LWTextLocationRange range_;
  pf::Ref<LWDocumentPart> part_;
  bool inserted_ = false;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Class services

pf::String LWTavrenDocumentStorage::tavrenDocumentErrorCodeStringForCode(int32_t code) {
  // The position in the table is the error code: 1 is the missing text model in
  // loadDocumentDictionary and 6 the unreadable package in the reading methods. New texts belong
  // at the end, or existing codes change their meaning.
  static const char* const texts[] = {"Undefined error",
                                      "Missing text model dictionary",
                                      "RTF Parse error",
                                      "Unable to convert MSWord binary format",
                                      "Converted file is empty",
                                      "iCloud does not appear to be configured.",
                                      "Bad zip file",
                                      "Unable to open default template"};
  // An unknown code has no text.
  if (code < 0 || code >= int32_t(std::size(texts))) return pf::String("");
  return pf::localizedString(texts[code], pf::String(), texts[code]);
}

pf::Ref<pf::Error> LWTavrenDocumentStorage::errorWithErrorCode(int32_t code, const pf::String& reason) {
  auto info = pf::make<pf::MutableDictionary>();
  info->setObject(pf::box(tavrenDocumentErrorCodeStringForCode(code)), pf::LocalizedDescriptionKey);
  // The description stays the general text of the code, while the reason carries the particular
  // cause. A null reason falls back to the general text; an empty but non-null one is kept.
  info->setObject(pf::box(reason.isNull() ? tavrenDocumentErrorCodeStringForCode(code) : reason),
                  "NSLocalizedFailureReason");
  return pf::make<pf::Error>(kErrorDomain, code, info);
}

bool LWTavrenDocumentStorage::saveDocumentsAsPackages() {
  // The preference is read at each call, so a changed setting applies from the next save.
  return pf::UserDefaults::standardUserDefaults()->boolForKey("LWSaveDocumentsAsPackages");
}

int32_t LWTavrenDocumentStorage::changedStylesMatchingMethod() {
  auto* value = pf::cast<pf::Number>(
      pf::UserDefaults::standardUserDefaults()->objectForKey("LWChangedStylesMatchingMethodPrefKey").get());
  // An absent preference, or one that is not a number, gives 0.
  return value ? value->intValue() : 0;
}

// These words are what the dictionary stores for the mode, so they must stay as they are for
// trackChangesModeFromString to recognise them.
pf::String LWTavrenDocumentStorage::trackChangesModeToString(int32_t mode) {
  switch (mode) {
    case 0: return "off";
    case 1: return "on";
    case 2: return "paused";
    default: return "";
  }
}

int32_t LWTavrenDocumentStorage::trackChangesModeFromString(const pf::String& string) {
  // Modes 1 and 2 are compared. Anything else, "off" and an empty string included, is logged and
  // gives 0.
  for (int32_t mode : {1, 2})
    if (string == trackChangesModeToString(mode)) return mode;
  pf::log("trackChangesModeFromString couln't find mode for string: %@", string);
  return 0;
}

pf::String LWTavrenDocumentStorage::writableType() {
  return saveDocumentsAsPackages() ? kPackageDocumentType : kZipPackageDocumentType;
}

// ---------------------------------------------------------------------------------------------------------------
// The document

LWTavrenDocumentStorage::LWTavrenDocumentStorage(pf::Ref<LWEditableTextModel> textModel)
    // The first member: what reading and writing need is installed before the default setup is made.
    : undoManager_((LWTavrenStorageStartup(), pf::make<LWUndoManager>(this, false))),
      documentSetup_(LWTavrenDocumentSetup::defaultDocumentSetup()),
      documentInfo_(pf::make<LWTavrenDocumentInfo>()),
      printInfo_(pf::make<LWXMLPrintInfo>()),
      markerNames_(pf::make<pf::Array>()),
      selectionPart_(LWDocumentPart::mainColumnPart()),
      selectionRange_(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0)),
      fileType_(kPackageDocumentType) {
  spreadMode = LWSpreadMode::spreadModeWithValue(0);
  changeAuthors = pf::make<pf::MutableArray>();
  // A document made without a model gets a new one, so textModel_ is set from construction on;
  // saving and loading use it without a null check.
  if (!textModel)
    textModel = pf::make<LWEditableTextModel>(nullptr, nullptr, nullptr, nullptr, nullptr, LWTextModel::kCurrentVersion);
  // Adoption comes last because it hands the model this document and its undo manager, both of
  // which must be ready by then.
  adoptTextModel(std::move(textModel));
}

LWTavrenDocumentStorage::~LWTavrenDocumentStorage() {
  // The model is reference counted and may outlive the document, so its pointer back is cleared.
  // The comparison leaves a model alone that another controller has taken over meanwhile.
  if (textModel_ && textModel_->controller() == this) textModel_->setController(nullptr, nullptr);
}

void LWTavrenDocumentStorage::adoptTextModel(pf::Ref<LWEditableTextModel> model) {
  // The old model lets go of this document before it is replaced. The new model must not be null,
  // since it is used straight away.
  if (textModel_ && textModel_->controller() == this) textModel_->setController(nullptr, nullptr);
  textModel_ = std::move(model);
  textModel_->setController(this, undoManager_.get());
}

pf::Ref<LWDocumentPart> LWTavrenDocumentStorage::getCurrentEditorDocumentPart(LWTextLocationRange* range) const {
  // This is the selection last set or loaded. Nothing here checks it against the text;
  // insertSelectionSentinels does that when the document is saved.
  if (range) *range = selectionRange_;
  return selectionPart_;
}

void LWTavrenDocumentStorage::setCurrentSelection(pf::Ref<LWDocumentPart> part, LWTextLocationRange range) {
  // A null part is replaced by the main column, so selectionPart_ is never left null here.
  selectionPart_ = part ? std::move(part) : LWDocumentPart::mainColumnPart();
  selectionRange_ = range;
}

pf::Ref<pf::Array> LWTavrenDocumentStorage::getIgnoredWordsList() const {
  // A zero tag means that no spelling tag has been requested yet; loadDocumentDictionary requests
  // one when a document brings ignored words.
  if (!spellDocumentTag) return nullptr;
  try {
    return pf::SpellChecker::sharedSpellChecker()->ignoredWordsInSpellDocumentWithTag(spellDocumentTag);
  } catch (const std::exception&) {
    pf::log("exception while inside ignoredWordsInSpellDocumentWithTag");
    return nullptr;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// The document dictionary

pf::Ref<pf::MutableDictionary> LWTavrenDocumentStorage::documentDictionary(const pf::Dictionary* supplement,
                                                                          bool clearTemplateInfo) const {
  auto d = pf::make<pf::MutableDictionary>();
  // The model goes in as it stands, with whatever selection marks its text holds at that moment.
  // That is how the marks of fileWrapperOfType reach the archive.
  d->setObject(textModel_, "text-model");
  d->setObject(documentSetup_, "document-setup");
  pf::Ref<LWTavrenDocumentInfo> info = documentInfo_;
  if (clearTemplateInfo) {
    // The template details are cleared in a copy, so that saving does not strip them from the open
    // document.
    info = documentInfo_->infoCopy();
    info->clearTemplateInfo();
  }
  d->setObject(info, "document-info");
  d->setObject(markerNames_ ? markerNames_ : pf::make<pf::Array>(), "marker-names");
  d->setObject(printInfo_, "print-info");
  if (!bib_formatName.isNull()) d->setObject(pf::box(bib_formatName), "bibliography-format-identifier");
  d->setObject(pf::Ref<pf::Object>(LWBool::boolWithValue(bib_liveBibliographyOn)), "live-bibliography-on");
  d->setObject(pf::Number::withBool(bib_shouldGenerteBibliography), "bibliography-should-generate-bibliography");

  // The entry is written even when it is empty. Loading then finds none of the inner keys and
  // leaves the outline fields alone.
  auto outline = pf::make<pf::MutableDictionary>();
  if (hasOutlineView && tempOutlineStateCacheXML) {
    outline->setObject(tempOutlineStateCacheXML, "outline-state");
    outline->setObject(pf::Number::withBool(tempAuxViewOpen), "outline-open");
    outline->setObject(pf::Number::withInt(tempAuxViewWidth), "outline-view-width");
  }
  d->setObject(outline, "outline-settings");

  // nominalZoomPercent holds either a percentage or, as the exact values 1 and 2, a zoom mode. A
  // value of 2 is written as mode 2 with zoom 100, and 150 as mode 0 with zoom 150. Loading
  // reverses this.
  float zoom = nominalZoomPercent;
  int32_t zoomMode = 0;
  if (nominalZoomPercent == 2.0f || nominalZoomPercent == 1.0f) {
    zoomMode = static_cast<int32_t>(nominalZoomPercent);
    zoom = 100;
  }
  auto view = pf::make<pf::MutableDictionary>();
  view->setObject(dictionaryWithWindowViewOptions(normalWindowViewOptions), "normal-view-options");
  view->setObject(dictionaryWithWindowViewOptions(fullscreenWindowViewOptions), "fullscreen-view-options");
  view->setObject(pf::Ref<pf::Object>(LWBool::boolWithValue(wantsFullScreen)), "wants-full-screen");
  view->setObject(dictionaryWithDocumentViewOptions(documentViewOptions()), "show-options");
  view->setObject(pf::Ref<pf::Object>(LWBool::boolWithValue(compactViewMode())), "compact-view-mode");
  view->setObject(pf::Number::withFloat(zoom), "zoom");
  view->setObject(pf::Ref<pf::Object>(LWZoomMode::zoomModeWithValue(zoomMode)), "zoom-mode");
  if (spreadMode) view->setObject(pf::Ref<pf::Object>(spreadMode), "spread-mode");
  view->setObject(pf::Ref<pf::Object>(LWBool::boolWithValue(temp_trackChangesStripVisible)),
                  "track-changes-strip-visible");
  // A frame is stored only for a document that has a window and a known frame; otherwise loading
  // leaves initialWindowFrame unchanged.
  if (hasWindow && !initialWindowFrame.isNull()) view->setObject(pf::box(initialWindowFrame), "window-position");
  d->setObject(view, "view-options");

  auto misc = pf::make<pf::MutableDictionary>();
  misc->setObject(pf::Number::withBool(autotitleSheetRTL), "auto-title-sheet-rtl");
  // Only the lowest bit of documentPrintOptions is stored, and loading likewise touches that bit
  // alone.
  misc->setObject(pf::Number::withBool((documentPrintOptions & 1) != 0), "print-markings");
  misc->setObject(pf::Number::withBool(rtfExportMarkings), "rtf-export-markings");
  misc->setObject(pf::Number::withBool(docExportMarkings), "doc-export-markings");
  misc->setObject(pf::Number::withBool(opmlExportContent), "opml-export-content");
  d->setObject(misc, "misc-settings");

  // Mode 0 is expressed by leaving the whole entry out, since loading starts from mode 0.
  if (trackChangesMode != 0) {
    auto changes = pf::make<pf::MutableDictionary>();
    changes->setObject(pf::box(trackChangesModeToString(trackChangesMode)), "track-changes-mode");
    // A copy is stored because changeAuthors is a mutable array that may grow later.
    if (changeAuthors && changeAuthors->count()) changes->setObject(changeAuthors->copy(), "track-changes-authors");
    // A negative display mode, which loading sets when a document has no such entry, is written as
    // 1.
    changes->setObject(pf::Number::withInt(trackChangesDisplayMode < 0 ? 1 : trackChangesDisplayMode),
                       "track-changes-display-mode");
    d->setObject(changes, "track-chagnes");
  }
  // One field becomes two flags: 1 sets the first, 2 sets the second, and any other value leaves
  // both false.
  d->setObject(pf::Number::withBool(trackChangesHilightingMode == 1), "annotations-pane-visible");
  d->setObject(pf::Number::withBool(trackChangesHilightingMode == 2), "revision-marks-visible");
  if (pf::Ref<pf::Array> ignored = getIgnoredWordsList(); ignored && ignored->count())
    d->setObject(ignored, "ignored-words");
  // The supplement is applied last, so its values replace entries already made under the same
  // keys.
  if (supplement)
    for (const auto& [key, value] : *supplement) d->setObject(value, key);
  return d;
}

bool LWTavrenDocumentStorage::loadDocumentDictionary(const pf::Dictionary& dictionary,
                                                     pf::Ref<LWDocumentStyleEnvironment> environment,
                                                     pf::Ref<pf::Error>* error) {
  // The model is checked before any field changes, so this failure leaves the current document
  // intact. Past this point the method no longer reports failure: other entries that are missing
  // or of the wrong type fall back to defaults or keep the present value.
  auto* decoded = pf::cast<LWTextModel>(dictionary.objectForKey("text-model"));
  if (!decoded) {
    setError(error, errorWithErrorCode(1));
    return false;
  }
  // A decoded model that is already editable is used directly; any other is converted. The style
  // environment is set before the document adopts the model.
  pf::Ref<LWEditableTextModel> model(dynamic_cast<LWEditableTextModel*>(decoded));
  if (!model) model = LWEditableTextModel::modelWithTextModel(*decoded);
  if (environment) model->setStyleEnvironment(environment);
  adoptTextModel(std::move(model));

  if (auto* setup = pf::cast<LWTavrenDocumentSetup>(dictionary.objectForKey("document-setup")))
    documentSetup_ = pf::Ref<LWTavrenDocumentSetup>(setup);
  if (auto* info = pf::cast<LWTavrenDocumentInfo>(dictionary.objectForKey("document-info")))
    documentInfo_ = pf::Ref<LWTavrenDocumentInfo>(info);
  if (auto* names = pf::cast<pf::Array>(dictionary.objectForKey("marker-names")))
    markerNames_ = pf::Ref<pf::Array>(names);
  if (auto* print = pf::cast<LWXMLPrintInfo>(dictionary.objectForKey("print-info"))) {
    undoManager_->willChange();
    printInfo_ = pf::Ref<LWXMLPrintInfo>(print);
  }

  // Cleared first so that the part from an earlier load does not linger when this document has no
  // selection.
  temp_selectionDocumentPart = nullptr;
  auto* part = pf::cast<LWDocumentPart>(dictionary.objectForKey("document-selection-document-part"));
  auto* range = pf::cast<pf::Data>(dictionary.objectForKey("document-selection-range"));
  // The bytes are a raw LWTextLocationRange stored by documentDictionaryFromPackageFileWrapper.
  // The size must match exactly before they are copied, or the copy would read past the data or
  // leave the range partly filled.
  if (part && range && range->length() == sizeof(LWTextLocationRange)) {
    temp_selectionDocumentPart = pf::Ref<LWDocumentPart>(part);
    std::memcpy(&temp_selectionRange, range->bytes(), sizeof temp_selectionRange);
    setCurrentSelection(temp_selectionDocumentPart, temp_selectionRange);
  } else if (auto* saved = pf::cast<LWSavedSelection>(dictionary.objectForKey("new-selection"))) {
    // The selection an old document kept: its offsets come from the file and are kept inside the main text.
    const pf::MutableAttributedString* text = textModel_ ? textModel_->text() : nullptr;
    // The clamp needs a length that counts the end-of-text character. A text of five characters
    // without one is treated as six long, and an empty or missing text as one long.
    uint32_t length = text ? text->length() : 0;
    if (length == 0 || text->characterAtIndex(length - 1) != 0x0003) ++length;  // as if it had its end-of-text
    const pf::Range r = LWAnchoredSelectionSpecGetRange(saved->specClampedToLength(length));
    temp_selectionDocumentPart = LWDocumentPart::mainColumnPart();
    temp_selectionRange = LWTextLocationRangeMake(LWTextLocationMakePlain(r.location), r.length);
    setCurrentSelection(temp_selectionDocumentPart, temp_selectionRange);
  }

  // The default here is true, so the entry must be present before boolOf is asked; a missing one
  // would otherwise read as false. For the live bibliography false is the wanted default, and
  // boolOf is used directly.
  bib_shouldGenerteBibliography = true;
  if (auto* v = dictionary.objectForKey("bibliography-should-generate-bibliography")) bib_shouldGenerteBibliography = boolOf(v);
  if (auto* name = pf::cast<pf::StringObject>(dictionary.objectForKey("bibliography-format-identifier")))
    bib_formatName = name->value();
  bib_liveBibliographyOn = boolOf(dictionary.objectForKey("live-bibliography-on"));

  if (auto* outline = pf::cast<pf::Dictionary>(dictionary.objectForKey("outline-settings"))) {
    if (auto* state = pf::cast<pf::Dictionary>(outline->objectForKey("outline-state")))
      tempOutlineStateCacheXML = pf::Ref<pf::Dictionary>(state);
    if (auto* open = outline->objectForKey("outline-open")) tempAuxViewOpen = boolOf(open);
    if (auto* width = pf::cast<pf::Number>(outline->objectForKey("outline-view-width")))
      tempAuxViewWidth = width->intValue();
  }

  // The defaults are set before the entries are looked at, so values of a previously loaded
  // document do not show through where this one is silent.
  normalWindowViewOptions = 7;
  fullscreenWindowViewOptions = 0;
  wantsFullScreen = false;
  tempDocumentViewOptions = 0xFF000000;
  tempViewModeIsCompact = false;
  nominalZoomPercent = 100;
  if (auto* view = pf::cast<pf::Dictionary>(dictionary.objectForKey("view-options"))) {
    // The order is deliberate: flags found among the show options adjust the default window
    // options first, and a "normal-view-options" entry then replaces the result.
    if (auto* show = pf::cast<pf::Dictionary>(view->objectForKey("show-options"))) {
      tempDocumentViewOptions = getDocumentViewOptions(*show);
      normalWindowViewOptions = readDeprecatedViewOptionsToWindowViewOptions(*show, normalWindowViewOptions);
    }
    if (auto* normal = pf::cast<pf::Dictionary>(view->objectForKey("normal-view-options")))
      normalWindowViewOptions = getWindowViewOptions(*normal);
    if (auto* full = pf::cast<pf::Dictionary>(view->objectForKey("fullscreen-view-options")))
      fullscreenWindowViewOptions = getWindowViewOptions(*full);
    if (auto* v = view->objectForKey("wants-full-screen")) wantsFullScreen = boolOf(v);
    if (auto* v = view->objectForKey("compact-view-mode")) tempViewModeIsCompact = boolOf(v);
    // Modes 1 and 2 go back into nominalZoomPercent as the values 1 and 2, and the stored
    // percentage is then ignored.
    auto* zoomMode = dynamic_cast<LWZoomMode*>(view->objectForKey("zoom-mode"));
    if (zoomMode && (zoomMode->value() == 1 || zoomMode->value() == 2)) {
      nominalZoomPercent = static_cast<float>(zoomMode->value());
    } else if (auto* zoom = pf::cast<pf::Number>(view->objectForKey("zoom"))) {
      // Percentages up to 2 are refused because the field would confuse them with a zoom mode.
      // Infinite values, NaN and values above 10000 leave the 100 set above.
      const float value = zoom->floatValue();
      // A zoom that cannot be shown keeps the default.
      if (std::isfinite(value) && value > 2.0f && value <= 10000.0f) nominalZoomPercent = value;
    }
    if (auto* mode = dynamic_cast<LWSpreadMode*>(view->objectForKey("spread-mode"))) spreadMode = mode;
    if (auto* v = view->objectForKey("track-changes-strip-visible")) temp_trackChangesStripVisible = boolOf(v);
    if (auto* frame = pf::cast<pf::StringObject>(view->objectForKey("window-position")))
      initialWindowFrame = frame->value();
  }

  // The binding direction supplies the default for the title sheet, which an explicit entry under
  // "misc-settings" overrides.
  LWParagraphDirection* binding = documentSetup_ ? documentSetup_->bindingDirection() : nullptr;
  autotitleSheetRTL = binding && binding->value() == 1;
  rtfExportMarkings = docExportMarkings = opmlExportContent = false;
  // Clears the one stored bit and leaves the other print options as they are.
  documentPrintOptions &= ~1u;
  if (auto* misc = pf::cast<pf::Dictionary>(dictionary.objectForKey("misc-settings"))) {
    if (auto* v = misc->objectForKey("auto-title-sheet-rtl")) autotitleSheetRTL = boolOf(v);
    if (boolOf(misc->objectForKey("print-markings"))) documentPrintOptions |= 1;
    rtfExportMarkings = boolOf(misc->objectForKey("rtf-export-markings"));
    docExportMarkings = boolOf(misc->objectForKey("doc-export-markings"));
    opmlExportContent = boolOf(misc->objectForKey("opml-export-content"));
  }

  trackChangesMode = 0;
  // A new array is made instead of emptying the old one, so authors of an earlier document cannot
  // remain.
  changeAuthors = pf::make<pf::MutableArray>();
  trackChangesDisplayMode = -1;
  if (auto* changes = pf::cast<pf::Dictionary>(dictionary.objectForKey("track-chagnes"))) {
    auto* mode = pf::cast<pf::StringObject>(changes->objectForKey("track-changes-mode"));
    // A missing mode becomes an empty string, which trackChangesModeFromString logs and turns into
    // 0.
    trackChangesMode = trackChangesModeFromString(mode ? mode->value() : pf::String(""));
    // Elements that are not an LWChangeAuthor are skipped, so the array holds that type alone.
    if (auto* authors = pf::cast<pf::Array>(changes->objectForKey("track-changes-authors")))
      for (const auto& author : *authors)
        if (pf::cast<LWChangeAuthor>(author.get())) changeAuthors->addObject(author);
    auto* display = pf::cast<pf::Number>(changes->objectForKey("track-changes-display-mode"));
    // Values from 0 to 3 are accepted; a stored 7, or no value, becomes 1. The -1 set above
    // survives only when the whole entry is absent.
    trackChangesDisplayMode = display && display->intValue() >= 0 && display->intValue() <= 3 ? display->intValue() : 1;
  }

  // If a document has both flags set, the annotations pane wins.
  trackChangesHilightingMode = 0;
  if (boolOf(dictionary.objectForKey("annotations-pane-visible")))
    trackChangesHilightingMode = 1;
  else if (boolOf(dictionary.objectForKey("revision-marks-visible")))
    trackChangesHilightingMode = 2;

  if (auto* ignored = pf::cast<pf::Array>(dictionary.objectForKey("ignored-words")); ignored && ignored->count()) {
    // A tag from an earlier load is reused. Without ignored words none is requested, and the tag
    // may stay 0.
    if (!spellDocumentTag) spellDocumentTag = pf::SpellChecker::sharedSpellChecker()->uniqueSpellDocumentTag();
    pf::SpellChecker::sharedSpellChecker()->setIgnoredWords(ignored, spellDocumentTag);
  }

  // This has to follow the loading of the page setup and print info, since the conversion takes
  // its page data from both. Without print info orientation 0 is used.
  if (textModel_->encodedVersion() <= 3 && documentSetup_)
    textModel_->convertTo29PageModel(*documentSetup_, printInfo_ ? printInfo_->orientation() : 0);

  triggerShowingSelection = true;
  // The reset comes after the last change to the model, so that loading leaves no steps behind for
  // the user to undo.
  undoManager_->reset();
  wasLoadedFromDictionary = true;
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Saving

pf::Ref<pf::FileWrapper> LWTavrenDocumentStorage::fileWrapperOfType(const pf::String& type,
                                                                   const pf::Dictionary* supplement,
                                                                   bool forceSaveAsPackage, pf::Ref<pf::Error>* error) {
  if (error) *error = nullptr;
  // Other types, template types included, return null without setting an error; writeToPath
  // supplies one in that case.
  if (!isPackageDocumentType(type)) return nullptr;
  LWTextLocationRange range;
  pf::Ref<LWDocumentPart> part = getCurrentEditorDocumentPart(&range);
  // Marks can stand only in the main text or a note, so a selection in another part is saved as a
  // caret at the start of the main text.
  if (!part || (part->type() != LWDocumentPart::kDPMainColumn && part->type() != LWDocumentPart::kDPNote)) {
    part = LWDocumentPart::mainColumnPart();
    range = LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0);
  }
  // insertSelectionSentinels refuses a location inside an inline element. Stepping out to the
  // surrounding text saves a caret there instead of no selection.
  if (LWTextLocationInlineType(range.location) != kLWInlineLocationNone)
    range = LWTextLocationRangeMake(LWTextLocationStepOutOfInline(range.location), 0);

  // Declared outside the block so that the package survives it, while the guard inside ends with
  // it.
  pf::Ref<pf::FileWrapper> package;
  try {
    // Declared before the dictionary, so it is destroyed after it, once archiving is over. If
    // archiving throws, the marks are gone before the handler runs.
    SentinelGuard marks(*textModel_->textWrapper()->skankyGetMutableAttributedString(), range, part);
    pf::Ref<pf::MutableDictionary> dictionary = documentDictionary(supplement, true);
    package = LWTavrenDocumentXMLArchiver::archivedFileWrapperWithDocumentDictionary(*dictionary);
  } catch (const pf::Exception& e) {
    pf::log("fileWrapperOfType: archiving failed: %@", e.reason());
    setError(error, errorWithErrorCode(0, e.reason()));
    return nullptr;
  } catch (const std::exception& e) {
    pf::log("fileWrapperOfType: archiving failed: %s", e.what());
    setError(error, errorWithErrorCode(0, pf::String(e.what())));
    return nullptr;
  }
  // The package is complete and the marks are already out of the text here; what remains is its
  // outer form. saveAsTemplate forces the package form whatever the preference says.
  if (forceSaveAsPackage || saveDocumentsAsPackages()) return package;
  // Zipping can throw by itself, so it has its own handler; the document is unchanged at this
  // point.
  try {
    return fileWrapperByZipping(*package);
  } catch (const pf::Exception& e) {
    setError(error, errorWithErrorCode(0, e.reason()));
    return nullptr;
  }
}

bool LWTavrenDocumentStorage::writeToPath(const std::filesystem::path& path, const pf::String& type,
                                          pf::Ref<pf::Error>* error) {
  pf::Ref<pf::FileWrapper> wrapper = fileWrapperOfType(type, nullptr, false, error);
  if (!wrapper) {
    // Fills in an error for a refused type, but keeps the more exact one that a failed archive has
    // set.
    if (error && !*error) *error = errorWithErrorCode(0, "the document type cannot be saved");
    return false;
  }
  // The document takes the new path and type after the write has succeeded; a failed save leaves
  // it attached to its former file.
  if (!wrapper->writeToPath(path, true, true, error)) return false;
  fileURL_ = path;
  fileType_ = type;
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Reading

bool LWTavrenDocumentStorage::readFromPath(const std::filesystem::path& path, const pf::String& type,
                                           pf::Ref<pf::Error>* error) {
  if (error) *error = nullptr;
  bool openAsCopy = false;
  pf::Ref<pf::Data> contents;
  if (type == kBinaryDocumentType || type == kBinaryTemplateType) {
    pf::Ref<pf::Error> readError;
    // At most 512 << 20 = 536,870,912 bytes are read, the same bound that convertOldFileToPackage
    // applies.
    contents = pf::readFile(path, &readError, uint64_t(512) << 20);
    if (!contents) {
      setError(error, readError);
      return false;
    }
    // Only an old document is asked about: any other file is refused for what it is, before any question.
    if (!pf::SequentialUnarchiver::hasSequentialForm(*contents)) {
      pf::log("readFromPath: %s: not an old document", path.filename().c_str());
      setError(error, errorWithErrorCode(0, pf::String::fromUTF8(path.filename().string() +
                                                                 ": not a document of any version of Tavren")));
      return false;
    }
  }
  if (type == kBinaryDocumentType) {
    // Templates in the old format skip this question, because they are opened as new documents
    // anyway.
    auto choice = alertPresenter_ ? alertPresenter_->runOldFormatAlert()
                                  : LWTavrenDocumentAlertPresenter::OldFormatChoice::OpenAsCopy;
    if (choice == LWTavrenDocumentAlertPresenter::OldFormatChoice::Cancel) {
      setError(error, pf::make<pf::Error>("NSCocoaErrorDomain", 3072));
      return false;
    }
    // The call to itself goes one level deep, since the converted file has a package type and
    // cannot come back here. Returning before originalFilePath_ is set lets the inner call record
    // the converted file instead of the old one.
    if (choice == LWTavrenDocumentAlertPresenter::OldFormatChoice::ReplaceExistingFile) {
      // The package written beside the old file becomes the document's file.
      const std::filesystem::path converted = convertOldFileToPackage(path, error);
      if (converted.empty()) return false;
      // The type must agree with the form convertOldFileToPackage has just written, which follows
      // the same preference.
      return readFromPath(converted, pf::String(saveDocumentsAsPackages() ? kPackageDocumentType : kZipPackageDocumentType),
                          error);
    }
    openAsCopy = true;
  }
  // Remembered for saveAsTemplate, which may be asked to delete the template the document came
  // from.
  originalFilePath_ = pf::String(path.string().c_str());
  // Must be set before the contents are read: documentDictionaryFromPackageFileWrapper consults it
  // to apply the template adjustments.
  if (isTemplateType(type)) openedFromTemplate_ = true;
  if (type == kBinaryDocumentType || type == kBinaryTemplateType) {
    if (!loadTavrenDocumentDataRepresentation(*contents, error)) return false;
    // A converted document is not attached to the old file: it takes the current type and has no
    // URL until it is saved.
    fileType_ = kPackageDocumentType;
    fileURL_.clear();
    return true;
  }
  if (!isPackageType(type)) {
    // Foreign formats have their own readers.
    setError(error, errorWithErrorCode(0, "no reader for this file type"));
    return false;
  }
  std::string failure;
  pf::Ref<pf::FileWrapper> package =
      LWReadDocumentPackage(path, LWPackageLimits(), LWPackageContents::Everything, &failure);
  if (!package) {
    pf::log("readFromPath: %s: %s", path.filename().c_str(), failure.c_str());
    setError(error, errorWithErrorCode(6, pf::String::fromUTF8(path.filename().string() + ": " + failure)));
    return false;
  }
  if (!readFromTavrenPackageFileWrapper(std::move(package), error)) return false;
  // A template leaves the document without a URL, so that it does not count as the template's own
  // file. An ordinary document keeps its path and type.
  if (openAsCopy || !isPackageDocumentType(type)) {
    fileType_ = kPackageDocumentType;
    fileURL_.clear();
  } else {
    fileType_ = type;
    fileURL_ = path;
  }
  return true;
}

bool LWTavrenDocumentStorage::readFromFileWrapper(const pf::FileWrapper& wrapper, const pf::String& type,
                                                  pf::Ref<pf::Error>* error) {
  // Only the contents are loaded here; fileURL_, fileType_ and the template flag stay as they
  // were.
  if (!isPackageType(type)) {
    setError(error, errorWithErrorCode(0, "no reader for this file type"));
    return false;
  }
  std::string failure;
  pf::Ref<pf::FileWrapper> package = LWPackageFolder(const_cast<pf::FileWrapper&>(wrapper), LWPackageLimits(),
                                                     LWPackageContents::Everything, &failure);
  if (!package) {
    pf::log("readFromFileWrapper, unzipping failed: %s", failure.c_str());
    setError(error, errorWithErrorCode(6, pf::String::fromUTF8(failure)));
    return false;
  }
  return readFromTavrenPackageFileWrapper(std::move(package), error);
}

bool LWTavrenDocumentStorage::readFromTavrenPackageFileWrapper(pf::Ref<pf::FileWrapper> package,
                                                               pf::Ref<pf::Error>* error) {
  // The style environment is produced while unarchiving and passed on to loadDocumentDictionary,
  // which gives it to the new model.
  pf::Ref<LWDocumentStyleEnvironment> environment;
  int32_t delta = 0;
  pf::Ref<pf::Dictionary> dictionary = documentDictionaryFromPackageFileWrapper(std::move(package), &environment,
                                                                                &delta, error);
  if (!dictionary) return false;
  if (!loadDocumentDictionary(*dictionary, environment, error)) return false;
  // A positive delta triggers the warning about a newer format. It is given after loading has
  // succeeded, so a document that fails to open yields its error alone.
  if (delta > 0) {
    if (alertPresenter_)
      alertPresenter_->runForwardCompatibilityAlert();
    else
      pf::log("%s", LWTavrenDocumentAlertPresenter::kForwardCompatibilityMessage);
  }
  return true;
}

pf::Ref<pf::Dictionary> LWTavrenDocumentStorage::documentDictionaryFromPackageFileWrapper(
    pf::Ref<pf::FileWrapper> package, pf::Ref<LWDocumentStyleEnvironment>* environment, int32_t* formatVersionDelta,
    pf::Ref<pf::Error>* error) {
  if (formatVersionDelta) *formatVersionDelta = 0;
  int32_t parseError = 0;
  std::string failure;
  pf::Ref<pf::Dictionary> dictionary = LWTavrenDocumentXMLUnarchiver::unarchivedRootObjectWithFileWrapper(
      std::move(package), changedStylesMatchingMethod(), formatVersionDelta, environment, &parseError, &failure);
  if (!dictionary) {
    // An unarchiver that fails without a code still gives a nonzero one, so the error never
    // carries 0.
    if (!parseError) parseError = LWXMLBadDocumentStructure;
    // The reason is the unarchiver's when it has one (what the package lacks, or where the parse stopped).
    const pf::String reason = failure.empty() ? LWXMLParser::errorCodeString(parseError) : pf::String::fromUTF8(failure);
    auto info = pf::make<pf::MutableDictionary>();
    info->setObject(pf::box(reason), pf::LocalizedDescriptionKey);
    info->setObject(pf::box(reason), "NSLocalizedFailureReason");
    // Parser failures have their own domain because their codes are not positions in the table of
    // document errors.
    setError(error, pf::make<pf::Error>(kParserErrorDomain, parseError, info));
    return nullptr;
  }
  auto* model = pf::cast<LWTextModel>(dictionary->objectForKey("text-model"));
  if (model && model->text()) {
    LWTextLocationRange range;
    pf::Ref<LWDocumentPart> part;
    // The scan has to run before the general removal, which would destroy the positions the
    // selection is rebuilt from.
    const bool found = scanAndRemoveSentinels(*model->text(), &range, &part, true);
    // Marks the scan could not use (an end without an anchor, a second anchor) never stay in the text.
    removeAllSelectionSentinels(*model->text(), true);
    if (found) {
      // The result is held as an unmodifiable dictionary, so entries are added to a copy that then
      // takes its place.
      auto copy = dictionary->mutableCopy();
      copy->setObject(part, "document-selection-document-part");
      // The raw bytes of the range serve within the program only; loadDocumentDictionary checks
      // their size and copies them back, and documentDictionary never writes this key.
      copy->setObject(pf::Data::withBytes(&range, sizeof range), "document-selection-range");
      dictionary = copy;
    }
  }
  if (openedFromTemplate_) {
    // Works only after the marks are out: a caret mark in an otherwise empty template would make
    // the text two characters long and fail the length test.
    if (model && model->text()) giveEmptyTemplateTheDefaultLanguage(*model->text());
    auto copy = dictionary->mutableCopy();
    // The old view options are copied first and the two zoom entries set afterwards, so a new
    // document from a template starts at 100 percent in mode 0 with its other view settings kept.
    auto view = pf::make<pf::MutableDictionary>();
    if (auto* old = pf::cast<pf::Dictionary>(dictionary->objectForKey("view-options")))
      for (const auto& [key, value] : *old) view->setObject(value, key);
    view->setObject(pf::Ref<pf::Object>(LWZoomMode::zoomModeWithValue(0)), "zoom-mode");
    view->setObject(pf::Number::withFloat(100), "zoom");
    copy->setObject(view, "view-options");
    dictionary = copy;
  }
  return dictionary;
}

// ---------------------------------------------------------------------------------------------------------------
// Templates

bool LWTavrenDocumentStorage::saveAsTemplate(const std::filesystem::path& path,
                                             const pf::Dictionary* templateInfoDictionary,
                                             bool deleteOriginalTemplate, pf::Ref<pf::Error>* error) {
  pf::Ref<pf::Error> failure;
  std::error_code ec;
  const std::filesystem::path folder = path.parent_path();
  // A bare file name has no parent folder and needs none created.
  if (!folder.empty() && !std::filesystem::exists(folder, ec)) std::filesystem::create_directories(folder, ec);
  bool written = false;
  if (ec) {
    failure = pf::Error::make("NSCocoaErrorDomain", ec.value(), pf::String(ec.message().c_str()));
  } else if (pf::Ref<pf::FileWrapper> wrapper =
                 fileWrapperOfType(kPackageDocumentType, templateInfoDictionary, true, &failure)) {
    written = wrapper->writeToPath(path, true, true, &failure);
  }
  // Covers the folder, archive and write failures together. An error is always set for the caller,
  // even when the failing step gave none, and without a presenter that error is the only report.
  if (!written) {
    if (!failure) failure = errorWithErrorCode(0);
    if (alertPresenter_) alertPresenter_->runSaveTemplateFailedAlert(failure->localizedDescription());
    setError(error, failure);
    return false;
  }
  // The old template is touched only after the new one has been written, so a failed save cannot
  // cost the user both.
  if (deleteOriginalTemplate && !originalFilePath_.isNull() && originalFilePath_.length()) {
    // The template just written may stand where the old one stood: it is never removed.
    const std::filesystem::path original(originalFilePath_.utf8());
    std::error_code same;
    // Equivalence catches one file reached by two different paths, which comparing names would
    // miss. If the check itself fails, for instance because the original is already gone, nothing
    // is deleted. The removal is recursive because a template may be a folder, and its failure
    // does not alter the result.
    if (!std::filesystem::equivalent(original, path, same) && !same && original != path)
      std::filesystem::remove_all(original, same);
  }
  return true;
}
