/*
 * Turns the events of an RTF reader (groups opening and closing, control words, bytes of text)
 * into one attributed string of the document model, with notes, tables, pictures, sections and
 * page ranges as attributes on it. A stack of State copies follows the groups: control words
 * change the current State, and characters go through pushUnicode, which resolves the formatting
 * lazily and picks the text or table cell to write to. When a group with a destination of its own
 * closes, finishDestination makes an object or setting of what it gathered and hands it to the
 * enclosing group. Positions in the main text are remembered between calls, so headings, sections
 * and page ranges can be applied to text already written. finishedParsing has to follow the last
 * group, and buildStyles works on the text it leaves.
 */
#include "interchange/rtf/LWRTFIDocumentBuilder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "editing/LWDocumentStyleEnvironment.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editing/styles/LWRedundantOverrides.h"
#include "foundation/encoding/LWTextEncodingConverters.h"
#include "foundation/packages/LWDocumentPackageReader.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLParser.h"
#include "interchange/rtf/LWRTFBuffer.h"
#include "interchange/rtf/LWRTFControlWords.h"
#include "model/trackchanges/LWTrackChangesEnumerations.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "layout/fonts/LWFontManager.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/objects/LWImageData.h"
#include "model/objects/LWInlineImage.h"
#include "model/references/LWReference.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWNoteSymbolAttributes.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/styles/LWStyleSet.h"
#include "model/tables/LWTable.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWAbsorelativeFloat.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWBool.h"
#include "model/values/LWCellBorder.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWFillType.h"
#include "model/values/LWFloat.h"
#include "model/values/LWFrameType.h"
#include "model/values/LWImageFittingType.h"
#include "model/values/LWLineNumbering.h"
#include "model/values/LWLineNumberingAlignment.h"
#include "model/values/LWLineNumberingAttributes.h"
#include "model/values/LWLineNumberingRestartMode.h"
#include "model/values/LWLineSpacing.h"
#include "model/values/LWLineType.h"
#include "model/values/LWNoteIndexingType.h"
#include "model/values/LWNotePosition.h"
#include "model/values/LWNoteSymbolType.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "model/values/LWPageRangeStartOn.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWStrokeType.h"
#include "model/values/LWSupersubType.h"
#include "model/values/LWTab.h"
#include "model/values/LWTabGroup.h"
#include "model/values/LWTabLeaderType.h"
#include "model/values/LWTabType.h"
#include "model/values/LWTextLanguage.h"
#include "model/values/LWWrapAroundType.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"

namespace {

// Being marked as not returning matters to callers: in pushRTFCharacters the value of a hex digit
// is left unset on the branch that ends here.
[[noreturn]] void invalid(const char* reason) { throw pf::Exception("LWRTFInvalid", reason); }

// Destination codes.
enum : int32_t {
  // The control word table hands these numbers to openDestination, so they can't be renumbered on
  // this side alone. Codes 9 to 16 also index hooters_ after subtracting 9: flushPageRange reads 9
  // and 10 as the main header and footer, 11 and 12 as the first page's, 13 and 14 as the left
  // pages' and 15 and 16 as the right pages'.
  kIgnored = 0, kMain = 1, kFootnote = 2, kEndnote = 3, kFontTable = 4, kPicture = 5, kShapePicture = 6,
  kColorTable = 7, kRevisionTable = 8, kFirstHooter = 9, kLastHooter = 16, kField = 17, kFieldInstruction = 18,
  kFieldResult = 19, kShape = 20, kShapeInstance = 21, kShapeProperty = 22, kShapePropertyName = 23,
  kShapePropertyValue = 24, kListText = 25, kBookmark = 26,
  // Beyond the table's codes: the properties of a nested table's row, old paragraph numbering and the text before
  // and after its number, the document information with its title and author, and the style sheet.
  kNestTableProps = 27, kNumbering = 28, kNumberingBefore = 29, kNumberingAfter = 30, kInfoTitle = 31,
  kInfoAuthor = 32, kInfo = 33, kStylesheet = 34,
};

// Destinations whose text is an attributed string of their own, outside any table.
bool holdsOwnText(int32_t code) {
  // An endnote is missing here because it takes over the text its footnote word has already
  // opened. The font table, revision table and style sheet are missing because openDestination
  // gives them an output separately, without a new table.
  return code == kFootnote || (code >= kFirstHooter && code <= kLastHooter) || code == kFieldInstruction ||
         code == kFieldResult || code == kListText || code == kBookmark || code == kShapePropertyName ||
         code == kNumberingBefore || code == kNumberingAfter || code == kInfoTitle || code == kInfoAuthor;
}

// The character override keys \plain removes, and the paragraph override keys \pard removes.
const std::vector<const pf::String*>& characterOverrideKeys() {
  // pushUnicode uses the same list to decide which formatting a list number keeps when it takes on
  // its paragraph's attributes. Keys left out, such as the language and the revision marks,
  // survive \plain.
  static const std::vector<const pf::String*> keys = {
      &kCharacterMainFontKey,   &kCharacterMainSizeKey,         &kCharacterColorKey,
      &kCharacterLineTypeKey,   &kCharacterLineStrokeTypeKey,   &kCharacterLineStrokeColorKey,
      &kCharacterLineStrokeWeightKey, &kCharacterBackgroundTypeKey, &kCharacterBackgroundColorKey,
      &kCharacterSupersubKey,   &kCharacterBaselineShiftKey};
  return keys;
}
const std::vector<const pf::String*>& paragraphOverrideKeys() {
  // Tabs and the space before at the top of a page are not among the default paragraph attributes,
  // so for those two the removal is what clears them. The other keys are written again from the
  // defaults straight afterwards.
  static const std::vector<const pf::String*> keys = {&kPOK_Alignment,  &kPOK_Margins,   &kPOK_Tabs,
                                                      &kPOK_LineSpacing, &kPOK_SpaceBefore, &kPOK_SpaceAfter,
                                                      &kPOK_SpaceBeforeAtTop};
  return keys;
}

pf::String trimmed(const pf::String& s) {
  // Both loops stop where the indexes meet, so an empty or blank string gives an empty range. For
  // " ab " a ends at 1 and b at 3, which yields the two characters from position 1.
  uint32_t a = 0, b = s.length();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r' || s[a] == '\n')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n')) --b;
  return s.substring(pf::Range{a, b - a});
}

bool isSpace(char16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimmedUTF8(const pf::String& s) { return trimmed(s).utf8(); }

// Destinations that are text of their own, never the paragraph a pending list text or number belongs to.
bool takesListText(int32_t code) {
  return code != kListText && code != kNumberingBefore && code != kNumberingAfter && code != kInfoTitle &&
         code != kInfoAuthor && code != kBookmark && code != kShapePropertyName;
}

// Characters a document's XML cannot carry (and the end of text, which only the reader places): a file's "\u1"
// or "\u-1" is dropped.
bool isUnstorable(char16_t c) {
  // Tab, form feed and carriage return are the control characters let through. A line feed is
  // dropped here, which is why appendPlainText turns it into a paragraph return beforehand.
  return (c < 0x20 && c != 0x09 && c != 0x0C && c != 0x0D) || c == 0xFFFE || c == 0xFFFF;
}

// Paragraph breaks of the model.
bool isBreak(char16_t c) {
  // After one of these characters pushUnicode counts a paragraph and takes the next character as a
  // paragraph's start. A new kind of break has to be added here too, or numbering runs and heading
  // starts lose their place.
  return c == 0x0D || c == 0x0C || c == 0xF501 || c == 0xF502 || c == 0xF503 || c == 0x0003;
}

// Right-to-left letters and Arabic digits take the associated formatting; other letters the ordinary one; the
// rest (spaces, digits, punctuation) follow the letter before them: 1, 0 and -1.
int32_t complexClass(char16_t c) {
  // The -1 for neutral characters makes pushUnicode leave its context alone: a digit after a
  // Hebrew letter keeps the associated formatting, and the same digit after a Latin letter the
  // ordinary one.
  const int32_t d = LWUDBGetCharacaterDirection(c);
  if (d == LWUDBDirectionR || d == LWUDBDirectionAL || d == LWUDBDirectionRightToLeft || d == LWUDBDirectionAN)
    return 1;
  return d == LWUDBDirectionL ? 0 : -1;
}

// The heading level a style's name gives: "heading 1" to "heading 9", in any case.
int32_t headingLevelOfStyleName(const pf::String& name) {
  const std::string n = trimmedUTF8(name);
  // "heading " and one digit are nine bytes, so "Heading 2" gives 2, while "heading 10" has ten
  // bytes and gives 0, meaning no heading.
  if (n.size() != 9) return 0;
  std::string lower = n.substr(0, 8);
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return lower == "heading " && n[8] >= '1' && n[8] <= '9' ? n[8] - '0' : 0;
}

// A number in an old paragraph numbering's notation.
std::string numberInFormat(int32_t n, int32_t format) {
  // Letters and roman numerals have no zero, so lower numbers are raised to 1 for them. Decimal,
  // format 0, keeps a zero.
  if (n < 1 && format != 0) n = 1;
  switch (format) {
    case 1: case 2: {
      std::string letters;
      // Letters count without a zero digit, hence the v - 1. For 28 the first step gives 27 % 26 =
      // 1, a "B", and leaves 27 / 26 = 1, an "A" put in front: "AB". In the same way 26 is "Z" and
      // 27 "AA".
      for (int32_t v = n; v > 0; v = (v - 1) / 26) letters.insert(letters.begin(), char('A' + (v - 1) % 26));
      if (format == 2)
        for (char& ch : letters) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      return letters;
    }
    case 3: case 4: {
      // The pairs such as 900 and 4 stand between the single digits in falling order, so taking
      // the largest value that fits gives the subtractive forms: 14 takes 10 and then 4, "XIV".
      static const struct { int32_t value; const char* digits; } kRoman[] = {
          {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
          {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},   {4, "IV"},  {1, "I"}};
      std::string roman;
      // 3999 is the largest number these digits write without four equal ones in a row, so higher
      // numbers stay at it.
      int32_t v = std::min(n, 3999);
      for (const auto& r : kRoman)
        while (v >= r.value) roman += r.digits, v -= r.value;
      if (format == 4)
        for (char& ch : roman) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      return roman;
    }
    default:
      return std::to_string(n);
  }
}

}  // namespace

// The text of one destination while it is read: characters and their runs are gathered and appended in one edit
// when the text is asked for.
struct LWRTFIDocumentBuilder::Output {
  // Characters stand in pending until something flushes them, so string alone may lag behind. The
  // run lengths must add up to the size of pending, since both are handed to appendRuns together.
  pf::Ref<pf::MutableAttributedString> string = pf::make<pf::MutableAttributedString>();
  std::u16string pending;
  std::vector<pf::MutableAttributedString::AttributeRun> runs;

  // Counts the characters still waiting, so positions such as mainParagraphStart_ can be noted
  // without a flush.
  uint32_t length() const { return string->length() + static_cast<uint32_t>(pending.size()); }
  bool empty() const { return length() == 0; }
  void flush() {
    if (pending.empty()) return;
    string->appendRuns(pending, runs);
    pending.clear();
    runs.clear();
  }
  // The pointer shows the text as of this call: characters appended later are not in it until the
  // next call, and clear replaces the string altogether. Code that appends and then edits has to
  // ask again, as terminateSection does.
  pf::MutableAttributedString* text() {
    flush();
    return string.get();
  }
  // c with attributes; null attributes continue the run before it.
  void append(char16_t c, const pf::Ref<pf::Dictionary>& attributes) {
    pending.push_back(c);
    if (!attributes && !runs.empty()) {
      ++runs.back().length;
    } else if (!attributes && string->length() > 0) {
      runs.push_back({1, string->attributesAtIndex(string->length() - 1)});
    } else if (!runs.empty() && runs.back().attributes.get() == attributes.get()) {
      // Runs are joined when the dictionaries are the same object, not merely equal. This works
      // because resolvedAttributes returns pooled dictionaries, so unchanged formatting keeps its
      // pointer and a long stretch of text stays one run.
      ++runs.back().length;
    } else {
      runs.push_back({1, attributes});
    }
  }
  // Empties the text in place: the groups that share it see it empty too.
  void clear() {
    pending.clear();
    runs.clear();
    string = pf::make<pf::MutableAttributedString>();
  }
  void appendString(const pf::AttributedString& s) {
    flush();
    string->appendAttributedString(s);
  }
  char16_t lastCharacter() {
    if (!pending.empty()) return pending.back();
    return string->length() ? string->characterAtIndex(string->length() - 1) : 0;
  }
  // The last character becomes c, with the attributes it had.
  void replaceLast(char16_t c) {
    // An empty output is left as it is. A pending character can be swapped without touching the
    // runs, because its run keeps its length.
    if (!pending.empty()) {
      pending.back() = c;
    } else if (string->length()) {
      string->replaceCharacters(pf::Range{string->length() - 1, 1}, pf::String::withCharacter(c));
    }
  }
};

struct CellDescription {
  // The right edge of the cell in points, measured on the same scale as the row's left edge;
  // tableWord divides the twips by 20, so 2880 becomes 144. flushTable may move it to the right.
  float x = 0;
  // Keyed by the side number of the border word. flushTable takes side 2 from the lowest of the
  // cells merged down and the other sides from the topmost one.
  std::map<int32_t, pf::Ref<LWCellBorder>> borders;
  int32_t verticalMerge = 0;  // 1 the first cell of cells merged down, 2 a cell merged into the one above
};
struct RowDescription {
  // Description and content of a cell belong together by index. flushTable stops at the shorter of
  // the two lists.
  std::vector<CellDescription> cells;
  float leftEdge = 0;
  std::vector<pf::Ref<pf::AttributedString>> contents;
  bool isRTL = false;
};

// A table under construction: rows so far and the row being read. Nested groups of one destination share it.
struct LWRTFIDocumentBuilder::Table {
  // A row definition leads from 0 or 4 to 1, the first character of a cell to 3, the cell's end to
  // 2 and the row's end to 4. From 4 another row definition adds to the same table, while a
  // character writes the table out and returns to 0.
  int32_t tableState = 0;  // 0 none, 1 row defined, 2 cell ended, 3 inside a cell, 4 rows wait to be written
  std::vector<RowDescription> rows;
  std::vector<pf::Ref<pf::AttributedString>> rowCells;
  std::vector<CellDescription> rowCellAttributes;
  std::shared_ptr<Output> cell;
  bool isRTL = false;
  float rowLeftEdge = 0;
  int32_t whichCellBorder = 0;
  float borderWidth = 1;
  pf::Ref<LWXMLColor> borderColor;
  std::map<int32_t, pf::Ref<LWCellBorder>> borders;
  int32_t verticalMerge = 0;
  // The paragraph attributes in force at the last row: the table's paragraph takes them.
  pf::Ref<pf::Dictionary> paragraphAttributes;

  void resolveCurrentBorder() {
    // Width and colour words follow the word that names the side, so a border is complete only
    // when the next side or the cell's edge arrives. A side of 0 means that none is open. Width
    // and colour are reset either way, so they can't leak into the next border.
    if (whichCellBorder)
      borders[whichCellBorder] =
          LWCellBorder::cellBorderWithBorderType(1, borderWidth, borderColor ? borderColor : LWXMLColor::blackColor());
    whichCellBorder = 0;
    borderColor = nullptr;
    borderWidth = 1;
  }
};

struct LWRTFIDocumentBuilder::State {
  // A new group starts from a plain copy of this struct, so the members held by shared pointer
  // (output, table, picture) stay common to both. That is how text in a nested group lands in the
  // same paragraph or cell. A destination that needs its own must replace the pointer.
  std::shared_ptr<Output> output;
  int32_t outputType = kMain;
  int32_t skipAfterUnicode = 1;
  std::shared_ptr<Table> table = std::make_shared<Table>();
  int32_t currEncoding = 3;
  float defaultTabSpacing = 36;
  // Attributes, shared with the enclosing group until the first change (copy on write).
  pf::Ref<pf::MutableDictionary> attributes;
  // pushState sets this on both copies, so whichever group changes an attribute first makes its
  // own dictionary and leaves the other's alone.
  bool attributesShared = false;
  // Settings resolved when a character arrives.
  pf::Ref<LWCharacterFont> unresolvedFont;
  // Bold and italic are kept apart from the font and joined with it when a character arrives, so
  // \b before \f gives the same face as \f before \b.
  bool bold = false, italic = false, fontResolved = false;
  int32_t parDirection = 0, parAlignment = 0;
  bool alignmentResolved = false;
  std::vector<pf::Ref<LWTab>> tabs;
  bool tabsResolved = false;
  int32_t lineSpacingNumber = 0, lineSpacingMult = 0;
  bool lineSpacingResolved = false;
  // The associated formatting of right-to-left text: font, size in points, bold and italic (-1: as the ordinary),
  // language; unset when null or 0.
  pf::Ref<LWCharacterFont> complexFont;
  float complexSize = 0;
  int32_t complexBold = -1, complexItalic = -1;
  pf::Ref<pf::Object> complexLanguage;
  // After \hich or \dbch, \af names an East Asian font.
  bool associatedFontIgnored = false;
  // Paragraph settings read when the paragraph ends or begins: page break before, outline level (-1 none), style
  // number, table nesting level.
  bool pageBreakBefore = false;
  int32_t outlineLevel = -1, styleNumber = 0, nestLevel = 0;
  // The dictionaries written onto text; null when a setting changed since.
  pf::Ref<pf::Dictionary> resolved, resolvedComplex;
  // Picture bytes of a picture destination.
  std::shared_ptr<std::vector<uint8_t>> picture;
  // The first digit of a byte whose second has not come yet, or -1. It is kept between calls
  // because the two digits can arrive in separate runs of characters.
  int lastHexDigit = -1;

  pf::MutableDictionary& mutableAttributes() {
    // Changes to the attributes have to go through here. Writing to the dictionary directly could
    // alter an enclosing group's formatting and would leave the resolved dictionaries stale, so
    // that later text kept the old look.
    if (attributesShared) {
      attributes = attributes->mutableCopy();
      attributesShared = false;
    }
    resolved = resolvedComplex = nullptr;
    return *attributes;
  }
  void set(const pf::String& key, pf::Ref<pf::Object> value) { mutableAttributes().setObject(std::move(value), key); }
  void remove(const pf::String& key) { mutableAttributes().removeObjectForKey(key); }
  void changed() { resolved = resolvedComplex = nullptr; }
  bool hasComplex() const {
    return complexFont || complexSize > 0 || complexBold >= 0 || complexItalic >= 0 || complexLanguage;
  }
  // Margins edited by copy; nothing happens without margins.
  void editMargins(int which, float x) {
    // Argument which is 0 for the start margin, 1 for the first line and 2 for the end margin.
    // Moving the start carries the first line along: start 36 and indent 18 moved to 72 give
    // indent 18 - 36 + 72 = 54. The first line itself is given relative to the start and stored as
    // an absolute position.
    auto* m = attributes->objectForKeyOfClass<LWParagraphMargins>(kPOK_Margins);
    if (!m) return;
    float start = m->start(), end = m->end(), indent = m->indent();
    if (which == 0) {
      indent = indent - start + x;
      start = x;
    } else if (which == 1) {
      indent = start + x;
    } else {
      end = x;
    }
    // The model gets no negative start or indent from here: both are shifted right until the
    // smaller is 0, which keeps their distance. Start 10 with a first line of -30 gives indent -20
    // and ends as start 30, indent 0.
    if (which != 2 && (start < 0 || indent < 0)) {
      if (indent - start > 0) indent -= start, start = 0;
      else if (indent - start < 0) start -= indent, indent = 0;
      else start = indent = 0;
    }
    set(kPOK_Margins, LWParagraphMargins::marginsWithStart(start, end, indent));
  }
};

LWRTFIDocumentBuilder::LWRTFIDocumentBuilder(LWStyleSet* styleSet)
    : styleSet_(styleSet), text_(std::make_shared<Output>()) {
  // The outermost state writes to text_ itself. Later code recognises the main text by comparing
  // outputs with this one object, so text_ must not be replaced during a reading.
  currState_ = std::make_unique<State>();
  currState_->output = text_;
  // Asking for the defaults already looks up or makes the character and paragraph styles, so
  // constructing the builder can add styles to the set.
  currState_->attributes = defaultAttributes()->mutableCopy();
  colorTable_.reserve(16);
}

LWRTFIDocumentBuilder::~LWRTFIDocumentBuilder() = default;

void LWRTFIDocumentBuilder::setNoteStreamContext(LWNoteStreamContainer* context, bool forceMatchNoteStreams) {
  noteStreamContext_ = context;
  forceMatchNoteStreams_ = forceMatchNoteStreams;
}

pf::MutableAttributedString* LWRTFIDocumentBuilder::text() const { return text_->text(); }

std::vector<pf::Ref<LWNoteStream>> LWRTFIDocumentBuilder::noteStreams() const {
  std::vector<pf::Ref<LWNoteStream>> streams;
  if (footnoteStream_) streams.push_back(footnoteStream_);
  // The stream context can match both kinds to one stream, which must then be listed once.
  if (endnoteStream_ && endnoteStream_ != footnoteStream_) streams.push_back(endnoteStream_);
  return streams;
}

bool LWRTFIDocumentBuilder::ignoringInput() const { return currState_->outputType == kIgnored; }

// These two destinations are where pushUnicode looks at the escaped flag. In the colour table and
// the style sheet a semicolon ends the entry either way.
bool LWRTFIDocumentBuilder::wantsEscapesSeparately() const {
  return currState_->outputType == kFontTable || currState_->outputType == kRevisionTable;
}

// An escaped ";" belongs to a font or author name; only a plain one ends the entry.
void LWRTFIDocumentBuilder::pushRTFEscapedCharacters(const uint8_t* bytes, uint32_t length) {
  escaped_ = true;
  pushRTFCharacters(bytes, length);
  escaped_ = false;
}

// Built-in styles ----------------------------------------------------------------------------------------------------

LWCharacterStyle* LWRTFIDocumentBuilder::defaultCharacterStyle() {
  if (!characterStyle_) {
    // A style of this name that the set already has is used as it is, so a second import adds no
    // duplicate. Without a set the style lives in this builder and on the text. The other built-in
    // styles below follow the same pattern.
    LWCharacterStyle* found = styleSet_ ? styleSet_->matchCharacterStyleWithName("RTF Text") : nullptr;
    if (found) {
      characterStyle_ = pf::Ref<LWCharacterStyle>(found);
    } else {
      characterStyle_ = LWCharacterStyle::styleWithCharacterStyleName("RTF Text");
      if (styleSet_) styleSet_->addStyle(characterStyle_.get());
    }
  }
  return characterStyle_.get();
}

LWParagraphStyle* LWRTFIDocumentBuilder::defaultParagraphStyle() {
  if (!paragraphStyle_) {
    // The name is localized, so the style found or created depends on the language the application
    // runs in.
    const pf::String name = pf::localizedString("Par. style");
    LWParagraphStyle* found = styleSet_ ? styleSet_->matchParagraphStyleWithName(name) : nullptr;
    if (found) {
      paragraphStyle_ = pf::Ref<LWParagraphStyle>(found);
    } else {
      paragraphStyle_ = LWParagraphStyle::styleWithParagraphStyleName(name);
      if (styleSet_) styleSet_->addStyle(paragraphStyle_.get());
    }
  }
  return paragraphStyle_.get();
}

LWPageStyle* LWRTFIDocumentBuilder::defaultPageStyle() {
  if (!pageStyle_) {
    auto* found = styleSet_ ? static_cast<LWPageStyle*>(styleSet_->matchStyleWithName(LWStyleKind::page, "Page style"))
                            : nullptr;
    if (found) {
      pageStyle_ = pf::Ref<LWPageStyle>(found);
    } else {
      pageStyle_ = LWPageStyle::styleWithPageStyleName("Page style", defaultParagraphStyle(), defaultCharacterStyle());
      if (styleSet_) styleSet_->addStyle(pageStyle_.get());
    }
  }
  return pageStyle_.get();
}

LWSectionStyle* LWRTFIDocumentBuilder::defaultSectionStyle() {
  if (!sectionStyle_) {
    const pf::String name = pf::localizedString("Sec. style");
    auto* found =
        styleSet_ ? static_cast<LWSectionStyle*>(styleSet_->matchStyleWithName(LWStyleKind::section, name)) : nullptr;
    if (found) {
      sectionStyle_ = pf::Ref<LWSectionStyle>(found);
    } else {
      sectionStyle_ = LWSectionStyle::styleWithSectionStyleName(name);
      if (styleSet_) styleSet_->addStyle(sectionStyle_.get());
    }
  }
  return sectionStyle_.get();
}

pf::Ref<pf::Dictionary> LWRTFIDocumentBuilder::defaultCharacterAttributes() {
  if (!defaultCharacterAttributes_)
    defaultCharacterAttributes_ = pf::make<pf::Dictionary>(
        std::initializer_list<pf::Dictionary::Entry>{{kCharacterStyleKey, pf::Ref<pf::Object>(defaultCharacterStyle())}});
  return defaultCharacterAttributes_;
}

pf::Ref<pf::Dictionary> LWRTFIDocumentBuilder::defaultParagraphAttributes() {
  // The zero margins have to be present: editMargins changes nothing in a dictionary without them,
  // and indents would be lost.
  if (!defaultParagraphAttributes_)
    defaultParagraphAttributes_ = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
        {kParagraphStyleKey, pf::Ref<pf::Object>(defaultParagraphStyle())},
        {kParagraphDirectionKey, pf::Ref<pf::Object>(LWParagraphDirection::lookupInstance(0))},
        {kPOK_Alignment, pf::Ref<pf::Object>(LWParagraphAlignment::alignmentWithValue(0))},
        {kPOK_Margins, LWParagraphMargins::marginsWithStart(0, 0, 0)},
        {kPOK_SpaceBefore, LWFloat::floatWithNumber(0)},
        {kPOK_SpaceAfter, LWFloat::floatWithNumber(0)},
        {kPOK_LineSpacing, LWLineSpacing::defaultLineSpacing()}});
  return defaultParagraphAttributes_;
}

pf::Ref<pf::Dictionary> LWRTFIDocumentBuilder::defaultAttributes() {
  if (!defaultAttributes_) {
    auto d = defaultCharacterAttributes()->mutableCopy();
    for (const auto& e : *defaultParagraphAttributes()) d->setObject(e.second, e.first);
    // The language is added when the application has set a delegate and the delegate names one.
    // Otherwise the text starts without a language attribute.
    LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet();
    if (LWTextLanguage* language = delegate ? delegate->defaultLanguage() : nullptr)
      d->setObject(pf::Ref<pf::Object>(language), kTextLanguageKey);
    defaultAttributes_ = pf::cast<pf::Dictionary>(d->copy());
  }
  return defaultAttributes_;
}

// Groups -------------------------------------------------------------------------------------------------------------

void LWRTFIDocumentBuilder::pushGroup() { pushState(); }
void LWRTFIDocumentBuilder::popGroup() { popState(); }

void LWRTFIDocumentBuilder::pushState() {
  auto copy = std::make_unique<State>(*currState_);
  copy->attributesShared = currState_->attributesShared = true;
  stateStack_.push_back(std::move(currState_));
  currState_ = std::move(copy);
  remainingCharactersToSkip_ = 0;
  if (ignoreNextGroup_) currState_->outputType = kIgnored;
  ignoreNextGroup_ = false;
  waitingForDestination_ = false;
}

void LWRTFIDocumentBuilder::popState() {
  if (stateStack_.empty()) invalid("nestingLevel underflow");
  // The enclosing state is restored before the destination is finished, because finishing writes
  // into the enclosing text: a note's symbol, a picture or a link is pushed through currState_.
  std::unique_ptr<State> finished = std::move(currState_);
  currState_ = std::move(stateStack_.back());
  stateStack_.pop_back();
  currState_->changed();
  remainingCharactersToSkip_ = 0;
  waitingForDestination_ = false;
  // A plain group inside a destination has the same code as its parent and closes without effect.
  // The group that opened the destination differs from its parent, so the destination is finished
  // once, at its own closing brace.
  if (finished->outputType != currState_->outputType) finishDestination(*finished);
}

void LWRTFIDocumentBuilder::openDestination(int32_t code) {
  // A destination is a group's: outside every group (text after the document's outermost group) the word is no
  // destination, and the main text, which must still end the document, stays where it is.
  if (stateStack_.empty()) return;
  State& s = *currState_;
  switch (code) {
    case kIgnored:
      s.outputType = kIgnored;
      return;
    case kShapePicture:  // read as part of the enclosing destination
      flushPendingStuff();
      return;
    case kEndnote:
      // The endnote word comes after the footnote word in the same group, so the text gathered so
      // far and its fresh attributes are kept and just the code changes.
      if (s.outputType == kFootnote) s.outputType = kEndnote;
      else pf::log("endnote not preceeded by footnote keyword");
      return;
    case kFootnote: case kField: case kPicture: case kShape:
      if (s.outputType == kIgnored) return;
      flushPendingStuff();
      break;
    default:
      break;
  }
  if ((code >= kFirstHooter && code <= kLastHooter) || code == kListText) flushPendingStuff();
  // The state still holds the enclosing group's code here, which is what these tests compare with.
  // A part found outside its parent is ignored, so that a stray property name or title does not
  // end up in the document's text.
  if (code == kShapeInstance && s.outputType != kShape) code = kIgnored;
  if (code == kShapeProperty && s.outputType != kShapeInstance) code = kIgnored;
  if ((code == kShapePropertyName || code == kShapePropertyValue) && s.outputType != kShapeProperty) code = kIgnored;
  if ((code == kInfoTitle || code == kInfoAuthor) && s.outputType != kInfo) code = kIgnored;
  if ((code == kNumberingBefore || code == kNumberingAfter) && s.outputType != kNumbering) code = kIgnored;
  if (code == kShape) shapePicture_ = nullptr;
  s.outputType = code;
  if (holdsOwnText(code)) {
    // A new table comes along with the new text. If a note or header shared the body's table, its
    // first character would write the body's waiting rows into the note or header.
    s.output = std::make_shared<Output>();
    if (code != kShapePropertyName) s.table = std::make_shared<Table>();
  }
  if (code == kFootnote || (code >= kFirstHooter && code <= kLastHooter)) {
    // Notes, headers and footers start from the default attributes instead of the formatting of
    // the paragraph they are anchored in.
    s.attributes = defaultAttributes()->mutableCopy();
    s.attributesShared = false;
    s.unresolvedFont = nullptr;
    s.fontResolved = false;
    s.bold = s.italic = false;
    s.tabs.clear();
    s.tabsResolved = false;
    s.changed();
  }
  switch (code) {
    case kFontTable:
      // An entry that names no character set of its own is read in the document's encoding.
      currentFont_ = FontEntry();
      currentFont_.encoding = encoding_;
      currentFontNumber_ = 0;
      s.output = std::make_shared<Output>();
      break;
    case kRevisionTable:
      authors_.clear();
      s.output = std::make_shared<Output>();
      break;
    case kColorTable:
      red_ = green_ = blue_ = 0;
      colorComponentSeen_ = false;
      break;
    case kPicture:
      // Each picture starts with an empty buffer and a scale of 100 percent, so sizes and crops of
      // a picture that was dropped can't affect the next one.
      s.picture = std::make_shared<std::vector<uint8_t>>();
      s.lastHexDigit = -1;
      pictureType_ = 0;
      pictureXScale_ = pictureYScale_ = 100;
      pictureTopCrop_ = pictureBottomCrop_ = pictureLeftCrop_ = pictureRightCrop_ = 0;
      pictureWidthGoal_ = pictureHeightGoal_ = 0;
      break;
    case kField:
      fieldInstruction_ = 0;
      fieldResult_ = nullptr;
      break;
    case kStylesheet:
      s.output = std::make_shared<Output>();
      styleEntryNumber_ = 0;
      styleEntryOutlineLevel_ = -1;
      break;
    case kNumbering:
      numbering_ = Numbering();
      break;
    case kNestTableProps:
      nestedRowEnded_ = false;
      break;
    default:
      break;
  }
}

// f is the state of the group that just closed and owns the gathered text, while currState_ is
// already the enclosing group's. Calls to pushUnicode below therefore write outside the
// destination.
void LWRTFIDocumentBuilder::finishDestination(State& f) {
  const int32_t code = f.outputType;
  if (code >= kFirstHooter && code <= kLastHooter) {
    pf::MutableAttributedString* t = f.output->text();
    pf::Ref<pf::AttributedString> stored;
    // Stored text has to finish with an end-of-text character. A closing paragraph return is
    // turned into it, so "Title" and a return leave no empty paragraph behind; otherwise it is
    // added with the last character's attributes. An empty header is stored as null, which takes
    // away an earlier one.
    if (t->length()) {
      auto copy = t->mutableCopy();
      if (copy->characterAtIndex(copy->length() - 1) == kLWReturnCharacter)
        copy->replaceCharacters(pf::Range{copy->length() - 1, 1}, pf::String::withCharacter(kLWEndOfTextCharacter));
      else
        copy->appendAttributedString(*pf::make<pf::AttributedString>(pf::String::withCharacter(kLWEndOfTextCharacter),
                                                                     copy->attributesAtIndex(copy->length() - 1)));
      stored = copy;
    }
    // The text stays in force for later page ranges until a destination with the same code
    // replaces it.
    hooters_[code - kFirstHooter] = stored;
    return;
  }
  switch (code) {
    case kFontTable:
      // Resolved once, when a font is first needed, so that every font table of the file is asked about together.
      fontTablePending_ = true;
      break;
    case kFootnote: case kEndnote:
      finishNote(f);
      break;
    case kFieldInstruction:
      finishFieldInstruction(trimmed(f.output->text()->string()));
      break;
    case kFieldResult:
      fieldResult_ = pf::cast<pf::AttributedString>(f.output->text()->copy());
      break;
    case kField:
      finishField(f);
      break;
    case kPicture:
      finishPicture(f);
      break;
    case kShape:
      // A picture inside a shape waits here until the whole shape closes and is then placed as an
      // inline image. The member is emptied before the push, so no later shape can pick it up.
      if (shapePicture_) {
        pf::Ref<pf::Object> image = shapePicture_;
        shapePicture_ = nullptr;
        pushUnicode(kLWInlineImageCharacter, &kInlineElementObjectKey, image);
      }
      break;
    // Held back until the next character of a paragraph arrives, because the list number has to
    // take that paragraph's attributes. Empty list text counts as none.
    case kListText:
      pendingListText_ = f.output->text()->mutableCopy();
      if (!pendingListText_->length()) pendingListText_ = nullptr;
      break;
    case kBookmark: {
      const pf::String name = trimmed(f.output->text()->string());
      if (!name.isEmpty()) pushUnicode(kLWBookmarkCharacter, &kInlineBookmarkKey, pf::make<LWBookmark>(name, 0));
      break;
    }
    case kInfoTitle:
      title_ = trimmed(f.output->text()->string());
      break;
    case kInfoAuthor:
      author_ = trimmed(f.output->text()->string());
      break;
    case kNumberingBefore:
      numbering_.before = f.output->text()->string();
      break;
    case kNumberingAfter:
      numbering_.after = f.output->text()->string();
      break;
    case kNumbering:
      pendingNumbering_ = numbering_;
      numberingPending_ = true;
      break;
    case kNestTableProps:
      // The row's end is named inside the group of its properties, where characters are discarded.
      // It is therefore only noted there and written now, when the enclosing cell is current
      // again.
      if (nestedRowEnded_) endNestedRow();
      nestedRowEnded_ = false;
      break;
    default:
      break;
  }
}

// Text ---------------------------------------------------------------------------------------------------------------

void LWRTFIDocumentBuilder::pushRTFCharacters(const uint8_t* bytes, uint32_t length) {
  State& s = *currState_;
  if (s.outputType == kIgnored) return;
  if (s.outputType == kPicture) {
    for (uint32_t i = 0; i < length; ++i) {
      int c = bytes[i];
      if (c == ' ') continue;
      if (c >= 'A' && c <= 'F') c += 'a' - 'A';
      int v;
      if (c >= '0' && c <= '9') v = c - '0';
      else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
      else invalid("unexpected non-hex character");
      if (s.lastHexDigit < 0) {
        s.lastHexDigit = v;
      } else {
        s.picture->push_back(static_cast<uint8_t>(s.lastHexDigit * 16 + v));
        s.lastHexDigit = -1;
      }
    }
    return;
  }
  const uint32_t skip = std::min<uint32_t>(length, static_cast<uint32_t>(std::max(remainingCharactersToSkip_, 0)));
  remainingCharactersToSkip_ -= static_cast<int32_t>(skip);
  bytes += skip;
  length -= skip;
  if (!length) return;
  // A forced encoding overrides the font's as well as the document's, for the whole reading.
  const int32_t encoding = forcedEncoding_ != kNoForcedEncoding ? forcedEncoding_ : s.currEncoding;
  // The first call asks how many units are needed. The buffer is made no smaller than the number
  // of bytes and is kept between calls, since runs of text are short and many.
  const uint32_t needed = std::max(LWConvertFrom8BitToUnicode(encoding, bytes, length, nullptr, 0), length);
  if (unicodeBuffer_.size() < needed) unicodeBuffer_.resize(needed);
  const uint32_t count = LWConvertFrom8BitToUnicode(encoding, bytes, length, unicodeBuffer_.data(), needed);
  for (uint32_t i = 0; i < count && i < needed; ++i) pushUnicode(unicodeBuffer_[i]);
}

// The single way characters enter the text. The order inside matters: waiting table rows come
// first, then the paragraph's list number, then the character. With key and value the character
// carries one more attribute, usually its object; raw appends a ready string in its place; and a c
// of 0 without raw writes no character but still performs the steps before it.
void LWRTFIDocumentBuilder::pushUnicode(char16_t c, const pf::String* key, pf::Ref<pf::Object> value,
                                        bool symbolConversion, const pf::AttributedString* raw) {
  if (waitingForDestination_) pf::log("character pushed while waiting for destination");
  State& s = *currState_;
  if (s.outputType == kIgnored) return;
  // The file's opening \rtf word, or appendPlainText, must have set this. Text outside an ignored
  // group before that point means the input is no RTF.
  if (!isParsing_) invalid("File is not a valid RTF file");
  if (c && !raw && isUnstorable(c)) return;
  switch (s.outputType) {
    case kFontTable:
      if (c == ';' && !escaped_) {
        currentFont_.name = s.output->text()->string();
        // A technical font named Symbol is decoded with the same converter number that private-use
        // characters and SYMBOL fields use below, whatever character set its entry gave.
        if (currentFont_.type == 6 && currentFont_.name == pf::String("Symbol")) currentFont_.encoding = 22;
        // The font itself is still missing; resolveFontTable fills it in later. When a number
        // occurs twice, the later entry wins.
        fontTable_[currentFontNumber_] = currentFont_;
        currentFont_ = FontEntry();
        currentFont_.encoding = encoding_;
        currentFontNumber_ = 0;
        s.output->clear();
      } else if (c && s.output->length() < 1024) {
        s.output->append(c, nullptr);
      }
      return;
    case kPicture:
      return;
    case kColorTable:
      if (c == ';') {
        // An entry without components becomes black, as with the lone semicolon that opens many
        // colour tables. It has to take its place in the list, because colour words refer to
        // entries by position.
        colorTable_.push_back(LWXMLColor::colorWithCalibratedRed(red_, green_, blue_, 1));
        red_ = green_ = blue_ = 0;
      }
      return;
    case kRevisionTable:
      if (c == ';' && !escaped_) {
        // Authors take the author colours in turn.
        uint32_t colors = 0;
        // With four author colours the fifth author gets 4 % 4 = 0, the first colour again.
        // Without colours the number is 0, which also avoids a division by zero.
        LWAuthorColor::getInstances(&colors);
        const int32_t color = colors ? int32_t(authors_.size() % colors) : 0;
        authors_.push_back(pf::make<LWChangeAuthor>(s.output->text()->string(), color,
                                                    uint32_t(authors_.size() + 1), true));
        s.output->clear();
      } else if (c && s.output->length() < 1024 && authors_.size() < 4096) {
        s.output->append(c, nullptr);
      }
      return;
    case kStylesheet:
      // A paragraph style's name ends with ";": a heading style's number is kept with its level.
      if (c == ';') {
        // An outline level in the style's entry goes before its name: level 1 there means heading
        // 2, even if the style is called "heading 5". Styles that give no level are not stored,
        // and text using them stays ordinary.
        const int32_t level = styleEntryOutlineLevel_ >= 0 && styleEntryOutlineLevel_ <= 8
                                  ? styleEntryOutlineLevel_ + 1
                                  : headingLevelOfStyleName(s.output->text()->string());
        if (level && styleHeadingLevels_.size() < 4096) styleHeadingLevels_[styleEntryNumber_] = level;
        styleEntryNumber_ = 0;
        styleEntryOutlineLevel_ = -1;
        s.output->clear();
      } else if (c && s.output->length() < 256) {
        s.output->append(c, nullptr);
      }
      return;
    case kShape: case kShapeInstance: case kShapeProperty: case kShapePropertyValue:
    case kInfo: case kNumbering: case kNestTableProps:
      return;
    default:
      break;
  }
  // Symbol fonts are often written as private-use characters whose low byte is the code in the
  // font, so 0xF061 is converted as byte 0x61. If the conversion gives no single character, c
  // stays as it was. Callers that name a font for the symbol switch this off.
  if (symbolConversion && c >= 0xF000 && c <= 0xF0FF) {
    const uint8_t byte = static_cast<uint8_t>(c & 0xFF);
    char16_t u[2];
    if (LWConvertFrom8BitToUnicode(22, &byte, 1, u, 2) == 1) c = u[0];
  }
  Table& table = *s.table;
  // The first character after the last row closes the table. flushTable runs as an argument,
  // before append itself, so the table characters stand in front of the return that ends their
  // paragraph.
  if (table.tableState == 4) {
    s.output->append(kLWReturnCharacter, flushTable(s));
    countElements(2, 64);
    if (s.output == text_) {
      ++mainParagraphs_;
      mainParagraphStart_ = text_->length();
    }
    table.tableState = 0;
  } else if ((table.tableState == 1 || table.tableState == 2) && s.outputType != kListText) {
    table.cell = std::make_shared<Output>();
    table.tableState = 3;
  }
  // List text is gathered in its own output even when it stands inside a cell. mainText is true
  // for the body outside tables, and the heading, page break and paragraph positions below depend
  // on it.
  Output& target = table.tableState == 3 && s.outputType != kListText && table.cell ? *table.cell : *s.output;
  const bool mainText = &target == text_.get();
  bool complex = false;
  // Without associated formatting there is nothing to choose between, and the direction lookup for
  // every character is saved.
  if (c && s.hasComplex()) {
    // Neutrals at a paragraph's start follow its direction.
    if (atParagraphStart_) complexContext_ = s.parDirection == 1;
    const int32_t k = complexClass(c);
    if (k >= 0) complexContext_ = k == 1;
    complex = complexContext_;
  }
  pf::Ref<pf::Dictionary> a = resolvedAttributes(s, complex);
  // A page break before the paragraph ends the one before it.
  if (s.pageBreakBefore && mainText && c && target.lastCharacter() == kLWReturnCharacter)
    target.replaceLast(kLWPageBreakCharacter);
  const bool paragraphText = takesListText(s.outputType);
  if (numberingPending_ && paragraphText && c) {
    // Old numbering gives the paragraph its number when the file wrote none of its own.
    numberingPending_ = false;
    bool blank = true;
    if (pendingListText_) {
      const pf::String listed = pendingListText_->string();
      for (uint32_t i = 0; i < listed.length() && blank; ++i) blank = isSpace(listed[i]);
    }
    if (blank) pendingListText_ = numberingText(*a)->mutableCopy();
  }
  if (pendingListText_ && paragraphText && c) {
    auto list = pendingListText_;
    pendingListText_ = nullptr;
    // The list text keeps its own character formatting and takes the paragraph's.
    auto listText = list->mutableCopy();
    // Goes through the list text run by run, so a bullet in a symbol font keeps its font while the
    // spacing after it may have another. Margins, tabs and direction come from the paragraph in
    // each run.
    for (uint32_t i = 0; i < listText->length();) {
      pf::Range r;
      pf::Ref<pf::Dictionary> own = listText->attributesAtIndex(i, &r);
      auto merged = a->mutableCopy();
      for (const pf::String* k : characterOverrideKeys())
        if (pf::Object* v = own->objectForKey(*k)) merged->setObject(pf::Ref<pf::Object>(v), *k);
      listText->setAttributes(pf::cast<pf::Dictionary>(merged->copy()), r);
      i = r.location + r.length;
    }
    target.appendString(*listText);
    countElements(1, listText->length() * 3 + 32);
    // Remembered so that makeHeading can leave the number out of the heading's title.
    if (mainText) mainListTextEnd_ = text_->length();
  }
  if (raw) {
    target.appendString(*raw);
    countElements(2, raw->length() * 3 + 64);
    return;
  }
  // By now waiting rows and list text have been written, which is all a call without a character
  // asks for.
  if (!c) return;
  // The paragraph is complete when its return arrives, so this is where it can become a heading.
  // Its own outline level decides first: 0 to 8 give levels 1 to 9, and a higher one means body
  // text even in a heading style. Without one the style's level counts. On success the return is
  // not appended, since the heading has replaced the paragraph.
  if (mainText && c == kLWReturnCharacter && autotitleSetup_) {
    const int32_t level = s.outlineLevel >= 0 ? (s.outlineLevel <= 8 ? s.outlineLevel + 1 : 0) : [&] {
      auto found = styleHeadingLevels_.find(s.styleNumber);
      return found == styleHeadingLevels_.end() ? 0 : found->second;
    }();
    if (level && makeHeading(level)) {
      countElements(4, 96);
      ++mainParagraphs_;
      atParagraphStart_ = true;
      return;
    }
  }
  if (key) {
    // The dictionary of an object is used for one character and is not put in the pool, where it
    // would never be found equal again.
    auto d = a->mutableCopy();
    d->setObject(std::move(value), *key);
    target.append(c, pf::cast<pf::Dictionary>(d->copy()));
    countElements(2, 64);
  } else {
    target.append(c, a);
  }
  // A change of dictionary is counted as one more run in the saved document. The pointer is kept
  // for comparison and is not dereferenced.
  if (a.get() != lastRunAttributes_) {
    lastRunAttributes_ = a.get();
    countElements(1, 32);
  }
  atParagraphStart_ = isBreak(c);
  if (atParagraphStart_) {
    countElements(2, 64);
    if (mainText) {
      ++mainParagraphs_;
      mainParagraphStart_ = text_->length();
      mainListTextEnd_ = 0;
    }
  } else if (c < 0x80) {
    // Estimates the size as XML: an escaped character is counted as six bytes, the length of
    // "&quot;", and a tab as an element of eight bytes.
    const bool escaped = c == '&' || c == '<' || c == '>' || c == '\'' || c == '"';
    bytes_ += escaped ? 6 : c == kLWTabCharacter ? 8 : 1;
    if (c == kLWTabCharacter) ++elements_;
  } else {
    // The lengths of UTF-8. Half of a surrogate pair counts three bytes, so a pair is counted as
    // six instead of four and the estimate errs on the high side.
    bytes_ += c < 0x800 ? 2 : 3;
  }
  // Adds nothing and lets countElements throw, because plain characters raise bytes_ without
  // passing through it.
  if (bytes_ > byteBudget_) countElements(0, 0);
}

// The paragraph that just ended in the main text becomes a heading: its text (without the list text written before
// it, and with its bookmark as the heading's target) the title of an autotitle of the setup's heading flow at the
// level. A paragraph holding any other object, or no words, stays as it is.
bool LWRTFIDocumentBuilder::makeHeading(int32_t level) {
  pf::MutableAttributedString* t = text_->text();
  // The text is not changed before the title has been accepted and the autotitle made, so a false
  // result leaves the paragraph whole and the caller appends its return as usual.
  const uint32_t start = std::min(mainParagraphStart_, t->length());
  const uint32_t titleStart = mainListTextEnd_ > start ? std::min(mainListTextEnd_, t->length()) : start;
  if (titleStart >= t->length()) return false;
  std::u16string units(t->length() - titleStart, u'\0');
  t->getCharacters(units.data(), pf::Range{titleStart, uint32_t(units.size())});
  std::u16string title;
  pf::String target;
  for (uint32_t i = 0; i < units.size(); ++i) {
    const char16_t c = units[i];
    // The first bookmark becomes the target that references point to. Further ones are left out of
    // the title.
    if (c == kLWBookmarkCharacter) {
      if (target.isEmpty())
        if (auto* bookmark = dynamic_cast<LWBookmark*>(t->borrowedAttributeAtIndex(kInlineBookmarkKey, titleStart + i)))
          target = bookmark->xRefTargetID();
      continue;
    }
    // A private-use character can stand for an object or break of the model, as those in isBreak
    // do. It can't be carried in a plain title, so such a paragraph is left alone.
    if (c >= 0xE000 && c <= 0xF8FF) return false;
    if (c == kLWInlineImageCharacter) return false;
    // A title is one line of text, so tabs and line breaks become spaces.
    title.push_back(c == kLWTabCharacter || c == kLWLineBreakCharacter ? u' ' : c);
  }
  const pf::String trimmedTitle = trimmed(pf::String(std::move(title)));
  if (trimmedTitle.isEmpty()) return false;
  // Heading levels deeper than the setup has are put on its last level instead of being refused.
  const LWAutotitleStreamSpec spec{std::clamp(level - 1, 0, kLWAutotitleLevelCount - 1), 0};
  LWAutotitleFlow* flow = autotitleSetup_->autotitleFlowForSpec(spec);
  LWAutotitleFormat* format = flow ? flow->regularFormat() : nullptr;
  pf::Ref<pf::MutableDictionary> surrounding = t->attributesAtIndex(titleStart)->mutableCopy();
  pf::Ref<pf::Object> direction(surrounding->objectForKey(kParagraphDirectionKey));
  if (format && format->paragraphAttributes()) surrounding->addEntriesFromDictionary(*format->paragraphAttributes());
  // The heading keeps the direction of its paragraph.
  if (direction) surrounding->setObject(direction, kParagraphDirectionKey);
  // The attributes were taken from the title's first character. If that was a bookmark or part of
  // a link, its object would otherwise spread over the whole heading.
  for (const pf::String* key : {&kInlineBookmarkKey, &kInlineNoteKey, &kHyperlinkKey, &kInlineReferenceKey})
    surrounding->removeObjectForKey(*key);
  auto attributes = pf::cast<pf::Dictionary>(surrounding->copy());
  pf::Ref<pf::AttributedString> compiled = LWAutotitle::compileAttributedTitle(trimmedTitle, format, attributes.get());
  auto autotitle = pf::make<LWAutotitle>(spec, *compiled, target, 0, LWCalculateAutotitleModelLength(compiled.get(), format));
  pf::Ref<pf::AttributedString> model = autotitle->modelString(attributes.get(), 0, 0, true);
  // Deletes from the paragraph's start, so the list number written by the file goes as well. The
  // positions are then moved behind the heading, and the next character counts as a new run.
  t->deleteCharacters(pf::Range{start, t->length() - start});
  t->appendAttributedString(*model);
  mainParagraphStart_ = t->length();
  mainListTextEnd_ = 0;
  lastRunAttributes_ = nullptr;
  return true;
}

// The number of a paragraph under old numbering, in the paragraph's attributes: a run of numbered paragraphs of
// one level and notation counts on from the paragraph before; any other starts again at the numbering's start.
pf::Ref<pf::AttributedString> LWRTFIDocumentBuilder::numberingText(const pf::Dictionary& attributes) {
  const Numbering& n = pendingNumbering_;
  NumberingRun& run = numberingRun_;
  // If paragraph 7 was numbered and this is paragraph 8, the run goes on. An unnumbered paragraph
  // between them makes this one 9, and the count starts over at n.start.
  const bool continues = run.active && run.level == n.level && run.format == n.format &&
                         run.paragraph + 1 == mainParagraphs_;
  if (!continues) {
    run.active = true;
    run.level = n.level;
    run.format = n.format;
    run.next = n.start;
  }
  run.paragraph = mainParagraphs_;
  std::u16string text(n.before.view());
  // Format 5 is a bullet: it takes no number, so the run's counter stands still. The round bullet
  // is supplied when the file gave no text before or after; otherwise that text is the bullet.
  if (n.format == 5) {
    if (text.empty() && n.after.isEmpty()) text = u"\u2022";
  } else {
    const std::string number = numberInFormat(run.next++, n.format);
    text.append(number.begin(), number.end());
  }
  text += n.after.view();
  text.push_back(kLWTabCharacter);
  return pf::make<pf::AttributedString>(pf::String(std::move(text)), pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(&attributes)));
}

uint64_t LWRTFIDocumentBuilder::defaultElementBudget() {
  // Stays one sixteenth below the XML parser's limit, so a limit of 1600 would give 1500. The
  // builder's count is an estimate, and the margin takes up what it misses.
  return LWXMLParser::DefaultMaximumElements - (LWXMLParser::DefaultMaximumElements >> 4);
}

uint64_t LWRTFIDocumentBuilder::defaultByteBudget() {
  const uint64_t limit = LWPackageLimits().maxXMLBytes;
  return limit - (limit >> 4);
}

uint64_t LWRTFIDocumentBuilder::estimatedElements(const uint8_t* bytes, size_t length) {
  // Every "\cell", "\row" and "\par" (not "\cellx", "\rowd", "\pard") counts what the builder counts for it.
  uint64_t elements = 0;
  const uint8_t* end = bytes + length;
  for (const uint8_t* p = bytes; p < end;) {
    p = static_cast<const uint8_t*>(std::memchr(p, '\\', size_t(end - p)));
    if (!p) break;
    // The word is taken up to its last letter and compared as a whole. The weights have to match
    // the calls of countElements in tableWord and pushUnicode: a row of three cells counts 3 * 6 +
    // 4 = 22.
    ++p;
    const uint8_t* w = p;
    while (p < end && std::isalpha(*p)) ++p;
    const size_t n = size_t(p - w);
    auto is = [&](const char* word) { return n == std::strlen(word) && std::memcmp(w, word, n) == 0; };
    if (is("cell")) elements += 6;
    else if (is("row")) elements += 4;
    else if (is("par")) elements += 2;
  }
  return elements;
}

void LWRTFIDocumentBuilder::countElements(uint64_t elements, uint64_t bytes) {
  // The totals only grow. Text that a heading replaces is not given back, so the check can come a
  // little early but stops a huge file while it is still being read.
  elements_ += elements;
  bytes_ += bytes;
  if (elements_ > elementBudget_ || bytes_ > byteBudget_)
    throw pf::Exception("LWRTFTooLarge",
                        "too large to import: the file makes more paragraphs, table cells and text than a document "
                        "can hold");
}

pf::Ref<pf::Dictionary> LWRTFIDocumentBuilder::resolvedAttributes(State& s, bool complex) {
  // The first need of any formatting settles the fonts of the whole file. This can open the font
  // panel and, if the person cancels it, throws out of whatever call was under way.
  if (fontTablePending_) resolveFontTable();
  if (complex && s.hasComplex()) {
    if (s.resolvedComplex) return s.resolvedComplex;
    // The ordinary dictionary has to be resolved first: resolving it calls set, which clears
    // resolvedComplex. The associated settings are then laid over it, and those not given fall
    // back to the ordinary font, bold and italic.
    pf::Ref<pf::Dictionary> ordinary = resolvedAttributes(s, false);
    auto d = ordinary->mutableCopy();
    pf::Ref<LWCharacterFont> font = s.complexFont ? s.complexFont : s.unresolvedFont;
    const bool bold = s.complexBold >= 0 ? s.complexBold == 1 : s.bold;
    const bool italic = s.complexItalic >= 0 ? s.complexItalic == 1 : s.italic;
    if (font && bold) font = font->convertMakeBold(true);
    if (font && italic) font = font->convertMakeItalic(true);
    if (font) d->setObject(font, kCharacterMainFontKey);
    if (s.complexSize > 0) d->setObject(pf::Number::withFloat(s.complexSize), kCharacterMainSizeKey);
    if (s.complexLanguage) d->setObject(s.complexLanguage, kTextLanguageKey);
    // Associated words that say what the ordinary ones say (as the writer's do) make no runs of their own.
    s.resolvedComplex = d->isEqual(ordinary.get()) ? ordinary : pooled(pf::cast<pf::Dictionary>(d->copy()));
    return s.resolvedComplex;
  }
  if (s.resolved) return s.resolved;
  if (!s.unresolvedFont) {
    s.unresolvedFont = defaultFont_;
    s.currEncoding = defaultFontEncoding_;
    s.fontResolved = false;
  }
  if (!s.fontResolved && s.unresolvedFont) {
    pf::Ref<LWCharacterFont> font = s.unresolvedFont;
    // A conversion may give no font, so the result is tested before the next one and before it is
    // stored.
    if (s.bold) font = font->convertMakeBold(true);
    if (s.italic && font) font = font->convertMakeItalic(true);
    if (font) s.set(kCharacterMainFontKey, font);
    s.fontResolved = true;
  }
  if (!s.alignmentResolved) {
    const bool rtl = s.parDirection == 1;
    s.set(kParagraphDirectionKey, pf::Ref<pf::Object>(LWParagraphDirection::lookupInstance(rtl ? 1 : 0)));
    int32_t alignment = -1;
    // In the model 0 and 2 follow the paragraph's direction, while 0 and 2 in the file name fixed
    // sides, so the two change places in right-to-left paragraphs. A paragraph without an
    // alignment word has 4 after \pard and gets 0 in either direction.
    switch (s.parAlignment) {
      case 0: alignment = rtl ? 2 : 0; break;
      case 1: alignment = 1; break;
      case 2: alignment = rtl ? 0 : 2; break;
      case 3: alignment = 3; break;
      case 4: alignment = 0; break;
      default: break;
    }
    if (alignment >= 0)
      s.set(kPOK_Alignment, pf::Ref<pf::Object>(LWParagraphAlignment::alignmentWithValue(alignment)));
    s.alignmentResolved = true;
  }
  if (!s.tabsResolved) {
    auto tabs = pf::make<pf::MutableArray>();
    // Explicit stops come first, and regular ones fill the rest of the line. A regular stop must
    // lie beyond the last explicit one, the start margin and the first line's indent. With a
    // spacing of 36 and the last of these at 50, the first regular stop is (1 + 1) * 36 = 72.
    float last = 0;
    for (const auto& t : s.tabs) {
      tabs->addObject(t);
      last = t->position();
    }
    if (auto* m = s.attributes->objectForKeyOfClass<LWParagraphMargins>(kPOK_Margins))
      last = std::max({last, m->start(), m->indent()});
    const float end = [&] {
      auto* m = s.attributes->objectForKeyOfClass<LWParagraphMargins>(kPOK_Margins);
      return columnWidth_ - (m ? m->end() : 0);
    }();
    const float step = s.defaultTabSpacing > 1 ? s.defaultTabSpacing : 36;
    // Default stops start after the last explicit one; their number is bounded whatever the page width.
    const float first = std::max(step, (std::floor(std::max(last, 0.0f) / step) + 1) * step);
    for (int n = 0; n < 512; ++n) {
      const float d = first + float(n) * step;
      // Written as a negation so that an end that is not a number stops the loop too.
      if (!(d < end)) break;
      if (d > last)
        tabs->addObject(LWTab::tabWithType(LWTabType::regularTab(), d, '.', LWTabLeaderType::lookupInstance(0), 0));
    }
    s.set(kPOK_Tabs, LWTabGroup::groupWithTabs(tabs.get()));
    s.tabsResolved = true;
  }
  if (!s.lineSpacingResolved) {
    pf::Ref<LWLineSpacing> spacing;
    // A multiple counts 240 as one line, so 360 gives 1.5, and less than half a line is raised to
    // 0.5. A fixed distance is in twips: 280 is 14 points. A spacing of 0 takes the model's
    // default.
    if (s.lineSpacingMult)
      spacing = pf::make<LWLineSpacing>(LWLineSpacing::kAutomatic, std::max(0.5f, s.lineSpacingNumber / 240.0f));
    else if (s.lineSpacingNumber)
      spacing = pf::make<LWLineSpacing>(LWLineSpacing::kFixed, s.lineSpacingNumber / 20.0f);
    else
      spacing = LWLineSpacing::defaultLineSpacing();
    s.set(kPOK_LineSpacing, spacing);
    s.lineSpacingResolved = true;
  }
  // This has to come last, because each set above clears s.resolved again.
  s.resolved = pooled(pf::cast<pf::Dictionary>(s.attributes->copy()));
  return s.resolved;
}

pf::Ref<pf::Dictionary> LWRTFIDocumentBuilder::pooled(pf::Ref<pf::Dictionary> attributes) {
  // insert returns the dictionary already in the pool when it holds an equal one. Groups that set
  // the same formatting anew thus share one object, which the pointer comparisons in append and
  // the run count rely on.
  return *attributePool_.insert(std::move(attributes)).first;
}

void LWRTFIDocumentBuilder::setBinaryBuffer(const uint8_t* bytes, uint32_t length) {
  State& s = *currState_;
  // Binary data replaces hex digits read before it, including half a byte. Outside a picture it is
  // dropped.
  if (s.outputType != kPicture || !s.picture) return;
  s.picture->assign(bytes, bytes + length);
  s.lastHexDigit = -1;
}

// Control words ------------------------------------------------------------------------------------------------------

void LWRTFIDocumentBuilder::keywordDispatch(const char* word, int32_t p, bool used) {
  State& s = *currState_;
  if (s.outputType == kIgnored) return;
  // The most frequent word of all, a Unicode character, needs no lookup.
  if (word[0] == 'u' && !word[1] && !waitingForDestination_) {
    // The file writes the unit as a signed 16-bit number. Cutting it to 16 bits restores it:
    // -10179 becomes 0xD83D, the first half of a surrogate pair.
    pushUnicode(static_cast<char16_t>(static_cast<uint32_t>(p) & 0xFFFF));
    remainingCharactersToSkip_ = s.skipAfterUnicode;
    return;
  }
  const LWRTFControlWord* row = LWRTFLookupControlWord(word);
  // After \* a group whose word is no known destination is skipped as a whole. "ud" has no such
  // entry but passes here; the group then continues as ordinary text of its destination.
  if (waitingForDestination_) {
    waitingForDestination_ = false;
    const bool destination = std::strcmp(word, "ud") == 0 || (row && row->kind == kRTFDestination);
    if (!destination) {
      s.outputType = kIgnored;
      return;
    }
  }
  if (word[0] == '*' && !word[1]) {
    waitingForDestination_ = true;
    return;
  }
  if (std::strcmp(word, "uc") == 0) {
    s.skipAfterUnicode = std::clamp(p, 0, 16);
    return;
  }
  if (word[0] == 'u' && !word[1]) {
    pushUnicode(static_cast<char16_t>(static_cast<uint32_t>(p) & 0xFFFF));
    remainingCharactersToSkip_ = s.skipAfterUnicode;
    return;
  }
  if (std::strcmp(word, "upr") == 0) {
    ignoreNextGroup_ = true;
    return;
  }
  // An unknown word has no effect, and the text of its group is still read.
  if (!row) return;
  switch (row->kind) {
    case kRTFDocument:
      switch (row->value) {
        case 0: isParsing_ = true; break;
        case 1: {
          const int32_t e = LWConvertANSICodepageToEncodingValue(p);
          if (e >= 0) encoding_ = e;
          break;
        }
        case 2: encoding_ = 1; break;
        // The flag makes characterWord pass over the bold and italic words and is handed on to the
        // resolution of the font table.
        case 3: if (p <= 948) isCocoaRTF_ = true; break;
        default: break;
      }
      if (row->value == 1 || row->value == 2) {
        // The document encoding decodes text that has no font of its own.
        s.currEncoding = encoding_;
        defaultFontEncoding_ = encoding_;
      }
      break;
    case kRTFDestination:
      openDestination(row->value);
      break;
    case kRTFSpecial:
      // The table keeps characters as signed 16-bit numbers, so those from 0x8000 up are negative
      // in it. The note's own symbol is accepted inside a note, where finishNote looks for it;
      // elsewhere it would be a note symbol without a note.
      if (row->value == static_cast<int16_t>(kLWNoteCharacter)) {
        if (s.outputType == kFootnote || s.outputType == kEndnote) pushUnicode(kLWNoteCharacter);
      } else {
        pushUnicode(static_cast<char16_t>(static_cast<uint16_t>(row->value)));
      }
      break;
    case kRTFTable:
    case kRTFBorder:
      if (row->kind == kRTFBorder) {
        // Border words of a nested row would change the borders of the outer row being defined, so
        // they are passed over.
        if (s.outputType == kNestTableProps || s.nestLevel >= 2) break;
        Table& t = *s.table;
        if (row->value == 0) t.borderWidth = std::max(0.0f, p / 20.0f);
        else if (p >= 0 && size_t(p) < colorTable_.size()) t.borderColor = colorTable_[size_t(p)];
      } else {
        tableWord(row->value, row->extra, p);
      }
      break;
    case kRTFCharacter:
      characterWord(row->value, row->extra, p, used);
      break;
    case kRTFRevision:
      hasTrackChanges_ = true;
      revisionWord(row->value, p);
      break;
    case kRTFColor: {
      const float v = std::clamp(p, 0, 255) / 255.0f;
      (row->value == 0 ? red_ : row->value == 1 ? green_ : blue_) = v;
      break;
    }
    case kRTFParagraph:
      paragraphWord(row->value, row->extra, p, used);
      break;
    case kRTFPage:
      pageWord(row->value, p);
      break;
    case kRTFSection:
      sectionWord(row->value, row->extra, p, used);
      break;
    case kRTFFacingPages:
      documentHasFacingPages_ = true;
      break;
    case kRTFPicture:
      if (s.outputType == kPicture) pictureWord(row->value, row->extra, p);
      break;
    case kRTFNoteNumbering:
      noteNumberingWord(row->value, row->extra, p);
      break;
  }
}

void LWRTFIDocumentBuilder::characterWord(int32_t value, int32_t extra, int32_t p, bool used) {
  State& s = *currState_;
  // Only the number is kept, since it is usually given before the font table. resolveFontTable
  // looks the font up.
  if (value == 13) {
    defaultFontNumber_ = p;
    return;
  }
  // Inside the font table the same words describe the entry being read instead of formatting text.
  if (s.outputType == kFontTable) {
    if (value == 0) currentFontNumber_ = p;
    else if (value == 2) currentFont_.type = extra;
    else if (value == 3) currentFont_.encoding = LWConvertCharsetToEncodingValue(p, encoding_);
    return;
  }
  // Only a written zero switches a property off: \b0 does, \b without a number switches it on.
  const bool off = used && p == 0;
  switch (value) {
    case 0: {
      if (fontTablePending_) resolveFontTable();
      auto it = fontTable_.find(p);
      // A number the table lacks leaves the font as it was. The encoding changes with the font,
      // because the bytes that follow are written in the font's character set.
      if (it != fontTable_.end() && it->second.font && it->second.font != s.unresolvedFont) {
        s.unresolvedFont = it->second.font;
        s.currEncoding = it->second.encoding;
        s.fontResolved = false;
        s.changed();
      }
      break;
    }
    case 1: {
      pf::MutableDictionary& a = s.mutableAttributes();
      for (const pf::String* k : characterOverrideKeys()) a.removeObjectForKey(*k);
      for (const auto& e : *defaultCharacterAttributes()) a.setObject(e.second, e.first);
      s.unresolvedFont = nullptr;
      s.currEncoding = encoding_;
      s.fontResolved = false;
      s.bold = s.italic = false;
      s.complexFont = nullptr;
      s.complexSize = 0;
      s.complexBold = s.complexItalic = -1;
      s.complexLanguage = nullptr;
      s.associatedFontIgnored = false;
      break;
    }
    case 4: case 5:
      if (isCocoaRTF_) break;
      (value == 4 ? s.bold : s.italic) = !off;
      s.fontResolved = false;
      s.changed();
      break;
    case 6: {
      if (off) {
        s.set(kCharacterLineTypeKey, pf::Ref<pf::Object>(LWLineType::lineTypeWithValue(0)));
        s.remove(kCharacterLineStrokeTypeKey);
        s.remove(kCharacterLineStrokeColorKey);
        s.remove(kCharacterLineStrokeWeightKey);
        break;
      }
      const LWRTFUnderlineRow* row = LWRTFUnderlineRowWithExtra(extra);
      if (!row) break;
      s.set(kCharacterLineTypeKey, pf::Ref<pf::Object>(LWLineType::lineTypeWithValue(row->lineType)));
      s.set(kCharacterLineStrokeTypeKey, pf::Ref<pf::Object>(LWStrokeType::strokeTypeWithValue(row->strokeType)));
      if (row->weight)
        s.set(kCharacterLineStrokeWeightKey, LWAbsorelativeFloat::absorelativeFloatWithValue(row->weight, false));
      break;
    }
    case 7:
      s.set(kCharacterLineTypeKey, pf::Ref<pf::Object>(LWLineType::lineTypeWithValue(0)));
      s.remove(kCharacterLineStrokeTypeKey);
      s.remove(kCharacterLineStrokeColorKey);
      s.remove(kCharacterLineStrokeWeightKey);
      break;
    case 8:
      if (off) {
        s.set(kCharacterLineTypeKey, pf::Ref<pf::Object>(LWLineType::lineTypeWithValue(0)));
      } else {
        // A solid line through the text (stroke type 0 would draw none).
        s.set(kCharacterLineStrokeTypeKey, pf::Ref<pf::Object>(LWStrokeType::strokeTypeWithValue(1)));
        s.set(kCharacterLineTypeKey, pf::Ref<pf::Object>(LWLineType::lineTypeWithValue(extra ? 18 : 2)));
      }
      break;
    case 9:
      if (p >= 0 && size_t(p) < colorTable_.size()) {
        s.set(kCharacterLineStrokeColorKey, colorTable_[size_t(p)]);
        auto* stroke = dynamic_cast<LWStrokeType*>(s.attributes->objectForKey(kCharacterLineStrokeTypeKey));
        // A colour alone draws nothing, so a solid stroke is added when none or the empty one is
        // set.
        if (!stroke || stroke->value() == 0)
          s.set(kCharacterLineStrokeTypeKey, pf::Ref<pf::Object>(LWStrokeType::strokeTypeWithValue(1)));
      }
      break;
    case 10: case 11:
      s.set(kCharacterSupersubKey, pf::Ref<pf::Object>(LWSupersubType::supersubWithValue(off ? 0 : value == 10 ? 2 : 1)));
      break;
    case 12:
      s.set(kCharacterSupersubKey, pf::Ref<pf::Object>(LWSupersubType::none()));
      break;
    case 14:
      // Half points, kept whole: \fs23 is 11.5 points.
      if (p > 0) s.set(kCharacterMainSizeKey, pf::Number::withFloat(std::min(p, 32000) / 2.0f));
      break;
    case 15:
      if (p >= 0 && size_t(p) < colorTable_.size()) s.set(kCharacterColorKey, colorTable_[size_t(p)]);
      break;
    case 16:
      if (p == 0) {
        s.set(kCharacterBackgroundTypeKey, pf::Ref<pf::Object>(LWFillType::fillTypeWithValue(0)));
      } else if (p >= 1 && size_t(p) < colorTable_.size()) {
        s.set(kCharacterBackgroundTypeKey, pf::Ref<pf::Object>(LWFillType::fillTypeWithValue(1)));
        s.set(kCharacterBackgroundColorKey, colorTable_[size_t(p)]);
      }
      break;
    case 17:
      // The number is in half points, so 6 moves the text by 3 points. extra tells the downward
      // word from the upward one.
      s.set(kCharacterBaselineShiftKey, LWFloat::floatWithNumber(p * 0.5f * (extra ? -1 : 1)));
      break;
    case 18: {
      LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet();
      if (LWTextLanguage* language = delegate ? delegate->languageForRTFLanguageCode(p) : nullptr)
        s.set(kTextLanguageKey, pf::Ref<pf::Object>(language));
      break;
    }
    case 19:
      // Character shading, as \highlight: 0 is none.
      if (p == 0) {
        s.set(kCharacterBackgroundTypeKey, pf::Ref<pf::Object>(LWFillType::fillTypeWithValue(0)));
      } else if (p >= 1 && size_t(p) < colorTable_.size()) {
        s.set(kCharacterBackgroundTypeKey, pf::Ref<pf::Object>(LWFillType::fillTypeWithValue(1)));
        s.set(kCharacterBackgroundColorKey, colorTable_[size_t(p)]);
      }
      break;
    case 20: case 21:
      (value == 20 ? s.complexBold : s.complexItalic) = off ? 0 : 1;
      s.changed();
      break;
    case 22: {
      if (s.associatedFontIgnored) break;
      if (fontTablePending_) resolveFontTable();
      auto it = fontTable_.find(p);
      if (it != fontTable_.end() && it->second.font && it->second.font != s.complexFont) {
        s.complexFont = it->second.font;
        s.changed();
      }
      break;
    }
    case 23:
      if (p > 0) {
        s.complexSize = std::min(p, 32000) / 2.0f;
        s.changed();
      }
      break;
    case 24: {
      LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet();
      if (LWTextLanguage* language = delegate ? delegate->languageForRTFLanguageCode(p) : nullptr) {
        s.complexLanguage = pf::Ref<pf::Object>(language);
        s.changed();
      }
      break;
    }
    case 25:
      s.associatedFontIgnored = extra == 1;
      break;
    default:
      break;
  }
}

void LWRTFIDocumentBuilder::paragraphWord(int32_t value, int32_t extra, int32_t p, bool used) {
  State& s = *currState_;
  const float points = LWTwipsToPoints(std::clamp(p, -1000000, 1000000));
  switch (value) {
    case 0: {
      // Paragraph settings go back to the defaults, while character formatting is left to \plain.
      // The alignment 4 stands for "none given".
      pf::MutableDictionary& a = s.mutableAttributes();
      for (const pf::String* k : paragraphOverrideKeys()) a.removeObjectForKey(*k);
      for (const auto& e : *defaultParagraphAttributes()) a.setObject(e.second, e.first);
      s.parDirection = 0;
      s.parAlignment = 4;
      s.alignmentResolved = false;
      s.lineSpacingNumber = s.lineSpacingMult = 0;
      s.lineSpacingResolved = false;
      s.tabs.clear();
      s.tabsResolved = false;
      s.pageBreakBefore = false;
      s.outlineLevel = -1;
      s.styleNumber = 0;
      s.nestLevel = 0;
      break;
    }
    case 1: s.parDirection = extra; s.alignmentResolved = false; s.changed(); break;
    case 2: s.parAlignment = extra; s.alignmentResolved = false; s.changed(); break;
    // First line and start margin may come in either order. \fi-360 alone gives start 18 and
    // indent 0; \li720 after it moves them to 36 and 18, the same as \li720 followed by \fi-360.
    // The regular tab stops depend on the margins and have to be worked out again.
    case 3: s.editMargins(1, points); s.tabsResolved = false; break;
    // A zero start or end margin inside a paragraph resets it.
    case 4: case 7: if (p >= 0) { s.editMargins(0, points); s.tabsResolved = false; } break;
    case 5: case 6: if (p >= 0) { s.editMargins(2, points); s.tabsResolved = false; } break;
    case 8:
      // Words for a stop's type and leader come before its position and apply to that one stop, so
      // both are reset afterwards. More than 256 stops are ignored.
      if (s.tabs.size() < 256)
        s.tabs.push_back(LWTab::tabWithType(LWTabType::tabTypeWithValue(tabType_), points,
                                            tabType_ == 6 ? char16_t('.') : char16_t('.'),
                                            LWTabLeaderType::lookupInstance(tabLeaderType_), 0));
      tabType_ = 2;
      tabLeaderType_ = 0;
      s.tabsResolved = false;
      s.changed();
      break;
    case 9: tabType_ = extra; break;
    case 10: tabLeaderType_ = extra; break;
    case 11: s.set(kPOK_SpaceBefore, LWFloat::floatWithNumber(points)); break;
    case 12: s.set(kPOK_SpaceAfter, LWFloat::floatWithNumber(points)); break;
    case 13:
      // The sign is dropped, so \sl-280 is a fixed 14 points like \sl280. A missing value, 0 or 1
      // means automatic spacing. The multiple is cleared here and therefore has to be given after
      // the distance: \sl360\slmult1 is one and a half lines.
      s.lineSpacingNumber = (!used || p == 0) ? 0 : std::min(std::abs(std::max(p, -1000000)), 1000000);
      if (s.lineSpacingNumber == 1) s.lineSpacingNumber = 0;
      s.lineSpacingMult = 0;
      s.lineSpacingResolved = false;
      s.changed();
      break;
    case 14:
      s.lineSpacingMult = (!used || p == 0) ? 0 : p;
      s.lineSpacingResolved = false;
      s.changed();
      break;
    case 15:
      s.defaultTabSpacing = (!used || p <= 0) ? 36 : std::max(1.0f, p / 20.0f);
      s.tabsResolved = false;
      s.changed();
      break;
    case 16: s.pageBreakBefore = !(used && p == 0); break;
    case 17:
      // In the style sheet the word belongs to the style being read, which lets its paragraphs
      // become headings. In text it belongs to the paragraph itself.
      if (s.outputType == kStylesheet) styleEntryOutlineLevel_ = p;
      else s.outlineLevel = p;
      break;
    case 18:
      if (s.outputType == kStylesheet) styleEntryNumber_ = p;
      else s.styleNumber = p;
      break;
    case 19: s.nestLevel = std::max(p, 0); break;
    case 20:
      // Old paragraph numbering, inside its \pn group.
      if (s.outputType != kNumbering) break;
      switch (extra) {
        case 0: numbering_.level = 0; break;                       // \pnlvlbody
        case 1: numbering_.level = 0; numbering_.format = 5; break;  // \pnlvlblt
        case 2: numbering_.level = std::clamp(p, 0, 9); break;      // \pnlvlN
        case 3: case 4: case 5: case 6: case 7:                     // \pndec \pnucltr \pnlcltr \pnucrm \pnlcrm
          // Gives the formats 0 to 4 that numberInFormat expects: decimal, then letters and roman
          // numerals, the capitals before the small ones. A bullet chosen earlier is not
          // overridden.
          if (numbering_.format != 5) numbering_.format = extra - 3;
          break;
        case 8: numbering_.start = std::clamp(p, 0, 1000000); break;  // \pnstartN
        default: break;
      }
      break;
    default:
      break;
  }
}

void LWRTFIDocumentBuilder::pageWord(int32_t value, int32_t p) {
  const float points = LWTwipsToPoints(std::clamp(p, 0, 20000000));
  switch (value) {
    case 0: if (p > 0) pageWidth_ = points; break;
    case 1: if (p > 0) pageHeight_ = points; break;
    case 2: if (p >= 0) documentMargins_.innerOrLeft = points; break;
    case 3: if (p >= 0) documentMargins_.outerOrRight = points; break;
    case 4: if (p >= 0) documentMargins_.top = points; break;
    case 5: if (p >= 0) documentMargins_.bottom = points; break;
    default: break;
  }
  // The width left for text, in points. A page of 12240 twips with side margins of 1800 gives 612
  // - 180 = 432.
  originalPageWidth_ = pageWidth_ - (documentMargins_.innerOrLeft + documentMargins_.outerOrRight);
  calcColumnWidth();
}

void LWRTFIDocumentBuilder::calcColumnWidth() {
  float width = originalPageWidth_;
  // Two columns with a gutter of 720 twips on a text width of 432 get (432 - 36) / 2 = 198 points
  // each. The result limits regular tab stops and the size of pictures, and stays at 1 or more
  // even when the margins exceed the page.
  if (numberOfColumns_ > 1)
    width = (width - LWTwipsToPoints(gutterWidth_) * float(numberOfColumns_ - 1)) / float(numberOfColumns_);
  columnWidth_ = std::max(width, 1.0f);
}

void LWRTFIDocumentBuilder::sectionWord(int32_t value, int32_t extra, int32_t p, bool used) {
  switch (value) {
    case 0:
      // The section has to be ended first: it writes the break and moves lastSectionStart_, up to
      // which flushPageRange then sets the page attributes. The page range's start rule is cleared
      // afterwards, since it belonged to the section that ended.
      terminateSection(false);
      flushPageRange(false);
      pageRangeStartOn_ = 0;
      break;
    case 1:
      if (extra == 0) {
        // The section that just ended continues on the same pages.
        pf::MutableAttributedString* t = text_->text();
        // flushPageRange has already turned the last break into a page style break, because this
        // word arrives with the properties of the following section. It is changed back so that no
        // new page range begins there.
        if (lastSectionStart_ > 0 && lastSectionStart_ <= t->length() &&
            t->characterAtIndex(lastSectionStart_ - 1) == kLWPageStyleBreakCharacter) {
          t->replaceCharacters(pf::Range{lastSectionStart_ - 1, 1}, pf::String::withCharacter(kLWSectionBreakCharacter));
        }
      } else if (extra == 2) {
        pageRangeStartOn_ = 1;
      } else if (extra == 3) {
        pageRangeStartOn_ = 2;
      }
      break;
    case 2:
      numberOfColumns_ = 1;
      gutterWidth_ = 720;
      gutterLineOn_ = false;
      columnOrder_ = 0;
      lineNumberingIncrement_ = 0;
      lineNumberingStart_ = 1;
      lineNumberingRestartMode_ = 0;
      lineNumberingDistance_ = 18;
      calcColumnWidth();
      break;
    case 3: numberOfColumns_ = std::clamp(p, 1, 64); calcColumnWidth(); break;
    case 4: gutterWidth_ = std::clamp(p, 0, 100000); calcColumnWidth(); break;
    case 5: gutterLineOn_ = true; break;
    case 6: columnOrder_ = extra; break;
    case 7: differentFirstPage_ = true; break;
    case 8:
      if (p >= 0) {
        const float v = LWTwipsToPoints(std::min(p, 20000000));
        (extra == 1 ? pageRangeMargins_.innerOrLeft : extra == 2 ? pageRangeMargins_.outerOrRight
                      : extra == 3 ? pageRangeMargins_.top : pageRangeMargins_.bottom) = v;
      }
      break;
    case 9: pageRangeIsLandscape_ = !(used && p == 0); break;
    case 10: lineNumberingIncrement_ = 1; break;
    // The distance is written in twips.
    case 11: lineNumberingDistance_ = p > 0 ? LWTwipsToPoints(std::min(p, 100000)) : 18; break;
    case 12: lineNumberingStart_ = std::max(p, 1); break;
    case 13: lineNumberingRestartMode_ = extra; break;
    default: break;
  }
}

void LWRTFIDocumentBuilder::terminateSection(bool last) {
  // The break always ends the main text's section, whatever group is open.
  State* main = currState_.get();
  // Looks outward from the current group for the nearest one that writes main text, since the
  // break may come inside a field or another destination. If there is none, nothing is ended.
  for (auto it = stateStack_.rbegin(); main->outputType != kMain && it != stateStack_.rend(); ++it) main = it->get();
  if (main->outputType != kMain) return;
  if (main->table->tableState == 4) {
    // The rows end the table's paragraph, before the section's break.
    text_->append(kLWReturnCharacter, flushTable(*main));
    countElements(2, 64);
    main->table->tableState = 0;
  }
  pf::MutableAttributedString* t = text_->text();
  lastSectionStart_ = std::min(lastSectionStart_, t->length());
  const uint32_t start = lastSectionStart_;
  // The break belongs to the section it ends, so it lies within the range that gets the section's
  // attributes. The document's last section ends with the end-of-text character instead.
  text_->append(last ? kLWEndOfTextCharacter : kLWSectionBreakCharacter, resolvedAttributes(*main));
  countElements(4, 128);
  ++mainParagraphs_;
  atParagraphStart_ = true;
  mainParagraphStart_ = text_->length();
  mainListTextEnd_ = 0;
  // Asked for again because the break was still pending; without the flush it would be missing
  // from the range.
  t = text_->text();
  const pf::Range range{start, t->length() - start};
  auto section = pf::make<pf::MutableDictionary>();
  section->setObject(pf::Ref<pf::Object>(defaultSectionStyle()), kSectionStyleKey);
  section->setObject(pf::Ref<pf::Object>(LWColumnOrder::lookupInstance(columnOrder_)), kColumnOrderKey);
  if (numberOfColumns_ > 1) {
    section->setObject(pf::Number::withInt(numberOfColumns_), kColumnCountOverride);
    section->setObject(LWFloat::floatWithNumber(LWTwipsToPoints(gutterWidth_)), kColumnGutterWidthOverride);
    if (gutterLineOn_)
      section->setObject(pf::Ref<pf::Object>(LWStrokeType::strokeTypeWithValue(1)), kColumnGutterLineTypeOverride);
  }
  // Line numbering is written only if the section asked for it, and a start other than 1
  // separately. The increment doubles as the switch, 0 meaning off.
  if (lineNumberingIncrement_) {
    auto attributes = LWLineNumberingAttributes::defaultLineNumberingAttributes()
                          ->lineNumberingAttributesBySettingRestartMode(
                              LWLineNumberingRestartMode::lookupInstance(lineNumberingRestartMode_))
                          ->lineNumberingAttributesBySettingIncrement(pf::Number::withInt(lineNumberingIncrement_))
                          ->lineNumberingAttributesBySettingNumberingDistanceFromLine(
                              LWFloat::floatWithNumber(lineNumberingDistance_))
                          ->lineNumberingAttributesBySettingNumberingAlignment(
                              LWLineNumberingAlignment::lookupInstance(2));
    section->setObject(LWLineNumbering::lineNumberingWithAttributes(attributes), kLineNumberingKey);
    if (lineNumberingStart_ != 1) section->setObject(pf::Number::withInt(lineNumberingStart_), kLineNumberingStartAtKey);
  }
  t->addAttributes(pf::cast<pf::Dictionary>(section->copy()), range);
  lastSectionStart_ = start + range.length;
}

void LWRTFIDocumentBuilder::flushPageRange(bool last) {
  // A page range without any section has nothing to carry its attributes.
  if (lastPageRangeStart_ >= lastSectionStart_) return;
  pf::MutableAttributedString* t = text_->text();
  // The next range begins behind this character. At the document's end the end-of-text character
  // has to stay.
  if (!last && lastSectionStart_ > 0)
    t->replaceCharacters(pf::Range{lastSectionStart_ - 1, 1}, pf::String::withCharacter(kLWPageStyleBreakCharacter));
  const pf::Range range{lastPageRangeStart_, lastSectionStart_ - lastPageRangeStart_};
  auto page = pf::make<pf::MutableDictionary>();
  page->setObject(pf::Ref<pf::Object>(defaultPageStyle()), kPageStyleKey);
  page->setObject(pf::make<LWPageMarginsAndOrientation>(false, pageRangeIsLandscape_, pageRangeMargins_.top,
                                                        pageRangeMargins_.bottom, pageRangeMargins_.outerOrRight,
                                                        pageRangeMargins_.innerOrLeft),
                  kMarginsAndOrientationOverride);
  const pf::AttributedString* mainHeader = hooters_[0].get();
  const pf::AttributedString* mainFooter = hooters_[1].get();
  const pf::AttributedString* leftHeader = hooters_[13 - kFirstHooter].get();
  const pf::AttributedString* leftFooter = hooters_[14 - kFirstHooter].get();
  const pf::AttributedString* rightHeader = hooters_[15 - kFirstHooter].get();
  const pf::AttributedString* rightFooter = hooters_[16 - kFirstHooter].get();
  // Compares the wording alone. Left and right headers that differ only in their formatting count
  // as one header for all pages.
  auto same = [](const pf::AttributedString* a, const pf::AttributedString* b) {
    return a == b || (a && b && a->string() == b->string());
  };
  // Facing pages alone keep one header for every page; the even pages differ only when their texts do.
  const bool oddEven = documentHasFacingPages_ && (leftHeader || leftFooter || rightHeader || rightFooter) &&
                       !(same(leftHeader, rightHeader) && same(leftFooter, rightFooter));
  // The texts are, in order, header and footer of the odd pages, of the even pages and of the
  // first page. Facing pages with "A" on the left and "B" on the right give "B" as the odd header
  // and "A" as the even one.
  PageVariant v;
  v.firstPage = differentFirstPage_;
  v.oddEven = oddEven;
  // Right pages take their own text before the main one. If odd and even pages are not told apart,
  // a text given for left pages alone still serves all pages.
  v.texts[0] = rightHeader ? rightHeader : mainHeader;
  v.texts[1] = rightFooter ? rightFooter : mainFooter;
  if (!v.texts[0] && !oddEven) v.texts[0] = leftHeader;
  if (!v.texts[1] && !oddEven) v.texts[1] = leftFooter;
  if (oddEven) v.texts[2] = leftHeader, v.texts[3] = leftFooter;
  if (differentFirstPage_) v.texts[4] = hooters_[11 - kFirstHooter].get(), v.texts[5] = hooters_[12 - kFirstHooter].get();
  page->setObject(pf::Ref<pf::Object>(pageStyleForVariant(v)), kPageStyleKey);
  if (pageRangeStartOn_)
    page->setObject(pf::Ref<pf::Object>(LWPageRangeStartOn::lookupInstance(pageRangeStartOn_)), kPageRangeStartOnKey);
  t->addAttributes(pf::cast<pf::Dictionary>(page->copy()), range);
  lastPageRangeStart_ = lastSectionStart_;
}

LWPageStyle* LWRTFIDocumentBuilder::pageStyleForVariant(const PageVariant& v) {
  bool plain = !v.firstPage && !v.oddEven;
  for (const pf::AttributedString* t : v.texts) plain = plain && !t;
  if (plain) return defaultPageStyle();
  // Page ranges with the same combination share a style, so a file of many equal sections doesn't
  // fill the style set.
  for (const auto& [known, style] : pageVariants_)
    if (known == v) return style.get();
  // Headers and footers belong to the page style: each combination the file uses is a page style of its own.
  pf::Ref<LWPageStyle> style = LWPageStyle::styleWithPageStyle(defaultPageStyle(), true);
  // The default style counts as the first, so the first variant is named "Page style 2".
  style->setName(pf::String::format("Page style %d", int(pageVariants_.size() + 2)));
  using F = LWSpreadPartAttributes;
  auto part = [&](const pf::AttributedString* header, const pf::AttributedString* footer) {
    pf::Ref<LWSpreadPartAttributes> p = LWSpreadPartAttributes::spreadPartWithStyles(defaultParagraphStyle(),
                                                                                     defaultCharacterStyle());
    if (header)
      p = p->spreadPartWithFields({{F::kHasHeader, pf::Ref<pf::Object>(LWBool::yes())},
                                   {F::kHeaderText, pf::Ref<pf::Object>(const_cast<pf::AttributedString*>(header))}});
    if (footer)
      p = p->spreadPartWithFields({{F::kHasFooter, pf::Ref<pf::Object>(LWBool::yes())},
                                   {F::kFooterText, pf::Ref<pf::Object>(const_cast<pf::AttributedString*>(footer))}});
    return p;
  };
  style->setOddAttributes(part(v.texts[0], v.texts[1]).get());
  if (v.oddEven) style->setEvenAttributes(part(v.texts[2], v.texts[3]).get());
  if (v.firstPage) style->setFirstAttributes(part(v.texts[4], v.texts[5]).get());
  style->setDifferentFirstPage(LWBool::boolWithValue(v.firstPage));
  style->setDifferentOddAndEven(LWBool::boolWithValue(v.oddEven));
  if (styleSet_) styleSet_->addStyle(style.get());
  pageVariants_.push_back({v, std::move(style)});
  return pageVariants_.back().second.get();
}

// Tables -------------------------------------------------------------------------------------------------------------

void LWRTFIDocumentBuilder::tableWord(int32_t value, int32_t extra, int32_t p) {
  State& s = *currState_;
  Table& t = *s.table;
  // A nested table's rows are read as the text of the cell they stand in (the model's cells hold no tables): its
  // cells end with a tab, its rows with a paragraph end, and its row definitions leave the outer table alone.
  if (s.outputType == kNestTableProps) {
    if (value == 9) nestedRowEnded_ = true;
    return;
  }
  if (s.nestLevel >= 2 || value == 8 || value == 9) {
    if (value == 2 || value == 8) pushUnicode(kLWTabCharacter);
    else if (value == 1 || value == 9) endNestedRow();
    return;
  }
  switch (value) {
    case 0:
      // Files often repeat the row definition after the cells. With cells already read the state
      // is 2 or 3, and the repeated word must not throw them away.
      if (t.tableState == 0 || t.tableState == 4) {
        t.rowCells.clear();
        t.rowCellAttributes.clear();
        t.borders.clear();
        t.verticalMerge = 0;
        t.tableState = 1;
      }
      break;
    case 1: {
      if (t.tableState == 0) break;
      // A definition written before and after the cells yields twice as many descriptions as
      // cells: three cells with six descriptions use the first three. If the numbers don't fit in
      // another way, the descriptions are given up and each cell is made 20 points wide.
      const size_t n = t.rowCells.size(), m = t.rowCellAttributes.size();
      RowDescription row;
      if (m == n) {
        row.cells = t.rowCellAttributes;
      } else if (m == 2 * n) {
        row.cells.assign(t.rowCellAttributes.begin(), t.rowCellAttributes.begin() + long(n));
      } else {
        for (size_t i = 0; i < n; ++i) row.cells.push_back(CellDescription{t.rowLeftEdge + 20.0f * float(i + 1), {}, 0});
      }
      row.contents = t.rowCells;
      row.leftEdge = t.rowLeftEdge;
      row.isRTL = t.isRTL;
      // A row without cells is dropped. The rows stay in t.rows until text follows, so that
      // consecutive rows form one table.
      if (!row.contents.empty()) {
        t.rows.push_back(std::move(row));
        t.paragraphAttributes = resolvedAttributes(s);
        countElements(4, 96);
      }
      t.rowCells.clear();
      t.rowCellAttributes.clear();
      t.tableState = t.rows.empty() ? 0 : 4;
      t.isRTL = false;
      t.rowLeftEdge = 0;
      t.borders.clear();
      t.verticalMerge = 0;
      break;
    }
    case 2: {
      // A cell can end without a definition before it, which starts a table, and without any
      // character, in which case its text is created here. The end-of-text character is added in
      // each case, so an empty cell has length 1, which flushTable relies on.
      if (t.tableState == 0) t.tableState = 1;
      if (t.tableState == 1 || t.tableState == 2 || !t.cell) {
        t.cell = std::make_shared<Output>();
        t.tableState = 3;
      }
      t.cell->append(kLWEndOfTextCharacter, resolvedAttributes(s));
      t.rowCells.push_back(pf::cast<pf::AttributedString>(t.cell->text()->copy()));
      t.cell = nullptr;
      t.tableState = 2;
      countElements(6, 160);
      break;
    }
    case 3: t.isRTL = extra == 1; break;
    case 4:
      // The border opened last is still waiting for its width and colour and has to be finished
      // before the cell takes the borders. Borders and merging are then cleared for the next cell.
      t.resolveCurrentBorder();
      if (t.rowCellAttributes.size() < 4096)
        t.rowCellAttributes.push_back(CellDescription{p / 20.0f, t.borders, t.verticalMerge});
      t.borders.clear();
      t.verticalMerge = 0;
      break;
    case 5: t.rowLeftEdge = std::clamp(p, -1000000, 1000000) / 20.0f; break;
    case 6:
      t.resolveCurrentBorder();
      t.whichCellBorder = extra;
      t.borderWidth = 1;
      t.borderColor = LWXMLColor::blackColor();
      break;
    case 7: t.verticalMerge = extra; break;
    default:
      break;
  }
}

void LWRTFIDocumentBuilder::endNestedRow() {
  State& s = *currState_;
  Table& t = *s.table;
  // The tab after the last nested cell becomes the return that ends the row, so two cells read as
  // "a", tab, "b", return. If no tab is there, a return is written.
  Output& target = t.tableState == 3 && t.cell ? *t.cell : *s.output;
  if (target.lastCharacter() == kLWTabCharacter) target.replaceLast(kLWReturnCharacter);
  else pushUnicode(kLWReturnCharacter);
}

pf::Ref<pf::Dictionary> LWRTFIDocumentBuilder::flushTable(State& state) {
  Table& t = *state.table;
  // Without waiting rows no table is written, and the caller still gets attributes for its return.
  if (t.rows.empty()) return t.paragraphAttributes ? t.paragraphAttributes : resolvedAttributes(state);
  // The rows may be split into several tables below. They all get this one number, which marks
  // them as parts of the same table.
  const uint32_t identification = LWTable::getUniqueIdentification();
  const float left = t.rows.front().leftEdge;
  const bool rtl = t.rows.front().isRTL;
  std::vector<float> edges;
  for (RowDescription& row : t.rows) {
    float previous = left;
    for (CellDescription& cell : row.cells) {
      // Each right edge is moved at least 4 points beyond the one before it, so edges within a row
      // rise strictly: 50 and 50 become 50 and 54. Otherwise two cells could fall on the same grid
      // column.
      cell.x = std::max(cell.x, previous + 4);
      previous = cell.x;
      edges.push_back(cell.x);
    }
  }
  // The distinct edges of all rows form the grid's columns. Rows ending at 100, 200 and at 150,
  // 200 give the edges 100, 150, 200 and, from a left edge of 0, the widths 100, 50, 50; the
  // second row's first cell then covers two columns.
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<float> widths;
  float position = left;
  for (float e : edges) {
    const float w = std::max(4.0f, e - position);
    widths.push_back(w);
    position += w;
  }
  auto defaultBorder = LWCellBorder::cellBorderWithBorderType(0, 1, LWXMLColor::blackColor());
  pf::Ref<pf::Dictionary> attributes = t.paragraphAttributes ? t.paragraphAttributes : resolvedAttributes(state);

  // Each row's cells as grid columns.
  struct Placed {
    // First and last grid column of the cell, both included. The pointers lead into t.rows, which
    // must stay unchanged until the tables have been made.
    int32_t c, e;
    const CellDescription* cell;
    const pf::AttributedString* contents;
  };
  std::vector<std::vector<Placed>> placed(t.rows.size());
  for (size_t r = 0; r < t.rows.size(); ++r) {
    const RowDescription& row = t.rows[r];
    int32_t c = 0;
    for (size_t i = 0; i < row.cells.size() && i < row.contents.size(); ++i) {
      const CellDescription& cell = row.cells[i];
      // An exact comparison of the floats is right here, because the edge was copied from this
      // very cell.
      auto it = std::lower_bound(edges.begin(), edges.end(), cell.x);
      int32_t e = c;
      if (it != edges.end() && *it == cell.x) e = int32_t(it - edges.begin());
      else pf::log("Bad edge!");
      if (e < c) e = c;
      placed[r].push_back(Placed{c, e, &cell, row.contents[i].get()});
      c = e + 1;
    }
  }
  // A cell merged into the one above continues it: rows joined so are one band, a cell of the band spans them.
  auto above = [&](size_t r, const Placed& p) -> const Placed* {
    // A cell joins the one above only when both cover the same columns and the upper one takes
    // part in merging. Otherwise it becomes a cell of its own, even if the file marks it as
    // merged.
    if (r == 0 || p.cell->verticalMerge != 2) return nullptr;
    for (const Placed& q : placed[r - 1])
      if (q.c == p.c && q.e == p.e && q.cell->verticalMerge != 0) return &q;
    return nullptr;
  };
  struct Building {
    int32_t c, y, w, h;
    pf::Ref<pf::MutableAttributedString> contents;
    const CellDescription* top;
    const CellDescription* bottom;
  };
  size_t first = 0;
  while (first < t.rows.size()) {
    // A band grows as long as some cell of the next row continues into it. With a cell merged
    // across rows 0 and 1 and none in row 2, the first band holds rows 0 and 1 and the second row
    // 2. Each band becomes one table of the model.
    size_t last = first;
    for (bool joined = true; joined && last + 1 < t.rows.size();) {
      joined = false;
      for (const Placed& p : placed[last + 1])
        if (above(last + 1, p)) joined = true;
      if (joined) ++last;
    }
    std::vector<Building> cells;
    // The cell each placed cell of the band belongs to, for the rows below it.
    std::map<const Placed*, size_t> owner;
    for (size_t r = first; r <= last; ++r) {
      for (const Placed& p : placed[r]) {
        const Placed* q = r > first ? above(r, p) : nullptr;
        auto found = q ? owner.find(q) : owner.end();
        if (found != owner.end()) {
          Building& b = cells[found->second];
          // y is counted from the band's first row, so a cell starting at 0 and continued in the
          // third row gets the height 2 + 1 - 0 = 3. The lowest cell is remembered for its bottom
          // border.
          b.h = int32_t(r - first) + 1 - b.y;
          b.bottom = p.cell;
          // Text of a merged cell (usually none) is kept after the text of the cell it joins.
          if (p.contents->length() > 1) {
            const uint32_t n = b.contents->length();
            if (n && b.contents->characterAtIndex(n - 1) == kLWEndOfTextCharacter)
              b.contents->replaceCharacters(pf::Range{n - 1, 1}, pf::String::withCharacter(kLWReturnCharacter));
            b.contents->appendAttributedString(*p.contents);
          }
          owner[&p] = found->second;
          continue;
        }
        owner[&p] = cells.size();
        cells.push_back(Building{p.c, int32_t(r - first), p.e + 1 - p.c, 1, p.contents->mutableCopy(), p.cell, p.cell});
      }
    }
    std::vector<pf::Ref<LWTableCell>> made;
    for (const Building& b : cells) {
      auto border = [&](const CellDescription* d, int32_t n) {
        auto found = d->borders.find(n);
        return found != d->borders.end() ? found->second : defaultBorder;
      };
      made.push_back(pf::make<LWTableCell>(LWGridRectMake(b.c, b.y, b.w, b.h), *b.contents,
                                           LWCellVerticalAlignment::lookupInstance(0), 2.0f,
                                           LWBackgroundColor::clearColor(), border(b.top, 1), border(b.bottom, 2),
                                           border(b.top, 3), border(b.top, 4), border(b.top, 5), border(b.top, 6)));
    }
    LWTableGrid grid(widths, std::vector<float>(last - first + 1, 2.0f), std::max(left, 0.0f), rtl);
    auto table = pf::make<LWTable>(std::move(made), grid, 0.5f, 0.5f, identification);
    auto d = attributes->mutableCopy();
    d->setObject(table, kInlineTableKey);
    state.output->append(kLWTableCharacter, pf::cast<pf::Dictionary>(d->copy()));
    first = last + 1;
  }
  // The rows are cleared last because the placed cells point into them. The attributes returned go
  // onto the return that ends the table's paragraph.
  t.rows.clear();
  t.paragraphAttributes = nullptr;
  return attributes;
}

// Revision marks: insertion and deletion records with their author and time.
void LWRTFIDocumentBuilder::revisionWord(int32_t value, int32_t p) {
  State& s = *currState_;
  // Values 0 to 2 concern insertions and 3 to 5 deletions, in the same order: the mark, its
  // author, its time. Value 4 is thus a deletion (4 % 3 = 1) and sets the author. Each word starts
  // from the record already in force, so author and time can be given one after the other.
  const bool deletion = value >= 3;
  const pf::String& key = deletion ? kCharacterDeletionKey : kCharacterInsertionKey;
  auto* present = s.attributes->objectForKeyOfClass<LWCharacterInsertionDeletion>(key);
  const int32_t type = present ? present->type() : deletion ? kLWDeletion : kLWInsertion;
  const bool replace = present ? present->isReplace() : false;
  pf::Ref<LWChangeAuthor> author = present ? pf::Ref<LWChangeAuthor>(present->author()) : nullptr;
  double time = present ? present->timeStamp() : pf::Date::now()->timeIntervalSinceReferenceDate();
  // The author of a record is always one of the table's; a file without a table gets one unnamed author.
  if (authors_.empty()) authors_.push_back(pf::make<LWChangeAuthor>("Unknown", 0, 1, true));
  switch (value % 3) {
    case 0: author = authors_.front(); break;
    case 1:
      // An author index the table does not hold is ignored.
      if (p < 0 || size_t(p) >= authors_.size()) return;
      author = authors_[size_t(p)];
      break;
    case 2:
      time = LWTimeIntervalFromDTTM(static_cast<uint32_t>(p));
      if (!author) author = authors_.front();
      break;
  }
  s.set(key, pf::make<LWCharacterInsertionDeletion>(type, replace, author, time));
}

// Notes, fields, pictures --------------------------------------------------------------------------------------------

namespace {

// The stream's note and reference symbols with another number notation (their character attributes and
// decoration kept).
void setNoteSymbolType(LWNoteStream& stream, int32_t value) {
  LWNoteSymbolType* type = LWNoteSymbolType::noteRuleWithValue(value);
  // An unknown notation leaves the stream's symbols as they are.
  if (!type) return;
  for (const pf::String* key : {&kNoteSymbolAttributesOverride, &kNoteReferenceSymbolAttributesOverride}) {
    LWNoteSymbolAttributes* current =
        key == &kNoteSymbolAttributesOverride ? stream.noteSymbolAttributes() : stream.referenceSymbolAttributes();
    stream.setAttribute(pf::make<LWNoteSymbolAttributes>(current ? current->characterAttributes() : nullptr, type,
                                                         current ? current->symbolFormat() : nullptr),
                        *key);
  }
}

}  // namespace

LWNoteStream* LWRTFIDocumentBuilder::noteStream(bool endnote) {
  pf::Ref<LWNoteStream>& cached = endnote ? endnoteStream_ : footnoteStream_;
  if (cached) return cached.get();
  const pf::String styleName = endnote ? "RTF Endnotes" : "RTF Footnotes";
  pf::Ref<LWNoteStyle> style = LWNoteStyle::styleWithNoteStyleName(styleName, defaultCharacterStyle(),
                                                                    defaultParagraphStyle());
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(style, kNoteStyleKey);
  if (endnote) attributes->setObject(pf::Ref<pf::Object>(LWNotePosition::endOfText()), kNotePositionOverride);
  auto stream = pf::make<LWNoteStream>(pf::localizedString(endnote ? "Endnote" : "Footnote"),
                                       LWNoteStream::uniqueIdentification(),
                                       pf::cast<pf::Dictionary>(attributes->copy()).get(), "", 1);
  // Endnotes are numbered in small roman numerals unless the file says otherwise.
  if (endnote) setNoteSymbolType(*stream, 2);
  // The stream made above is first a proposal. If the context answers with a stream of its own,
  // that one is used and is not marked as belonging to this reading, so the file's numbering words
  // and symbol formatting leave the document's notes alone.
  pf::Ref<LWNoteStream> matched =
      noteStreamContext_ ? noteStreamContext_->matchAndRegisterNoteStream(stream.get(), forceMatchNoteStreams_) : nullptr;
  if (matched) {
    cached = matched;
  } else {
    // Stored before the numbering is applied, because applyNoteNumbering finds the stream through
    // this member and does nothing without it.
    cached = stream;
    ownNoteStream_[endnote] = true;
    if (styleSet_) styleSet_->addStyle(style.get());
    applyNoteNumbering(endnote);
  }
  return cached.get();
}

// Note numbering words: restart, start and symbol type of the footnotes (value 1, 2 and 3 with extra 0, 4) or the
// endnotes (2 and 3 with extra 1, 5). They are kept until a stream of this reading exists.
void LWRTFIDocumentBuilder::noteNumberingWord(int32_t value, int32_t extra, int32_t p) {
  bool endnote = false;
  switch (value) {
    case 1: noteNumbering_[0].indexingType = 1; break;
    case 2: endnote = extra == 1; noteNumbering_[endnote].indexingType = 2; break;
    case 3:
      endnote = extra == 1;
      noteNumbering_[endnote].hasStart = true;
      noteNumbering_[endnote].start = std::clamp(p, 0, 1000000);
      break;
    case 4: case 5:
      endnote = value == 5;
      noteNumbering_[endnote].symbolType = extra;
      break;
    case 6:
      endnote = extra == 1;
      noteNumbering_[endnote].indexingType = 0;
      break;
    default: return;
  }
  // Takes effect at once if the stream exists. Words that come before the first note are kept and
  // applied by noteStream.
  applyNoteNumbering(endnote);
}

void LWRTFIDocumentBuilder::applyNoteNumbering(bool endnote) {
  LWNoteStream* stream = (endnote ? endnoteStream_ : footnoteStream_).get();
  if (!stream || !ownNoteStream_[endnote]) return;
  const NoteNumbering& n = noteNumbering_[endnote];
  // Negative values mean that the file said nothing, and the stream keeps its own setting.
  if (n.indexingType >= 0)
    if (LWNoteIndexingType* type = LWNoteIndexingType::noteIndexingTypeWithValue(n.indexingType))
      stream->setAttribute(pf::Ref<pf::Object>(type), kIndexingTypeOverride);
  if (n.hasStart) stream->setStartingIndex(n.start);
  if (n.symbolType >= 0) setNoteSymbolType(*stream, n.symbolType);
}

void LWRTFIDocumentBuilder::finishNote(State& f) {
  pf::Ref<pf::MutableAttributedString> text = f.output->text()->mutableCopy();
  // The note's own symbol and the white space after it are not part of its text.
  const pf::String s = text->string();
  uint32_t prefix = 0;
  pf::Ref<pf::Dictionary> symbolAttributes;
  for (uint32_t i = 0; i < s.length(); ++i)
    if (s[i] == kLWNoteCharacter) {
      // Everything up to the symbol and the white space behind it is cut: a symbol, a space and
      // "See below" have a prefix of 2. Without a symbol the prefix is 0 and the text is left
      // whole.
      uint32_t j = i + 1;
      while (j < s.length() && isSpace(s[j])) ++j;
      prefix = j;
      symbolAttributes = text->attributesAtIndex(i);
      break;
    }
  const bool endnote = f.outputType == kEndnote;
  LWNoteStream* stream = noteStream(endnote);
  // The first note of its kind shows how the file formats note symbols: a stream of this reading takes that.
  if (!noteSymbolTaken_[endnote]) {
    // Set even when the first note has no symbol, so later notes can't change the formatting of
    // notes already made.
    noteSymbolTaken_[endnote] = true;
    LWNoteSymbolAttributes* current = stream->noteSymbolAttributes();
    if (symbolAttributes && ownNoteStream_[endnote]) {
      pf::Ref<pf::MutableDictionary> character = symbolAttributes->mutableCopy();
      removeNonCharacterAttributes(*character);
      stream->setAttribute(pf::make<LWNoteSymbolAttributes>(pf::cast<pf::Dictionary>(character->copy()).get(),
                                                            current ? current->symbolType() : nullptr,
                                                            current ? current->symbolFormat() : nullptr),
                           kNoteSymbolAttributesOverride);
    }
  }
  if (prefix) text->deleteCharacters(pf::Range{0, std::min(prefix, text->length())});
  // An empty note has no last character to take attributes from, so those of the closed group are
  // used.
  pf::Ref<pf::Dictionary> last = text->length() ? text->attributesAtIndex(text->length() - 1) : resolvedAttributes(f);
  text->appendAttributedString(*pf::make<pf::AttributedString>(pf::String::withCharacter(kLWEndOfTextCharacter), last));
  auto note = pf::make<LWNote>(*text, pf::Ref<LWNoteStream>(stream));
  pushUnicode(kLWNoteCharacter, &kInlineNoteKey, note);
}

void LWRTFIDocumentBuilder::finishFieldInstruction(const pf::String& instruction) {
  // The code tells finishField what to write: 0 the result's text, 1 the page number, 2 the number
  // of pages, 3 a symbol, 4 a link. It stays 0 for fields not known here, so their last result
  // survives as text.
  fieldInstruction_ = 0;
  fieldSymbolCharacter_ = 0;
  fieldSymbolFont_ = pf::String();
  fieldHyperlinkURL_ = pf::String();
  // The field type is its first word.
  const std::string text = instruction.utf8();
  size_t a = 0;
  while (a < text.size() && (text[a] == ' ' || text[a] == '\\')) ++a;
  size_t b = a;
  while (b < text.size() && text[b] != ' ' && text[b] != '\t' && text[b] != '"') ++b;
  // A quote also ends the keyword, so an argument may follow it without a space. Case is ignored.
  std::string keyword = text.substr(a, b - a);
  for (char& ch : keyword) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  auto rest = [&](size_t from) {
    size_t i = from;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    return i;
  };
  if (keyword == "PAGEREF") {
    size_t i = rest(b), j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\r' && text[j] != '\n') ++j;
    const pf::String target = trimmed(pf::String::fromUTF8(text.substr(i, j - i)));
    if (!target.isEmpty()) {
      auto format = pf::make<LWReferenceFormat>(
          std::vector<pf::Ref<LWReferenceFormatElement>>{LWReferenceFormatElement::pageNumberElement()}, pf::String());
      pushUnicode(kLWReferenceCharacter, &kInlineReferenceKey,
                  pf::make<LWReference>(target, format, LWReference::generateReferenceUniqueID(), 1));
    }
  } else if (keyword == "NUMPAGES") {
    fieldInstruction_ = 2;
  } else if (keyword == "PAGE") {
    fieldInstruction_ = 1;
  } else if (keyword == "SYMBOL") {
    // SYMBOL code \f "font" \s size
    size_t i = rest(b);
    // Reads decimal digits and stops once the number is past the accepted range, so a long row of
    // digits can't overflow. A code outside 1 to 65535 or a missing quoted font name leaves the
    // field with its result text.
    long code = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && code < 100000)
      code = code * 10 + (text[i++] - '0');
    const size_t q1 = text.find('"', i);
    const size_t q2 = q1 == std::string::npos ? q1 : text.find('"', q1 + 1);
    if (code > 0 && code < 65536 && q2 != std::string::npos) {
      fieldInstruction_ = 3;
      fieldSymbolFont_ = pf::String::fromUTF8(text.substr(q1 + 1, q2 - q1 - 1));
      const int32_t table = fieldSymbolFont_ == pf::String("Symbol") ? 22
                            : fieldSymbolFont_ == pf::String("Zapf Dingbats") ? 32 : -1;
      // For a font without a conversion table, a code below 256 is moved into the private-use
      // range: 74 becomes 0xF04A. For the two fonts with a table it becomes the Unicode character
      // the byte stands for.
      fieldSymbolCharacter_ = static_cast<char16_t>(code < 256 && table < 0 ? 0xF000 + code : code);
      if (table >= 0 && code < 256) {
        const uint8_t byte = static_cast<uint8_t>(code);
        char16_t u[2];
        if (LWConvertFrom8BitToUnicode(table, &byte, 1, u, 2) == 1) fieldSymbolCharacter_ = u[0];
      }
    }
  } else if (keyword == "HYPERLINK") {
    const size_t q1 = text.find('"', b);
    const size_t q2 = q1 == std::string::npos ? q1 : text.find('"', q1 + 1);
    if (q2 != std::string::npos) {
      fieldInstruction_ = 4;
      fieldHyperlinkURL_ = pf::String::fromUTF8(text.substr(q1 + 1, q2 - q1 - 1));
    }
  }
}

void LWRTFIDocumentBuilder::finishField(State&) {
  switch (fieldInstruction_) {
    case 0:
      if (fieldResult_ && fieldResult_->length()) {
        // The result text is the field's text, with the attributes it was written in.
        pf::Ref<pf::AttributedString> result = fieldResult_;
        for (uint32_t i = 0; i < result->length(); ++i) {
          const char16_t c = result->characterAtIndex(i);
          pf::Range r;
          auto a = result->attributesAtIndex(i, &r);
          const pf::String* key = nullptr;
          pf::Ref<pf::Object> value;
          // The object behind a character lives in its attributes. It has to be carried along, or
          // a note or image character in the result would be left without its note or image. The
          // characters were converted when first read, so symbol conversion is off for this second
          // pass.
          for (const pf::String* k : {&kInlineNoteKey, &kInlineTableKey, &kInlineElementObjectKey, &kInlineBookmarkKey,
                                       &kInlineReferenceKey, &kHyperlinkKey})
            if (auto* o = a->objectForKey(*k)) key = k, value = pf::Ref<pf::Object>(o);
          pushUnicode(c, key, value, false);
        }
      }
      break;
    case 1: pushUnicode(kLWPageNumberCharacter); break;
    case 2: pushUnicode(kLWTotalPageCountCharacter); break;
    case 3:
      if (fieldSymbolCharacter_) {
        // If the system has no font of that family, the symbol is written in the font in force.
        pf::Ref<LWCharacterFont> font = LWCharacterFont::characterFontWithDefaultFaceOfFamily(fieldSymbolFont_);
        if (font) pushUnicode(fieldSymbolCharacter_, &kCharacterMainFontKey, font, false);
        else pushUnicode(fieldSymbolCharacter_, nullptr, nullptr, false);
      }
      break;
    case 4:
      if (fieldResult_ && fieldResult_->length() && !fieldHyperlinkURL_.isEmpty()) {
        // The link's display text must finish with an end-of-text character, which is added with
        // the formatting of the last character if it is missing. The link is then pushed as a
        // ready string, so waiting table rows and list numbers still go in front of it.
        auto display = fieldResult_->mutableCopy();
        if (display->characterAtIndex(display->length() - 1) != kLWEndOfTextCharacter)
          display->appendAttributedString(*pf::make<pf::AttributedString>(
              pf::String::withCharacter(kLWEndOfTextCharacter), display->attributesAtIndex(display->length() - 1)));
        auto link = pf::make<LWHyperlink>(display.get(), fieldHyperlinkURL_, true, 0);
        pf::Ref<pf::AttributedString> model = link->modelString(resolvedAttributes(*currState_).get());
        pushUnicode(0, nullptr, nullptr, false, model.get());
      }
      break;
    default:
      break;
  }
  fieldInstruction_ = 0;
  fieldResult_ = nullptr;
}

void LWRTFIDocumentBuilder::pictureWord(int32_t value, int32_t extra, int32_t p) {
  // Sizes stay in twips and scales in percent until the picture is finished. Scales and wanted
  // sizes of 0 or less are passed over, while crops may be negative.
  const int32_t v = std::clamp(p, -10000000, 10000000);
  switch (value) {
    case 0: pictureType_ = extra; break;
    case 1: if (v > 0) pictureXScale_ = v; break;
    case 2: if (v > 0) pictureYScale_ = v; break;
    case 3: pictureTopCrop_ = v; break;
    case 4: pictureBottomCrop_ = v; break;
    case 5: pictureLeftCrop_ = v; break;
    case 6: pictureRightCrop_ = v; break;
    case 7: if (v > 0) pictureWidthGoal_ = v; break;
    case 8: if (v > 0) pictureHeightGoal_ = v; break;
    default: break;
  }
}

void LWRTFIDocumentBuilder::finishPicture(State& f) {
  // The type number picks the file extension the image data is read with. A picture without data,
  // with an unknown type or with data that can't be read is left out, and the rest of the document
  // is imported.
  if (!f.picture || f.picture->empty()) return;
  static const char* const kExtensions[] = {nullptr, "png", "jpeg", "pict", "emf", "wmf"};
  const char* extension = pictureType_ >= 0 && pictureType_ <= 5 ? kExtensions[pictureType_] : nullptr;
  if (!extension) {
    pf::log("RTF: unsupported image type");
    return;
  }
  auto data = pf::make<pf::Data>(f.picture->data(), f.picture->size());
  pf::Ref<LWImageData> imageData = LWImageData::imageDataWithData(data, extension);
  if (!imageData) {
    pf::log("RTF: failed to create image data");
    return;
  }
  pf::Image* image = imageData->image();
  // A picture that reports no usable size counts as 72 points square, which also keeps the
  // divisions below away from zero.
  pf::Size size = image ? image->size() : pf::Size{72, 72};
  if (size.width <= 0 || size.height <= 0) size = pf::Size{72, 72};
  // The size the file asks for, in twips; one of the two keeps the picture's proportions.
  if (pictureWidthGoal_ > 0 || pictureHeightGoal_ > 0) {
    // With a single size given the other follows in proportion: a picture of 200 by 100 points
    // with a wanted width of 2880 twips becomes 144 by 100 * 144 / 200 = 72.
    const float w = pictureWidthGoal_ > 0 ? pictureWidthGoal_ / 20.0f : size.width * (pictureHeightGoal_ / 20.0f) / size.height;
    const float h = pictureHeightGoal_ > 0 ? pictureHeightGoal_ / 20.0f : size.height * (pictureWidthGoal_ / 20.0f) / size.width;
    size = pf::Size{std::min(w, 100000.0f), std::min(h, 100000.0f)};
  }
  const float sx = pictureXScale_ / 100.0f, sy = pictureYScale_ / 100.0f;
  pf::Ref<LWInlineImage> inlineImage;
  if (!pictureTopCrop_ && !pictureBottomCrop_ && !pictureLeftCrop_ && !pictureRightCrop_) {
    const float w = size.width * sx, h = size.height * sy;
    // Fits the picture to the column and then to the page, keeping its proportions. At 600 by 1200
    // points, with a column of 432 and a height limit of 648, the first factor is 0.72; the height
    // is then still 864, so it is multiplied by 0.75, and the picture ends at 324 by 648.
    const float heightLimit = pageHeight_ - documentMargins_.top - documentMargins_.bottom;
    float fit = 1;
    if (w > columnWidth_) fit = columnWidth_ / w;
    if (h * fit > heightLimit && heightLimit > 0) fit *= heightLimit / (h * fit);
    inlineImage = LWInlineImage::initScalingInlineImageWithImageData(imageData, pf::Size{w * fit, h * fit}, 0);
  } else {
    const float l = pictureLeftCrop_ / 20.0f, r = pictureRightCrop_ / 20.0f, t = pictureTopCrop_ / 20.0f,
                b = pictureBottomCrop_ / 20.0f;
    // The frame shows what the crops leave, after scaling: a width of 200 with 20 cut on the left
    // at half scale gives 90, and the image is shifted by -10. Crops larger than the picture still
    // leave a frame of 1 point.
    const pf::Size frame{std::max(1.0f, (size.width - l - r) * sx), std::max(1.0f, (size.height - t - b) * sy)};
    // The image's origin is its lower left corner: the bottom crop moves it down.
    inlineImage = pf::make<LWInlineImage>(
        imageData, 0, LWImageFittingType::imageFittingTypeWithValue(1), frame, pf::Size{sx, sy},
        pf::Point{-l * sx, -b * sy}, LWFrameType::frameTypeWithValue(0), 1.0f, LWXMLColor::blackColor(),
        LWFillType::fillTypeWithValue(1), LWXMLColor::colorWithCalibratedWhite(1, 1), false, true, 0.0f, pf::String(),
        pf::String(), LWWrapAroundType::wrapAroundTypeWithValue(0), 1.0f, 1.0f);
  }
  pictureType_ = 0;
  pictureXScale_ = pictureYScale_ = 100;
  pictureTopCrop_ = pictureBottomCrop_ = pictureLeftCrop_ = pictureRightCrop_ = 0;
  pictureWidthGoal_ = pictureHeightGoal_ = 0;
  countElements(6, 256);
  State& s = *currState_;
  // currState_ is the group around the picture. Inside a shape the image can't be pushed, since
  // those destinations discard characters, so it waits for the shape's end.
  if (s.outputType == kShapePropertyValue || s.outputType == kShapeProperty || s.outputType == kShapeInstance ||
      s.outputType == kShape) {
    shapePicture_ = inlineImage;
    return;
  }
  pushUnicode(kLWInlineImageCharacter, &kInlineElementObjectKey, inlineImage);
}

// Fonts --------------------------------------------------------------------------------------------------------------

void LWRTFIDocumentBuilder::resolveFontTable() {
  // Cleared first, so the words and characters that follow don't start another resolution. A
  // further font table in the file sets it again; entries that already have a font then keep it.
  fontTablePending_ = false;
  if (!LWRTFFontManager::sharedManager()->resolveFontTable(fontTable_, isCocoaRTF_, blockFontMatchingPanel_))
    throw pf::Exception("LWRTFUserCaneled", "User Canceled");
  defaultFontEncoding_ = encoding_;
  // Text without a font word is written in the file's default font and decoded in that font's
  // encoding. If the table lacks the number, a system font is used with the document's encoding.
  auto it = fontTable_.find(defaultFontNumber_);
  if (it != fontTable_.end()) {
    defaultFont_ = it->second.font;
    defaultFontEncoding_ = it->second.encoding;
  } else {
    defaultFont_ = LWCharacterFont::characterFontWithFamily("Lucida Grande", "Regular", true);
  }
}

void LWRTFIDocumentBuilder::finishedParsing() {
  // The fonts are settled even if the document has no text. The last section has to be closed
  // before the last page range, which reaches up to its end.
  if (fontTablePending_) resolveFontTable();
  terminateSection(true);
  flushPageRange(true);
  // Checked at the end, so a file that stops inside a group is rejected as a whole instead of
  // being taken over in part.
  if (!stateStack_.empty()) invalid("unmached brace");
  text_->flush();
}

void LWRTFIDocumentBuilder::buildStyles(LWOperationProgressNotifier* notifier) {
  pf::MutableAttributedString& text = *text_->text();
  // Without a style set there are no styles to match the text against, and the attributes stay on
  // the text as overrides. Redundant ones are removed in either case, and after the styles are in
  // place, since what is redundant depends on them.
  if (styleSet_) {
    auto environment = LWDocumentStyleEnvironment::styleEnvironmentWithStyleSet(styleSet_);
    consolidateToStylesWithContext(text, *environment, notifier);
    // Styles the set did not have join it.
    for (int k = 0; k < LWStyleKindCount; ++k)
      if (pf::MutableArray* taken = environment->takenInStyles(static_cast<LWStyleKind>(k)))
        for (const pf::Ref<pf::Object>& o : taken->items())
          if (auto* style = dynamic_cast<LWStyle*>(o.get())) styleSet_->addStyle(style);
  }
  removeRedundantOverridesAndClearRenderingCaches(text, notifier, true);
}

void LWRTFIDocumentBuilder::appendPlainText(const pf::String& text) {
  // Plain text has no opening word to set this, and pushUnicode would refuse it. The text takes
  // the builder's default attributes, and private-use characters are kept as they are.
  isParsing_ = true;
  for (uint32_t i = 0; i < text.length(); ++i) {
    char16_t c = text[i];
    if (c == '\n') c = kLWReturnCharacter;
    // finishedParsing writes the one end-of-text character of the document, so those in the source
    // are left out.
    if (c == kLWEndOfTextCharacter) continue;
    pushUnicode(c, nullptr, nullptr, false);
  }
  finishedParsing();
}
