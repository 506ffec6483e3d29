#pragma once
// The XML of an OPML 1.0 outline as it is written: head with the title, then nested outline elements whose depth
// is the heading level (skipped levels are filled with empty outlines), each with its text and optional note.

#include <cstdint>

#include "foundation/xml/LWXMLBuffer.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

class LWOPMLBuffer final : public pf::Object {
 public:
  void startWithDocumentTitle(const pf::String& title);
  void addOutlineWithTitle(const pf::String& title, int32_t level);
  // Sets the note of the outline opened last (line feeds are written as character references).
  void addOutlineNote(const pf::String& note);
  void finish();
  pf::Ref<pf::Data> produceData();
  int32_t currentLevel() const { return currentLevel_; }

  // The text as an attribute value: characters XML cannot carry (controls other than tab, line feed and carriage
  // return, unpaired surrogates, U+FFFE and U+FFFF) are left out.
  static std::string attributeText(const pf::String& text);

 private:
  int32_t currentLevel_ = 0;
  pf::Ref<LWXMLBuffer> buffer_;
};
