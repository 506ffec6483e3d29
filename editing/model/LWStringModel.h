/*
 * These abstract classes separate editors from the text they change: an editor asks a provider for
 * the model of an object, reads ranges and attributes through it, and makes its edits between
 * startModification and endModification. The interfaces hold no data, so text, flags and caches
 * belong to the implementer. LWDocumentStringModel implements both the widest interface and the
 * provider, and hands the operations on to the LWString it holds. Offsets and ranges are shared
 * between calls, so a range obtained before an edit has to be fetched again once the text has
 * shifted.
 */
#pragma once
// The protocols through which editors reach a document string, so that one editor edits the main text, a table
// cell, a note, a header or footer, an inline element's text or a dialog's preview field alike:
// LWPlainStringModel (what a selection needs) ⊂ LWMutablePlainStringModel (plain edits) ⊂ LWStringModel (attributes,
// styles, lists, tracked changes). Operations that change attributes take the change author last; null means
// untracked.

#include <cstdint>

#include "foundation/geometry/LWCharacterEdge.h"
#include "foundation/runtime/LWBracket.h"
#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

// Declarations here use these classes only through pointers, references and pf::Ref, so their
// names are enough. A source file that reaches into one of them includes its full header itself.
class LWAppliedCharacterAttributes;
class LWChangeAuthor;
class LWListLevel;
class LWListLevelAttributes;
class LWListLevelAttributesOverride;
class LWListStyle;
class LWStyleSet;

// Every operation in this tier is const, so code that receives only this type can measure and read
// the text but has no call that edits it.
class LWPlainStringModel {
 public:
  virtual ~LWPlainStringModel() = default;
  virtual pf::String getString() const = 0;
  virtual uint32_t length() const = 0;
  // The index counts UTF-16 units, not visible characters. U+1F600 at index 4 is stored as 0xD83D
  // at 4 and 0xDE00 at 5, so one unit alone may be half a character.
  virtual char16_t getCharacterAtIndex(uint32_t index) const = 0;
  // Words never include the end-of-text character; nor does the last paragraph's range.
  virtual pf::Range getWordRangeAtOffset(uint32_t offset) const = 0;
  virtual pf::Range getParagraphRangeAtOffset(uint32_t offset) const = 0;
  virtual pf::Range extendRangeToParagraphBounderies(pf::Range range) const = 0;
  // Character edges and offsets moved off the inside of surrogate pairs and inline objects of several characters.
  virtual LWCharacterEdge quantizeCharacterEdge(LWCharacterEdge edge, bool dontTrailParagraphEnd) const = 0;
  virtual pf::Range getQuantizedRangeForOffset(uint32_t offset, bool forward) const = 0;
  // The answer is a range because the thing at an offset may be longer than one unit, as a
  // surrogate pair is.
  virtual pf::Range quantizeCharacterOffsetToRange(uint32_t offset) const = 0;
  virtual pf::String substringWithRange(pf::Range range) const = 0;
};

class LWMutablePlainStringModel : public LWPlainStringModel {
 public:
  // There is no author parameter, so this call cannot attribute an insertion;
  // insertAttributedCharacters in LWStringModel takes one.
  virtual void insertCharacters(const pf::String& characters, uint32_t offset) = 0;
  // The author stands before the flags here, not last. The two flags are neighbouring bools, so
  // swapping them still compiles.
  virtual pf::Range removeCharactersInRange(pf::Range range, LWChangeAuthor* author, bool hideDeletions,
                                            bool isReplace) = 0;
  // Every start needs its matching end. Modification names the pair as pointers to virtual
  // members, which dispatch to the implementer's overrides; changing either signature breaks that
  // alias.
  virtual void startModification() = 0;
  virtual void endModification() = 0;
  using Modification = LWBracket<LWMutablePlainStringModel, &LWMutablePlainStringModel::startModification,
                                 &LWMutablePlainStringModel::endModification>;
};

// A pure virtual added or changed here must be matched in each concrete model, otherwise that
// class becomes abstract or its override no longer compiles.
class LWStringModel : public LWMutablePlainStringModel {
 public:
  // This is a plain pointer, unlike the pf::Ref results around it, so the caller receives no
  // reference of its own and should not keep it beyond the model's text.
  virtual pf::AttributedString* attributedString() const = 0;
  virtual pf::Ref<pf::Dictionary> attributesAtIndex(uint32_t index) const = 0;
  virtual pf::Ref<pf::Array> resolvedListAttributesAt(uint32_t offset) const = 0;
  // The layout's effective attributes (null in programs without layout; see editing/LWEffectiveAttributesAccess.h).
  virtual pf::Ref<pf::Object> effectiveParagraphAttributesAt(uint32_t offset) const = 0;
  // The result is typed as pf::Object so that this header names no layout class; a caller tests
  // for null and then casts.
  virtual pf::Ref<pf::Object> effectiveSectionAttributesAt(uint32_t offset) const = 0;
  virtual pf::Ref<pf::Object> effectivePageAttributesAt(uint32_t offset) const = 0;
  virtual pf::Ref<LWAppliedCharacterAttributes> appliedCharacterAttributesAt(uint32_t offset) const = 0;
  virtual pf::Ref<LWListLevelAttributes> listLevelAttributesAt(uint32_t offset, bool* isRTL,
                                                               int32_t* startAtIndex) const = 0;
  virtual LWListLevel* listLevelAt(uint32_t offset) const = 0;
  // The overridden parameter points to the caller's pf::Ref, which lets the implementer put an
  // array there as a second result beside the returned one.
  virtual pf::Ref<pf::MutableArray> collectPageStylesInRange(pf::Range range,
                                                             pf::Ref<pf::MutableArray>* overridden) const = 0;
  virtual pf::Ref<pf::MutableArray> collectSectionStylesInRange(pf::Range range,
                                                                pf::Ref<pf::MutableArray>* overridden) const = 0;
  virtual pf::Ref<pf::MutableArray> collectParagraphStylesInRange(pf::Range range,
                                                                  pf::Ref<pf::MutableArray>* overridden) const = 0;
  virtual pf::Ref<pf::MutableArray> collectListStylesInRange(pf::Range range,
                                                             pf::Ref<pf::MutableArray>* overridden) const = 0;
  virtual pf::Ref<pf::MutableArray> collectCharacterStylesInRange(pf::Range range, pf::Ref<pf::MutableArray>* overridden,
                                                                  pf::Ref<pf::MutableArray>* variations) const = 0;
  // These five are not const because collecting has a side effect: in LWDocumentStringModel it
  // clears the changed flag of that kind. Read the flag first, then collect. After a text change,
  // collecting paragraph styles leaves the character flag set, but a second reader of the
  // paragraph flag finds it already cleared.
  virtual pf::Ref<pf::MutableArray> privateCharacterStyles(const LWStyleSet& styleSet) = 0;
  virtual pf::Ref<pf::MutableArray> privateParagraphStyles(const LWStyleSet& styleSet) = 0;
  virtual pf::Ref<pf::MutableArray> privateListStyles(const LWStyleSet& styleSet) = 0;
  virtual pf::Ref<pf::MutableArray> privatePageStyles(const LWStyleSet& styleSet) = 0;
  virtual pf::Ref<pf::MutableArray> privateSectionStyles(const LWStyleSet& styleSet) = 0;
  virtual pf::Ref<pf::MutableArray> markersInRange(pf::Range range) const = 0;
  virtual pf::Range extendRangeToPageStyleRangeBounderies(pf::Range range) const = 0;
  virtual pf::Range extendRangeToSectionBounderies(pf::Range range) const = 0;
  virtual pf::Range getTableRangeAtOffset(uint32_t offset) const = 0;
  virtual pf::Range getAutotitleRangeAtOffset(uint32_t offset) const = 0;
  virtual LWTextLocationRange citationTextLocationRangeForTextLocation(LWTextLocation location) const = 0;
  virtual pf::Range extendRangeToListBounds(pf::Range range) const = 0;
  virtual pf::Ref<pf::AttributedString> attributedSubstringFromRange(pf::Range range) const = 0;
  virtual bool privateCharacterStylesChanged() const = 0;
  virtual bool privateParagraphStylesChanged() const = 0;
  virtual bool privateListStylesChanged() const = 0;
  virtual bool privatePageStylesChanged() const = 0;
  virtual bool privateSectionStylesChanged() const = 0;
  virtual float avarageTextHeightInRange(pf::Range range) const = 0;
  virtual void insertAttributedCharacters(const pf::AttributedString& s, uint32_t offset, bool respectRangingAttributes,
                                          LWChangeAuthor* author, bool isReplace) = 0;
  // Takes a range where insertAttributedCharacters takes an offset, and has no author, so the call
  // carries nothing to track the change with.
  virtual void rawInsertAttributedCharacters(const pf::AttributedString& s, pf::Range range) = 0;
  virtual void removeAttribute(const pf::String& key, pf::Range range, LWChangeAuthor* author) = 0;
  virtual void applyCharacterAttribute(const pf::String& key, const pf::Ref<pf::Object>& value, pf::Range range,
                                       bool smartCharacterStyleApplication, LWChangeAuthor* author) = 0;
  // Needs no range because the target is the end-of-text character, which the range of the last
  // paragraph leaves out.
  virtual void applyCharacterAttributesOnEOT(const pf::Dictionary& attributes) = 0;
  virtual void applyParagraphAttribute(const pf::String& key, const pf::Ref<pf::Object>& value, pf::Range range,
                                       bool applyAssociatedCharacterStyle, bool smartCharacterStyleApplication,
                                       LWChangeAuthor* author) = 0;
  virtual void applyInlineAttribute(const pf::String& key, const pf::Ref<pf::Object>& value, pf::Range range) = 0;
  virtual void applySectionAttribute(const pf::String& key, const pf::Ref<pf::Object>& value, pf::Range range,
                                     LWChangeAuthor* author) = 0;
  virtual void applyPageAttribute(const pf::String& key, const pf::Ref<pf::Object>& value, pf::Range range,
                                  LWChangeAuthor* author) = 0;
  // Unlike applyPageAttribute, removal takes no author.
  virtual void removePageAttribute(const pf::String& key, pf::Range range) = 0;
  virtual void replaceCharacterAttributes(const pf::Dictionary& attributes, pf::Range range, LWChangeAuthor* author) = 0;
  virtual void replaceParagraphAttributes(const pf::Dictionary& attributes, pf::Range range,
                                          bool applyAssociatedCharacterStyle, bool smartCharacterStyleApplication,
                                          LWChangeAuthor* author) = 0;
  virtual void replaceListAttributes(const pf::Dictionary& attributes, pf::Range range, LWChangeAuthor* author) = 0;
  virtual void applyMainFontFamily(const pf::String& family, pf::Range range, LWChangeAuthor* author) = 0;
  virtual void applySecondaryFontFamily(const pf::String& family, pf::Range range, LWChangeAuthor* author) = 0;
  // The mask separates switching a feature off from leaving it alone: bits 0x1 with mask 0x3 asks
  // for the first bit on and the second off, and does not address the rest.
  virtual void applyOpentypeFeatureBits(uint32_t bits, uint32_t mask, pf::Range range, LWChangeAuthor* author) = 0;
  virtual void convertFontFaceToBold(bool bold, pf::Range range, LWChangeAuthor* author) = 0;
  virtual void convertFontFaceToItalic(bool italic, pf::Range range, LWChangeAuthor* author) = 0;
  // The step is signed and relative, not a target level, so one call can move paragraphs that
  // start at different levels.
  virtual void changeListLevelInRange(pf::Range range, int32_t step, const LWStyleSet* styleSet,
                                      LWChangeAuthor* author) = 0;
  // The word override is special only after a declarator, so it is valid as a parameter name.
  // Value comes before key here and in setListAttribute, the reverse of the apply operations.
  virtual void setListOverride(LWListLevelAttributesOverride* override, const pf::String& overrideKey, pf::Range range,
                               LWChangeAuthor* author) = 0;
  virtual void setListAttribute(const pf::Ref<pf::Object>& value, const pf::String& key, pf::Range range,
                                LWChangeAuthor* author) = 0;
  virtual void setListStyle(LWListStyle* style, pf::Range range, LWChangeAuthor* author) = 0;
  // Spelling marks: set directly (no undo, no damage), removed (answers whether any were), and the spelling pass.
  virtual void setMisspelledRange(pf::Range range, bool passOn) = 0;
  virtual bool removeSpellingMarksInRange(pf::Range range) = 0;
  virtual void checkSpellingInRange(pf::Range range, int64_t spellDocumentTag, bool digInNotes, bool digInTables,
                                    bool digInInlines) = 0;
  virtual void demageRenderingAtRange(pf::Range range) = 0;
  virtual void flushChangesWithoutUndo() = 0;
  virtual void rebuildPrivateStyleList() = 0;
};

// Answers the string model that edits an object.
class LWStringModelProvider {
 public:
  virtual ~LWStringModelProvider() = default;
  // The pointer is borrowed. LWDocumentStringModel answers itself whatever object is passed, so
  // the result lives no longer than that provider.
  virtual LWStringModel* provideStringModelForObject(pf::Object* object) = 0;
};
