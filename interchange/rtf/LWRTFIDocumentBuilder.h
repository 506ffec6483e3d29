#pragma once
// The output of the RTF tokenizer that builds the system's own content: one attributed text (object characters for
// notes, tables, images, bookmarks, references, hyperlinks and page numbers; style-system attribute values; section
// and page-range attributes), plus the note streams and page size the file gives. Every open group has a state
// (destination, character and paragraph settings, "\uc" count, the table row being read); a group's settings end
// with it. Fonts are resolved through the font catalogue when the font table closes.
//
// Hostile input is bounded: the tokenizer bounds nesting, words and numbers; every index the file gives (fonts,
// colours, cells, borders) is checked before use, and what the builder keeps grows only with the input. A file
// that would make a document larger than a document file holds (its XML's elements and bytes) ends the reading
// with "LWRTFTooLarge" as soon as the count passes, before the rest is read.
//
// Right-to-left text: the associated words (\ab, \ai, \af, \afs, \alang) give the formatting of right-to-left
// letters and of the neutrals among them, the ordinary words that of the rest (\af after \hich or \dbch names an
// East Asian font and is passed over).

#include <cstdint>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "interchange/rtf/LWRTFFontManager.h"
#include "interchange/rtf/LWRTFParser.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWChangeAuthor;
class LWAutotitleSetup;
class LWCharacterFont;
class LWCharacterStyle;
class LWNoteStream;
class LWNoteStreamContainer;
class LWOperationProgressNotifier;
class LWPageStyle;
class LWParagraphStyle;
class LWSectionStyle;
class LWStyleSet;
class LWTextLanguage;
class LWXMLColor;

class LWRTFIDocumentBuilder final : public pf::Object, public LWRTFParserOutput {
 public:
  static constexpr int32_t kNoForcedEncoding = 65535;

  // styleSet: where the built-in styles are found or registered (may be null: they are then kept unregistered).
  explicit LWRTFIDocumentBuilder(LWStyleSet* styleSet);
  ~LWRTFIDocumentBuilder() override;

  // The note streams of notes are matched against the container's streams (made when none matches).
  void setNoteStreamContext(LWNoteStreamContainer* context, bool forceMatchNoteStreams);
  void setForcedEncoding(int32_t encoding) { forcedEncoding_ = encoding; }
  void setBlockFontMatchingPanel(bool block) { blockFontMatchingPanel_ = block; }
  // Headings (\outlinelevel, or a paragraph style named "heading N" or with an outline level) become autotitles of
  // the setup's heading flows, level N - 1; without a setup they stay plain paragraphs.
  void setAutotitleSetup(LWAutotitleSetup* setup) { autotitleSetup_ = setup; }
  // The most XML elements and bytes the document may take; reading past them raises "LWRTFTooLarge".
  void setDocumentBudget(uint64_t elements, uint64_t bytes) {
    elementBudget_ = elements;
    byteBudget_ = bytes;
  }
  // The budget a document file's reader allows (a little under its limits, leaving room for the styles).
  static uint64_t defaultElementBudget();
  static uint64_t defaultByteBudget();
  // An estimate, from the bytes alone, of the elements a document read from this RTF holds (its cells, rows and
  // paragraphs), for refusing a file before any work.
  static uint64_t estimatedElements(const uint8_t* bytes, size_t length);

  // LWRTFParserOutput
  void pushRTFCharacters(const uint8_t* bytes, uint32_t length) override;
  void pushGroup() override;
  void popGroup() override;
  void keywordDispatch(const char* word, int32_t parameter, bool parameterUsed) override;
  void finishedParsing() override;
  void setBinaryBuffer(const uint8_t* bytes, uint32_t length) override;
  bool ignoringInput() const override;
  bool wantsEscapesSeparately() const override;
  void pushRTFEscapedCharacters(const uint8_t* bytes, uint32_t length) override;

  // Builds the text of a plain string instead of RTF: one section and page range in the built-in styles.
  void appendPlainText(const pf::String& text);

  // The clean-up after reading a file: every run (also in cells and notes) gets the character style of its font
  // family and size, found in the style set or added to it, and overrides the styles already give are dropped
  // (also in header and footer texts).
  void buildStyles(LWOperationProgressNotifier* notifier);

  // Results.
  pf::MutableAttributedString* text() const;
  // The footnote and endnote streams the notes use (empty when the file has no notes).
  std::vector<pf::Ref<LWNoteStream>> noteStreams() const;
  float pageWidth() const { return pageWidth_; }
  float pageHeight() const { return pageHeight_; }
  bool trackChangesOn() const { return hasTrackChanges_; }
  // The revision table's authors, in order (empty when the file has none).
  const std::vector<pf::Ref<LWChangeAuthor>>& changeAuthors() const { return authors_; }
  int32_t documentEncoding() const { return encoding_; }
  bool isCocoaRTF() const { return isCocoaRTF_; }
  // The document information's title and author (\info); empty when the file gives none.
  const pf::String& title() const { return title_; }
  const pf::String& author() const { return author_; }

  // Built-in styles, made (or found in the style set) on first use.
  LWCharacterStyle* defaultCharacterStyle();
  LWParagraphStyle* defaultParagraphStyle();
  LWPageStyle* defaultPageStyle();
  LWSectionStyle* defaultSectionStyle();

  struct Output;
  struct Table;
  struct State;

 private:
  void pushState();
  void popState();
  void finishDestination(State& finished);
  void pushUnicode(char16_t c, const pf::String* key = nullptr, pf::Ref<pf::Object> value = nullptr,
                   bool symbolConversion = true, const pf::AttributedString* raw = nullptr);
  void flushPendingStuff() { pushUnicode(0); }
  // The attributes of ordinary text, or (complex) of right-to-left letters and the neutrals among them.
  pf::Ref<pf::Dictionary> resolvedAttributes(State& state, bool complex = false);
  pf::Ref<pf::Dictionary> defaultAttributes();
  pf::Ref<pf::Dictionary> defaultCharacterAttributes();
  pf::Ref<pf::Dictionary> defaultParagraphAttributes();
  void openDestination(int32_t code);
  void characterWord(int32_t value, int32_t extra, int32_t p, bool used);
  void paragraphWord(int32_t value, int32_t extra, int32_t p, bool used);
  void sectionWord(int32_t value, int32_t extra, int32_t p, bool used);
  void pageWord(int32_t value, int32_t p);
  void tableWord(int32_t value, int32_t extra, int32_t p);
  void endNestedRow();
  void countElements(uint64_t elements, uint64_t bytes);
  bool makeHeading(int32_t level);
  pf::Ref<pf::AttributedString> numberingText(const pf::Dictionary& attributes);
  void pictureWord(int32_t value, int32_t extra, int32_t p);
  void revisionWord(int32_t value, int32_t p);
  // Writes the rows read so far; answers the attributes of the table's paragraph (those in force at its last row).
  pf::Ref<pf::Dictionary> flushTable(State& state);
  void terminateSection(bool last);
  void flushPageRange(bool last);
  void calcColumnWidth();
  // Headers, footers and their page kinds as one page range uses them: odd header and footer, even header and
  // footer, first-page header and footer.
  struct PageVariant {
    bool firstPage = false, oddEven = false;
    const pf::AttributedString* texts[6] = {};
    bool operator==(const PageVariant& o) const {
      return firstPage == o.firstPage && oddEven == o.oddEven && std::equal(texts, texts + 6, o.texts);
    }
  };
  LWPageStyle* pageStyleForVariant(const PageVariant& v);
  void resolveFontTable();
  void finishField(State& finished);
  void finishFieldInstruction(const pf::String& instruction);
  void finishNote(State& finished);
  void finishPicture(State& finished);
  LWNoteStream* noteStream(bool endnote);

  // The attributes of text, each once: equal formatting, however many paragraphs and runs carry it, is one
  // dictionary (with its values), as a document read from its own file shares it.
  struct DictionaryHash {
    size_t operator()(const pf::Ref<pf::Dictionary>& d) const { return d->hash(); }
  };
  struct DictionaryEqual {
    bool operator()(const pf::Ref<pf::Dictionary>& a, const pf::Ref<pf::Dictionary>& b) const {
      return a->isEqualToDictionary(*b);
    }
  };
  std::unordered_set<pf::Ref<pf::Dictionary>, DictionaryHash, DictionaryEqual> attributePool_;
  pf::Ref<pf::Dictionary> pooled(pf::Ref<pf::Dictionary> attributes);

  pf::Ref<LWStyleSet> styleSet_;
  LWAutotitleSetup* autotitleSetup_ = nullptr;
  LWNoteStreamContainer* noteStreamContext_ = nullptr;
  bool forceMatchNoteStreams_ = false;
  std::shared_ptr<Output> text_;
  std::vector<std::unique_ptr<State>> stateStack_;
  std::unique_ptr<State> currState_;
  int32_t remainingCharactersToSkip_ = 0;
  bool ignoreNextGroup_ = false;
  bool waitingForDestination_ = false;
  pf::Ref<LWNoteStream> footnoteStream_, endnoteStream_;
  // Numbering the file asks of its footnotes [0] and endnotes [1]. It is applied only to a stream this reading made
  // (one the note-stream context did not match), so text read into a document never changes the document's own
  // streams; the first note's symbol formatting likewise.
  // Notes are numbered through the document unless the file says otherwise.
  struct NoteNumbering {
    int32_t indexingType = 0, symbolType = -1;
    bool hasStart = false;
    int32_t start = 1;
  };
  NoteNumbering noteNumbering_[2];
  bool ownNoteStream_[2] = {false, false};
  bool noteSymbolTaken_[2] = {false, false};
  void noteNumberingWord(int32_t value, int32_t extra, int32_t p);
  void applyNoteNumbering(bool endnote);

  // Font table: number to entry.
  using FontEntry = LWRTFFontTableEntry;
  LWRTFFontTable fontTable_;
  FontEntry currentFont_;
  int32_t currentFontNumber_ = 0;
  std::vector<pf::Ref<LWXMLColor>> colorTable_;
  std::vector<pf::Ref<LWChangeAuthor>> authors_;
  float red_ = 0, green_ = 0, blue_ = 0;
  bool colorComponentSeen_ = false;

  float pageWidth_ = 612, pageHeight_ = 792;
  struct Margins {
    float top = 72, innerOrLeft = 90, bottom = 72, outerOrRight = 90;
  };
  Margins documentMargins_, pageRangeMargins_;
  float originalPageWidth_ = 432, columnWidth_ = 432;
  int32_t forcedEncoding_ = kNoForcedEncoding;
  int32_t encoding_ = 3;
  bool isCocoaRTF_ = false, hasTrackChanges_ = false, blockFontMatchingPanel_ = false;
  bool fontTablePending_ = false;  // a font table was read and its new entries are not resolved yet
  bool documentHasFacingPages_ = false;
  pf::Ref<LWCharacterFont> defaultFont_;
  int32_t defaultFontEncoding_ = 3;
  int32_t defaultFontNumber_ = 0;
  int32_t tabType_ = 2, tabLeaderType_ = 0;
  std::u16string unicodeBuffer_;

  // Sections and page ranges.
  uint32_t lastSectionStart_ = 0, lastPageRangeStart_ = 0;
  int32_t numberOfColumns_ = 1;
  int32_t gutterWidth_ = 720;
  bool gutterLineOn_ = false;
  int32_t columnOrder_ = 0;
  int32_t lineNumberingIncrement_ = 0, lineNumberingStart_ = 1, lineNumberingRestartMode_ = 0;
  float lineNumberingDistance_ = 18;
  bool differentFirstPage_ = false, pageRangeIsLandscape_ = false;
  int32_t pageRangeStartOn_ = 0;
  // Headers and footers by destination code 9-16.
  pf::Ref<pf::AttributedString> hooters_[8];
  std::vector<std::pair<PageVariant, pf::Ref<LWPageStyle>>> pageVariants_;

  // Pictures (goal sizes in twips, 0 when not given).
  int32_t pictureType_ = 0, pictureXScale_ = 100, pictureYScale_ = 100;
  int32_t pictureWidthGoal_ = 0, pictureHeightGoal_ = 0;
  int32_t pictureTopCrop_ = 0, pictureBottomCrop_ = 0, pictureLeftCrop_ = 0, pictureRightCrop_ = 0;
  pf::Ref<pf::Object> shapePicture_;

  // Fields.
  int32_t fieldInstruction_ = 0;
  char16_t fieldSymbolCharacter_ = 0;
  pf::String fieldSymbolFont_, fieldHyperlinkURL_;
  pf::Ref<pf::AttributedString> fieldResult_;

  // Document information.
  pf::String title_, author_;
  // Paragraph styles of the style sheet by number: the heading level each gives (0 none), and the entry being read.
  std::map<int32_t, int32_t> styleHeadingLevels_;
  int32_t styleEntryNumber_ = 0, styleEntryOutlineLevel_ = -1;
  // A nested table's properties group ended its row.
  bool nestedRowEnded_ = false;
  // Old paragraph numbering (\pn): the description being read, the one waiting for its paragraph, and the run of
  // numbered paragraphs it continues.
  struct Numbering {
    int32_t level = 0, format = 0;  // format: 0 decimal, 1 upper letter, 2 lower letter, 3 upper roman, 4 lower roman, 5 bullet
    int32_t start = 1;
    pf::String before, after;
  };
  Numbering numbering_;
  bool numberingPending_ = false;
  Numbering pendingNumbering_;
  struct NumberingRun {
    bool active = false;
    int32_t level = 0, format = 0, next = 1;
    uint64_t paragraph = 0;
  } numberingRun_;
  // Paragraphs of the main text ended so far; where its current paragraph starts and where its list text ends.
  uint64_t mainParagraphs_ = 0;
  uint32_t mainParagraphStart_ = 0, mainListTextEnd_ = 0;
  // Whether the neutrals that follow take the right-to-left formatting (the last strong letter was such).
  bool complexContext_ = false, atParagraphStart_ = true;
  // Estimated size of the document's XML, and the budget.
  uint64_t elements_ = 0, bytes_ = 0;
  uint64_t elementBudget_ = defaultElementBudget(), byteBudget_ = defaultByteBudget();
  const pf::Dictionary* lastRunAttributes_ = nullptr;

  bool isParsing_ = false;
  // The characters being pushed came from "\'hh" escapes.
  bool escaped_ = false;
  pf::Ref<LWCharacterStyle> characterStyle_;
  pf::Ref<LWParagraphStyle> paragraphStyle_;
  pf::Ref<LWPageStyle> pageStyle_;
  pf::Ref<LWSectionStyle> sectionStyle_;
  pf::Ref<pf::Dictionary> defaultAttributes_, defaultCharacterAttributes_, defaultParagraphAttributes_;
  pf::Ref<pf::AttributedString> pendingListText_;
};
