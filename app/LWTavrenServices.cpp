/*
 * Takes a name and an object on the session bus, and turns a call from another program into a
 * paste in a new untitled document. registered_ becomes true once both name and object are held,
 * and the destructor goes by it. A call's forms are collected in full in an in-memory pasteboard
 * before a document is opened, so refused input leaves no empty document behind.
 */
#include "app/LWTavrenServices.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <algorithm>

#include "app/LWTavrenDocumentController.h"
#include "document/LWTavrenDocument.h"
#include "editors/text/LWTextEditor.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Pasteboard.h"

namespace {

// The forms a paste reads that carry their content in themselves.
bool isContentForm(const QString& type) {
  for (const char* form : {pf::PasteboardTypeString, pf::PasteboardTypeRTF, pf::PasteboardTypePNG,
                           pf::PasteboardTypeJPEG, pf::PasteboardTypeTIFF})
    if (type == QLatin1String(form)) return true;
  return type == QLatin1String("text/plain");
}

}  // namespace

LWTavrenServices::~LWTavrenServices() {
  // A refused object holds nothing; without this return it could take the name from another
  // service object on the same shared connection.
  if (!registered_) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterObject(ObjectPath);
  bus.unregisterService(ServiceName);
}

bool LWTavrenServices::registerOnSessionBus() {
  if (registered_) return true;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    pf::log("LWTavrenServices: no session bus; the service is not offered");
    return false;
  }
  // Taken by another instance (or another service object of this one): left to it.
  const QDBusConnectionInterface* names = bus.interface();
  if (!names || names->isServiceRegistered(ServiceName).value() || !bus.registerService(ServiceName)) {
    pf::log("LWTavrenServices: the service name is taken; the service is not offered");
    return false;
  }
  if (!bus.registerObject(ObjectPath, this, QDBusConnection::ExportScriptableSlots)) {
    // Given back so the name is not held with no object behind it, and a later call can try again.
    bus.unregisterService(ServiceName);
    pf::log("LWTavrenServices: the service object cannot be offered");
    return false;
  }
  registered_ = true;
  return true;
}

bool LWTavrenServices::openInTavren(const QVariantMap& forms, const QString&) {
  // The forms, in the order a paste prefers them, within the size bound.
  auto pasteboard = pf::make<pf::MemoryPasteboard>();
  std::vector<pf::String> types;
  std::vector<QByteArray> contents;
  qsizetype total = 0;
  for (auto it = forms.begin(); it != forms.end(); ++it) {
    if (!isContentForm(it.key())) continue;
    const QByteArray bytes = it.value().typeId() == QMetaType::QString ? it.value().toString().toUtf8()
                                                                       : it.value().toByteArray();
    // The bound is on the sum and counts repeated forms too: 40 MiB and 30 MiB each fit alone, but
    // together they pass 64 MiB and the whole call is refused.
    total += bytes.size();
    if (total > MaximumBytes) {
      pf::log("LWTavrenServices: what was sent is too large to paste");
      return false;
    }
    // Plain text without a character set is UTF-8 here.
    const pf::String type = pf::String::fromUTF8(it.key() == QLatin1String("text/plain") ? pf::PasteboardTypeString
                                                                                          : it.key().toUtf8().constData());
    // When plain text arrives under both names, the first in key order is kept. Skipping before
    // both pushes keeps types and contents index for index.
    if (std::find(types.begin(), types.end(), type) != types.end()) continue;
    types.push_back(type);
    contents.push_back(bytes);
  }
  if (types.empty()) return false;
  pasteboard->declareTypes(types);
  for (size_t i = 0; i < types.size(); ++i)
    pasteboard->setData(pf::Data(contents[i].constData(), size_t(contents[i].size())), types[i]);
  pf::Ref<LWAppDocument> document =
      LWTavrenDocumentController::sharedDocumentController()->openUntitledDocumentAndDisplay(true);
  LWTavrenDocument* tavren = document ? document->tavrenDocument() : nullptr;
  LWTextEditor* editor = tavren ? tavren->currentEditor() : nullptr;
  // False can also mean that the document was opened but has no editor or took no paste.
  return editor && editor->pasteFromPasteboard(pasteboard.get(), false);
}
