#pragma once
// The string-model protocols over an editable string: every operation is handed to the string's text operations
// (editing/LWStringEditing.h and the text categories), so a text model that owns an LWString can adopt the
// protocols by holding one of these or by forwarding to the same functions. The style set serves the list
// operations that need the document's default list style.

#include <functional>

#include "editing/LWString.h"
#include "editing/LWTextStatistics.h"
#include "model/styles/LWAppliedCharacterAttributes.h"
#include "editing/model/LWStringModel.h"

class LWAutotitleSetup;
class LWStyleSet;

class LWDocumentStringModel final : public pf::Object, public LWStringModel, public LWStringModelProvider,
                                    private LWStringClient {
 public:
  LWDocumentStringModel(pf::Ref<LWString> string, pf::Ref<LWStyleSet> styleSet);
  ~LWDocumentStringModel() override;

  LWString* string() const { return string_.get(); }
  LWStyleSet* styleSet() const { return styleSet_.get(); }
  // The document's autotitle setup: character changes reach autotitle titles through it. A text model replaces
  // its setup when a setup sheet is applied or undone, so a model over the document's text asks its source for
  // the current one at each change; a fixed setup is retained.
  using AutotitleSetupSource = std::function<LWAutotitleSetup*()>;
  LWAutotitleSetup* autotitleSetup() const { return autotitleSetupSource_ ? autotitleSetupSource_() : nullptr; }
  void setAutotitleSetup(LWAutotitleSetup* setup);
  // The source that answers one setup, retained (none for null).
  static AutotitleSetupSource fixedAutotitleSetup(LWAutotitleSetup* setup);
  void setAutotitleSetupSource(AutotitleSetupSource source) { autotitleSetupSource_ = std::move(source); }

  // LWPlainStringModel
  pf::String getString() const override;
  uint32_t length() const override;
  char16_t getCharacterAtIndex(uint32_t index) const override;
  pf::Range getWordRangeAtOffset(uint32_t offset) const override;
  pf::Range getParagraphRangeAtOffset(uint32_t offset) const override;
  pf::Range extendRangeToParagraphBounderies(pf::Range range) const override;
  LWCharacterEdge quantizeCharacterEdge(LWCharacterEdge edge, bool dontTrailParagraphEnd) const override;
  pf::Range getQuantizedRangeForOffset(uint32_t offset, bool forward) const override;
  pf::Range quantizeCharacterOffsetToRange(uint32_t offset) const override;
  pf::String substringWithRange(pf::Range range) const override;

  // LWMutablePlainStringModel
  void insertCharacters(const pf::String& characters, uint32_t offset) override;
  pf::Range removeCharactersInRange(pf::Range range, LWChangeAuthor* author, bool hideDeletions,
                                    bool isReplace) override;
  void startModification() override;
  void endModification() override;

  // LWStringModel
  pf::AttributedString* attributedString() const override;
  pf::Ref<pf::Dictionary> attributesAtIndex(uint32_t index) const override;
  pf::Ref<pf::Array> resolvedListAttributesAt(uint32_t offset) const override;
  pf::Ref<LWListLevelAttributes> listLevelAttributesAt(uint32_t offset, bool* isRTL,
                                                       int32_t* startAtIndex) const override;
  LWListLevel* listLevelAt(uint32_t offset) const override;
  pf::Ref<pf::MutableArray> collectPageStylesInRange(pf::Range range,
                                                     pf::Ref<pf::MutableArray>* overridden) const override;
  pf::Ref<pf::MutableArray> collectSectionStylesInRange(pf::Range range,
                                                        pf::Ref<pf::MutableArray>* overridden) const override;
  pf::Ref<pf::MutableArray> collectParagraphStylesInRange(pf::Range range,
                                                          pf::Ref<pf::MutableArray>* overridden) const override;
  pf::Ref<pf::MutableArray> collectListStylesInRange(pf::Range range,
                                                     pf::Ref<pf::MutableArray>* overridden) const override;
  pf::Ref<pf::MutableArray> collectCharacterStylesInRange(pf::Range range, pf::Ref<pf::MutableArray>* overridden,
                                                          pf::Ref<pf::MutableArray>* variations) const override;
  pf::Ref<pf::MutableArray> privateCharacterStyles(const LWStyleSet& styleSet) override;
  pf::Ref<pf::MutableArray> privateParagraphStyles(const LWStyleSet& styleSet) override;
  pf::Ref<pf::MutableArray> privateListStyles(const LWStyleSet& styleSet) override;
  pf::Ref<pf::MutableArray> privatePageStyles(const LWStyleSet& styleSet) override;
  pf::Ref<pf::MutableArray> privateSectionStyles(const LWStyleSet& styleSet) override;
  pf::Ref<pf::MutableArray> markersInRange(pf::Range range) const override;
  pf::Range extendRangeToPageStyleRangeBounderies(pf::Range range) const override;
  pf::Range extendRangeToSectionBounderies(pf::Range range) const override;
  pf::Range getTableRangeAtOffset(uint32_t offset) const override;
  LWTextLocationRange citationTextLocationRangeForTextLocation(LWTextLocation location) const override;
  pf::Ref<LWAppliedCharacterAttributes> appliedCharacterAttributesAt(uint32_t offset) const override;
  pf::Ref<pf::Object> effectiveParagraphAttributesAt(uint32_t offset) const override;
  pf::Ref<pf::Object> effectiveSectionAttributesAt(uint32_t offset) const override;
  pf::Ref<pf::Object> effectivePageAttributesAt(uint32_t offset) const override;
  float avarageTextHeightInRange(pf::Range range) const override;
  void setMisspelledRange(pf::Range range, bool passOn) override;
  bool removeSpellingMarksInRange(pf::Range range) override;
  void checkSpellingInRange(pf::Range range, int64_t spellDocumentTag, bool digInNotes, bool digInTables,
                            bool digInInlines) override;
  pf::Range getAutotitleRangeAtOffset(uint32_t offset) const override;
  pf::Range extendRangeToListBounds(pf::Range range) const override;
  pf::Ref<pf::AttributedString> attributedSubstringFromRange(pf::Range range) const override;
  // The string's own flags: every change of the text sets them, the collectors below clear their kind's.
  bool privateCharacterStylesChanged() const override { return string_->privateCharacterStylesChanged(); }
  bool privateParagraphStylesChanged() const override { return string_->privateParagraphStylesChanged(); }
  bool privateListStylesChanged() const override { return string_->privateListStylesChanged(); }
  bool privatePageStylesChanged() const override { return string_->privatePageStylesChanged(); }
  bool privateSectionStylesChanged() const override { return string_->privateSectionStylesChanged(); }
  void insertAttributedCharacters(const pf::AttributedString& s, uint32_t offset, bool respectRangingAttributes,
                                  LWChangeAuthor* author, bool isReplace) override;
  void rawInsertAttributedCharacters(const pf::AttributedString& s, pf::Range range) override;
  void removeAttribute(const pf::String& key, pf::Range range, LWChangeAuthor* author) override;
  void applyCharacterAttribute(const pf::String& key, const pf::Ref<pf::Object>& value, pf::Range range,
                               bool smartCharacterStyleApplication, LWChangeAuthor* author) override;
  void applyCharacterAttributesOnEOT(const pf::Dictionary& attributes) override;
  void applyParagraphAttribute(const pf::String& key, const pf::Ref<pf::Object>& value, pf::Range range,
                               bool applyAssociatedCharacterStyle, bool smartCharacterStyleApplication,
                               LWChangeAuthor* author) override;
  void applyInlineAttribute(const pf::String& key, const pf::Ref<pf::Object>& value, pf::Range range) override;
  void applySectionAttribute(const pf::String& key, const pf::Ref<pf::Object>& value, pf::Range range,
                             LWChangeAuthor* author) override;
  void applyPageAttribute(const pf::String& key, const pf::Ref<pf::Object>& value, pf::Range range,
                          LWChangeAuthor* author) override;
  void removePageAttribute(const pf::String& key, pf::Range range) override;
  void replaceCharacterAttributes(const pf::Dictionary& attributes, pf::Range range, LWChangeAuthor* author) override;
  void replaceParagraphAttributes(const pf::Dictionary& attributes, pf::Range range, bool applyAssociatedCharacterStyle,
                                  bool smartCharacterStyleApplication, LWChangeAuthor* author) override;
  void replaceListAttributes(const pf::Dictionary& attributes, pf::Range range, LWChangeAuthor* author) override;
  void applyMainFontFamily(const pf::String& family, pf::Range range, LWChangeAuthor* author) override;
  void applySecondaryFontFamily(const pf::String& family, pf::Range range, LWChangeAuthor* author) override;
  void applyOpentypeFeatureBits(uint32_t bits, uint32_t mask, pf::Range range, LWChangeAuthor* author) override;
  void convertFontFaceToBold(bool bold, pf::Range range, LWChangeAuthor* author) override;
  void convertFontFaceToItalic(bool italic, pf::Range range, LWChangeAuthor* author) override;
  void changeListLevelInRange(pf::Range range, int32_t step, const LWStyleSet* styleSet,
                              LWChangeAuthor* author) override;
  void setListOverride(LWListLevelAttributesOverride* override, const pf::String& overrideKey, pf::Range range,
                       LWChangeAuthor* author) override;
  void setListAttribute(const pf::Ref<pf::Object>& value, const pf::String& key, pf::Range range,
                        LWChangeAuthor* author) override;
  void setListStyle(LWListStyle* style, pf::Range range, LWChangeAuthor* author) override;
  void demageRenderingAtRange(pf::Range range) override;
  void flushChangesWithoutUndo() override;
  void rebuildPrivateStyleList() override;

  // Drops every override that repeats its style, in the text, its cells, notes and header and footer texts; one
  // change of the whole text, without undo.
  void removeRedundantOverridesAndClearRenderingCaches();

  // The counts of the whole text (end-of-text character included) for the options, kept until the text changes.
  void collectGeneralStatistics(LWTextStatistics& out, const LWAutotitleSetup* autotitleSetup, uint32_t options);

  // LWStringModelProvider: the model edits its own string.
  LWStringModel* provideStringModelForObject(pf::Object*) override { return this; }

 private:
  void lwStringClientStringChanged(LWString* string, const LWDemageRecord& demage) override;
  pf::MutableAttributedString& text() const { return *string_->skankyGetMutableAttributedString(); }

  pf::Ref<LWString> string_;
  pf::Ref<LWStyleSet> styleSet_;
  AutotitleSetupSource autotitleSetupSource_;
  // The statistics of the text by option mask, until the text changes.
  pf::Ref<LWTextStatisticsCache> statistics_;
};
