#include "document/LWTavrenDocument.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>

#include "document/LWDocumentBibliography.h"
#include "editing/LWEditDictionaryAdditions.h"
#include "interchange/LWDocumentImport.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editing/styles/LWOperationProgressNotifier.h"
#include "editing/LWMutableAttributedStringAdditions.h"
#include "editing/LWBoundaries.h"
#include "editors/multipart/LWHooterAdaptor.h"
#include "layout/hyphenation/LWUserHyphenationDictionary.h"
#include "layout/document/LWTextModelLayoutSteps.h"
#include "layout/layout/LWNewPageModel.h"
#include "layout/render/LWHooterColumn.h"
#include "layout/render/LWRenderedPDFExport.h"
#include "layout/render/LWXRefMap.h"
#include "layout/text/LWParagraphGlyphGeneration.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWTextLanguage.h"
#include "model/trackchanges/LWTrackChangesEnumerations.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/values/LWMarkerType.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/spelling/SpellChecker.h"

namespace {

pf::UserDefaults& defaults() { return *pf::UserDefaults::standardUserDefaults(); }

// The values of the autosave keys as read once per process.
struct ActualAutosave {
  bool read = false;
  int32_t mode = 0;
  int32_t interval = 15;
};
ActualAutosave& actualAutosave() {
  static ActualAutosave values;
  return values;
}
bool& defaultsRegistered() {
  static bool registered = false;
  return registered;
}

// The user's full name as the account database gives it (the first field of its comment), else the login name.
pf::String userFullName() {
  if (const passwd* pw = getpwuid(getuid())) {
    std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
    gecos = gecos.substr(0, gecos.find(','));
    if (!gecos.empty()) return pf::String::fromUTF8(gecos);
    if (pw->pw_name) return pf::String::fromUTF8(pw->pw_name);
  }
  return pf::String("");
}

// The text model of a new document: an empty text in the default style set, with the default setup's binding
// direction and the default language.
pf::Ref<LWEditableTextModel> emptyTextModel() {
  pf::Ref<LWStyleSet> set = LWTavrenDocument::defaultStyleSet();
  LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet();
  LWTextLanguage* language = delegate ? delegate->defaultLanguage() : nullptr;
  LWParagraphDirection* direction = LWTavrenDocumentSetup::defaultDocumentSetup()->bindingDirection();
  pf::Ref<pf::MutableAttributedString> text = emptyTavrenAttributedStringWithStyleSet(
      *set, direction ? direction : LWParagraphDirection::leftToRight(),
      language ? language : LWTextLanguage::noneLanguage(), true);
  return LWEditableTextModel::modelWithStyleSet(text.get(), nullptr, nullptr, set, nullptr,
                                                LWTextModel::kCurrentVersion);
}

void setError(pf::Ref<pf::Error>* error, pf::Ref<pf::Error> value) {
  if (error) *error = std::move(value);
}

}  // namespace

// Answers the layout's variables and dates from the document.
class LWTavrenDocument::Resolver final : public LWGlyphGenerationResolver {
 public:
  explicit Resolver(LWTavrenDocument& document) : document_(document) {}
  pf::String variableString(uint32_t index) override {
    LWTavrenDocumentInfo* info = document_.documentInfo();
    return info ? info->variableWithIndex(index) : pf::String();
  }
  pf::Ref<pf::Date> creationDate() override { return document_.creationDate(); }
  pf::Ref<pf::Date> openingDate() override { return document_.openingDate_; }

 private:
  LWTavrenDocument& document_;
};

// --- User defaults.

void LWTavrenDocument::registerDefaults() {
  if (defaultsRegistered()) return;
  defaultsRegistered() = true;
  pf::UserDefaults& d = defaults();
  auto registration = pf::make<pf::MutableDictionary>();
  // Autosave: documents of users who only have the older keys keep their timed autosave with its interval.
  if (d.objectForKey("LWAutosaveModeKey") || !d.objectForKey("lwAutosaveEnabled")) {
    // Every system here has a version above the one without saving in place.
    registration->setObject(pf::Number::withInt(1), "LWAutosaveModeKey");
    registration->setObject(pf::Number::withInt(15), "LWOldStyleAutosaveInterval");
  } else {
    registration->setObject(pf::Number::withInt(2), "LWAutosaveModeKey");
    registration->setObject(
        pf::Number::withInt(validateOldStyleAutosaveIntervalValue(d.integerForKey("lwAutosaveInterval"))),
        "LWOldStyleAutosaveInterval");
  }
  d.registerDefaults(*registration);
  registration = pf::make<pf::MutableDictionary>();
  ActualAutosave& actual = actualAutosave();
  if (!actual.read) {
    actual.read = true;
    actual.mode = int32_t(d.integerForKey("LWAutosaveModeKey"));
    actual.interval = validateOldStyleAutosaveIntervalValue(d.integerForKey("LWOldStyleAutosaveInterval"));
  }
  registration->setObject(pf::Number::withBool(true), "lwAutoBackupEnabled");
  registration->setObject(pf::Number::withDouble(30.0), "lwAutoBackupInterval");
  if (!d.objectForKey("LWChangedStylesMatchingMethodPrefKey")) {
    registration->setObject(pf::Number::withInt(0), "LWChangedStylesMatchingMethodPrefKey");
    if (d.objectForKey("Always Use Global Styles"))
      d.setInteger(d.boolForKey("Always Use Global Styles") ? 1 : 0, "LWChangedStylesMatchingMethodPrefKey");
  }
  registration->setObject(pf::box(userFullName()), "default author name");
  pf::Ref<pf::Array> colors = LWAuthorColor::allInstances();
  if (colors && colors->count() > 0)
    registration->setObject(
        pf::box(LWAuthorColor::xmlValueWithInstance(static_cast<LWEnum*>(colors->objectAtIndex(0)))),
        "default author color identification");
  registration->setObject(pf::Number::withBool(true), "LWClearsUndoWhenSaving");
  registration->setObject(pf::Number::withInt(30), "LWUndoStepsLimit");
  registration->setObject(pf::Number::withBool(false), "LWSaveDocumentsAsPackages");
  registration->setObject(pf::Number::withInt(0), "defaultZoomMode");
  registration->setObject(pf::Number::withFloat(100.0f), "defaultZoomValue");
  registration->setObject(pf::box(LWSpreadMode::xmlValueWithInstance(LWSpreadMode::defaultInstance())),
                          "LWDefaultSpreadMode");
  d.registerDefaults(*registration);
}

void LWTavrenDocument::reregisterDefaultsForTesting() {
  defaultsRegistered() = false;
  actualAutosave() = ActualAutosave{};
  registerDefaults();
}

namespace {
int32_t gRTFOpeningBlock = 0;
// The encodings the import panels chose, for one import (65535: none chosen).
int32_t gTempPlainTextEncoding = 65535;
int32_t gTempRTFEncoding = 65535;
int32_t gTempPlainTextDirection = -1;
pf::String gTempImportSourceKind;
}  // namespace

void LWTavrenDocument::setTempImportSourceKind(const pf::String& kind) { gTempImportSourceKind = kind; }

void LWTavrenDocument::setTempPlainTextEncoding(int32_t encoding) { gTempPlainTextEncoding = encoding; }
void LWTavrenDocument::setTempPlainTextDirection(int32_t direction) { gTempPlainTextDirection = direction; }
void LWTavrenDocument::setTempRTFEncoding(int32_t encoding) { gTempRTFEncoding = encoding; }

void LWTavrenDocument::setRTFOpeningBlock(int32_t block) { gRTFOpeningBlock = block; }
int32_t LWTavrenDocument::rtfOpeningBlock() { return gRTFOpeningBlock; }

int32_t LWTavrenDocument::changedStylesMatchingMethod() {
  return int32_t(defaults().integerForKey("LWChangedStylesMatchingMethodPrefKey"));
}
void LWTavrenDocument::setChengedStylesMatchingMethod(int32_t method) {
  defaults().setInteger(method, "LWChangedStylesMatchingMethodPrefKey");
}
pf::String LWTavrenDocument::defaultAuthorName() { return defaults().stringForKey("default author name"); }
void LWTavrenDocument::setDefaultAuthorName(const pf::String& name) {
  defaults().setString(name, "default author name");
}
LWAuthorColor* LWTavrenDocument::defaultAuthorColor() {
  return LWAuthorColor::instanceWithXMLValue(defaults().stringForKey("default author color identification"));
}
void LWTavrenDocument::setDefaultAuthorColor(LWAuthorColor* color) {
  defaults().setString(LWAuthorColor::xmlValueWithInstance(color), "default author color identification");
}
bool LWTavrenDocument::clearUndoWhenSaving() { return defaults().boolForKey("LWClearsUndoWhenSaving"); }
void LWTavrenDocument::setClearsWhenSaving(bool clears) { defaults().setBool(clears, "LWClearsUndoWhenSaving"); }
int32_t LWTavrenDocument::undoCacheStepsLimit() { return int32_t(defaults().integerForKey("LWUndoStepsLimit")); }
void LWTavrenDocument::setUndoCacheStepsLimit(int32_t limit) { defaults().setInteger(limit, "LWUndoStepsLimit"); }
void LWTavrenDocument::setSaveDocumentsAsPackages(bool packages) {
  defaults().setBool(packages, "LWSaveDocumentsAsPackages");
}
int32_t LWTavrenDocument::validateOldStyleAutosaveIntervalValue(int64_t interval) {
  return int32_t(std::clamp<int64_t>(interval, 1, 60));
}
int32_t LWTavrenDocument::autosaveModePreference() { return int32_t(defaults().integerForKey("LWAutosaveModeKey")); }
void LWTavrenDocument::setAutosaveModePreference(int32_t mode) { defaults().setInteger(mode, "LWAutosaveModeKey"); }
int32_t LWTavrenDocument::autosaveIntervalPreference() {
  return int32_t(defaults().integerForKey("LWOldStyleAutosaveInterval"));
}
void LWTavrenDocument::setAutosaveIntervalPreference(int32_t interval) {
  defaults().setInteger(validateOldStyleAutosaveIntervalValue(interval), "LWOldStyleAutosaveInterval");
}
int32_t LWTavrenDocument::actualAutosaveMode() {
  registerDefaults();
  return actualAutosave().mode;
}
int32_t LWTavrenDocument::actualAutosaveInterval() {
  registerDefaults();
  return actualAutosave().interval;
}
bool LWTavrenDocument::autosavesInPlace() { return actualAutosaveMode() == 1; }
bool LWTavrenDocument::lionStyleFullScreenEnabled() { return !defaults().boolForKey("disable-lion-full-screen"); }

float LWTavrenDocument::defaultNominalZoomPercent() {
  pf::UserDefaults& d = defaults();
  const int64_t mode = d.integerForKey("defaultZoomMode");
  if (mode == 2) return 2.0f;
  if (mode == 1) return 1.0f;
  return d.floatForKey("defaultZoomValue");
}
void LWTavrenDocument::setDefaultNominalZoomPercent(float zoom) {
  pf::UserDefaults& d = defaults();
  if (zoom == 2.0f || zoom == 1.0f) {
    d.setInteger(int64_t(zoom), "defaultZoomMode");
    d.setFloat(100.0f, "defaultZoomValue");
  } else {
    d.setInteger(0, "defaultZoomMode");
    d.setFloat(zoom, "defaultZoomValue");
  }
}
LWSpreadMode* LWTavrenDocument::defaultSpreadMode() {
  return LWSpreadMode::instanceWithXMLValue(defaults().stringForKey("LWDefaultSpreadMode"));
}
void LWTavrenDocument::setDefaultSpreadMode(LWSpreadMode* mode) {
  defaults().setString(LWSpreadMode::xmlValueWithInstance(mode), "LWDefaultSpreadMode");
}

int32_t LWTavrenDocument::spellAsYouTypeDefault() {
  // The text editor's default mode, which its editors read too.
  return LWTextEditor::defaultSpellAsYouTypeMode();
}

// --- Creation and teardown.

pf::Ref<LWStyleSet> LWTavrenDocument::defaultStyleSet() {
  LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet();
  if (pf::Ref<LWStyleSet> set = delegate ? delegate->getDefaultStyleSet() : nullptr) return set;
  static pf::Ref<LWStyleSet> builtIn = [] {
    pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName(pf::localizedString("Default"));
    pf::Ref<LWCharacterStyle> character = LWCharacterStyle::styleWithCharacterStyleName(pf::localizedString("Body"));
    pf::Ref<LWParagraphStyle> paragraph = LWParagraphStyle::styleWithParagraphStyleName(pf::localizedString("Normal"));
    pf::Ref<LWSectionStyle> section = LWSectionStyle::styleWithSectionStyleName(pf::localizedString("One column"));
    pf::Ref<LWPageStyle> page =
        LWPageStyle::styleWithPageStyleName(pf::localizedString("Page"), paragraph.get(), character.get());
    pf::Ref<LWNoteStyle> note =
        LWNoteStyle::styleWithNoteStyleName(pf::localizedString("Footnote"), character.get(), paragraph.get());
    for (LWStyle* style : std::initializer_list<LWStyle*>{character.get(), paragraph.get(), section.get(), page.get(),
                                                         note.get()}) {
      set->addStyle(style);
      set->setDefaultStyle(style->styleKind(), style);
    }
    return set;
  }();
  return builtIn;
}

LWTavrenDocument::LWTavrenDocument()
    : LWTavrenDocumentStorage((registerDefaults(), emptyTextModel())) {
  resolver_ = std::make_unique<Resolver>(*this);
  adjustUndoManagerToPreferences();
  normalWindowViewOptions = 7;
  fullscreenWindowViewOptions = 0;
  tempDocumentViewOptions = 0xff000000;
  tempViewModeIsCompact = false;
  LWTavrenDocumentStorage::nominalZoomPercent = 100.0f;
  spreadMode = LWSpreadMode::spreadModeWithValue(0);
  spellDocumentTag = pf::SpellChecker::sharedSpellChecker()->uniqueSpellDocumentTag();
  _spellAsYouTypeState = spellAsYouTypeDefault();
  pageMap_ = pf::make<LWPageMap>();
  pageMap_->setRTLBinding(pageBinding() == 1);
  LWParagraphDirection* binding = documentSetup() ? documentSetup()->bindingDirection() : nullptr;
  autotitleSheetRTL = binding && binding->value() == 1;
  setMarkerNames(pf::make<pf::Array>(LWMarkerType::defaultMarkerNames()->items()));
  observeNotifications();
  lwUndoManager()->reset();
  LWIdleBeatManager::sharedManager()->registerForIdleBeat(this);
  openingDate_ = pf::Date::now();
  tempAuxViewWidth = 150;
  tempAuxViewOpen = false;
  bib_shouldGenerteBibliography = true;
}

class LWTavrenDocument::StyleSetClient final : public LWStyleSetManagerClient {
 public:
  explicit StyleSetClient(LWTavrenDocument& document) : document_(document) {}
  void setStyleSet(LWStyleSet* styleSet) override { document_.setStyleSetFromMenu(styleSet); }
  LWStyleSet* getSelectedStyleSet() override { return document_.textModel() ? document_.textModel()->styleSet() : nullptr; }
  bool editingEnabled() override { return document_.editingEnabled(); }

 private:
  LWTavrenDocument& document_;
};

LWTavrenDocument::~LWTavrenDocument() {
  if (LWStyleSetManager* manager = LWStyleSetManager::sharedManagerIfMade()) {
    if (styleSetClient_) manager->resignFrontClient(styleSetClient_.get());
    if (registeredWithStyleSetManager_) manager->unregisterDocument(this);
  }
  // Writes of snapshots still under way end their work (their jobs wait for them as they go).
  if (backgroundWritePoll_) backgroundWritePoll_->invalidate();
  backgroundWrites_.clear();
  // The backup stays for recovery unless the document was closed cleanly (discardBackup); its lock goes with the
  // document.
  if (backupLock_ >= 0) ::close(backupLock_);
  // The undo actions hold the multipart editor, which answers to this document: they go first.
  lwUndoManager()->reset();
  multipartEditor_ = nullptr;
  pf::RunLoop::current()->cancelPreviousPerformRequests(this);
  pf::RunLoop::current()->cancelPerforms(this);
  pf::NotificationCenter::defaultCenter().removeObserver(this);
  LWIdleBeatManager::sharedManager()->unregisterForIdleBeat(this);
  pf::SpellChecker::sharedSpellChecker()->closeSpellDocumentWithTag(spellDocumentTag);
}

void LWTavrenDocument::observeNotifications() {
  pf::NotificationCenter& center = pf::NotificationCenter::defaultCenter();
  auto own = [this](const pf::Notification& n) { return n.object() == undoManager(); };
  for (const char* name : {pf::UndoManagerWillRedoChangeNotification, pf::UndoManagerWillUndoChangeNotification})
    center.addObserver(this, name, nullptr, [this, own](const pf::Notification& n) {
      if (!own(n)) return;
      disableTriggers();
      if (multipartEditor_) {
        multipartEditor_->disableTriggers();
        multipartEditor_->restMarkedText();
      }
    });
  for (const char* name : {pf::UndoManagerDidRedoChangeNotification, pf::UndoManagerDidUndoChangeNotification})
    center.addObserver(this, name, nullptr, [this, own](const pf::Notification& n) {
      if (!own(n)) return;
      if (multipartEditor_) multipartEditor_->enableTriggers();
      enableTriggers();
    });
  center.addObserver(this, pf::UserDefaultsDidChangeNotification, nullptr, [this](const pf::Notification&) {
    const int32_t state = spellAsYouTypeDefault();
    if (state != _spellAsYouTypeState) {
      _spellAsYouTypeState = state;
      if (state == 0) {
        if (textModel()) textModel()->removeSpellingMarks();
        tell(&LWTavrenDocumentClient::documentClearSpellingMarks);
      }
    }
    adjustUndoManagerToPreferences();
  });
  // The user's hyphenation exceptions changed: lines break anew where words were hyphenated.
  for (const char* name : {"LWStylesHasBeenModifiedNotification", "LWTextLanguageDidChangeRendering",
                           LWUserHyphenationDictionaryChangedNotification,
                           "LWStyleSetManagerChangedCharacterStyleContainment",
                           "LWStyleSetManagerChangedParagraphStyleContainment",
                           "LWStyleSetManagerChangedListStyleContainment",
                           "LWStyleSetManagerChangedSectionStyleContainment",
                           "LWStyleSetManagerChangedNoteStyleContainment",
                           "LWStyleSetManagerChangedPageStyleContainment"})
    center.addObserver(this, name, nullptr, [this](const pf::Notification&) { stylesOrLanguageChangedRendering(); });
  center.addObserver(this, kAutosaveNotification, nullptr, [this](const pf::Notification&) { performAutosave(); });
  center.addObserver(this, kAutoBackupNotification, nullptr, [this](const pf::Notification&) { performAutoBackup(); });
  center.addObserver(this, kRefreshAllDocumentsNotification, nullptr,
                     [this](const pf::Notification&) { refreshDocument(); });
  // The first change of an undo step opens its group: the document is edited from then on, also while a run of
  // typing keeps the group open (undo and redo count through their own notices).
  center.addObserver(this, pf::UndoManagerDidOpenUndoGroupNotification, nullptr, [this, own](const pf::Notification& n) {
    pf::UndoManager* manager = undoManager();
    if (own(n) && manager->groupingLevel() == 1 && !manager->isUndoing() && !manager->isRedoing())
      updateChangeCount(ChangeKind::Done);
  });
  center.addObserver(this, pf::UndoManagerDidUndoChangeNotification, nullptr, [this, own](const pf::Notification& n) {
    if (own(n)) updateChangeCount(ChangeKind::Undone);
  });
  center.addObserver(this, pf::UndoManagerDidRedoChangeNotification, nullptr, [this, own](const pf::Notification& n) {
    if (own(n)) updateChangeCount(ChangeKind::Redone);
  });
}

pf::String LWTavrenDocument::typeOfFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return kPackageDocumentType;
  if (!std::filesystem::is_regular_file(path, ec)) return pf::String();
  bool zippedDocument = false;
  const pf::String imported = LWImportTypeOfFile(path, &zippedDocument);
  if (zippedDocument) return kZipPackageDocumentType;
  if (!imported.isEmpty()) return imported;
  char magic[4] = {};
  std::ifstream in(path, std::ios::binary);
  in.read(magic, 4);
  if (in.gcount() == 4 && magic[0] == 'P' && magic[1] == 'K' && magic[2] == 3 && magic[3] == 4)
    return kZipPackageDocumentType;
  return kBinaryDocumentType;
}

pf::Ref<LWTavrenDocument> LWTavrenDocument::documentWithContentsOfFile(const std::filesystem::path& path,
                                                                       const pf::String& givenType,
                                                                       pf::Ref<pf::Error>* error,
                                                                       LWTavrenDocumentAlertPresenter* borrowedPresenter) {
  const std::string name = path.filename().string();
  // The error an alert shows: its description names the file and the reason.
  auto fail = [&](std::string reason, const pf::Ref<pf::Error>& underlying) {
    if (reason.empty()) reason = "the document cannot be read";
    if (reason.find(name) == std::string::npos) reason = name + ": " + reason;
    auto info = pf::make<pf::MutableDictionary>();
    info->setObject(pf::box(pf::String::fromUTF8(reason)), pf::LocalizedDescriptionKey);
    info->setObject(pf::box(pf::String::fromUTF8(reason)), "NSLocalizedFailureReason");
    info->setObject(pf::box(pf::String::fromUTF8(path.string())), pf::FilePathErrorKey);
    if (underlying) info->setObject(underlying, pf::UnderlyingErrorKey);
    setError(error, pf::make<pf::Error>(underlying ? underlying->domain() : pf::String(kErrorDomain),
                                        underlying ? underlying->code() : 0, info));
    return nullptr;
  };
  pf::String type = givenType.isNull() || givenType.length() == 0 ? typeOfFile(path) : givenType;
  if (type.isNull()) {
    // A pipe, a device or a socket is no document, and reading it could wait for ever.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    return fail(std::filesystem::exists(status) ? "not a regular file" : "no such document", nullptr);
  }
  // An import type reads the file as its kind, with the encoding its panel chose; a document type found for a file
  // of an import's extension, as that.
  LWImportOptions import;
  import.kind = LWImportKindOfType(type);
  if (import.kind == LWImportKind::Unknown && type == kBinaryDocumentType) import.kind = LWImportKindOfPath(path);
  if (gTempPlainTextEncoding != 65535) import.plainTextEncoding = gTempPlainTextEncoding;
  import.plainTextDirection = gTempPlainTextDirection;
  import.forcedRTFEncoding = gTempRTFEncoding;
  import.sourceKind = gTempImportSourceKind;
  if (gRTFOpeningBlock && import.kind == LWImportKind::RTF) {
    setError(error, nullptr);
    return nullptr;
  }
  auto document = pf::make<LWTavrenDocument>();
  document->setAlertPresenter(borrowedPresenter);
  pf::Ref<pf::Error> failure;
  if (import.kind != LWImportKind::Unknown) {
    // RTF, plain text, OPML and the office formats become a new untitled document; the file stays as it is.
    std::string message;
    pf::Ref<LWTavrenDocumentStorage> imported = LWImportDocumentFromFile(path, import, &message);
    if (!imported) {
      document->setAlertPresenter(nullptr);
      if (message == "cancelled") {
        // The person cancelled the font-matching panel: a cancellation, which no alert reports.
        setError(error, pf::make<pf::Error>(pf::String(pf::CocoaErrorDomain), 3072, nullptr));
        return nullptr;
      }
      return fail(message, nullptr);
    }
    // The imported model, settings and print settings become the document's as they are.
    pf::Ref<pf::MutableDictionary> dictionary = imported->documentDictionary(nullptr, false);
    if (!document->loadDocumentDictionary(*dictionary, nullptr, &failure)) {
      document->setAlertPresenter(nullptr);
      return fail(failure ? failure->localizedDescription().utf8() : std::string(), failure);
    }
    document->setFileType(pf::String(kPackageDocumentType));
    document->setFileURL(std::filesystem::path());
    document->importedFileName_ = pf::String::fromUTF8(path.stem().string());
  } else if (!document->readFromPath(path, type, &failure)) {
    document->setAlertPresenter(nullptr);
    std::string reason;
    if (failure && failure->userInfo())
      if (auto* text = pf::cast<pf::StringObject>(failure->userInfo()->objectForKey("NSLocalizedFailureReason")))
        reason = text->value().utf8();
    if (reason.empty() && failure) reason = failure->localizedDescription().utf8();
    return fail(reason, failure);
  }
  document->setAlertPresenter(nullptr);
  // What a save of this document killed before it ended may have left beside it goes now (a save running in
  // another process holds its items locked and keeps them).
  if (!document->fileURL().empty()) pf::removeStaleTemporaryItems(document->fileURL());
  document->pageMap_->setRTLBinding(document->pageBinding() == 1);
  LWParagraphDirection* binding =
      document->documentSetup() ? document->documentSetup()->bindingDirection() : nullptr;
  document->autotitleSheetRTL = binding && binding->value() == 1;
  document->lwUndoManager()->reset();
  document->changeCount_ = document->savedChangeCount_ = 0;
  document->changesSinceLastBackup_ = false;
  return document;
}

// --- Clients.

void LWTavrenDocument::addClient(LWTavrenDocumentClient* borrowedClient) {
  if (borrowedClient && std::find(clients_.begin(), clients_.end(), borrowedClient) == clients_.end())
    clients_.push_back(borrowedClient);
}

void LWTavrenDocument::removeClient(LWTavrenDocumentClient* borrowedClient) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), borrowedClient), clients_.end());
}

void LWTavrenDocument::tell(void (LWTavrenDocumentClient::*op)(LWTavrenDocument&)) {
  // A copy: a client may resign while it is told.
  const std::vector<LWTavrenDocumentClient*> clients = clients_;
  for (LWTavrenDocumentClient* client : clients)
    if (std::find(clients_.begin(), clients_.end(), client) != clients_.end()) (client->*op)(*this);
}

// --- Pages.

pf::Size LWTavrenDocument::paperSize() const {
  return printInfo() ? printInfo()->paperSize() : LWXMLPrintInfo::defaultPaperSize();
}

LWAutotitleMap* LWTavrenDocument::autotitleMap() const {
  return layout_ && layout_->context ? layout_->context->autotitleMap() : nullptr;
}

void LWTavrenDocument::ensureLaidOut() {
  // Whatever needs the whole layout gets it now: no part of it is left for idle time.
  const bool whole = layOutWhole_;
  layOutWhole_ = true;
  if (!layout_ || !layout_->complete) {
    triggerTextFlow();
  } else if (_textFlowTrigger && _triggerNestingLevel == 0) {
    triggerTextFlow();
  }
  layOutWhole_ = whole;
}

void LWTavrenDocument::ensureFirstPagesLaidOut(uint32_t pages) {
  if (layout_ || _triggerNestingLevel != 0) {
    ensureLaidOut();
    return;
  }
  flowText(std::max<uint32_t>(pages, 1));
  scheduleLayoutContinuation();
}

namespace {
// The time a step of the rest of the layout may take (milliseconds). A key pressed during a step ends it at the next
// page where the run loop can tell of input (a step sets one page at least), else waits about that long at most.
// Steps much shorter would pay their start (the page before the step's first one is set again) too often.
constexpr double kLayoutStepBudgetMs = 16;
}  // namespace

void LWTavrenDocument::scheduleLayoutContinuation() {
  if (!layout_ || layout_->complete || completion_) return;
  completion_ = pf::RunLoop::current()->perform(this, LWIdleBeatManager::BeatOrder, {pf::DefaultRunLoopMode}, [this] {
    completion_ = 0;
    if (!layout_ || layout_->complete) return;
    // A change meanwhile (or work held back) takes the ordinary road: a relayout of the change over what is laid
    // out, which leaves the rest to the passes after it.
    if (_triggerNestingLevel != 0 || _textFlowTrigger || (textModel() && textModel()->hasDemage())) {
      triggerTextFlow();
      return;
    }
    // A key or click that came since the last pass goes first: its work (a keystroke typed at the next pass, a
    // paint) runs before the next step.
    if (pf::RunLoop::current()->inputIsWaiting()) {
      scheduleLayoutContinuation();
      return;
    }
    // Steps of up to a frame's work, each ending when its time is up or input comes: more pages while a step takes
    // less than half its time, fewer when it took all of it.
    const auto begin = std::chrono::steady_clock::now();
    flowText(0, true);
    // The rest laid out may hold other citations than the deferred layout's waiting pages recorded.
    tellBibliographyOfChangedCitations();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    if (!pf::RunLoop::current()->inputIsWaiting()) {
      if (ms < kLayoutStepBudgetMs / 2 && pagesPerPass_ < 256) pagesPerPass_ *= 2;
      else if (ms >= kLayoutStepBudgetMs && pagesPerPass_ > 2) pagesPerPass_ /= 2;
    }
    scheduleLayoutContinuation();
  });
  // Once-per-pass calls wait for a pass that input or a timer brings; a timer due at once brings it, so that the
  // rest is laid out while the window is idle rather than a step at each caret blink.
  pf::RunLoop::current()->performAfterDelay(nullptr, 0, [] {});
}

LWPlannedPage* LWTavrenDocument::plannedPage(uint32_t index) const {
  return index < pageCount() ? layout_->pages[index].get() : nullptr;
}

pf::Size LWTavrenDocument::pageSize(uint32_t index) const {
  LWPlannedPage* page = plannedPage(index);
  return page ? page->pageModel()->pageBounds().size : pf::Size{0, 0};
}

bool LWTavrenDocument::isLeftHandPage(uint32_t index) const {
  LWPlannedPage* page = plannedPage(index);
  return page && page->pageModel()->isLeftHandPage();
}

bool LWTavrenDocument::rtlBinding() const { return pageMap_ && pageMap_->rtlBinding(); }

pf::Ref<LWRenderedPage> LWTavrenDocument::renderedPage(uint32_t index) {
  if (index >= pageCount()) return nullptr;
  passOverridingHooterToLayout(nullptr);
  return LWRenderTextModelPage(*layout_, index);
}

void LWTavrenDocument::passOverridingHooterToLayout(LWTavrenDocumentPageChange* change) {
  if (!layout_) return;
  LWTextModelLayout::OverridingHooter hooter;
  if (multipartEditor_)
    hooter.text = pf::Ref<pf::AttributedString>(
        multipartEditor_->getOverridingHooter(&hooter.pageIndex, &hooter.isHeader, nullptr));
  if (!hooter.text) hooter.pageIndex = -1;
  if (change) {
    for (const int32_t page : {overridingHooterPage_, hooter.pageIndex}) {
      if (page < 0 || uint32_t(page) >= lastFlowPageCount_) continue;
      if (change->firstDamagedPage >= change->endDamagedPage) {
        change->firstDamagedPage = uint32_t(page);
        change->endDamagedPage = uint32_t(page) + 1;
      } else {
        change->firstDamagedPage = std::min(change->firstDamagedPage, uint32_t(page));
        change->endDamagedPage = std::max(change->endDamagedPage, uint32_t(page) + 1);
      }
    }
    overridingHooterPage_ = hooter.pageIndex;
  }
  layout_->overridingHooter = std::move(hooter);
}

void LWTavrenDocument::layOutAfresh(uint32_t firstPagesOnly) {
  // The first run, a new text model (read from a file), or a change to the first pages: everything is laid out.
  if (completion_) pf::RunLoop::current()->cancelPerform(completion_);
  completion_ = 0;
  pagesWaitForFreshLayout_ = false;
  pageMap_ = pf::make<LWPageMap>();
  pageMap_->setRTLBinding(pageBinding() == 1);
  // The tracked changes are shown from the first pass on, so that autotitles count as the display mode shows them.
  markupLayoutNeeded_ = false;
  const LWTextModelMarkupModes* markup = markupModes();
  layout_ = firstPagesOnly ? LWLayOutTextModelFirstPages(pf::Ref<LWTextModel>(textModel()), paperSize(),
                                                         firstPagesOnly, resolver_.get(), pageMap_, markup,
                                                         progressBorrowed_)
                           : LWLayOutTextModel(pf::Ref<LWTextModel>(textModel()), paperSize(), resolver_.get(),
                                               false, pageMap_, markup, progressBorrowed_);
  if (layout_ && layout_->markup)
    for (const pf::Ref<LWChangeAuthor>& author : changeAuthorsList(false)) layout_->markup->addAuthor(author);
}

uint32_t LWTavrenDocument::pagesShownWhileDragging() const {
  LWHooterAdaptor* adaptor = multipartEditor_ ? multipartEditor_->editableHooter() : nullptr;
  const int32_t edited = adaptor ? adaptor->documentPart()->pageIndex() : 0;
  const uint32_t visible = clients_.empty() ? 0 : clients_.front()->documentVisiblePageIndex(*this);
  return std::max<uint32_t>(uint32_t(std::max(edited, 0)), visible) + kPagesLaidOutPastTheVisibleOne + 1;
}

bool LWTavrenDocument::passHooterHeightToLayout(LWDemageRecord& record) {
  if (!layout_ || !layout_->context || !textModel()) return false;
  // A height changed in the header or footer being edited (not written back yet) is laid out at once.
  LWTextModelLayoutContext::HooterHeightOverride next;
  LWHooterAdaptor* adaptor = multipartEditor_ ? multipartEditor_->editableHooter() : nullptr;
  if (adaptor && adaptor->heightChangeCount() > 0) {
    const LWDocumentPart& part = *adaptor->documentPart();
    next = {true, part.pageRangeStart(), part.pageType(), part.type() == LWDocumentPart::kDPHeader,
            adaptor->hooterHeight()};
  }
  const LWTextModelLayoutContext::HooterHeightOverride previous = layout_->context->hooterHeightOverride();
  if (next == previous) return false;
  layout_->context->setHooterHeightOverride(next);
  // The page ranges whose height changes are laid out again from their start (their page settings made anew).
  const std::u16string_view text = textModel()->text()->string().view();
  using Hooter = LWTextModelLayoutContext::HooterHeightOverride;
  for (const Hooter* hooter : std::initializer_list<const Hooter*>{&previous, &next}) {
    if (!hooter->active || hooter->rangeStart >= text.size()) continue;
    const pf::Range range =
        LWBoundaries::extendRangeToPageStyleRangeBounderies(text, pf::Range{hooter->rangeStart, 0});
    const uint32_t end = uint32_t(std::max<int64_t>(int64_t(range.location + range.length) - record.delta, 0));
    if (record == LWDemageRecord{}) {
      record.start = range.location;
      record.end = end;
    } else {
      record.start = std::min(record.start, range.location);
      record.end = std::max(record.end, end);
    }
    record.isCosmetic = false;
    record.parts.clear();
  }
  return true;
}

bool LWTavrenDocument::drawRenderedPage(LWRenderedPage& page, pf::GraphicsContext& context,
                                        const LWRenderDrawOptions& options) {
  // The context is in points from the page's top-left corner; the render tree draws y up.
  const pf::Size size = page.pageBounds().size;
  context.saveGState();
  context.translate(0, size.height);
  context.scale(1, -1);
  LWDrawRenderedPageForOutput(page, context, options);
  context.restoreGState();
  return true;
}

bool LWTavrenDocument::drawPage(uint32_t index, pf::GraphicsContext& context, const LWRenderDrawOptions& options) {
  pf::Ref<LWRenderedPage> page = renderedPage(index);
  return page && drawRenderedPage(*page, context, options);
}

// --- Deferred updates.

void LWTavrenDocument::disableTriggers() { ++_triggerNestingLevel; }

void LWTavrenDocument::enableTriggers() {
  if (_triggerNestingLevel < 1) {
    // An unbalanced close: logged and ignored, so that the next bracket works again.
    pf::log(pf::String(kIllegalDisablingLevelLog));
    _triggerNestingLevel = 0;
    return;
  }
  --_triggerNestingLevel;
  if (_triggerNestingLevel != 0) return;
  if (_textFlowTrigger) triggerTextFlow();
  tell(&LWTavrenDocumentClient::documentEditorsEnableTriggers);
  if (_statusRebuild) triggerStatusRebuild();
  if (_statusAdjust) triggerStatusAdjust();
  if (_triggerAdjustingNoteManager) triggerAdjustingNoteManager();
  if (_triggerAdjustingNumberingManager) triggerAdjustingNumberingManager(fullAdjustmentNumberingManager);
  if (triggerAdjustingOutlineSelection_) triggerAdjustingOutlineSelection(scrollToShowWhenAdjustingOutlineSelection);
  if (_menuUpdate) triggerMenuUpdate();
  if (_triggerTrackChangesAdjustment) triggerTrackChangesAdjustment();
  if (_triggerAnnotationPaneSelectionAdjustment) triggerAnnotationPaneSelectionAdjustment();
  if (_pageIndicatorUpdate) triggerUpdatingPageIndicator();
}

void LWTavrenDocument::triggerTextFlow() {
  _textFlowTrigger = true;
  if (_triggerNestingLevel != 0) return;
  flowTextAndUpdateXrefs();
  tellBibliographyOfChangedCitations();
}

void LWTavrenDocument::tellBibliographyOfChangedCitations() {
  if (!citationsChanged_) return;
  citationsChanged_ = false;
  // An undo or redo step never starts a live bibliography.
  if (bib_liveBibliographyOn && insideUndo == 0 && insideRedo == 0) bibliography().citationsChangedAfterTextFlow();
}

void LWTavrenDocument::tellBlocking(bool begin) {
  const std::vector<LWTavrenDocumentClient*> clients = clients_;
  for (LWTavrenDocumentClient* client : clients) {
    if (begin)
      client->documentBeginBlocking(*this, pf::localizedString("Scanning document"));
    else
      client->documentEndBlocking(*this);
  }
}

LWDocumentBibliography& LWTavrenDocument::bibliography() {
  if (!bibliography_) bibliography_ = std::make_unique<LWDocumentBibliography>(*this);
  return *bibliography_;
}

void LWTavrenDocument::doStatusAdjust() {
  _statusAdjust = false;
  _statusRebuild = false;
  tell(&LWTavrenDocumentClient::documentStatusAdjust);
}

void LWTavrenDocument::triggerStatusRebuild() {
  _statusRebuild = true;
  _statusAdjust = true;
  if (_triggerNestingLevel == 0) doStatusAdjust();
}

void LWTavrenDocument::triggerStatusAdjust() {
  _statusAdjust = true;
  if (_triggerNestingLevel == 0) doStatusAdjust();
}

void LWTavrenDocument::triggerUpdatingPageIndicator() {
  _pageIndicatorUpdate = true;
  if (_triggerNestingLevel == 0) updatePageIndicator();
}

void LWTavrenDocument::triggerMenuUpdate() {
  _menuUpdate = true;
  if (_triggerNestingLevel != 0) return;
  _menuUpdate = false;
  tell(&LWTavrenDocumentClient::documentMenuUpdate);
}

void LWTavrenDocument::triggerAdjustingNoteManager() {
  _triggerAdjustingNoteManager = true;
  if (_triggerNestingLevel != 0) return;
  _triggerAdjustingNoteManager = false;
  tell(&LWTavrenDocumentClient::documentAdjustNoteManager);
}

void LWTavrenDocument::triggerAdjustingNumberingManager(bool full) {
  _triggerAdjustingNumberingManager = true;
  if (full) fullAdjustmentNumberingManager = true;
  if (_triggerNestingLevel != 0) return;
  const bool fullNow = fullAdjustmentNumberingManager;
  _triggerAdjustingNumberingManager = false;
  fullAdjustmentNumberingManager = false;
  const std::vector<LWTavrenDocumentClient*> clients = clients_;
  for (LWTavrenDocumentClient* client : clients) client->documentAdjustNumberingManager(*this, fullNow);
}

void LWTavrenDocument::triggerAdjustingOutlineSelection(bool scrollToShow) {
  triggerAdjustingOutlineSelection_ = true;
  scrollToShowWhenAdjustingOutlineSelection = scrollToShow;
  if (_triggerNestingLevel != 0) return;
  triggerAdjustingOutlineSelection_ = false;
  const std::vector<LWTavrenDocumentClient*> clients = clients_;
  for (LWTavrenDocumentClient* client : clients) client->documentAdjustOutlineSelection(*this, scrollToShow);
}

void LWTavrenDocument::triggerTrackChangesAdjustment() {
  _triggerTrackChangesAdjustment = true;
  if (_triggerNestingLevel != 0) return;
  _triggerTrackChangesAdjustment = false;
  tell(&LWTavrenDocumentClient::documentTrackChangesAdjust);
}

void LWTavrenDocument::triggerAnnotationPaneSelectionAdjustment() {
  _triggerAnnotationPaneSelectionAdjustment = true;
  if (_triggerNestingLevel != 0) return;
  _triggerAnnotationPaneSelectionAdjustment = false;
  if (trackChangesHilightingMode == 1) tell(&LWTavrenDocumentClient::documentRefreshAnnotationPaneSelection);
}

// --- Text flow.

void LWTavrenDocument::flowTextAndUpdateXrefs() {
  // The current editor hears of the run: after it, its palettes read the selection again (what a palette changed
  // in the text, or an undo made elsewhere, shows in the palette too); an element being edited likewise.
  LWTextEditor* editor = multipartEditor_ ? multipartEditor_->currentEventResponderEditor() : nullptr;
  if (editor) editor->renderingWillBegin();
  flowText();
  if (editor && multipartEditor_ && editor == multipartEditor_->currentEventResponderEditor()) editor->renderingFinished();
  if (multipartEditor_) multipartEditor_->elementRenderingFinished();
  // The layout made a second pass when references landed elsewhere; references still changed after it are marked
  // rather than flowed a third time.
  if (layout_ && layout_->passes >= 2 && layout_->xrefMap && layout_->xrefMap->hasChangedItems())
    layout_->xrefMap->markChangedReferencesAsPotentiallyProblematic();
}

void LWTavrenDocument::flowText(uint32_t firstPagesOnly, bool goOn) {
  const uint32_t oldPageCount = lastFlowPageCount_;
  // A header or footer being edited whose text changed since the last run may need another height after this one.
  LWHooterAdaptor* hooter = multipartEditor_ ? multipartEditor_->editableHooter() : nullptr;
  const bool fitHooter = hooter && hooter->textChangeCount() != lastHooterChangeCount_ && hooterNestingGuard_ == 0;
  lastHooterChangeCount_ = hooter ? hooter->textChangeCount() : 0;
  // A drag of a height ends with the editing of its header or footer at the latest.
  if (!hooter) hooterHeightDragged_ = false;
  _isFlowingText = true;
  const bool changed = textModel() && textModel()->hasDemage();
  LWDemageRecord record;
  if (textModel()) record = textModel()->getDemageAndClear();
  // A layout run that fails leaves the damage it took for the next one, so that no change goes unlaid-out; that run
  // lays the text out afresh, as the plan the failed one started from may be spent in part.
  struct DamageKeptOnFailure {
    LWEditableTextModel* model;
    const LWDemageRecord& record;
    bool& flowing;
    bool& failed;
    bool laidOut = false;
    ~DamageKeptOnFailure() {
      if (laidOut) return;
      if (model) model->restoreDemage(record);
      flowing = false;
      failed = true;
    }
  } kept{textModel(), record, _isFlowingText, lastLayoutRunFailed_};
  pf::Ref<LWTextModelLayout> previous = layout_;
  // A change made of separate stretches (a replace all) lets the lines of the paragraphs between them stand.
  const auto partsOf = [](const LWDemageRecord& r) {
    std::vector<LWTextModelDemage> parts;
    parts.reserve(r.parts.size());
    for (const LWDemagePart& p : r.parts) parts.push_back({int32_t(p.start), int32_t(p.end), p.delta, 0});
    return parts;
  };
  // The run is one operation of the progress notifier, the engine reporting its phase and the offset it reached.
  struct RenderingOperation {
    LWOperationProgressNotifier* notifier;
    explicit RenderingOperation(LWOperationProgressNotifier* n) : notifier(n) {
      if (notifier) notifier->operationDidStart(pf::localizedString("Document rendering"));
    }
    ~RenderingOperation() {
      if (notifier) notifier->operationDidFinish();
    }
    RenderingOperation(const RenderingOperation&) = delete;
    RenderingOperation& operator=(const RenderingOperation&) = delete;
  } operation(textModel() ? progressBorrowed_ : nullptr);
  if (previous && previous->context) previous->context->setProgressNotifier(progressBorrowed_);
  // After a change, the pages past the few around it that did not come out as before are laid out in idle time.
  const uint32_t deferral = layOutWhole_ ? 0 : kPagesLaidOutPastAChange;
  if (!textModel()) {
    layout_ = nullptr;
  } else if (lastLayoutRunFailed_) {
    layOutAfresh(firstPagesOnly);
  } else if (goOn && previous && !previous->complete && !previous->pages.empty()) {
    // The next pages after the first ones: an empty change at their end, with a higher page limit, ending early
    // when the step's time on the run loop's clock is up or the person's input waits (the pages it takes over from
    // an earlier plan cost little, those it sets anew much).
    pf::RunLoop* loop = pf::RunLoop::current();
    const double deadline = loop->now() + kLayoutStepBudgetMs / 1000;
    layout_ = LWContinueTextModelLayoutInTime(*previous, pagesPerPass_, [deadline, loop] {
      return loop->inputIsWaiting() || loop->now() >= deadline;
    });
  } else if (!firstPagesOnly && !layOutWhole_ && (freshLayoutAroundShownPage_ || markupLayoutNeeded_) && previous &&
             previous->context && previous->context->model() == textModel()) {
    // The whole text changed at once (every tracked change accepted or rejected, or shown in another display
    // mode): laid out afresh up to a few pages past the one shown, the rest in idle time, the window keeping the
    // other pages waiting.
    const uint32_t shown = clients_.empty() ? 0 : clients_.front()->documentVisiblePageIndex(*this);
    layOutAfresh(std::max(shown + kPagesLaidOutPastTheVisibleOne + 1, kPagesLaidOutPastAChange));
    pagesWaitForFreshLayout_ = layout_ && !layout_->complete;
  } else if (!previous || !previous->context || previous->context->model() != textModel() || markupLayoutNeeded_ ||
             previous->context->paperSize() != paperSize()) {
    // A new text model, another paper, or the tracked changes shown in another display mode.
    layOutAfresh(firstPagesOnly);
  } else if (previous->deferred && !previous->pages.empty()) {
    // A relayout left its tail for later: the new change (or height) over what there is, else the rest at once
    // (while a height is dragged the pages stay as they are).
    const bool heightChanged = passHooterHeightToLayout(record);
    if (!changed && !heightChanged) {
      if (!hooterHeightDragged_) layout_ = LWContinueTextModelLayout(*previous);
    } else {
      const LWTextModelDemage demage{int32_t(record.start), int32_t(record.end), record.delta,
                                     record.isCosmetic ? 1 : 0};
      const uint32_t limit = hooterHeightDragged_ && heightChanged ? pagesShownWhileDragging() : 0;
      layout_ = LWRelayOutTextModel(*previous, demage, limit, limit ? 0 : deferral, partsOf(record));
    }
  } else {
    const bool heightChanged = passHooterHeightToLayout(record);
    const LWTextModelDemage demage{int32_t(record.start), int32_t(record.end), record.delta,
                                   record.isCosmetic ? 1 : 0};
    // While the height of the header or footer being edited is dragged, only the pages up to those shown are laid
    // out again; the rest follow when the drag ends.
    const uint32_t limit = hooterHeightDragged_ && heightChanged ? pagesShownWhileDragging() : 0;
    if (previous->complete) {
      layout_ = LWRelayOutTextModel(*previous, demage, limit, limit ? 0 : deferral, partsOf(record));
    } else if (previous->pages.empty()) {
      layOutAfresh(firstPagesOnly);
    } else if (record == LWDemageRecord{}) {
      // Nothing changed since the first pages: while a drag goes on they stay; else the rest goes on from their end.
      if (hooterHeightDragged_) {
        layout_ = previous;
      } else {
        layout_ = LWContinueTextModelLayout(*previous);
      }
    } else if (limit && previous->pages.back()->logicalOffset() < record.end) {
      // A drag's next height over the pages laid out for the one before: none of them starts after the changed page
      // range, so none of them can be taken over as the unchanged rest.
      layout_ = LWRelayOutTextModel(*previous, demage, limit);
    } else {
      // A change to the first pages of a document still being laid out after it opened: the change is laid out over
      // them up to a few pages past it, the pages that come out as before wait after them, and the idle passes go on
      // from there (asked for the whole layout: to the end now). The window keeps the views past them meanwhile.
      layout_ = LWRelayOutTextModel(*previous, demage, limit, limit ? 0 : deferral, partsOf(record));
      pagesWaitForFreshLayout_ = layout_ && !layout_->complete;
    }
  }
  freshLayoutAroundShownPage_ = false;
  if (!layout_ || layout_->complete || layout_->deferred) pagesWaitForFreshLayout_ = false;
  kept.laidOut = true;
  lastLayoutRunFailed_ = false;
  ++layoutRuns_;
  lastFlowPageCount_ = pageCount();
  pageAnnotations_.clear();

  LWTavrenDocumentPageChange change;
  change.oldPageCount = oldPageCount;
  change.pageCount = lastFlowPageCount_;
  if (previous && layout_ && previous->context == layout_->context) {
    // Pages kept before the change show what they showed; so do those kept after it when no page came or went
    // (the page totals they may show are the same).
    // When pages came or went, every page may show another page total: all are drawn again.
    const uint32_t count = lastFlowPageCount_;
    if (oldPageCount == count) {
      const uint32_t before = std::min<uint32_t>(layout_->pagesKeptBefore, count);
      // Pages laid out again at the end (the pages that show endnotes) come after those kept after the change.
      const uint32_t after =
          layout_->pagesLaidOutAtTheEnd ? 0 : std::min<uint32_t>(layout_->pagesKeptAfter, count - before);
      change.firstDamagedPage = before;
      change.endDamagedPage = count - after;
    } else {
      change.firstDamagedPage = 0;
      change.endDamagedPage = std::max(count, oldPageCount);
    }
  } else {
    change.firstDamagedPage = 0;
    change.endDamagedPage = std::max(lastFlowPageCount_, oldPageCount);
  }
  passOverridingHooterToLayout(&change);
  // Citations are compared between layouts that know all of them: whole ones, and deferred ones, whose waiting
  // pages answer for theirs (not the first pages of a document being opened).
  if (layout_ && (layout_->complete || layout_->deferred)) {
    if (completeCitations_ && layout_->citationMap &&
        !layout_->citationMap->hasSameCitationsAsOtherMap(completeCitations_.get()))
      citationsChanged_ = true;
    completeCitations_ = layout_->citationMap;
  } else if (!layout_) {
    completeCitations_ = nullptr;
  }
  if (previous && previous != layout_) {
    spentLayouts_.push_back(std::move(previous));
    if (!releaseSpentLayouts_)
      releaseSpentLayouts_ = pf::RunLoop::current()->perform(this, LWIdleBeatManager::BeatOrder + 1,
                                                             {pf::DefaultRunLoopMode}, [this] {
                                                               releaseSpentLayouts_ = 0;
                                                               spentLayouts_.clear();
                                                             });
  }
  _isFlowingText = false;
  _textFlowTrigger = false;
  _needToUpdateCursors = true;
  const std::vector<LWTavrenDocumentClient*> clients = clients_;
  for (LWTavrenDocumentClient* client : clients)
    if (std::find(clients_.begin(), clients_.end(), client) != clients_.end())
      client->documentPagesChanged(*this, change);
  if (lastFlowPageCount_ != oldPageCount) triggerUpdatingPageIndicator();
  // Pages left for later (past a change, or while a height was dragged, once the drag is over) follow in the idle
  // beats.
  if (!hooterHeightDragged_ && layout_ && !layout_->complete && !firstPagesOnly) scheduleLayoutContinuation();
  if (fitHooter) fitEditedHooterHeight();
}

void LWTavrenDocument::fitEditedHooterHeight() {
  LWHooterAdaptor* hooter = multipartEditor_ ? multipartEditor_->editableHooter() : nullptr;
  const LWDocumentPart* part = hooter ? hooter->documentPart() : nullptr;
  if (!part || part->pageIndex() < 0) return;
  pf::Ref<LWRenderedPage> page = renderedPage(uint32_t(part->pageIndex()));
  LWHooterColumn* column =
      !page ? nullptr : part->type() == LWDocumentPart::kDPHeader ? page->headerFrame() : page->footerFrame();
  // The height its lines take: an automatic height follows it, a fixed one only grows to it; a change is laid out
  // in one more run, which never starts a further one.
  if (!column || !hooter->setAutoHooterHeight(std::ceil(column->contentHeight()))) return;
  ++hooterNestingGuard_;
  flowText();
  --hooterNestingGuard_;
}

// --- Page indicator.

pf::String LWTavrenDocument::pageIndicatorText() const {
  const uint32_t count = pageCount();
  if (count == 0 || !textModel() || !pageMap_) return pf::String("");
  uint32_t index = 0;
  if (!clients_.empty()) index = clients_.front()->documentVisiblePageIndex(*this);
  index = std::min(index, count - 1);
  const uint32_t rangeStart = pageMap_->pageRangeStartForPageIndex(index);
  LWNewPageModel* model = pageMap_->pageModelForPageIndex(index);
  if (!model) model = layout_->pages[index]->pageModel();
  const pf::AttributedString& text = *textModel()->text();
  bool overridden = false;
  pf::String styleName("");
  if (text.length() > 0) {
    pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(std::min(rangeStart, text.length() - 1));
    if (LWPageStyle* style = attributes ? getPageStyle(*attributes, &overridden) : nullptr)
      styleName = style->uiName(textModel()->styleSet());
  }
  const pf::String format = pf::localizedString(overridden ? "Page: %@+ %@ (%d of %d)" : "Page: %@ %@ (%d of %d)");
  // While the pages past an edit are laid out in idle time, the count they are likely to end with.
  const size_t shown = layout_->deferred ? layout_->pages.size() + layout_->pendingPages.size() : count;
  return pf::String::format(format, styleName, model ? model->getPageNumberString() : pf::String(""),
                            int32_t(index + 1), int32_t(shown));
}

void LWTavrenDocument::updatePageIndicator() {
  const pf::String text = pageIndicatorText();
  _pageIndicatorUpdate = false;
  const std::vector<LWTavrenDocumentClient*> clients = clients_;
  for (LWTavrenDocumentClient* client : clients) client->documentPageIndicatorChanged(*this, text);
}

// --- What the text model reports.

void LWTavrenDocument::textNeedsReflow() {
  LWTavrenDocumentStorage::textNeedsReflow();
  // Every change of the text is owed to the next backup, also one made inside an undo group left open since it.
  changesSinceLastBackup_ = true;
  // The counts follow the edits of the main text one by one; when they are not known (or the change was elsewhere, in
  // a note's text), everything is counted again, and the model keeps a journal from now on.
  std::vector<LWTextDemageElement> changes;
  LWEditableTextModel* model = textModel();
  if (model && model->takeEditJournal(changes) && !changes.empty()) {
    statisticsCache_->textChanged(changes);
  } else {
    statisticsCache_->invalidate();
    if (model) model->setKeepsEditJournal(true);
  }
  triggerTextFlow();
}

void LWTavrenDocument::noteStreamContainerChanged() { triggerAdjustingNoteManager(); }

void LWTavrenDocument::numberingSchemeChanged() {
  valid_setupModified = false;
  statisticsCache_->invalidate();
  triggerAdjustingNumberingManager(true);
}

void LWTavrenDocument::styleSetChanged() {
  triggerStatusAdjust();
  triggerMenuUpdate();
}

int32_t LWTavrenDocument::pageBinding() {
  LWParagraphDirection* binding = documentSetup() ? documentSetup()->bindingDirection() : nullptr;
  return binding ? binding->value() : 0;
}

// --- Idle beat.

void LWTavrenDocument::idleBeat() {
  ++_beatCount;
  if (_needToUpdateCursors && _beatCount >= 31) {
    _beatCount = 0;
    _needToUpdateCursors = false;
    tell(&LWTavrenDocumentClient::documentInvalidateCursorRects);
  }
}

// --- What the window tells the document.

LWStyleSetManagerClient& LWTavrenDocument::styleSetClient() {
  if (!styleSetClient_) styleSetClient_ = std::make_unique<StyleSetClient>(*this);
  return *styleSetClient_;
}

void LWTavrenDocument::setStyleSetFromMenu(LWStyleSet* styleSet) {
  if (!styleSet || !textModel() || !editingEnabled_ || styleSet == textModel()->styleSet()) return;
  const pf::Ref<LWStyleSet> held(styleSet);
  // The question is a sheet on the window: the document is held while it is asked, in case the window closes.
  const pf::Ref<LWTavrenDocument> self(this);
  // An empty text takes the set as it is; a text with words asks how its styles are matched (by name and values
  // where no window asks), and the selection goes to the start.
  const pf::AttributedString* text = textModel()->text();
  if (!text || text->length() < 2) return setStyleSet(styleSet, 3);
  int32_t matching = 0;
  const std::vector<LWTavrenDocumentClient*> clients = clients_;
  for (LWTavrenDocumentClient* client : clients) {
    const int answer = client->documentMatchStylesForStyleSet(*this, styleSet);
    if (answer == -1) return;
    if (answer >= 0 && answer <= 2) {
      matching = answer;
      break;
    }
  }
  // The window may have closed the document or changed its set while it asked.
  if (!textModel() || !editingEnabled_ || styleSet == textModel()->styleSet()) return;
  selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0), *LWDocumentPart::mainColumnPart(), 0);
  setStyleSet(styleSet, matching);
}

void LWTavrenDocument::setStyleSet(LWStyleSet* styleSet, int32_t matchingMethod) {
  if (!styleSet || !textModel() || !editingEnabled_) return;
  const pf::Ref<LWStyleSet> held(styleSet);
  if (LWTextEditor* editor = currentEventResponderEditor()) editor->clearTypingSequance();
  {
    const TriggersDisabled triggers(*this);
    textModel()->setStyleSet(held, matchingMethod);
  }
  if (LWStyleSetManager* manager = LWStyleSetManager::sharedManagerIfMade()) manager->adjustForClient(&styleSetClient());
  tellSelectionChanged(true);
}

LWPageStyle* LWTavrenDocument::pageStyleAtSelection() const {
  return static_cast<LWPageStyle*>(styleAtSelection(LWStyleKind::page));
}

LWStyle* LWTavrenDocument::styleAtSelection(LWStyleKind kind) const {
  const pf::String* key = kind == LWStyleKind::page        ? &kPageStyleKey
                          : kind == LWStyleKind::paragraph ? &kParagraphStyleKey
                          : kind == LWStyleKind::character ? &kCharacterStyleKey
                          : kind == LWStyleKind::section   ? &kSectionStyleKey
                                                           : nullptr;
  LWEditableTextModel* model = textModel();
  const pf::AttributedString* text = model ? model->text() : nullptr;
  if (!key || !text || text->length() == 0) return nullptr;
  uint32_t at = multipartEditor_ ? multipartEditor_->currentMainDocumentRange().location : 0;
  if (at == pf::NotFound || at >= text->length()) at = text->length() - 1;
  auto* style = dynamic_cast<LWStyle*>(text->borrowedAttributeAtIndex(*key, at));
  return style && style->styleKind() == kind ? style : nullptr;
}

bool LWTavrenDocument::applyEditedStyle(LWStyle* style, const LWStyle* edited) {
  if (!style || !edited || !textModel() || !editingEnabled_) return false;
  if (LWTextEditor* editor = currentEventResponderEditor()) editor->clearTypingSequance();
  bool changed;
  {
    const TriggersDisabled triggers(*this);
    changed = textModel()->setStyleContentsWithUndo(style, edited);
  }
  if (changed) tellSelectionChanged(true);
  return changed;
}

void LWTavrenDocument::windowDidBecomeKey() {
  if (LWStyleSetManager* manager = LWStyleSetManager::sharedManagerIfMade()) {
    if (!registeredWithStyleSetManager_) {
      registeredWithStyleSetManager_ = true;
      manager->registerDocument(this);
    }
    manager->registerFrontClient(&styleSetClient());
  }
  triggerAdjustingNumberingManager(false);
  triggerAdjustingNoteManager();
  triggerMenuUpdate();
}

void LWTavrenDocument::documentViewScrolled() {
  if (!_isFlowingText) triggerUpdatingPageIndicator();
}

// --- Undo.

pf::UndoManager* LWTavrenDocument::undoManager() const { return lwUndoManager()->undoManager(); }
// Nothing is undone while a PDF export or a print run reads the document.
bool LWTavrenDocument::canUndo() const { return !exportHoldsEdits_ && undoManager()->canUndo(); }
bool LWTavrenDocument::canRedo() const { return !exportHoldsEdits_ && undoManager()->canRedo(); }

// A run of typing ends where its undo or redo begins; the step returns to the part and the selection where the
// change was made (the multipart editor applies the state when the triggers open again after the step).
void LWTavrenDocument::undo() {
  if (exportHoldsEdits_) return;
  LWTextEditor* editor = multipartEditor_ ? multipartEditor_->currentEventResponderEditor() : nullptr;
  if (editor) editor->clearTypingSequance();
  ++insideUndo;
  lwUndoManager()->undo();
  // Leaving a header or footer wrote its edits back as a step of its own: the person undoes the edits with it.
  if (multipartEditor_ && multipartEditor_->takeUndoneLoneHooterWriteBack() && canUndo()) lwUndoManager()->undo();
  --insideUndo;
  if (!multipartEditor_) return;
  if ((editor = multipartEditor_->currentEventResponderEditor())) editor->adpatToNewStringLength();
  tellSelectionChanged(true);
}

void LWTavrenDocument::redo() {
  if (exportHoldsEdits_) return;
  LWTextEditor* editor = multipartEditor_ ? multipartEditor_->currentEventResponderEditor() : nullptr;
  if (editor) editor->clearTypingSequance();
  ++insideRedo;
  lwUndoManager()->redo();
  --insideRedo;
  if (!multipartEditor_) return;
  if ((editor = multipartEditor_->currentEventResponderEditor())) editor->adpatToNewStringLength();
  tellSelectionChanged(true);
}

void LWTavrenDocument::adjustUndoManagerToPreferences() {
  clearWhenSaving = clearUndoWhenSaving();
  const int32_t limit = undoCacheStepsLimit();
  undoManager()->setLevelsOfUndo(clearWhenSaving ? 0 : uint32_t(std::max(limit, 0)));
}

// --- Edited state and saving.

void LWTavrenDocument::updateChangeCount(ChangeKind kind) {
  const bool wasEdited = isDocumentEdited();
  switch (kind) {
    case ChangeKind::Done:
    case ChangeKind::Redone: ++changeCount_; break;
    case ChangeKind::Undone: --changeCount_; break;
    case ChangeKind::Cleared: savedChangeCount_ = changeCount_; break;
  }
  if (kind != ChangeKind::Cleared) {
    changesSinceLastBackup_ = true;
    scheduleAutosaveInPlace();
  } else {
    if (autosaveInPlaceTimer_) autosaveInPlaceTimer_->invalidate();
    autosaveInPlaceTimer_ = nullptr;
    // A run of typing that goes on after the save is a new undo step, so it marks the document edited again.
    lwUndoManager()->closeAllOpenGroups();
    wasLoadedFromDictionary = false;
    // A timed autosave keeps the history: the user did not ask for the save.
    if (clearWhenSaving && !autosaving_) lwUndoManager()->reset();
    if (textModel() && textModel()->hasDemage()) triggerTextFlow();
    lwUndoManager()->setIgnoreNextLeaveOpen(true);
  }
  if (wasEdited != isDocumentEdited()) tell(&LWTavrenDocumentClient::documentEditedChanged);
}

bool LWTavrenDocument::saveDocument(pf::Ref<pf::Error>* error) {
  // An autosave of the file still being written is superseded by this save (and would write an older snapshot
  // over it); backups go on.
  cancelBackgroundAutosave();
  if (fileURL().empty()) {
    setError(error, errorWithErrorCode(0, "the document has no file yet"));
    return false;
  }
  pf::String type = fileType();
  if (type != kPackageDocumentType && type != kZipPackageDocumentType) type = writableType();
  flushHooterEditing();
  if (!writeToPath(fileURL(), type, error)) return false;
  setFileType(type);
  updateChangeCount(ChangeKind::Cleared);
  return true;
}

bool LWTavrenDocument::saveDocumentAs(const std::filesystem::path& path, pf::Ref<pf::Error>* error) {
  cancelBackgroundAutosave();
  const pf::String type = writableType();
  flushHooterEditing();
  if (!writeToPath(path, type, error)) return false;
  setFileURL(path);
  setFileType(type);
  creationDateCache_ = nullptr;
  updateChangeCount(ChangeKind::Cleared);
  return true;
}

pf::String LWTavrenDocument::displayName() const {
  if (fileURL().empty()) return importedFileName_.isNull() ? pf::localizedString("Untitled") : importedFileName_;
  return pf::String::fromUTF8(fileURL().stem().string());
}

pf::Ref<pf::Date> LWTavrenDocument::creationDate() {
  if (creationDateCache_) return creationDateCache_;
  if (!fileURL().empty()) {
    struct statx info;
    if (statx(AT_FDCWD, fileURL().c_str(), 0, STATX_BTIME, &info) == 0 && (info.stx_mask & STATX_BTIME))
      creationDateCache_ =
          pf::Date::withTimeIntervalSince1970(double(info.stx_btime.tv_sec) + info.stx_btime.tv_nsec / 1e9);
  }
  if (!creationDateCache_) creationDateCache_ = pf::Date::now();
  return creationDateCache_;
}

void LWTavrenDocument::refreshDocument() {
  flushHooterEditing();
  if (textModel()) textModel()->refreshDocumentRendering();
}

void LWTavrenDocument::stylesOrLanguageChangedRendering() {
  // The text model's style change marks the text for layout; the editors and views redraw after it.
  if (textModel()) textModel()->reflowAllText();
}
