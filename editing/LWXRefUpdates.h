#pragma once
// Cross-references whose targets changed: each reference is a run of reference characters as long as the text it
// shows, so when a target's text changes length the run is rebuilt to the new length, in the main text, its table
// cells and its notes, with undo. Clients that keep ranges hear of every length change with the reference's range
// before the change and the length the new run really has.

#include <cstdint>
#include <functional>

#include "editing/LWString.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/references/LWReference.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/String.h"

namespace LWXRefUpdates {

// The model length a reference must have for the target information the table holds for its target (the layout's
// calculation over the reference's format and the autotitle setup).
using TargetLength = std::function<uint32_t(const LWReference& reference, const pf::Object& targetInfo)>;

// Rebuilds every reference whose target is in targets and whose length changes; answers how many were rebuilt.
uint32_t updateXRefLengthsForTargets(LWString& mainString, const pf::Dictionary& targets, const TargetLength& length,
                                     LWElementLengthChangeNotificationClient* client);
// Points every reference at from to to (nothing when to is empty); answers how many.
uint32_t changeXRefTargetIDs(LWString& mainString, const pf::String& from, const pf::String& to);

// Moves the numbered headings of range of the main text (autotitles of the first flow of their level) one level up
// (promote, never above 0) or down (never below 9): each moves to the first flow of level +/- 1, that flow's regular format,
// the model length the layout gives for its title (its old length without the layout's hook) and that format's
// paragraph attributes; the client hears each length change, and the range's end follows them. When targetInfo is
// given, the references to the moved headings are then rebuilt (updateXRefLengthsForTargets with length). Answers
// how many headings moved.
using AutotitleTargetInfo = std::function<pf::Ref<pf::Object>(const LWAutotitle& autotitle)>;
uint32_t promoteOrDemoteAutonumbersInRange(LWString& mainString, pf::Range range, const LWAutotitleSetup& setup,
                                           LWElementLengthChangeNotificationClient* client, bool promote,
                                           const AutotitleTargetInfo& targetInfo = nullptr,
                                           const TargetLength& length = nullptr);

}  // namespace LWXRefUpdates
