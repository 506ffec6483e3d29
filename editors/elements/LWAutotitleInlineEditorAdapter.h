#pragma once
// The title of one autotitle of the main text, edited as a small string of its own. In the main text an autotitle
// is a run of placeholder characters carrying one autotitle object; the adapter copies the title out into an
// editable string (ended by U+0003) and writes every change back as a new autotitle whose run replaces the old one,
// in one modification of the main text. Any other change of the main text drops the small string; the next request
// copies it out again. The adapter keeps only the run's offset, which the multipart editor moves when text before
// it changes length. An autotitle in a table cell lives in the cell's string, which the adapter asks of its parent
// source on every request (see LWObjectTextEditorAdapter).

#include <cstdint>

#include "editing/LWString.h"
#include "editing/model/LWDocumentStringModel.h"
#include "editors/elements/LWElementRunContainerProvider.h"
#include "editors/elements/LWObjectTextEditorAdapter.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/parts/LWDocumentTextRange.h"

class LWChangeAuthor;
class LWStyleSet;

class LWAutotitleInlineEditorAdapterDelegate {
 public:
  virtual ~LWAutotitleInlineEditorAdapterDelegate() = default;
  // The document's autotitle setup.
  virtual LWAutotitleSetup* autotitleSetup() = 0;
};

class LWAutotitleInlineEditorAdapter final : public pf::Object,
                                             public LWStringModelProvider,
                                             public LWModularElementLengthChangeNotificationClient,
                                             public LWElementRunContainerProviderDelegate,
                                             private LWStringClient {
 public:
  LWAutotitleInlineEditorAdapter(pf::Ref<LWString> parentString, uint32_t autotitleOffset,
                                 LWStrikeContainerProvider* parentContainerProvider,
                                 LWAutotitleInlineEditorAdapterDelegate* delegate, pf::Ref<LWStyleSet> styleSet);
  ~LWAutotitleInlineEditorAdapter() override;

  LWStringModel* provideStringModelForObject(pf::Object* requester) override;
  LWElementRunContainerProvider* containerProvider() const { return containerProvider_.get(); }
  LWString* editableString() const { return editableString_.get(); }
  LWChangeAuthor* autotitleInsertionAuthor() const { return insertionAuthor_; }

  uint32_t autotitleOffset() const { return autotitleOffset_; }
  void setAutotitleRangeOffset(uint32_t offset) { autotitleOffset_ = offset; }
  pf::Range autotitleRange() const;
  pf::Range getElementRunRange() override { return autotitleRange(); }
  uint32_t autotitleIdentification() const;
  void clearEditableString();
  // The parent string is asked of a source from now on (it must outlive the adapter or be cleared first).
  void setParentSource(LWObjectTextParentSource* sourceBorrowed);
  // Writes the edited title back as a new autotitle.
  void buildAutotitle();

  pf::Ref<LWDocumentTextRange> getLengthChangeReferencePointRange() override;
  void setLengthChangeReferencePointRange(const LWDocumentTextRange& range) override;
  void elementLengthChangedAtTextLocationRange(const LWDocumentTextRange& changed, int32_t delta) override;

 private:
  void lwStringClientStringChanged(LWString* string, const LWDemageRecord& demage) override;
  void followParentSource();
  LWAutotitle* autotitle() const;
  LWAutotitleFormat* regularFormat(const LWAutotitle& autotitle) const;

  LWAutotitleInlineEditorAdapterDelegate* delegate_;
  pf::Ref<LWString> editableString_;
  pf::Ref<LWDocumentStringModel> editableModel_;
  pf::Ref<LWString> parentString_;
  uint32_t autotitleOffset_;
  int32_t inhibitStringUpdate_ = 0;
  pf::Ref<LWElementRunContainerProvider> containerProvider_;
  LWChangeAuthor* insertionAuthor_ = nullptr;
  pf::Ref<LWStyleSet> styleSet_;
  LWObjectTextParentSource* parentSourceBorrowed_ = nullptr;
};
