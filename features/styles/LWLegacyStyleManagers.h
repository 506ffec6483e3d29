#pragma once
// The global styles of older versions: one archived style list per kind, kept in a property-list file of its own
// in the application-support folder ("Character Styles/Character Styles.plist" under "GlobalCharacterStyles:2" and
// the like) or, older still, in the user defaults. They are read only, never written: the current global styles
// live in style sets. The archives are the platform's sequential form, read with the bounded, whitelisted reader
// whose classes are the value and style classes and the managers below.
//
// Archived forms: LWStyleManager (and LWParagraphStyleManager, LWListStyleManager, LWPageStyleManager,
// LWNoteStyleManager) hold one object, the styles array; LWCharacterStyleManager (version 1) adds a "d" (0.0),
// absent from archives of its version 0. There is no section-style manager.

#include <vector>

#include "model/styles/LWStyle.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequentialClassRegistry.h"

// One decoded legacy manager: the styles it held, and the kind its class names.
class LWLegacyStyleManager final : public pf::Object {
 public:
  LWLegacyStyleManager(LWStyleKind kind, pf::Ref<pf::Array> styles) : kind_(kind), styles_(std::move(styles)) {}
  LWStyleKind kind() const { return kind_; }
  const pf::Array* styleArray() const { return styles_.get(); }

  // The value and style classes and the six manager classes, for reading.
  static const pf::SequentialClassRegistry& registry();
  // The user-defaults keys under which old versions kept a kind's manager, oldest first (none for lists).
  static std::vector<pf::String> oldPreferencesKeys(LWStyleKind kind);
  // The styles of the kind from the newest stored version in the kind's file, else (not for lists) from the user
  // default under the last old key; null when there is none or it cannot be read. Nothing is reported.
  static pf::Ref<pf::Array> loadStylesFromOldFolder(LWStyleKind kind);

 private:
  LWStyleKind kind_;
  pf::Ref<pf::Array> styles_;
};
