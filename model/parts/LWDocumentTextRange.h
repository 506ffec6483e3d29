#pragma once
// Which text of a document a place lies in, and a place in it. A document part names one text: the main column,
// one note's text, a note's symbol, the header or footer of a page range and page type, or a floating element's
// text. A document text range joins a part with a text-location range; it follows length changes of the elements
// before it, so that a remembered range stays on the same text. Parts are values (only the note-location hint
// changes); ranges change only by following changes and by their two setters.

#include <cstdint>
#include <vector>

#include "foundation/text/LWTextLocation.h"
#include "model/notes/LWNote.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWDocumentTextRange;

// Told of a length change: the replaced range (a document text range, in the text as it was) and new minus old.
class LWElementLengthChangeNotificationClient {
 public:
  virtual ~LWElementLengthChangeNotificationClient() = default;
  virtual void elementLengthChangedAtTextLocationRange(const LWDocumentTextRange& changed, int32_t delta) = 0;
};

class LWModularElementLengthChangeNotificationClient : public LWElementLengthChangeNotificationClient {
 public:
  virtual pf::Ref<LWDocumentTextRange> getLengthChangeReferencePointRange() = 0;
  virtual void setLengthChangeReferencePointRange(const LWDocumentTextRange& range) = 0;
};

// Tells every client in order.
void LWNotifyElementLengthChange(const std::vector<LWElementLengthChangeNotificationClient*>& clients,
                                 const LWDocumentTextRange& changed, int32_t delta);

class LWDocumentPart : public pf::Object {
 public:
  enum Type : int32_t { kDPMainColumn = 1, kDPHeader, kDPFooter, kDPNote, kDPNoteSymbol, kDPFloatingElement };
  static constexpr uint32_t kNoPageRangeStart = 0x7FFFFFFF;

  LWDocumentPart(int32_t type, int32_t pageIndex, int32_t pageType, uint32_t pageRangeStart, pf::Ref<LWNote> note,
                 const pf::String& floatingElementID, LWTextLocation noteTextLocationHint);

  static pf::Ref<LWDocumentPart> mainColumnPart();
  static pf::Ref<LWDocumentPart> documentPartWithNote(pf::Ref<LWNote> note,
                                                      LWTextLocation hint = LWTextLocationMakeNotFound());
  static pf::Ref<LWDocumentPart> documentPartWithNoteSymbol(pf::Ref<LWNote> note);
  static pf::Ref<LWDocumentPart> documentPartWithHeader(int32_t pageIndex, int32_t pageType, uint32_t rangeStart);
  static pf::Ref<LWDocumentPart> documentPartWithFooter(int32_t pageIndex, int32_t pageType, uint32_t rangeStart);
  static pf::Ref<LWDocumentPart> documentPartWithFloatingElement(uint32_t rangeStart, const pf::String& elementID);

  int32_t type() const { return type_; }
  int32_t pageIndex() const { return pageIndex_; }
  int32_t pageType() const { return pageType_; }
  uint32_t pageRangeStart() const { return pageRangeStart_; }
  LWNote* note() const { return note_.get(); }
  const pf::String& floatingElementID() const { return floatingElementID_; }
  bool isHooterType() const { return type_ == kDPHeader || type_ == kDPFooter; }
  bool isMainColumn() const { return type_ == kDPMainColumn; }
  LWTextLocation noteTextLocationHint() const { return hint_; }
  void setNoteTextLocationHint(LWTextLocation hint) { hint_ = hint; }

  // Every field (the hint too) but the page range start.
  pf::Ref<LWDocumentPart> documentPartByChangingPageRangeStart(uint32_t start) const;
  pf::Ref<pf::Object> copy() const override;

  // By type: headers and footers by page index, type and range start; notes and note symbols by identity of the
  // note; floating elements by range start and identifier; the main column always. The hint never counts.
  bool isEqualToDocumentPart(const LWDocumentPart* other) const;
  // Only for exactly the same class.
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  pf::String description() const override;

 private:
  int32_t type_;
  int32_t pageIndex_;
  int32_t pageType_;
  uint32_t pageRangeStart_;
  pf::Ref<LWNote> note_;
  pf::String floatingElementID_;
  LWTextLocation hint_;
};

class LWDocumentTextRange final : public pf::Object, public LWModularElementLengthChangeNotificationClient {
 public:
  LWDocumentTextRange(pf::Ref<LWDocumentPart> part, LWTextLocationRange range);
  static pf::Ref<LWDocumentTextRange> rangeWithLocation(pf::Ref<LWDocumentPart> part, LWTextLocation location);
  static pf::Ref<LWDocumentTextRange> zeroRange();
  static pf::Ref<LWDocumentTextRange> plainRange(pf::Range range);

  LWDocumentPart* documentPart() const { return part_.get(); }
  void setDocumentPart(pf::Ref<LWDocumentPart> part) { part_ = std::move(part); }
  LWTextLocationRange range() const { return range_; }

  bool isEqualToDocumentTextRange(const LWDocumentTextRange* other) const;
  bool intersectsWithDocumentTextRange(const LWDocumentTextRange* other) const;
  bool fitsWithDocumentTextRange(const LWDocumentTextRange* other) const;
  pf::Ref<LWDocumentTextRange> documentTextRangeBySettingRange(LWTextLocationRange range) const;
  pf::Ref<LWDocumentTextRange> documentTextRangeBySettingFineRange(pf::Range range) const;

  pf::Ref<LWDocumentTextRange> getLengthChangeReferencePointRange() override;
  void setLengthChangeReferencePointRange(const LWDocumentTextRange& range) override;
  void elementLengthChangedAtTextLocationRange(const LWDocumentTextRange& changed, int32_t delta) override;
  pf::String description() const override;

 private:
  pf::Ref<LWDocumentPart> part_;
  LWTextLocationRange range_;
};
