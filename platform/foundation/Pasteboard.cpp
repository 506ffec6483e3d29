/*
 * Builds the string and type helpers on the virtual calls that each kind of pasteboard supplies,
 * and keeps a process-wide table of pasteboards by name. An entry is made on first request, by the
 * installed factory or else in memory, and is shared by later requests.
 */
#include "platform/foundation/Pasteboard.h"

#include <algorithm>

namespace pf {

namespace {

struct PasteboardRegistry {
  std::function<Ref<Pasteboard>(const String&)> factory;
  std::map<String, Ref<Pasteboard>> pasteboards;
};

PasteboardRegistry& registry() {
  static PasteboardRegistry instance;
  return instance;
}

}  // namespace

bool Pasteboard::setString(const String& string, const String& type) {
  const std::string utf8 = string.utf8();
  return setData(Data(utf8.data(), utf8.size()), type);
}

String Pasteboard::stringForType(const String& type) const {
  Ref<Data> data = dataForType(type);
  if (!data) return String();
  return String::fromUTF8(std::string_view(reinterpret_cast<const char*>(data->bytes()), data->length()));
}

String Pasteboard::availableTypeFromArray(const std::vector<String>& wanted) const {
  const std::vector<String> held = types();
  // The reader's order decides: wanted PNG, TIFF against held TIFF, PNG gives PNG. In memory the
  // held types are the declared ones, so the data may still be null.
  for (const String& type : wanted)
    if (std::find(held.begin(), held.end(), type) != held.end()) return type;
  return String();
}

bool Pasteboard::hasType(const String& type) const { return !availableTypeFromArray({type}).isNull(); }

const std::vector<String>& Pasteboard::imagePasteboardTypes() {
  static const std::vector<String> types{String(PasteboardTypePNG), String(PasteboardTypeJPEG),
                                         String(PasteboardTypeTIFF)};
  return types;
}

Pasteboard& Pasteboard::general() { return named(String(GeneralPasteboardName)); }

Pasteboard& Pasteboard::named(const String& name) {
  PasteboardRegistry& r = registry();
  Ref<Pasteboard>& slot = r.pasteboards[name];
  if (!slot) slot = r.factory ? r.factory(name) : Ref<Pasteboard>();
  // Also covers a factory that answers null, so the dereference below has an object.
  if (!slot) slot = make<MemoryPasteboard>();
  return *slot;
}

void Pasteboard::setPasteboardFactory(std::function<Ref<Pasteboard>(const String& name)> factory) {
  registry().factory = std::move(factory);
  // Drops the table's references: a pasteboard obtained earlier survives only if a Ref elsewhere
  // holds it.
  registry().pasteboards.clear();
}

void MemoryPasteboard::declareTypes(const std::vector<String>& types) {
  types_ = types;
  data_.clear();
}

bool MemoryPasteboard::setData(const Data& data, const String& type) {
  if (std::find(types_.begin(), types_.end(), type) == types_.end()) return false;
  // Writing a type again replaces the stored object; a reader holding the earlier Data keeps it.
  data_[type] = make<Data>(data.vector());
  return true;
}

Ref<Data> MemoryPasteboard::dataForType(const String& type) const {
  auto it = data_.find(type);
  return it == data_.end() ? Ref<Data>() : it->second;
}

}  // namespace pf
