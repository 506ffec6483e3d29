#pragma once
// The language of a run of text: the OpenType language tag that shaping uses, the spelling checker's language and
// the keyboard input method that goes with it, under a name the user sees.
//
// Languages are shared: one object per identifier in the whole process. A language read from a document is matched
// against the registry of known languages by identifier and replaced by the registered one; runs and styles hold
// the language object itself and compare languages by identity. Unlike other attribute values a language can
// change after it is made (the user renames it or binds another input method); each change posts
// "LWTextLanguageDidChangeRendering" (the OpenType tag) or "LWTextLanguageDidChangeMisc" (name, spelling language,
// input method) on the default centre with the language as object.
//
// In an archive a language is a pooled object of the type "text-language" (identifiers "tl-N"): runs and styles
// write a reference to it, the pool holds it once.

#include <cstdint>
#include <functional>

#include "foundation/xml/LWXMLObjectBuilding.h"
#include "foundation/xml/LWXMLPooledObjectCoding.h"
#include "model/text/LWDeepEquality.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWXMLDecoder;

inline const char* const LWTextLanguageDidChangeRenderingNotification = "LWTextLanguageDidChangeRendering";
inline const char* const LWTextLanguageDidChangeMiscNotification = "LWTextLanguageDidChangeMisc";

class LWTextLanguage final : public pf::Object, public LWXMLPooledObjectCoding, public LWDeepComparing {
 public:
  // Finds an application image by name (null when there is none); the application installs it.
  using ImageLookup = std::function<pf::Ref<pf::Object>(const pf::String& name)>;
  static void setApplicationImageLookup(ImageLookup lookup);

  // The designated constructor; inputMethodID may be null (no input source bound).
  LWTextLanguage(const pf::String& name, const pf::String& identifier, uint32_t openTypeLanguage,
                 const pf::String& spellingLanguage, const pf::String& inputMethodID, pf::Ref<pf::Object> icon);
  // The same with the application image "lang_icon_<identifier>", or "lang_icon_custom" when there is none.
  static pf::Ref<LWTextLanguage> languageWithName(const pf::String& name, const pf::String& identifier,
                                                  uint32_t openTypeLanguage, const pf::String& spellingLanguage,
                                                  const pf::String& inputMethodID);

  // "LWTL-" and a new lower-case UUID.
  static pf::String generateUniqueIdentifier();
  // The shared None language: "None", identifier "none", tag "!!!!", no spelling language, no input method. It is
  // registered from the start.
  static LWTextLanguage* noneLanguage();
  // Gives the None language the identifier, name, tag, spelling language and input method of language, without
  // notifications, and answers it.
  static LWTextLanguage* skankyApplyLanguageOnNone(const LWTextLanguage* language);
  // The registered language with the identifier of language; when there is none, registers language and answers
  // null. Callers that get a language back use it in place of theirs.
  static pf::Ref<LWTextLanguage> matchAndRegisterInContext(LWTextLanguage* language);

  const pf::String& identifier() const { return identifier_; }
  const pf::String& name() const { return name_; }
  uint32_t openTypeLanguage() const { return openTypeLanguage_; }
  const pf::String& spellingLanguage() const { return spellingLanguage_; }
  const pf::String& inputMethodID() const { return inputMethodID_; }
  pf::Object* icon() const { return icon_.get(); }

  // Each setter stores a changed value and, with notify, posts its notification; an unchanged value does nothing.
  // For the spelling language and the input method, a value where there was none always counts as a change.
  void setName(const pf::String& name, bool notify = true);
  void setOpenTypeLanguage(uint32_t tag, bool notify = true);
  void setSpellingLanguage(const pf::String& spellingLanguage, bool notify = true);
  void setInputMethodID(const pf::String& inputMethodID, bool notify = true);
  // Replaces the identifier without a notification.
  void skankySetIdentitier(const pf::String& identifier) { identifier_ = identifier; }

  bool isNone() const { return identifier_ == pf::String("none"); }
  // Identity: the registry makes languages of one identifier one object.
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String stringDescription() const { return name_; }
  pf::String description() const override;

  // A reference into the "text-language" pool.
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  // The attributes "unique-id", "name", "open-type-language-tag", "spelling-language" and, when bound,
  // "input-method-id".
  void encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const override;
  // Resolves a pool reference.
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<LWXMLObjectBuilding> pooledObjectXMLBuilder();
  static pf::String pooledObjectTag() { return "text-language"; }
  static pf::String pooledObjectPrefix() { return "tl"; }
  // A language from the pooled element's attributes, answered as the registered language of its identifier.
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  pf::String identifier_;
  pf::String name_;
  uint32_t openTypeLanguage_;
  pf::String spellingLanguage_;
  pf::String inputMethodID_;
  pf::Ref<pf::Object> icon_;
};
