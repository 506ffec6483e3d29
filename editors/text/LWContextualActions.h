#pragma once
// Contextual actions: each item of a contextual menu as a dictionary that the menu builder of the desktop reads.
// "title" (a localised string; a dictionary without it is a separator), "selector" (the action's name as the key
// bindings and menus spell it), "target" (the object that performs it; without one the action travels to the
// document, which passes what it does not implement to its current editor), "represented-object" (what the action
// reads from its sender), "cell-state" (1 checked) and "subitems" (a submenu).

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

// The keys of a contextual action.
inline const char* const LWContextualActionTitleKey = "title";
inline const char* const LWContextualActionSelectorKey = "selector";
inline const char* const LWContextualActionTargetKey = "target";
inline const char* const LWContextualActionRepresentedObjectKey = "represented-object";
inline const char* const LWContextualActionCellStateKey = "cell-state";
inline const char* const LWContextualActionSubitemsKey = "subitems";

// An item titled with the localisation of its English title; target and represented object may be null.
pf::Ref<pf::Dictionary> LWContextualActionItem(const char* title, const char* selector,
                                               pf::Ref<pf::Object> target = nullptr,
                                               pf::Ref<pf::Object> representedObject = nullptr);
// An item whose title is not localised (a spelling guess, a flow's name).
pf::Ref<pf::Dictionary> LWContextualActionItemWithTitle(const pf::String& title, const char* selector,
                                                        pf::Ref<pf::Object> target,
                                                        pf::Ref<pf::Object> representedObject);
pf::Ref<pf::Dictionary> LWContextualActionSeparator();
