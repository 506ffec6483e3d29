#pragma once
// The text operations of the editable document string built on its primitives: tracked insertion and removal,
// attribute application for every formatting command (each one modification, so one undo step), the section and
// page attribute primitives (repaint-only damage where only drawing changes), and accepting or rejecting one
// revision. Every operation runs inside one modification of the string; a null change author means untracked.

#include <cstdint>
#include <vector>

#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWAutotitleSetup;
class LWChangeAuthor;
class LWCharacterStyle;
class LWDocumentTextRange;
class LWElementLengthChangeNotificationClient;
class LWListLevelAttributesOverride;
class LWListStyle;
class LWString;
class LWStyleSet;

// Tracked insertion and deletion.
void LWStringInsertAttributedCharacters(LWString& string, const pf::AttributedString& s, uint32_t offset,
                                        bool respectRangingAttributes, LWChangeAuthor* author, bool isReplace,
    LWAutotitleSetup* autotitleFlow = nullptr);
void LWStringInsertCharacters(LWString& string, const pf::String& characters, uint32_t offset);
pf::Range LWStringRemoveCharactersInRange(LWString& string, pf::Range range, LWChangeAuthor* author, bool hideDeletions,
                                          bool isReplace);
void LWStringRawInsertAttributedCharacters(LWString& string, const pf::AttributedString& s, pf::Range range);

// Copy and put back: the edited copy of range replaces it (an empty range stands for the end-of-text character).
pf::Ref<pf::MutableAttributedString> LWStringCopyEffectedRangeForRange(LWString& string, pf::Range range);
void LWStringApplyEffectedRange(LWString& string, const pf::AttributedString& edited, pf::Range range,
                                bool forceEOTDemage);

// Formatting commands. The autotitle setup, when given, lets character changes reach autotitle titles.
void LWStringRemoveAttribute(LWString& string, const pf::String& key, pf::Range range, LWChangeAuthor* author,
    LWAutotitleSetup* autotitleFlow = nullptr);
void LWStringApplyCharacterAttribute(LWString& string, const pf::String& key, const pf::Ref<pf::Object>& value,
                                     pf::Range range, bool smartCharacterStyleApplication, LWChangeAuthor* author,
    LWAutotitleSetup* autotitleFlow = nullptr);
void LWStringApplyParagraphAttribute(LWString& string, const pf::String& key, const pf::Ref<pf::Object>& value,
                                     pf::Range range, bool applyAssociatedCharacterStyle,
                                     bool smartCharacterStyleApplication, LWChangeAuthor* author,
    LWAutotitleSetup* autotitleFlow = nullptr);
void LWStringApplyInlineAttribute(LWString& string, const pf::String& key, const pf::Ref<pf::Object>& value,
                                  pf::Range range);
// Puts the value under the key on the one object character at the offset (a table's piece written back with a
// changed cell): one undoable change that damages that character alone, so layout sets again what the object
// shows (the piece's row band), not the paragraph around it.
void LWStringReplaceObjectOfCharacter(LWString& string, const pf::String& key, const pf::Ref<pf::Object>& value,
                                      uint32_t offset);
void LWStringReplaceAttributesOfGroupClass(LWString& string, const std::vector<pf::String>& group,
                                           const pf::Dictionary& attributes, pf::Range range, LWChangeAuthor* author,
    LWAutotitleSetup* autotitleFlow = nullptr);
void LWStringReplaceCharacterAttributes(LWString& string, const pf::Dictionary& attributes, pf::Range range,
                                        LWChangeAuthor* author,
    LWAutotitleSetup* autotitleFlow = nullptr);
void LWStringReplaceParagraphAttributes(LWString& string, const pf::Dictionary& attributes, pf::Range range,
                                        bool applyAssociatedCharacterStyle, bool smartCharacterStyleApplication,
                                        LWChangeAuthor* author,
    LWAutotitleSetup* autotitleFlow = nullptr);
void LWStringApplyMainFontFamily(LWString& string, const pf::String& family, pf::Range range, LWChangeAuthor* author,
    LWAutotitleSetup* autotitleFlow = nullptr);
void LWStringApplySecondaryFontFamily(LWString& string, const pf::String& family, pf::Range range,
                                      LWChangeAuthor* author,
    LWAutotitleSetup* autotitleFlow = nullptr);
void LWStringConvertFontFaceToBold(LWString& string, bool bold, pf::Range range, LWChangeAuthor* author,
    LWAutotitleSetup* autotitleFlow = nullptr);
void LWStringConvertFontFaceToItalic(LWString& string, bool italic, pf::Range range, LWChangeAuthor* author,
    LWAutotitleSetup* autotitleFlow = nullptr);
void LWStringApplyOpentypeFeatureBits(LWString& string, uint32_t bits, uint32_t mask, pf::Range range,
                                      LWChangeAuthor* author,
    LWAutotitleSetup* autotitleFlow = nullptr);
void LWStringChangeListLevelInRange(LWString& string, pf::Range range, int32_t step, const LWStyleSet* styleSet,
                                    LWChangeAuthor* author);
void LWStringSetListOverride(LWString& string, LWListLevelAttributesOverride* override, const pf::String& overrideKey,
                             pf::Range range, LWChangeAuthor* author);
void LWStringSetListAttribute(LWString& string, const pf::Ref<pf::Object>& value, const pf::String& key,
                              pf::Range range, LWChangeAuthor* author);
void LWStringReplaceListAttributes(LWString& string, const pf::Dictionary& attributes, pf::Range range,
                                   LWChangeAuthor* author);
void LWStringSetListStyle(LWString& string, LWListStyle* style, pf::Range range, LWChangeAuthor* author);

// Section and page attributes: section by section (page range by page range), through their primitives. A null
// value (nullptr or pf::Null) removes the key.
void LWStringApplySectionAttribute(LWString& string, const pf::String& key, const pf::Ref<pf::Object>& value,
                                   pf::Range range, LWChangeAuthor* author);
void LWStringApplyPageAttribute(LWString& string, const pf::String& key, const pf::Ref<pf::Object>& value,
                                pf::Range range, LWChangeAuthor* author);
void LWStringRemovePageAttribute(LWString& string, const pf::String& key, pf::Range range);
// The primitives: one undoable change of one whole section (page range); nothing happens when the value is the
// very object already there. Layout damage, or repaint-only damage for the keys that only change drawing.
void LWStringApplySectionAttributePrimitive(LWString& string, const pf::String& key, const pf::Ref<pf::Object>& value,
                                            pf::Range range);
void LWStringApplyPageAttributePrimitive(LWString& string, const pf::String& key, const pf::Ref<pf::Object>& value,
                                         pf::Range range);

// One revision.
int32_t LWStringFlatAcceptOrRejectAtRange(LWString& string, pf::Range range, bool accept, bool insertion);
void LWStringFlatAcceptOrRejectCharacterAttributesChange(LWString& string, pf::Range range, bool accept);
void LWStringFlatAcceptOrRejectParagraphAttributesChange(LWString& string, pf::Range range, bool accept,
                                                         const LWStyleSet* styleSet);
void LWStringFlatAcceptOrRejectListAttributesChange(LWString& string, pf::Range range, bool accept);
void LWStringFlatAcceptOrRejectSectionAttributesChange(LWString& string, pf::Range range, bool accept);
void LWStringFlatAcceptOrRejectPageAttributesChange(LWString& string, pf::Range range, bool accept);
// Finds the text that holds the revision (this string, a table cell, a note's text; tables and notes are replaced
// by copies first, so undo can put the untouched originals back), and accepts or rejects it there.
void LWStringAcceptOrRejectRevision(LWString& string, const LWDocumentTextRange& revision, int32_t revisionType,
                                    bool accept, LWElementLengthChangeNotificationClient* client,
                                    const LWStyleSet* styleSet);
