#pragma once
// The shown text of one citation or hyperlink, edited as a small string of its own. In its part's text the element
// is a run of placeholder characters carrying one element object; the adapter builds an editable string from the
// element's rendered text and writes every change back as a new element whose run replaces the old one, in one
// modification of the part's text. Any other change of that text (an undo among them) drops the small string; the
// next request builds it again from what the text holds then. The adapter keeps only the element's location, which
// the multipart editor moves when text before it changes length.
//
// An element inside a table cell lives in the cell's own string, which the cell's model makes again whenever the
// part's text changes under it (an undo among them); such an adapter asks its parent source for the string on every
// request and follows it, so each edit goes through the cell's string and is written back as the cell's new piece.

#include <cstdint>

#include "editing/LWString.h"
#include "editing/model/LWDocumentStringModel.h"
#include "editors/elements/LWElementRunContainerProvider.h"
#include "foundation/text/LWTextLocation.h"

class LWChangeAuthor;
class LWStyleSet;

// Where the element's text lives when that string is made again from time to time (a table cell's string).
class LWObjectTextParentSource {
 public:
  virtual ~LWObjectTextParentSource() = default;
  // The string that holds the element now; null when its place is gone.
  virtual LWString* currentObjectTextParentString() = 0;

  // Moves `parent`, which `client` watches, to the string that holds the element now (nothing when the source is
  // missing, the place is gone or the string is the same); true when it moved.
  static bool follow(LWObjectTextParentSource* sourceBorrowed, pf::Ref<LWString>& parent, LWStringClient& client) {
    LWString* now = sourceBorrowed ? sourceBorrowed->currentObjectTextParentString() : nullptr;
    if (!now || now == parent.get()) return false;
    parent->unregisterClient(&client);
    parent = pf::Ref<LWString>(now);
    parent->registerClient(&client);
    return true;
  }
};

class LWObjectTextEditorAdapter : public pf::Object,
                                  public LWStringModelProvider,
                                  public LWElementRunContainerProviderDelegate,
                                  private LWStringClient {
 public:
  ~LWObjectTextEditorAdapter() override;

  LWStringModel* provideStringModelForObject(pf::Object* requester) override;
  LWElementRunContainerProvider* containerProvider() const { return containerProvider_.get(); }
  LWString* editableString() const { return editableString_.get(); }
  LWString* parentString() const { return parentString_.get(); }
  LWChangeAuthor* insertionAuthor() const { return insertionAuthor_; }
  LWTextLocation textLocation() const { return location_; }
  // The element moved: the editable string is built again on the next request.
  void setTextLocation(LWTextLocation location);
  // The element's note object was replaced.
  void setParentString(pf::Ref<LWString> parent, LWStrikeContainerProvider* masterContainerProvider);
  // The parent string is asked of a source from now on (it must outlive the adapter or be cleared first).
  void setParentSource(LWObjectTextParentSource* sourceBorrowed);
  // The element's run in its part's text.
  pf::Range elementRange() const;
  pf::Range getElementRunRange() override { return elementRange(); }
  // The text the editable string is built from.
  pf::Ref<pf::AttributedString> renderedString() const;

 protected:
  LWObjectTextEditorAdapter(pf::Ref<LWString> parentString, LWTextLocation location,
                            LWStrikeContainerProvider* masterContainerProvider, pf::Ref<LWStyleSet> styleSet);
  // Call once the subclass can answer its element: makes the container provider and reads the insertion author.
  void setUp();
  virtual const pf::String& elementKey() const = 0;
  virtual pf::Range elementRangeAt(const pf::AttributedString& text, uint32_t offset) const = 0;
  virtual int32_t identificationOf(const pf::Object& element) const = 0;
  virtual pf::Ref<pf::AttributedString> renderedStringOf(const pf::Object& element) const = 0;
  // The run of a new element showing the edited text.
  virtual pf::Ref<pf::AttributedString> modelStringOfElementWithText(const pf::Object& element,
                                                                     const pf::AttributedString& text,
                                                                     const pf::Dictionary* surrounding) const = 0;

 private:
  void lwStringClientStringChanged(LWString* string, const LWDemageRecord& demage) override;
  void dropEditableString();
  // Follows the parent source to the string it holds now.
  void followParentSource();
  pf::Object* element() const;
  uint32_t offset() const { return LWTextLocationGetFineOffset(location_); }

  pf::Ref<LWString> editableString_;
  pf::Ref<LWDocumentStringModel> editableModel_;
  pf::Ref<LWString> parentString_;
  LWTextLocation location_;
  int32_t lock_blockUpdateNesting_ = 0;
  pf::Ref<LWElementRunContainerProvider> containerProvider_;
  LWStrikeContainerProvider* masterContainerProvider_;
  LWObjectTextParentSource* parentSourceBorrowed_ = nullptr;
  LWChangeAuthor* insertionAuthor_ = nullptr;
  pf::Ref<LWStyleSet> styleSet_;
};
