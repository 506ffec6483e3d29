#pragma once
// What a text editor tells the attribute editors installed in it (the character, paragraph, list, section and page
// editors that connect the palettes to the selection), each under its key.

#include <cstdint>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

inline const char* const LWCharacterAttributesEditorKey = "LWCharacterAttributesEditorKey";
inline const char* const LWParagraphAttributesEditorKey = "LWParagraphAttributesEditorKey";
inline const char* const LWListAttributesEditorKey = "LWListAttributesEditorKey";
inline const char* const LWSectionAttributesEditorKey = "LWSectionAttributesEditorKey";
inline const char* const LWPageAttributesEditorKey = "LWPageAttributesEditorKey";

class LWAttributesEditor : public pf::Object {
 public:
  virtual void registerWithManagers(const pf::String& /*key*/) {}
  virtual void resignWithManagers(const pf::String& /*key*/) {}
  virtual void statusAdjust(const pf::String& /*key*/) {}
  virtual void selectionChanged(const pf::String& /*key*/) {}
  virtual void stringModelChanged(const pf::String& /*key*/) {}
  // The paragraph editor: whether the current paragraph runs right to left.
  virtual bool currentParagraphIsRightToLeft() const { return false; }
};
