/*
 * Opens, makes, converts, recovers and closes documents, and keeps the stored settings and lists
 * that go with them. A file to open is reduced to one form of its path, compared with the open
 * documents, given a type and passed to the installed maker; the result is listed, noted as recent
 * and shown. Office files leave that path: startConversion() returns at once and conversionEnded()
 * finishes the work later from the event loop. A null document with a null error therefore means
 * that nothing is to be reported now, and callers must test both. The maker has to be installed
 * before anything is opened.
 */
#include "app/LWTavrenDocumentController.h"

#include <QApplication>
#include <QDateTime>
#include <QPushButton>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <system_error>

#include "app/LWAppResources.h"
#include "app/templates/LWTemplateManager.h"
#include "foundation/resources/LWApplicationSupportResourceManager.h"
#include "platform/ui/LWQtStrings.h"
#include "document/LWTavrenDocument.h"
#include "interchange/LWDocumentImport.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

namespace fs = std::filesystem;

namespace {

// The errors made here mostly carry a reason and no description, and presentError() chooses its
// wording by that difference.
const char* const FailureReasonKey = "NSLocalizedFailureReason";

pf::UserDefaults& defaults() { return *pf::UserDefaults::standardUserDefaults(); }

// Uses the overload that reports through an error code, so a path that cannot be examined counts
// as missing instead of throwing. Directories count as existing too.
bool existsAt(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::exists(p, ec);
}

// Gives one spelling for a file so that paths can be compared with ==. Symbolic links are resolved
// for the part that exists and the remainder is tidied as text, so "/a/./x.rtf" and "/a/x.rtf"
// come out alike. When the file system refuses, the purely textual form is returned, so the
// function still yields a path.
fs::path normalised(const fs::path& p) {
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  if (ec) return p.lexically_normal();
  fs::path canonical = fs::weakly_canonical(abs, ec);
  return ec ? abs.lexically_normal() : canonical;
}

// A null string is left out of the dictionary altogether. presentError() depends on this: a
// missing description is what makes it put the operation and the reason together.
pf::Ref<pf::Error> errorWithReason(const pf::String& domain, int64_t code, const pf::String& description,
                                   const pf::String& reason) {
  auto info = pf::make<pf::MutableDictionary>();
  if (!description.isNull()) info->setObject(pf::make<pf::StringObject>(description), pf::LocalizedDescriptionKey);
  if (!reason.isNull()) info->setObject(pf::make<pf::StringObject>(reason), FailureReasonKey);
  return pf::make<pf::Error>(domain, code, info);
}

pf::String reasonOf(const pf::Error* error) {
  if (!error || !error->userInfo()) return pf::String();
  return error->userInfo()->stringForKey(FailureReasonKey);
}

// Reads the stored entry and not localizedDescription(), so that presentError() can see whether a
// description was given at all.
pf::String descriptionOf(const pf::Error* error) {
  if (!error || !error->userInfo()) return pf::String();
  return error->userInfo()->stringForKey(pf::LocalizedDescriptionKey);
}

}  // namespace

// The static local is initialised once, on the first call, and the defaults are registered before
// the controller is constructed. Nothing here releases the leaked reference, so the pointer stays
// good until the process ends.
LWTavrenDocumentController* LWTavrenDocumentController::sharedDocumentController() {
  static LWTavrenDocumentController* shared = [] {
    registerDefaults();
    return pf::make<LWTavrenDocumentController>().leak();
  }();
  return shared;
}

// The import template has no registered value; its getter supplies the factory identifier itself.
void LWTavrenDocumentController::registerDefaults() {
  pf::Dictionary registered{
      {NewDocumentBehaviorKey, pf::Number::withLongLong(0)},
      {DefaultTemplateIDKey, pf::make<pf::StringObject>(pf::String(FactoryDefaultTemplateID))},
  };
  defaults().registerDefaults(registered);
}

LWTavrenDocumentController::LWTavrenDocumentController() = default;
LWTavrenDocumentController::~LWTavrenDocumentController() = default;

int64_t LWTavrenDocumentController::newDocumentBehavior() { return defaults().integerForKey(NewDocumentBehaviorKey); }

// The value is stored before the notification goes out, so an observer that reads the setting back
// gets the new one. The two template setters below keep the same order.
void LWTavrenDocumentController::setNewDocumentBehavior(int64_t behavior) {
  defaults().setInteger(behavior, NewDocumentBehaviorKey);
  pf::NotificationCenter::defaultCenter().postNotification(DidChangeNewDocumentBehaviorNotification);
}

pf::String LWTavrenDocumentController::defaultTemplateID() {
  pf::String id = defaults().stringForKey(DefaultTemplateIDKey);
  return id.isNull() ? pf::String(FactoryDefaultTemplateID) : id;
}

// The identifier is stored as given, without a check that the template exists;
// defaultTemplatePath() deals with a missing one when it is used.
void LWTavrenDocumentController::setDefaultTemplateID(const pf::String& identifier) {
  defaults().setObject(pf::make<pf::StringObject>(identifier), DefaultTemplateIDKey);
  pf::NotificationCenter::defaultCenter().postNotification(DidChangeDefaultTemplateNotification);
}

// With nothing stored this answers the factory template, not the default template the user may
// have chosen for new documents.
pf::String LWTavrenDocumentController::defaultImportTemplateID() {
  pf::String id = defaults().stringForKey(DefaultImportTemplateIDKey);
  return id.isNull() ? pf::String(FactoryDefaultTemplateID) : id;
}

void LWTavrenDocumentController::setDefaultImportTemplateID(const pf::String& identifier) {
  defaults().setObject(pf::make<pf::StringObject>(identifier), DefaultImportTemplateIDKey);
  pf::NotificationCenter::defaultCenter().postNotification(DidChangeDefaultImportTemplateNotification);
}

// A recent template holds its path after the first colon: "recent:/t/a:b.ttem" gives
// "/t/a:b.ttem", later colons included. A relative path gives an empty result. Whether the file
// exists is left to the caller, and the other kinds are resolved by the template manager.
fs::path LWTavrenDocumentController::templatePathForTemplateID(const pf::String& identifier) {
  if (LWTemplateManager::kindOfTemplateID(identifier) == pf::String(LWTemplateManager::RecentKind)) {
    const std::string id = identifier.utf8();
    fs::path p(id.substr(id.find(':') + 1));
    return p.is_absolute() ? p.lexically_normal() : fs::path();
  }
  return LWTemplateManager::sharedManager()->templatePathForTemplateID(identifier);
}

// Only the chosen template is tested for existence. The factory path is returned untested, so
// makeUntitledDocumentOfType() tests the result again.
fs::path LWTavrenDocumentController::defaultTemplatePath() {
  fs::path chosen = templatePathForTemplateID(defaultTemplateID());
  if (existsAt(chosen)) return chosen;
  return templatePathForTemplateID(FactoryDefaultTemplateID);
}

// Tries the import template first, then the default for new documents, then the factory one
// through defaultTemplatePath().
fs::path LWTavrenDocumentController::defaultImportTemplatePath() {
  fs::path chosen = templatePathForTemplateID(defaultImportTemplateID());
  if (existsAt(chosen)) return chosen;
  return defaultTemplatePath();
}

// The extension ".ttem" settles the type without a look at the file. For ".tavtem" the file's own
// form decides: a zipped package becomes the zipped template type, and whatever else is found
// becomes the package template type.
pf::String LWTavrenDocumentController::typeForContentsOfFile(const fs::path& path) {
  const std::string ext = path.extension().string();
  if (ext == ".ttem") return BinaryTemplateType;
  const pf::String type = LWTavrenDocument::typeOfFile(path);
  if (ext != ".tavtem") return type;
  // A template in either package form.
  return type == pf::String(ZippedPackageDocumentType) ? pf::String(ZippedPackageTemplateType)
                                                        : pf::String(PackageTemplateType);
}

pf::Ref<LWAppDocument> LWTavrenDocumentController::openUntitledDocumentAndDisplay(bool display,
                                                                                 pf::Ref<pf::Error>* error) {
  // The chooser takes over and no document is made yet. The user-cancelled error tells the caller
  // so, and presentError() shows nothing for it. Without a chooser, behaviour 0 goes on to the
  // default template.
  if (newDocumentBehavior() == 0 && chooser_) {
    chooser_();
    if (error) *error = pf::make<pf::Error>(CocoaErrorDomain, UserCancelledError);
    return nullptr;
  }
  pf::Ref<LWAppDocument> document = makeUntitledDocumentOfType(PackageDocumentType, error);
  if (!document) return nullptr;
  addDocument(document.get());
  if (display) document->showWindows();
  return document;
}

// The document takes its type from the template's file and not from the caller's argument. It is
// neither listed nor shown here; openUntitledDocumentAndDisplay() does both.
pf::Ref<LWAppDocument> LWTavrenDocumentController::makeUntitledDocumentOfType(const pf::String&,
                                                                             pf::Ref<pf::Error>* error) {
  const fs::path path = defaultTemplatePath();
  if (!existsAt(path)) {
    pf::log("unable to open default template %@", pf::String::fromUTF8(path.string()));
    if (error)
      *error = errorWithReason(DocumentErrorDomain, UnableToOpenDefaultTemplateError, pf::String(),
                               "Unable to open default template");
    return nullptr;
  }
  const pf::String type = path.extension() == ".ttem" ? pf::String(BinaryTemplateType) : typeForContentsOfFile(path);
  return makeDocumentWithContentsOfFile(path, type, error);
}

pf::Ref<LWAppDocument> LWTavrenDocumentController::makeDocumentWithContentsOfFile(const fs::path& path,
                                                                                 const pf::String& type,
                                                                                 pf::Ref<pf::Error>* error) {
  // A conversion is started only when a maker is there to open its result; without one, the file
  // gets the error below. The null returned here comes with an error only if the conversion could
  // not start.
  if (maker_ && LWImportKindOfFile(path) == LWImportKind::Converted) {
    startConversion(path, error);
    return nullptr;
  }
  if (!maker_) {
    pf::log("*** LWTavrenDocumentController: no document maker installed");
    if (error) *error = errorWithReason(DocumentErrorDomain, 1, pf::String(), "The application cannot open documents.");
    return nullptr;
  }
  return maker_->makeDocumentWithContentsOfFile(path, type, error);
}

// Order matters here: open documents are looked up before the file is, so a document whose file
// has since been deleted is still found and brought forward. A document is listed and noted as
// recent before its window shows.
pf::Ref<LWAppDocument> LWTavrenDocumentController::openDocumentWithContentsOfFile(const fs::path& path, bool display,
                                                                                 pf::Ref<pf::Error>* error) {
  const fs::path file = normalised(path);
  if (LWAppDocument* open = documentForFile(file)) {
    if (display) open->showWindows();
    return pf::Ref<LWAppDocument>(open);
  }
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    if (error)
      *error = errorWithReason(DocumentErrorDomain, 2, pf::String(), "The file does not exist.");
    return nullptr;
  }
  // While the panel is up the file is put aside, once however often it is asked for; the
  // normalised path makes the comparison reliable. Clearing the error lets the caller tell waiting
  // from failing.
  if (LWTavrenDocument::rtfOpeningBlock() && LWImportKindOfFile(file) == LWImportKind::RTF) {
    if (std::find(heldBack_.begin(), heldBack_.end(), file) == heldBack_.end()) heldBack_.push_back(file);
    if (error) *error = nullptr;
    return nullptr;
  }
  pf::Ref<LWAppDocument> document = makeDocumentWithContentsOfFile(file, typeForContentsOfFile(file), error);
  // Null here may be a failure, with the error set, or a conversion now under way, without one. In
  // neither case is anything listed or noted as recent.
  if (!document) return nullptr;
  addDocument(document.get());
  noteNewRecentDocument(document.get());
  if (display) document->showWindows();
  return document;
}

void LWTavrenDocumentController::startConversion(const fs::path& path, pf::Ref<pf::Error>* error) {
  // An error left over from an earlier call would make a conversion that started well look like a
  // failure.
  if (error) *error = nullptr;
  for (const auto& running : conversions_)
    if (running->input() == path) return;  // asked for again while it converts: it opens once
  LWOfficeSuiteLimits limits;
  limits.timeLimitSeconds = conversionTimeLimit_;
  auto conversion = std::make_unique<LWOfficeConversion>(path, limits);
  // The plain pointer outlives the move into conversions_ below and serves as the key by which
  // conversionEnded() finds the entry.
  LWOfficeConversion* started = conversion.get();
  // The result is passed on through a zero timer with copies of the path and message, because the
  // references may not last beyond the callback. The conversion is the timer's context object, so
  // a call still waiting is dropped if the conversion is destroyed.
  conversion->setFinished([this, started](LWOfficeConversion::Outcome outcome, const fs::path& rtf,
                                          const std::string& message) {
    // Told from inside the conversion's own handling: the document opens once that has returned.
    QTimer::singleShot(0, started, [this, started, outcome, rtf, message] {
      conversionEnded(started, int(outcome), rtf, message);
    });
  });
  std::string message;
  // A conversion that does not start never enters the list; it is destroyed on return, and its
  // message becomes the reason in the error.
  if (!conversion->start(&message)) {
    if (error) *error = errorWithReason(DocumentErrorDomain, 1, pf::String(), pf::String::fromUTF8(message));
    return;
  }
  conversions_.push_back(std::move(conversion));
}

void LWTavrenDocumentController::conversionEnded(LWOfficeConversion* conversion, int outcome, const fs::path& rtf,
                                                 const std::string& message) {
  auto it = std::find_if(conversions_.begin(), conversions_.end(),
                         [&](const std::unique_ptr<LWOfficeConversion>& c) { return c.get() == conversion; });
  // A conversion no longer in the list has been dealt with already, so there is nothing to do.
  if (it == conversions_.end()) return;
  // The conversion and its folder go once the RTF it wrote has been read.
  std::unique_ptr<LWOfficeConversion> done = std::move(*it);
  // Ownership has moved to the local pointer, so erasing the empty entry does not destroy the
  // conversion. The entry goes before any alert is shown: a modal box runs its own event loop, in
  // which the list may change and leave the iterator invalid.
  conversions_.erase(it);
  const QString name = QString::fromStdString(done->input().filename().string());
  const QString failed = localized("The document could not be opened:").append(" “").append(name).append("”.");
  switch (LWOfficeConversion::Outcome(outcome)) {
    case LWOfficeConversion::Outcome::Cancelled:
      break;
    case LWOfficeConversion::Outcome::Failed:
      presentError(errorWithReason(DocumentErrorDomain, 1, pf::String(), pf::String::fromUTF8(message)).get(), failed);
      break;
    case LWOfficeConversion::Outcome::Converted: {
      // The RTF is named after the file converted, which names the new untitled document.
      pf::Ref<pf::Error> error;
      // The font-matching panel names the file the person opened, not the RTF made of it.
      LWTavrenDocument::TempImportSourceKind source(LWImportSourceKindOfPath(done->input()));
      // The RTF goes directly to the making step and not through openDocumentWithContentsOfFile().
      // It is therefore neither held back nor noted as a recent document.
      pf::Ref<LWAppDocument> document = makeDocumentWithContentsOfFile(rtf, typeForContentsOfFile(rtf), &error);
      // Null without an error has nothing to tell, so no alert is shown.
      if (!document) {
        if (error) presentError(error.get(), failed);
        break;
      }
      addDocument(document.get());
      document->showWindows();
      // A conversion that lost part of the file says so over the document it made.
      if (const std::string shortfall = done->shortfall(); !shortfall.empty())
        presentError(errorWithReason(DocumentErrorDomain, 1, pf::String(), pf::String::fromUTF8(shortfall)).get(),
                     localized("The document was converted incompletely:").append(" “").append(name).append("”."));
      break;
    }
  }
  // This runs from a timer call whose context is the conversion itself, so the object is handed to
  // the event loop for deletion and not destroyed on the spot.
  done.release()->deleteLater();
  // A program started to open only this file has nothing left to show when it did not open.
  bool anyWindow = false;
  // Quitting needs all three: no document, no other conversion running and no visible window. With
  // two files converting, the failure of the first leaves the program running for the second.
  for (QWidget* w : QApplication::topLevelWidgets()) anyWindow = anyWindow || w->isVisible();
  if (documents_.empty() && conversions_.empty() && !anyWindow) QApplication::quit();
}

pf::Ref<LWAppDocument> LWTavrenDocumentController::openDocumentPresentingErrors(const fs::path& path) {
  pf::Ref<pf::Error> error;
  pf::Ref<LWAppDocument> document = openDocumentWithContentsOfFile(path, true, &error);
  if (!document && !error) return nullptr;  // held back, or refused without a reason to tell
  if (!document) {
    const QString name = QString::fromStdString(path.filename().string());
    presentError(error.get(), localized("The document could not be opened:").append(" “").append(name).append("”."));
  }
  return document;
}

// The list is emptied by the swap before the loop, because opening one file may put up the panel
// again. The files after it are then held back anew in the fresh list, and the vector being walked
// does not change.
void LWTavrenDocumentController::openHeldBackDocuments() {
  if (LWTavrenDocument::rtfOpeningBlock()) return;
  std::vector<fs::path> waiting;
  waiting.swap(heldBack_);
  for (const fs::path& path : waiting) openDocumentPresentingErrors(path);
}

// An error with only a reason reads as operation and reason: "The document could not be opened:
// “a.rtf”. The file does not exist." Other errors use their own description after the operation,
// and a null error leaves the operation alone.
void LWTavrenDocumentController::presentError(const pf::Error* error, const QString& operation) {
  if (error && error->domain() == CocoaErrorDomain && error->code() == UserCancelledError) return;
  QString text;
  if (error && descriptionOf(error).isNull() && !reasonOf(error).isNull()) {
    text = operation.isEmpty() ? toQString(reasonOf(error)) : operation + " " + toQString(reasonOf(error));
  } else {
    text = error ? toQString(error->localizedDescription()) : QString();
    if (!operation.isEmpty()) text = operation + " " + text;
  }
  // The text is logged whether or not an alert follows, so it is recorded even when there is no
  // application object to show a box.
  pf::log("%@", fromQString(text));
  if (alertPresenter_) {
    alertPresenter_(localized("Tavren"), text);
  } else if (qApp) {
    QMessageBox::warning(QApplication::activeWindow(), localized("Tavren"), text);
  }
}

// A document already listed is not added twice, but the notification is sent all the same. New
// documents go to the end, which currentDocument() relies on to find the newest.
void LWTavrenDocumentController::addDocument(LWAppDocument* document) {
  if (!document) return;
  if (std::find(documents_.begin(), documents_.end(), document) == documents_.end())
    documents_.push_back(pf::Ref<LWAppDocument>(document));
  pf::NotificationCenter::defaultCenter().postNotification(DidOpenDocumentNotification);
}

// The list may hold the last reference, so a caller without its own must not use the pointer
// afterwards.
void LWTavrenDocumentController::removeDocument(LWAppDocument* document) {
  std::erase_if(documents_, [document](const auto& d) { return d.get() == document; });
}

// Puts the document's path first and drops its older entry: with a, b, c stored, opening c gives
// c, a, b. A document without a file changes nothing in the list, yet the notification is still
// sent.
void LWTavrenDocumentController::noteNewRecentDocument(LWAppDocument* document) {
  if (document && !document->fileURL().empty()) {
    const pf::String path = pf::String::fromUTF8(normalised(document->fileURL()).string());
    auto list = pf::make<pf::MutableArray>();
    list->addObject(pf::make<pf::StringObject>(path));
    if (pf::Ref<pf::Array> old = defaults().stringArrayForKey(RecentDocumentsKey)) {
      // The new path already fills one place, so at most nine old ones follow. The skipped
      // duplicate takes up no place, and the limit is tested on the new list for that reason.
      for (uint32_t i = 0; i < old->count() && list->count() < MaximumRecentDocuments; i++) {
        if (pf::stringValue(old->objectAtIndex(i)) != path) list->addObject(pf::Ref<pf::Object>(old->objectAtIndex(i)));
      }
    }
    defaults().setObject(list, RecentDocumentsKey);
  }
  pf::NotificationCenter::defaultCenter().postNotification(RecentDocumentsChangedNotification);
}

// Missing files are passed over but stay in the stored list, so one that comes back is offered
// again. The limit counts only the paths that pass.
std::vector<fs::path> LWTavrenDocumentController::recentDocumentPaths() const {
  std::vector<fs::path> paths;
  if (pf::Ref<pf::Array> list = defaults().stringArrayForKey(RecentDocumentsKey)) {
    for (uint32_t i = 0; i < list->count() && paths.size() < MaximumRecentDocuments; i++) {
      fs::path p(pf::stringValue(list->objectAtIndex(i)).utf8());
      if (p.is_absolute() && existsAt(p)) paths.push_back(p);
    }
  }
  return paths;
}

void LWTavrenDocumentController::clearRecentDocuments() {
  defaults().setObject(pf::make<pf::MutableArray>(), RecentDocumentsKey);
  pf::NotificationCenter::defaultCenter().postNotification(RecentDocumentsChangedNotification);
}

// Both sides are normalised, since a document may hold another spelling of the same path. Untitled
// documents never match. The pointer returned is not an owning one.
LWAppDocument* LWTavrenDocumentController::documentForFile(const fs::path& path) const {
  const fs::path file = normalised(path);
  for (const auto& d : documents_) {
    if (!d->fileURL().empty() && normalised(d->fileURL()) == file) return d.get();
  }
  return nullptr;
}

// When no document's window is active, perhaps because a panel is, the last one listed is
// returned. The answer is null only when none is open.
LWAppDocument* LWTavrenDocumentController::currentDocument() const {
  QWidget* active = qApp ? QApplication::activeWindow() : nullptr;
  for (const auto& d : documents_) {
    if (active && d->window() == active) return d.get();
  }
  return documents_.empty() ? nullptr : documents_.back().get();
}

// Replaces the stored list, in the order the documents were opened. Untitled documents have no
// path to store and are left out.
void LWTavrenDocumentController::storeDocumentsToReopen() {
  auto list = pf::make<pf::MutableArray>();
  for (const auto& d : documents_) {
    if (!d->fileURL().empty())
      list->addObject(pf::make<pf::StringObject>(pf::String::fromUTF8(normalised(d->fileURL()).string())));
  }
  defaults().setObject(list, ReopenDocumentsKey);
}

// Asks everyone before closing anything, so a cancel at the last document leaves the earlier
// windows open. The local vector holds its own references, which keeps the documents alive and the
// loops valid even if closing one alters documents_.
bool LWTavrenDocumentController::closeAllDocumentsForQuitting() {
  // The front document first, then the others in the order they opened.
  std::vector<pf::Ref<LWAppDocument>> ordered;
  // With A, B and C open and B in front, the order is B, A, C; the loop below skips B so that it
  // is asked about once.
  if (LWAppDocument* front = currentDocument()) ordered.push_back(pf::Ref<LWAppDocument>(front));
  for (const auto& d : documents_)
    if (d.get() != currentDocument()) ordered.push_back(d);
  for (const auto& d : ordered)
    if (!d->shouldCloseDocument()) return false;
  for (const auto& d : ordered) d->close();
  return true;
}

namespace {

// Blocks until a button is pressed. Escape counts as Not Now, and so does any result other than
// the first two buttons, so closing the box by accident discards no copy.
LWTavrenDocumentController::RecoveryChoice askAboutRecovery(const QStringList& names) {
  QMessageBox box(QMessageBox::Warning, localized("Recover Documents"),
                  localized("Tavren did not quit normally while these documents were open. Their last automatic "
                            "copies were kept:"));
  box.setObjectName("LWRecoverDocumentsAlert");
  box.setInformativeText(names.join('\n') + "\n\n" +
                         localized("Open them as untitled copies, or discard them?"));
  QPushButton* open = box.addButton(localized("&Open Copies"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(localized("&Discard"), QMessageBox::DestructiveRole);
  QPushButton* later = box.addButton(localized("Not Now"), QMessageBox::RejectRole);
  open->setObjectName("open");
  discard->setObjectName("discard");
  later->setObjectName("later");
  box.setDefaultButton(open);
  box.setEscapeButton(later);
  box.exec();
  if (box.clickedButton() == open) return LWTavrenDocumentController::RecoveryChoice::Open;
  if (box.clickedButton() == discard) return LWTavrenDocumentController::RecoveryChoice::Discard;
  return LWTavrenDocumentController::RecoveryChoice::Later;
}

}  // namespace

// One answer applies to the whole set of backups. Without a maker the question is not asked, and
// the backups stay where they are for another launch.
size_t LWTavrenDocumentController::recoverDocumentsAtLaunch() {
  const std::vector<LWTavrenDocument::RecoverableBackup> backups = LWTavrenDocument::recoverableBackups();
  if (backups.empty() || !maker_) return 0;
  QStringList names;
  for (const auto& b : backups) {
    // The time is taken as seconds since the epoch and shown in local time, which helps tell apart
    // copies that share a name.
    const QString when = QDateTime::fromSecsSinceEpoch(int64_t(b.modified)).toString("yyyy-MM-dd HH:mm");
    names << QString("%1 (%2)").arg(toQString(b.name), when);
  }
  const RecoveryChoice choice = recoveryChooser_ ? recoveryChooser_(names) : askAboutRecovery(names);
  size_t opened = 0;
  // With Later neither branch does anything and the copies remain. With Open, a copy that fails is
  // reported and the loop goes on with the next; nothing here discards its backup.
  for (const auto& b : backups) {
    if (choice == RecoveryChoice::Discard) LWTavrenDocument::discardRecoverableBackup(b);
    if (choice != RecoveryChoice::Open) continue;
    pf::Ref<pf::Error> error;
    pf::Ref<LWAppDocument> document = maker_->makeRecoveredDocument(b.backup, b.name, &error);
    if (!document) {
      presentError(error.get(), localized("Could not open the automatic copy of “%1”.").arg(toQString(b.name)));
      continue;
    }
    addDocument(document.get());
    document->showWindows();
    opened++;
  }
  return opened;
}

// Answers how many documents are open on return. A file that is held back or being converted gives
// null and is not counted, though it may open later: three stored files with one held back give 2.
size_t LWTavrenDocumentController::reopenDocumentsAtLaunch() {
  pf::Ref<pf::Array> list = defaults().stringArrayForKey(ReopenDocumentsKey);
  size_t opened = 0;
  if (!list) return 0;
  for (uint32_t i = 0; i < list->count() && i < MaximumRecentDocuments; i++) {
    fs::path p(pf::stringValue(list->objectAtIndex(i)).utf8());
    if (!p.is_absolute() || !existsAt(p)) continue;  // moved or deleted since: nothing to reopen
    if (openDocumentPresentingErrors(p)) opened++;
  }
  return opened;
}
