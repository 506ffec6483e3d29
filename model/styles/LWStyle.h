#pragma once
// What the six kinds of style share: a named bundle of attribute values that text refers to by object reference.
// Styles are mutable and shared; two styles with equal contents are still two styles (equality and hashing stay by
// identity, so style sets, contexts and archive pools hold styles by object). Content equality is asked for with
// isEqualToStyle and isDeeplyEqual.
//
// Every change is made inside startModification / endModification; the outermost close answers whether anything
// that affects rendering changed. A close without an open logs "Ilegal modification nesting!" and leaves the count
// at zero, so the brackets that follow still work.
//
// Decoding: every style made from stored data passes through its kind's style context override, when one is
// installed, so that equal styles become one object (LWStyleUnifyDecoded). Contexts are installed only by an
// LWStyleContextInstallation for the length of one decode; it restores whatever was installed before, so an
// exception or a nested decode never leaves a context behind nor drops the outer one.
//
// In an archive a style is a pooled object: written in full once in the pool of its kind, referred to elsewhere.

#include <cstdint>

#include "foundation/xml/LWXMLObjectBuilding.h"
#include "foundation/xml/LWXMLPooledObjectCoding.h"
#include "foundation/xml/LWXMLUnarchiverEnvironment.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWRelatedStyles.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWStyle;
class LWStyleSet;

enum class LWStyleKind : uint8_t { character, paragraph, list, section, page, note };
inline constexpr int LWStyleKindCount = 6;

// One row per kind: everything the kinds differ in by name only.
struct LWStyleKindInfo {
  LWStyleKind kind;
  const char* className;  // used in log lines
  const char* idFormat;   // "LWCS-%@" ...
  const char* pooledTag;  // "character-style" ...
  const char* poolPrefix; // "cs" ...
};
const LWStyleKindInfo& LWStyleKindInfoFor(LWStyleKind kind);

// What decoded styles are unified through.
class LWStyleContext {
 public:
  virtual ~LWStyleContext() = default;
  // A style already known to use in place of style, or null to use style itself (the context may remember it).
  virtual pf::Ref<LWStyle> matchStyleAndRegisterInContext(LWStyle* style) = 0;
};

// An unarchiving environment that decodes styles through a context; it installs the context when the unarchiving
// starts and removes it when it ends.
class LWStyleEnvironment : public LWXMLUnarchiverEnvironment {
 public:
  virtual LWStyleSet* styleSet() const = 0;
  virtual LWStyleContext* styleContext() = 0;
};

// Installs one context as the override of all six kinds for its lifetime and restores the previous overrides when
// it ends. Installing over an active context logs each kind's "<Class>: setStyleContextOverride called during an
// active context" and installs all the same.
class LWStyleContextInstallation {
 public:
  explicit LWStyleContextInstallation(LWStyleContext* context);
  // The same for one kind alone (style-set files are read kind by kind).
  LWStyleContextInstallation(LWStyleKind kind, LWStyleContext* context);
  ~LWStyleContextInstallation();
  LWStyleContextInstallation(const LWStyleContextInstallation&) = delete;
  LWStyleContextInstallation& operator=(const LWStyleContextInstallation&) = delete;

 private:
  LWStyleContext* saved_[LWStyleKindCount];
};

// The context installed for a kind, or null.
LWStyleContext* LWStyleContextOverride(LWStyleKind kind);

class LWStyle : public pf::Object,
                public LWXMLPooledObjectCoding,
                public LWDeepComparing,
                public LWRelatedStylesAdding {
 public:
  virtual LWStyleKind styleKind() const = 0;
  const LWStyleKindInfo& kindInfo() const { return LWStyleKindInfoFor(styleKind()); }

  void startModification();
  bool endModification();
  int32_t modificationNesting() const { return modificationNesting_; }

  // Makes the receiver equal to style (a style of the same kind) through its setters; false when it already was.
  virtual bool applyStyle(const LWStyle* style) = 0;
  // A new style of the same contents; with uniqueID a fresh identifier, else the same one.
  virtual pf::Ref<LWStyle> copyStyle(bool uniqueID) const = 0;
  virtual bool isEqualToStyle(const LWStyle* style, bool ignoreName, bool ignoreID) const = 0;
  bool hasMatchingNameAndIDToStyle(const LWStyle* style) const;

  const pf::String& styleID() const { return styleID_; }
  const pf::String& styleName() const { return name_; }
  const pf::String& name() const { return name_; }
  pf::String stringDescription() const { return name_; }
  // The name, or U+25C6, a space and the name when styleSet does not hold this very style.
  pf::String uiName(const LWStyleSet* styleSet) const;

  // Adds the receiver and every style it refers to to the set (a LWStyleSet; anything else is ignored).
  void addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) override;
  // Replaces each style the receiver refers to by the one the environment's context gives.
  virtual void reloadInternalsWithEnvironment(LWStyleEnvironment* environment) { (void)environment; }

  // A reference into the kind's pool.
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;

 protected:
  LWStyle(const pf::String& name, const pf::String& styleID) : name_(name), styleID_(styleID) {}
  void setNameValue(const pf::String& name) { name_ = name; }
  void setStyleIDValue(const pf::String& styleID) { styleID_ = styleID; }
  void markRenderingChanged() { renderingChanged_ = true; }
  // The setters of a style's values: a null value or one that `same(value, current)` finds unchanged leaves the
  // slot alone; another is stored and the rendering marked changed.
  template <class T, class Same>
  void setIfChanged(pf::Ref<T>& slot, T* value, Same same) {
    if (!value || same(value, slot.get())) return;
    slot = pf::Ref<T>(value);
    markRenderingChanged();
  }
  template <class T>
  void setIfNotIdentical(pf::Ref<T>& slot, T* value) {
    setIfChanged(slot, value, [](T* a, T* b) { return a == b; });
  }
  // The character style keeps a change made outside a bracket for the next outermost close.
  virtual bool clearsRenderingChangeOnOpen() const { return true; }
  // The styles referred to, added after the receiver.
  virtual void addReferredStylesToStyleSet(LWStyleSet* styleSet) { (void)styleSet; }

 private:
  pf::String name_;
  pf::String styleID_;
  int32_t modificationNesting_ = 0;
  bool renderingChanged_ = false;
};

// What a style class's interface owes to its kind: the kind itself and the pool tag and prefix of the kind's row in
// the table of kinds. Each style class derives from LWStyleOfKind<its kind, its base>.
template <LWStyleKind K, class Base>
class LWStyleOfKind : public Base {
 public:
  LWStyleKind styleKind() const override { return K; }
  static pf::String pooledObjectTag() { return LWStyleKindInfoFor(K).pooledTag; }
  static pf::String pooledObjectPrefix() { return LWStyleKindInfoFor(K).poolPrefix; }

 protected:
  using Base::Base;
};

// A fresh identifier of the kind's format.
pf::String LWStyleGenerateUniqueID(LWStyleKind kind);
// The style a decode answers for a freshly decoded style: the installed context's match, or the style itself.
pf::Ref<LWStyle> LWStyleUnifyDecoded(pf::Ref<LWStyle> style);
// Writes parts (a dictionary of values holding styles) to an in-memory document archive and reads it back under the
// environment with a dictionary builder of builders; answers the dictionary read, or null when it failed.
pf::Ref<pf::Dictionary> LWStyleReloadParts(const pf::Dictionary* parts, LWXMLBuilderTable builders,
                                           LWStyleEnvironment* environment);
// Both null, or both present and deeply equal; used for styles referred to.
bool LWStylesOrNilsDeeplyEqual(const LWStyle* a, const LWStyle* b, bool ignoreStyleIDs);
