#pragma once
// The cross-reference map of one layout run: where every cross-reference target and every reference landed
// (page number text, page index, odd or even page, note, text location), recorded by the post-layout pass in page
// order. A target or reference whose placement differs from the previous run goes on the changed list, so that
// the text showing it can be flowed again; the map also resolves target ids for rendering and the interface.
#include <functional>
#include <unordered_map>
#include <vector>

#include "layout/layout/LWAutotitleRenderingInfo.h"
#include "layout/render/LWBookmarksMap.h"
#include "foundation/containers/LWRefreshRangeArray.h"
#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWLayoutNote;
class LWAutotitle;
class LWPostLayoutJournal;
class LWXRefMap;

// Where an item landed; immutable. An autotitle target also carries what it renders (its flow, its own number,
// the numbers of every level, its title) and the page number text of the page where its section ends.
class LWXRefKimboaInfo final : public pf::Object {
 public:
  LWXRefKimboaInfo(const pf::String& noteNumberString, const pf::String& pageNumberString,
                   const pf::String& imageTitle, int32_t pageIndex, bool isOnOddPage, LWTextLocation textLocation,
                   bool inNote, pf::Ref<LWAutotitleRenderingInfo> autotitleRenderingInfo = nullptr,
                   const pf::String& autotitleRangeEndString = pf::String())
      : noteNumberString_(noteNumberString), pageNumberString_(pageNumberString), imageTitle_(imageTitle),
        autotitleRangeEndString_(autotitleRangeEndString), autotitleRenderingInfo_(std::move(autotitleRenderingInfo)),
        pageIndex_(pageIndex), isOnOddPage_(isOnOddPage), textLocation_(textLocation), inNote_(inNote) {}
  static LWXRefKimboaInfo* nullKimboaInfo();
  // Records for targets that no placement pass has seen yet: a title's flow and title without numbers, an image's
  // title.
  static pf::Ref<LWXRefKimboaInfo> kimboaInfoWithAutotitle(const LWAutotitle& autotitle);
  static pf::Ref<LWXRefKimboaInfo> kimboaInfoWithImageTitle(const pf::String& imageTitle);

  const pf::String& noteNumberString() const { return noteNumberString_; }
  const pf::String& pageNumberString() const { return pageNumberString_; }
  LWAutotitleRenderingInfo* autotitleRenderingInfo() const { return autotitleRenderingInfo_.get(); }
  // The page of the item (where an autotitle's section starts) and of the last character of its section.
  const pf::String& autotitleRangeStart() const { return pageNumberString_; }
  const pf::String& autotitleRangeEnd() const { return autotitleRangeEndString_; }
  const pf::String& imageTitle() const { return imageTitle_; }
  int32_t pageIndex() const { return pageIndex_; }
  bool isOnOddPage() const { return isOnOddPage_; }
  LWTextLocation textLocation() const { return textLocation_; }
  bool inNote() const { return inNote_; }

  bool isEqualToKimboaInfo(const LWXRefKimboaInfo* other, bool compareTextLocation) const;
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  // 1 when this record lies after the other (any record in a note after any outside notes), -1 before, 0 same.
  int32_t compareLocationWithKimboaInfo(const LWXRefKimboaInfo* other) const;

 private:
  pf::String noteNumberString_, pageNumberString_, imageTitle_, autotitleRangeEndString_;
  pf::Ref<LWAutotitleRenderingInfo> autotitleRenderingInfo_;
  int32_t pageIndex_;
  bool isOnOddPage_;
  LWTextLocation textLocation_;
  bool inNote_;
};

// Item types.
enum : int32_t {
  kLWXRefItemNone = 0,
  kLWXRefItemReference = 1,
  kLWXRefItemVirtualTarget = 2,
  kLWXRefItemBookmark = 3,
  kLWXRefItemAutotitle = 4,
  kLWXRefItemInlineImage = 5,
  kLWXRefItemWrappableInline = 6,
  kLWXRefItemFloatingElement = 7,
};

// A rendering that carries a placement record: targets (autotitles, bookmarks, images) and references.
class LWXRefTargetRendering {
 public:
  virtual ~LWXRefTargetRendering() = default;
  virtual int32_t xRefItemType() const = 0;
  virtual pf::String xRefTargetID() const = 0;
  // The title an image target gives its references.
  virtual pf::String xRefImageTitle() const { return pf::String(); }
  // What an autotitle target renders (null for other targets).
  virtual LWAutotitleRenderingInfo* xRefAutotitleRenderingInfo() const { return nullptr; }
  // A reference the map has just recorded (its record set) may show what its target's record now says.
  virtual void referenceRecorded(LWXRefMap&) {}
  LWXRefKimboaInfo* kimboaInfo() const { return kimboaInfo_.get(); }
  // Stores the new record (a rendering kept from an earlier layout may stand at another offset now) and answers
  // whether it differs from the old one, text locations not compared. A rendering without a record always counts
  // as changed.
  virtual bool setKimboaInfo(pf::Ref<LWXRefKimboaInfo> info) {
    const bool changed = !kimboaInfo_ || !kimboaInfo_->isEqualToKimboaInfo(info.get(), false);
    kimboaInfo_ = std::move(info);
    return changed;
  }

 private:
  pf::Ref<LWXRefKimboaInfo> kimboaInfo_;
};

class LWXRefMap final : public pf::Object {
 public:
  struct Item {
    int32_t type = kLWXRefItemNone;
    LWXRefTargetRendering* rendering = nullptr;  // kept alive by the rendering's line
    pf::Ref<pf::Object> renderingOwner;
    LWTextLocation location = LWTextLocationMakePlain(0x7FFFFFFF);
    bool isReference = false;
    bool inNote = false;
    bool potentiallyProblematic = false;
    std::vector<pf::String> references;  // unique ids of the references to a target, in recording order
  };

  // Placement state, set by the pass.
  void setCurrentPageNumberString(const pf::String& pageNumber, int32_t pageIndex, bool isOdd);
  // anchor: where the note's reference was last rendered in the main text.
  void setCurrentNote(const LWLayoutNote* note, const pf::String& noteNumberString,
                      LWTextLocation anchor = LWTextLocationMakePlain(0));
  void enterTableAtOffset(uint32_t offset);
  void exitTable();
  void enterCellAtIndex(uint32_t index);

  // The page number text of the page holding the last character of the section of the autotitle at a main-text
  // offset; without it autotitle records carry no section end.
  void setAutotitleRangeEndPage(std::function<pf::String(uint32_t autotitleOffset)> rangeEndPage) {
    rangeEndPage_ = std::move(rangeEndPage);
  }
  // After a pass that walked its pages before the page of a section's end was known: every main-text autotitle
  // target takes the section end rangeEndPage answers now (the rest of its record as it was).
  void settleAutotitleRangeEnds(const std::function<pf::String(uint32_t autotitleOffset)>& rangeEndPage);

  // While set, every placement call is also written to the journal (the pass keeps one per page; null: none).
  void setJournal(LWPostLayoutJournal* journal) { journal_ = journal; }

  void startKimboa() {
    changed_.clear();
    finished_ = false;
  }
  // Ends the pass: a target the previous run placed that is now only referenced (its text was deleted) counts as
  // changed, so that its references are flowed again and show that it is gone.
  void finishKimboa();

  // Recording: a target under its id (virtual until placed), a reference under its unique id. owner keeps the
  // rendering alive for the map's life.
  void kambeaTarget(LWXRefTargetRendering* rendering, pf::Object* owner, uint32_t offset);
  void kambeaReference(LWXRefTargetRendering* rendering, pf::Object* owner, const pf::String& uniqueID,
                       uint32_t offset);

  bool hasChangedItems() const { return !changed_.empty(); }
  // After finishKimboa: the changed items of an unfinished run's map, whose text no second pass flowed, stay
  // changed here (those this map still holds).
  void keepChangedItemsOf(const LWXRefMap& unfinished);
  const std::vector<pf::String>& changedItems() const { return changed_; }
  // The references whose text must be flowed again: changed references that depend on where they stand, and every
  // reference of a changed target.
  std::vector<pf::String> buildRefreshList(bool (*isRelative)(const Item&) = nullptr) const;
  void markChangedReferencesAsPotentiallyProblematic();
  // The paragraphs of the main text to flow again, over the document's text: the paragraph of every reference on
  // the refresh list that stands in the main text (its table's paragraph for one in a cell). References inside notes
  // are flowed again by their notes.
  pf::Ref<LWRefreshRangeArray> processChangedItemsWithString(const pf::String& text,
                                                             bool (*isRelative)(const Item&) = nullptr) const;

  const Item* xRefItemForKey(const pf::String& key) const;
  std::vector<pf::String> allTargetIDs() const;
  std::vector<pf::String> allVirtualTargetKeys() const;
  bool xRefItemIDIsUnique(const pf::String& id) const;
  // Whether the run recorded any reference.
  bool hasReferences() const {
    for (const auto& [key, item] : items_)
      if (item.isReference) return true;
    return false;
  }
  // A target's record: from this pass; while the pass runs, else from the previous run's map (a target after its
  // reference). Null for a target no pass placed.
  LWXRefKimboaInfo* targetInfo(const pf::String& targetID) const;
  // Only one run back is kept, so maps never chain.
  void setPreviousMap(LWXRefMap* previous) {
    if (previous) previous->previous_ = pf::Ref<LWXRefMap>();
    previous_ = pf::Ref<LWXRefMap>(previous);
  }
  const pf::String& currentPageNumberString() const { return pageNumber_; }
  LWBookmarksMap& bookmarksMap() { return *bookmarks_; }

 private:
  Item& getOrMakeTargetForID(const pf::String& id);
  pf::Ref<LWXRefKimboaInfo> currentKimboaInfo(LWTextLocation location, const pf::String& imageTitle = {},
                                              LWAutotitleRenderingInfo* autotitleInfo = nullptr) const;
  LWTextLocation locationAt(uint32_t offset) const;

  std::unordered_map<pf::String, Item> items_;
  pf::Ref<LWXRefMap> previous_;
  std::vector<pf::String> order_;  // keys in the order they were first recorded
  std::vector<pf::String> changed_;
  pf::String pageNumber_;
  int32_t pageIndex_ = 0;
  bool pageIsOdd_ = false;
  const LWLayoutNote* note_ = nullptr;
  pf::String noteNumber_;
  LWTextLocation noteAnchor_ = LWTextLocationMakePlain(0);
  pf::Ref<LWBookmarksMap> bookmarks_ = pf::make<LWBookmarksMap>();
  std::function<pf::String(uint32_t)> rangeEndPage_;
  bool finished_ = false;
  LWPostLayoutJournal* journal_ = nullptr;
  bool inTable_ = false;
  uint32_t tableOffset_ = 0, cellIndex_ = 0xFFFFFFFF;
};
