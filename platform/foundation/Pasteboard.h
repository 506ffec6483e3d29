#pragma once
// The clipboard as the engine sees it: a pasteboard holds one item in several forms, each under a type name, and a
// reader picks the first form it understands. Types are declared first (which empties the pasteboard), then
// written; a form that was not declared is refused. The desktop installs a factory that backs the general and the
// named pasteboards with the window system's clipboard; until one is installed every pasteboard lives in memory,
// so the headless layers and their tests work unchanged.

#include <functional>
#include <map>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace pf {

// The platform's own forms (MIME names).
inline const char* const PasteboardTypeString = "text/plain;charset=utf-8";
inline const char* const PasteboardTypeRTF = "text/rtf";
inline const char* const PasteboardTypeFileNames = "text/uri-list";
inline const char* const PasteboardTypePNG = "image/png";
inline const char* const PasteboardTypeJPEG = "image/jpeg";
inline const char* const PasteboardTypeTIFF = "image/tiff";
// The name of the general pasteboard.
inline const char* const GeneralPasteboardName = "general";

class Pasteboard : public Object {
 public:
  // Empties the pasteboard and names the forms it will hold, in order of preference.
  virtual void declareTypes(const std::vector<String>& types) = 0;
  // The declared forms in order.
  virtual std::vector<String> types() const = 0;
  // False (and nothing written) when the type was not declared.
  virtual bool setData(const Data& data, const String& type) = 0;
  // Null when the pasteboard holds no such form.
  virtual Ref<Data> dataForType(const String& type) const = 0;

  // A string form is stored as UTF-8.
  bool setString(const String& string, const String& type);
  // Null string when the form is missing.
  String stringForType(const String& type) const;
  // The first of the wanted types that the pasteboard holds; null string when none.
  String availableTypeFromArray(const std::vector<String>& wanted) const;
  bool hasType(const String& type) const;
  // The image forms a pasteboard reader understands.
  static const std::vector<String>& imagePasteboardTypes();

  // The general pasteboard, and one named pasteboard per name, made on first use.
  static Pasteboard& general();
  static Pasteboard& named(const String& name);
  // Installs the maker of pasteboards by name (null: in memory). Pasteboards already made are dropped.
  static void setPasteboardFactory(std::function<Ref<Pasteboard>(const String& name)> factory);
};

// A pasteboard in memory.
class MemoryPasteboard final : public Pasteboard {
 public:
  void declareTypes(const std::vector<String>& types) override;
  std::vector<String> types() const override { return types_; }
  bool setData(const Data& data, const String& type) override;
  Ref<Data> dataForType(const String& type) const override;

 private:
  std::vector<String> types_;
  std::map<String, Ref<Data>> data_;
};

}  // namespace pf
