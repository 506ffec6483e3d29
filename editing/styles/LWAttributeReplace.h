#pragma once
// The style-replace passes: collecting every distinct character and paragraph combination of a text (and of its
// table cells, notes and hyperlink texts) into item arrays, and replacing each run's combination by the item's
// replacement, recording tracked changes. The first pass over a freshly copied text replaces each table and note
// by a copy before changing what is inside, since the copied text shares them with the text kept for undo.

#include "platform/foundation/AttributedString.h"

class LWAttributeReplaceItemArray;
class LWChangeAuthor;
class LWOperationProgressNotifier;
class LWString;
class LWStyleSet;

void addCharacterAttributeItemsToArray(const pf::AttributedString& text, LWAttributeReplaceItemArray& array,
                                       LWStyleSet* styleSet, LWOperationProgressNotifier* notifier);
void addParagraphAttributeItemsToArray(const pf::AttributedString& text, LWAttributeReplaceItemArray& array,
                                       LWStyleSet* styleSet, LWOperationProgressNotifier* notifier);
void replaceCharacterStyles(pf::MutableAttributedString& text, const LWAttributeReplaceItemArray& items, bool firstPass,
                            LWOperationProgressNotifier* notifier, LWChangeAuthor* author, double timeStamp);
void replaceParagraphStyles(pf::MutableAttributedString& text, const LWAttributeReplaceItemArray& items, bool firstPass,
                            LWOperationProgressNotifier* notifier, LWChangeAuthor* author, double timeStamp);

// Through the editable string: the whole text copied, the character pass (when it has items), then the paragraph
// pass, and the result put in place of the text with undo.
void LWStringReplaceStyles(LWString& string, const LWAttributeReplaceItemArray* characterItems,
                           const LWAttributeReplaceItemArray* paragraphItems, LWOperationProgressNotifier* notifier,
                           LWChangeAuthor* author);
