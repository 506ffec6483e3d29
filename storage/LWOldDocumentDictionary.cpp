// The current document dictionary of an old binary document, read only through the bounded, whitelisted sequential
// unarchiver with the text model's class table.
#include "storage/LWOldDocumentDictionary.h"

#include <string>

#include "editing/LWEditableTextModel.h"
#include "editing/LWPre19Conversion.h"
#include "foundation/xml/LWXMLPrintInfo.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/textmodel/LWTextModel.h"
#include "model/values/LWBool.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/Values.h"
#include "storage/LWSavedSelection.h"
#include "storage/LWViewOptionsDictionaries.h"

namespace {

// Throws the exception that rejects the whole file, so a caller can use the value it has just
// checked without an else branch. With "no text model" the message reads "old document: no text
// model".
[[noreturn]] void failRead(const std::string& reason) {
  throw pf::Exception(pf::InconsistentArchiveException, pf::String::fromUTF8("old document: " + reason));
}

// The sub-dictionary under key, made when missing.
pf::MutableDictionary& section(pf::MutableDictionary& d, const char* key) {
  // A value under key that is not a mutable dictionary counts as missing and is replaced. The
  // reference handed back relies on d holding the new dictionary, since the local one ends with
  // this call.
  if (auto* found = pf::cast<pf::MutableDictionary>(d.objectForKey(key))) return *found;
  auto made = pf::make<pf::MutableDictionary>();
  d.setObject(made, key);
  return *made;
}

// The text model's classes and the archived selection's.
const pf::SequentialClassRegistry& selectionClasses() {
  // Built once, on a copy of the text model's table, so the selection class is accepted only where
  // this registry is passed and not in the outer archive or the text model.
  static const pf::SequentialClassRegistry registry = [] {
    pf::SequentialClassRegistry r = LWTextModel::sequentialClasses();
    LWSavedSelection::addSequentialClass(r);
    return r;
  }();
  return registry;
}

}  // namespace

// Works in two levels: the outer archive gives a plain dictionary, and its text model and
// selection are data blocks that are each unarchived again. The text model is mandatory and the
// print information is by default; other entries are taken over only when present with the
// expected type.
pf::Ref<pf::MutableDictionary> LWDocumentDictionaryWithOldData(const pf::Data& data, bool requirePrintInfo) {
  const pf::SequentialClassRegistry& classes = LWTextModel::sequentialClasses();
  std::string reason;
  pf::Ref<pf::Object> root = pf::SequentialUnarchiver::unarchiveObjectWithData(data, classes, &reason);
  pf::Ref<pf::Dictionary> old = pf::cast<pf::Dictionary>(root);
  // An empty reason means that decoding reported no error but gave something other than a
  // dictionary.
  if (!old) failRead(reason.empty() ? "not an archived dictionary" : reason);

  auto d = pf::make<pf::MutableDictionary>();
  auto* modelData = pf::cast<pf::Data>(old->objectForKey("textModel"));
  pf::Ref<pf::Object> modelObject =
      modelData ? pf::SequentialUnarchiver::unarchiveObjectWithData(*modelData, classes, &reason) : nullptr;
  pf::Ref<LWTextModel> plainModel = pf::cast<LWTextModel>(modelObject);
  if (!plainModel) failRead(modelData ? "text model: " + reason : "no text model");
  // The dictionary gets this object before any format conversion; the conversion at the end works
  // on the same model.
  pf::Ref<LWEditableTextModel> model = LWEditableTextModel::modelWithTextModel(*plainModel);
  d->setObject(model, "text-model");
  if (auto* setup = pf::cast<LWTavrenDocumentSetup>(old->objectForKey("documentSetup")))
    d->setObject(pf::Ref<pf::Object>(setup), "document-setup");
  // Kept in a variable because the page layout for the conversion needs it again; it may be null
  // there.
  pf::Ref<LWTavrenDocumentInfo> info(pf::cast<LWTavrenDocumentInfo>(old->objectForKey("documentInfo")));
  if (info) d->setObject(info, "document-info");
  auto* printData = pf::cast<pf::Data>(old->objectForKey("printInfo"));
  if (printData)
    d->setObject(pf::make<LWXMLPrintInfo>(pf::Ref<pf::Data>(printData)), "print-info");
  else if (requirePrintInfo)
    failRead("no print information");

  // The last selection, when it can be read; a damaged one is left out.
  if (auto* selectionData = pf::cast<pf::Data>(old->objectForKey("selection"))) {
    // Its own string, so a damaged selection leaves the reason for the mandatory parts alone; the
    // text is dropped.
    std::string selectionReason;
    if (pf::Ref<LWSavedSelection> saved = pf::cast<LWSavedSelection>(
            pf::SequentialUnarchiver::unarchiveObjectWithData(*selectionData, selectionClasses(), &selectionReason)))
      d->setObject(saved, "new-selection");
  }

  // Filled on the side and added only if it received an entry, so a file without outline values
  // gets no empty section.
  auto outline = pf::make<pf::MutableDictionary>();
  // The outline pane's stored state goes on as it was kept.
  if (auto* state = pf::cast<pf::Dictionary>(old->objectForKey("outlineViewState")))
    outline->setObject(pf::Ref<pf::Object>(state), "outline-state");
  if (auto* open = pf::cast<pf::Number>(old->objectForKey("auxViewOpen")))
    outline->setObject(pf::Number::withBool(open->boolValue()), "outline-open");
  if (auto* width = pf::cast<pf::Number>(old->objectForKey("auxViewWidth")))
    outline->setObject(pf::Number::withInt(width->intValue()), "outline-view-width");
  if (outline->count()) d->setObject(outline, "outline-settings");

  auto view = pf::make<pf::MutableDictionary>();
  // Only the low 32 bits count as flags: a stored -1 and a stored 4294967295 both give 0xFFFFFFFF.
  if (auto* options = pf::cast<pf::Number>(old->objectForKey("DefaultDocumentViewOptions")))
    view->setObject(dictionaryWithDocumentViewOptions(static_cast<uint32_t>(options->longLongValue())),
                    "show-options");
  // Mode 1 becomes true and any other number false; without a stored mode the key stays absent.
  if (auto* mode = pf::cast<pf::Number>(old->objectForKey("documentViewMode")))
    view->setObject(pf::Ref<pf::Object>(LWBool::boolWithValue(mode->intValue() == 1)), "compact-view-mode");
  if (auto* zoom = pf::cast<pf::Number>(old->objectForKey("zoomPercent")))
    view->setObject(pf::Number::withFloat(zoom->floatValue()), "zoom");
  if (auto* frame = pf::cast<pf::StringObject>(old->objectForKey("documentWindowFrame")))
    view->setObject(pf::Ref<pf::Object>(frame), "window-position");
  if (view->count()) d->setObject(view, "view-options");

  // Taken over whatever its type, and the section is created only when there is a value for it.
  if (pf::Object* rtl = old->objectForKey("autonumberingSheetRTL"))
    section(*d, "misc-settings").setObject(pf::Ref<pf::Object>(rtl), "auto-title-sheet-rtl");
  if (auto* ignored = pf::cast<pf::Array>(old->objectForKey("ignoredWords")); ignored && ignored->count())
    d->setObject(pf::Ref<pf::Object>(ignored), "ignored-words");

  // Comes last because it needs both the model and the document information. One date is taken and
  // passed for both date arguments, so they cannot differ.
  if (model->needToConvertFrom19()) {
    pf::Ref<pf::Date> today = pf::Date::now();
    std::unique_ptr<LWPre19PageLayout> layout = LWMakePre19PageLayout(info, today, today);
    model->convertFromPre19Format(*layout, nullptr);
  }
  return d;
}

