#pragma once
// The string that holds an inline element (an image) being edited: the text of its document part. The element
// editor reads the element from it and writes changed copies back on the element's character.

#include "editing/LWString.h"
#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/Object.h"

class LWInlineElementEditorModel {
 public:
  virtual ~LWInlineElementEditorModel() = default;
  // The string that holds the element.
  virtual LWString* containerStringModel() = 0;
};

class LWInlineElementAdaptor final : public pf::Object, public LWInlineElementEditorModel {
 public:
  LWInlineElementAdaptor(pf::Ref<LWString> documentPartString, LWTextLocation inlineElementTextLocation)
      : documentPartString_(std::move(documentPartString)), location_(inlineElementTextLocation) {}
  // The element's note object was replaced.
  void setDocumentPartString(pf::Ref<LWString> string) { documentPartString_ = std::move(string); }
  LWTextLocation inlineElementTextLocation() const { return location_; }
  void setInlineElementTextLocation(LWTextLocation location) { location_ = location; }
  LWString* containerString() const { return documentPartString_.get(); }
  LWString* containerStringModel() override { return documentPartString_.get(); }

 private:
  pf::Ref<LWString> documentPartString_;
  LWTextLocation location_;
};
