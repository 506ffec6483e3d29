#pragma once
// What an edit of the autotitle scheme does to the autotitles of each flow position {level, index} (10 x 10):
// unchanged, changed in place, moved to another position, or deleted. The document compares the old scheme and the
// edited one with it, asks the user about deleted flows still in use and hands it to the pass that updates the text.
// Autotitles read from files may carry any spec: every spec is checked before it names a position.
//
// Also here: the autotitles a text holds, and the adjustment of an autotitle's title to its flow's new title
// attributes.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "foundation/packages/LWObjectMap.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/parts/LWDocumentTextRange.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWAutotitleSetupChange final : public pf::Object {
 public:
  enum Type : int32_t { kUnchanged = 0, kChanged = 1, kMoved = 2, kDeleted = 3 };
  struct Entry {
    int32_t type = kUnchanged;
    LWAutotitleFlow* originalStream = nullptr;  // not owned: the schemes outlive the record
    LWAutotitleFlow* newStream = nullptr;
    LWAutotitleStreamSpec newSpec{-1, -1};
  };

  LWAutotitleSetupChange();

  void setOriginalScheme(const LWAutotitleSetup& scheme);
  // map: old flows to their edited copies (null: the flows themselves).
  void setNewScheme(const LWAutotitleSetup& scheme, const LWObjectMap* map);
  // The first position whose original flow is flow; {-1, -1} when none.
  LWAutotitleStreamSpec specForOriginalStream(const LWAutotitleFlow* flow) const;
  bool hasDeletedStreams() const;
  bool isDeletedStreamSpec(LWAutotitleStreamSpec spec) const;
  // Puts every deleted flow back into the new scheme at its own position and marks it unchanged.
  void restoreDeletedStreamsWithNewScheme(LWAutotitleSetup& scheme);
  // A copy of the entry; for a spec outside 0..9 x 0..9 a log line and an unchanged entry with spec {-1, -1}.
  Entry changeDescriptionForStreamSpec(LWAutotitleStreamSpec spec) const;

 private:
  Entry entries_[kLWAutotitleLevelCount][kLWAutotitleMaxFlowsPerLevel];
};

namespace LWAutotitleStringAdditions {

// The first offset of every autotitle run with its autotitle, in text order (a run of characters sharing one
// object is one entry).
std::vector<std::pair<uint32_t, pf::Ref<LWAutotitle>>> collectUsedAutotitles(const pf::AttributedString& text);
// Gives the title the new title attributes in place of the old ones; answers whether it changed.
bool adjustAutotitleTitleToNewAttributes(pf::MutableAttributedString& title, const pf::Dictionary* newAttributes,
                                         const pf::Dictionary* oldAttributes,
                                         const pf::Dictionary* surroundingCharacterAttributes);

// The target information of an autotitle for the cross-reference target table (the layout's record).
using AutotitleTargetInfo = std::function<pf::Ref<pf::Object>(const LWAutotitle& autotitle)>;

// Makes the autotitles of a text follow a scheme change: deleted flows' autotitles go, changed and moved ones take
// their flow's paragraph attributes, title attributes, model length (the layout's hook; the old length without it,
// and always with the reference format) and insertion prefix. Digs into table cells and, with digInPages, into the
// header and footer texts of every page range (with the reference format, keeping lengths). Every autotitle with a
// target identifier is entered into xRefTargets (when given, through targetInfo). Answers whether the text changed.
bool applyAutotitleChanges(pf::MutableAttributedString& text, const LWAutotitleSetupChange* change,
                           bool useReferenceFormat, bool digInPages, bool digInTables,
                           LWElementLengthChangeNotificationClient* client, pf::MutableDictionary* xRefTargets,
                           const AutotitleTargetInfo& targetInfo);

}  // namespace LWAutotitleStringAdditions
