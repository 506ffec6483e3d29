/*
 * Writes an attributed document string as RTF. produceRTF writes the body first, into its own
 * buffer, because the body fills the font and colour tables and shows whether there are notes; the
 * header follows and the body is joined to it. processString walks the attribute runs: it writes
 * revision, section and paragraph words as needed, then tries writeObject and, if that takes
 * nothing, the character writers. Notes, cells, headers and rendered fields come back through
 * processString with a new BodyState, while the tables are shared by the whole export. BodyState
 * holds what was last written, so that unchanged formatting is not repeated.
 */
#include "interchange/rtf/LWRTFExporter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editing/LWEditDictionaryAdditions.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWXRefAdditions.h"
#include "editing/styles/LWOperationProgressNotifier.h"
#include "foundation/encoding/LWTextEncodingConverters.h"
#include "foundation/geometry/LWNSColorAdditions.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLPrintInfo.h"
#include "interchange/rtf/LWRTFPictures.h"
#include "layout/layout/LWAutotitleMap.h"
#include "layout/linesetting/LWListSymbol.h"
#include "model/styles/LWListLevelAttributes.h"
#include "layout/render/LWReferenceRendering.h"
#include "layout/render/LWXRefMap.h"
#include "layout/text/LWEffectivePageAttributes.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "layout/text/LWEffectiveSectionAttributes.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWExternalCitation.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWFloatingElements.h"
#include "model/objects/LWHyperlink.h"
#include "model/objects/LWInlineDate.h"
#include "model/objects/LWInlineImage.h"
#include "model/references/LWReference.h"
#include "model/styles/LWAppliedCharacterAttributes.h"
#include "model/styles/LWNoteSymbolAttributes.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "model/trackchanges/LWHiddenChanges.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/values/LWAbsorelativeFloat.h"
#include "model/values/LWCellBorder.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWLineNumberingAttributes.h"
#include "model/values/LWLineType.h"
#include "model/values/LWTextLanguage.h"
#include "model/values/LWFloat.h"
#include "model/values/LWLineSpacing.h"
#include "model/values/LWMarkerType.h"
#include "platform/foundation/Localization.h"
#include "model/values/LWNoteSymbolType.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWTab.h"
#include "model/values/LWTabGroup.h"
#include "model/values/LWWrapAroundType.h"
#include "storage/LWTavrenDocumentStorage.h"

namespace {

// A missing attribute and one of another type both give 0, so the callers cannot tell them from an
// enum whose value is 0.
int32_t enumValue(const pf::Object* o) {
  auto* e = dynamic_cast<const LWEnum*>(o);
  return e ? e->value() : 0;
}
float floatValue(const pf::Object* o, float fallback = 0) {
  if (auto* n = dynamic_cast<const pf::Number*>(o)) return n->floatValue();
  if (auto* f = dynamic_cast<const LWFloat*>(o)) return f->floatValue();
  return fallback;
}
// Cut toward zero, not rounded: 12.34 points are 246.8 twips and give 246.
int64_t twips(double points) { return static_cast<int64_t>(points * 20.0); }

// Numbering words of the header by note symbol type: footnote word, endnote word.
struct NoteWordRow {
  const char* footnote;
  const char* endnote;
};
// The position of a row is the symbol type, 0 to 11, so rows must not be reordered. Types 0 and 7
// to 11 have the same words, as have 1 and 6.
constexpr NoteWordRow kNoteWords[] = {
    {"ftnnar", "aftnnar"},   {"ftnnchi", "aftnnchi"}, {"ftnnrlc", "aftnnrlc"}, {"ftnnruc", "aftnnruc"},
    {"ftnnalc", "aftnnalc"}, {"ftnnauc", "aftnnauc"}, {"ftnnchi", "aftnnchi"}, {"ftnnar", "aftnnar"},
    {"ftnnar", "aftnnar"},   {"ftnnar", "aftnnar"},   {"ftnnar", "aftnnar"},   {"ftnnar", "aftnnar"},
};
const NoteWordRow* noteWords(int32_t type) {
  return type >= 0 && type < int32_t(std::size(kNoteWords)) ? &kNoteWords[type] : nullptr;
}

// Underline words by stroke type, normal and thick, for the under, above and above-below line types.
struct UnderlineRow {
  int32_t firstStroke, lastStroke;
  const char* normal;
  const char* thick;
};
constexpr UnderlineRow kUnderlineRows[] = {
    {0, 1, "ul", "ulth"},           {2, 5, "uld", "ulthd"},         {6, 6, "uldash", "ulthdash"},
    {7, 7, "uldashd", "ulthdashd"}, {8, 8, "uldashdd", "ulthdashdd"}, {9, 9, "ulldash", "ulthldash"},
};

// Characters that keep the current font and size when one is current.
bool keepsFont(char16_t c) {
  // A space between two words in the secondary font would otherwise switch to the main font and
  // back. At the start of a text no font is current, and even these units then set one.
  switch (c) {
    case 0x0003: case 0x000C: case 0x0020: case 0x00A0: case 0x2002: case 0x2003: case 0x2009: case 0x200A:
    case 0x200B: case 0x200C: case 0x200D: case 0x202F: case 0xF41A: case 0xF41B: case 0xF502: case 0xFEFF:
      return true;
    default:
      return false;
  }
}

// Bold and italic from a face name.
int32_t traitsOfFace(const pf::String& face) {
  // 1 stands for italic and 2 for bold, so Bold Oblique gives 3. The test looks for parts of the
  // name, so Semibold counts as bold too.
  const std::string f = face.lowercase().utf8();
  int32_t traits = 0;
  if (f.find("italic") != std::string::npos || f.find("oblique") != std::string::npos) traits |= 1;
  if (f.find("bold") != std::string::npos || f.find("black") != std::string::npos ||
      f.find("heavy") != std::string::npos)
    traits |= 2;
  return traits;
}

// References build their field from the same conversion of the target ID, so bookmark and
// reference agree on the name.
void bookmarkPair(const pf::String& targetID, LWRTFBuffer& buffer) {
  buffer.writeBookmarkPair(LWXRefAdditions::stringByConveringToLegalWordBookmarkName(targetID));
}

// With the instruction PAGE between spaces this gives {\field{\*\fldinst{ PAGE }}{\fldrslt{ ? }}}.
// The question mark is shown until the reading program works the field out. The instruction goes
// in as raw bytes, so it must not hold braces, backslashes or characters outside ASCII.
void fieldGroup(const std::string& instruction, LWRTFBuffer& buffer) {
  buffer.openGroup();
  buffer.writeTag("field");
  buffer.openGroup();
  buffer.writeTag("*");
  buffer.writeTag("fldinst");
  buffer.openGroup();
  buffer.appendString(instruction);
  buffer.closeGroup();
  buffer.closeGroup();
  buffer.openGroup();
  buffer.writeTag("fldrslt");
  buffer.openGroup();
  buffer.appendString(" ? ");
  buffer.closeGroup();
  buffer.closeGroup();
  buffer.closeGroup();
}

}  // namespace

// What a body call keeps while it writes: every value starts unknown, so the first run restates everything.
struct LWRTFExporter::BodyState {
  // Counts list symbols from paragraph to paragraph; a nested text has its own BodyState and so
  // its own count.
  pf::Ref<LWListStatus> listStatus = pf::make<LWListStatus>();
  bool firstRun = true;
  // The start flags are raised so that the first run writes its section, page and paragraph words;
  // writeCharacters raises them again after a break.
  bool sectionStart = true;
  bool pageRangeStart = true;
  bool paragraphStart = true;
  bool listSymbolWritten = false;
  bool paragraphIsRTL = false;
  // Previous paragraph values.
  bool havePrevious = false;
  int32_t direction = -1, alignment = -1;
  float start = 0, end = 0, indent = 0, lineSpacingNumber = 0, spaceBefore = 0, spaceAfter = 0;
  int32_t lineSpacingMethod = -1;
  // Compared by address and not owned. An equal tab group in another object just makes the
  // paragraph state itself again.
  const LWTabGroup* tabs = nullptr;
  int32_t outlineLevel = -1;
  // Revisions.
  pf::Ref<LWCharacterInsertionDeletion> insertion, deletion;
  // Character state.
  const LWCharacterFont* font = nullptr;
  int32_t fontNumber = -1;
  int32_t traits = 0;
  float size = 0;
  // The associated (right-to-left) font, traits and size last written.
  int32_t complexFontNumber = -1, complexTraits = -1;
  float complexSize = 0;
  // The run before was a table: its paragraph's end is the table's last row.
  bool afterTable = false;
  const LWTextLanguage* language = nullptr;
  bool languageWritten = false;
  int32_t lineType = -1, strokeType = -1;
  bool thick = false;
  const LWXMLColor* underlineColor = nullptr;
  bool colorWritten = false;
  LWRGBColor color{};
  bool shiftWritten = false;
  float shift = 0;
  int32_t supersub = -1;
  // True between writeCharacterFormatting, which opens the highlight's group, and processString,
  // which closes it once the run's characters are written.
  bool highlightOpen = false;
};

LWRTFExporter::LWRTFExporter(const pf::AttributedString* documentString, LWAutotitleSetup* autotitleSetup,
                             std::vector<pf::Ref<LWChangeAuthor>> authorTable,
                             LWNoteStreamContainer* noteStreamContainer, LWXMLPrintInfo* printInfo,
                             LWTavrenDocumentSetup* documentSetup, std::vector<FloaterEntry> floaterMap,
                             bool produceCocoaRTF, bool doListAttributes, bool exportMarkings)
    : documentString_(const_cast<pf::AttributedString*>(documentString)),
      autotitleSetup_(autotitleSetup),
      authorTable_(std::move(authorTable)),
      noteStreamContainer_(noteStreamContainer),
      printInfo_(printInfo),
      documentSetup_(documentSetup),
      floaterMap_(std::move(floaterMap)),
      produceCocoaRTF_(produceCocoaRTF),
      doListAttributes_(doListAttributes),
      exportMarkers_(exportMarkings),
      doTrackChanges_(!authorTable_.empty()) {
  // Numbers start at 1 because entry 0 of the revision table is Unknown; writeTrackChangesInfo
  // writes the authors in this same order.
  for (size_t i = 0; i < authorTable_.size(); ++i)
    authorNumbers_.emplace(authorTable_[i].get(), static_cast<int32_t>(i + 1));
}

// Resolved attributes are cached by the dictionary's address, since a run asks for them twice, for
// its formatting and for its characters.
const LWAppliedCharacterAttributes& LWRTFExporter::appliedAttributes(const pf::Dictionary& attributes) {
  auto found = applied_.find(&attributes);
  if (found != applied_.end()) return *found->second;
  // The dictionary is kept so that its address is not reused by another one while the export runs.
  appliedKeys_.push_back(pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(&attributes)));
  auto a = LWAppliedCharacterAttributes::appliedAttributesWithAttributes(&attributes);
  return *applied_.emplace(&attributes, a).first->second;
}

// Without tracked changes this is the given object itself, not a copy, so the result must not be
// changed. Callers take lengths from the result, not from the string they passed in.
pf::Ref<pf::AttributedString> LWRTFExporter::expanded(const pf::AttributedString* text) const {
  if (!text) return nullptr;
  if (!doTrackChanges_) return pf::Ref<pf::AttributedString>(const_cast<pf::AttributedString*>(text));
  return stringByCrudlyExpandingAllInsertionsDeletion(*text);
}

// A font's number is its place in fontTable_. Without Cocoa output the key is the family alone, so
// the faces of a family share a number and differ by bold and italic words. With it the face is
// part of the key; the null between them keeps family AB with face C apart from A with BC.
int32_t LWRTFExporter::getFontNumber(const LWCharacterFont* font) {
  std::u16string key(font->family().view());
  if (produceCocoaRTF_) {
    key.push_back(u'\0');
    key += font->face().view();
  }
  auto found = fontNumbers_.find(key);
  if (found != fontNumbers_.end()) return found->second;
  const int32_t n = static_cast<int32_t>(fontTable_.size());
  fontTable_.push_back(pf::Ref<const LWCharacterFont>(font));
  fontNumbers_.emplace(std::move(key), n);
  return n;
}

// The key is made from the rounded bytes: red 1, green 0.5 and blue 0 give 255, 128 and 0, or
// 0xFF8000. Colours that round to the same bytes share one entry, which loses nothing, since
// writeColorTable rounds in the same way.
int32_t LWRTFExporter::getColorNumber(const LWXMLColor* color) {
  const LWRGBColor c = lwRGBColor(color);
  auto component = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  const uint32_t key = component(c.Red) << 16 | component(c.Green) << 8 | component(c.Blue);
  auto found = colorNumbers_.find(key);
  if (found != colorNumbers_.end()) return found->second;
  const int32_t n = static_cast<int32_t>(colorTable_.size());
  colorTable_.push_back(pf::Ref<const LWXMLColor>(color));
  colorNumbers_.emplace(key, n);
  return n;
}

void LWRTFExporter::writeTableName(LWRTFBuffer& buffer, const pf::String& name) {
  if (name.isEmpty()) {
    buffer.appendString("Unknown");
    return;
  }
  const char16_t* u = name.data();
  for (uint32_t i = 0; i < name.length(); ++i) {
    // A semicolon ends an entry in the font and revision tables, so one inside a name goes out as
    // the escape \'3b.
    if (u[i] == u';') {
      buffer.appendString("\\'3b");
    } else {
      buffer.writeUnicodeCharacter(u[i]);
    }
  }
}

// Writes the entries in index order, because the body has already used those indexes as font
// numbers. Fonts added after this call would be missing from the table.
void LWRTFExporter::writeFontTable(LWRTFBuffer& buffer, int32_t encoding) const {
  if (fontTable_.empty()) return;
  buffer.openGroup();
  buffer.writeTag("fonttbl");
  const int32_t charset = LWConvertEncodingValueToCharset(encoding);
  for (size_t i = 0; i < fontTable_.size(); ++i) {
    buffer.openGroup();
    buffer.writeTag("f", static_cast<int32_t>(i));
    buffer.writeTag("fcharset", charset);
    const LWCharacterFont& font = *fontTable_[i];
    pf::String name = font.family();
    // Family and face become one name without spaces: Times New Roman with Bold Italic gives
    // TimesNewRoman-BoldItalic.
    if (produceCocoaRTF_ && !font.face().isEmpty())
      name = (font.family() + "-" + font.face()).byReplacingOccurrences(" ", "");
    writeTableName(buffer, name);
    buffer.appendString(";");
    buffer.closeGroup();
  }
  buffer.closeGroup();
}

void LWRTFExporter::writeColorTable(LWRTFBuffer& buffer) const {
  if (colorTable_.empty()) return;
  buffer.openGroup();
  buffer.writeTag("colortbl");
  for (const auto& color : colorTable_) {
    const LWRGBColor c = lwRGBColor(color.get());
    buffer.writeTag("red", static_cast<int32_t>(std::lround(std::clamp(c.Red, 0.0f, 1.0f) * 255)));
    buffer.writeTag("green", static_cast<int32_t>(std::lround(std::clamp(c.Green, 0.0f, 1.0f) * 255)));
    buffer.writeTag("blue", static_cast<int32_t>(std::lround(std::clamp(c.Blue, 0.0f, 1.0f) * 255)));
    buffer.appendString(";");
  }
  buffer.closeGroup();
}

void LWRTFExporter::writeTrackChangesInfo(LWRTFBuffer& buffer) const {
  buffer.writeTag("revisions");
  buffer.writeTag("trackformatting", 1);
  buffer.openGroup();
  buffer.writeTag("*");
  buffer.writeTag("revtbl");
  buffer.appendString("{Unknown;}");
  // Author i lands in entry i + 1, behind Unknown, which is the number writeRevisions uses. A null
  // author is written as Unknown too, so that the entries after it keep their places.
  for (const auto& author : authorTable_) {
    buffer.openGroup();
    writeTableName(buffer, author ? author->name() : pf::String());
    buffer.appendString(";");
    buffer.closeGroup();
  }
  buffer.closeGroup();
}

void LWRTFExporter::setDocumentInfo(LWTavrenDocumentInfo* info) { documentInfo_ = pf::Ref<LWTavrenDocumentInfo>(info); }

void LWRTFExporter::writeInfo(LWRTFBuffer& buffer) const {
  if (!documentInfo_) return;
  auto defaults = LWTavrenDocumentInfo::defaultDocumentVariableValues();
  // A value still equal to its placeholder counts as not filled in and is left out.
  auto given = [&](const pf::String& value, const pf::String& placeholder) {
    return !value.isEmpty() && value != placeholder;
  };
  const struct {
    const char* word;
    pf::String value, placeholder;
  } entries[] = {
      {"title", documentInfo_->variableWithIndex(0), pf::stringValue(defaults->objectAtIndex(0))},
      {"subject", documentInfo_->variableWithIndex(1), pf::stringValue(defaults->objectAtIndex(1))},
      {"author", documentInfo_->variableWithIndex(2), pf::stringValue(defaults->objectAtIndex(2))},
      {"keywords", documentInfo_->keywords(), pf::localizedString("<keywords>")},
  };
  // The info group is opened at the first entry that has a value, so a document without one gets
  // no empty group.
  bool open = false;
  for (const auto& e : entries) {
    if (!given(e.value, e.placeholder)) continue;
    if (!open) {
      buffer.openGroup();
      buffer.writeTag("info");
      open = true;
    }
    buffer.openGroup();
    buffer.writeTag(e.word);
    buffer.writeUnicodeString(e.value);
    buffer.closeGroup();
  }
  if (open) {
    buffer.closeGroup();
    buffer.insertNonTextLinebreak();
  }
}

pf::Ref<pf::Data> LWRTFExporter::produceRTF(LWExportVariableProvider* variables, LWXRefMap* referenceResolver,
                                            LWOperationProgressNotifier* progress, int32_t encoding) {
  // The encoding is taken back from the code page, so that the bytes in the text and the \ansicpg
  // word go by the same one.
  const int32_t codePage = LWConvertEncodingValueToANSICodepage(encoding);
  encoding = LWConvertANSICodepageToEncodingValue(codePage);
  auto body = pf::make<LWRTFBuffer>(encoding);
  auto header = pf::make<LWRTFBuffer>(encoding);
  auto map = pf::make<LWAutotitleMap>();
  map->setScheme(autotitleSetup_.get());
  map->setTrackChangesDisplayMode(LWAutotitleMap::kShowChangesDisplayMode);
  map->resetPointers();
  if (progress) progress->phaseDidStart("Writing RTF...");

  pf::Ref<pf::AttributedString> text = expanded(documentString_.get());
  // Set through the option pointers while the body is written, and read afterwards for the note
  // words of the header.
  bool footnotes = false, endnotes = false;
  const uint32_t length = text ? text->length() : 0;
  if (length > 0) {
    BodyOptions options;
    options.variables = variables;
    options.autotitleMap = map.get();
    options.referenceResolver = referenceResolver;
    options.didAddFootnotes = &footnotes;
    options.didAddEndnotes = &endnotes;
    options.progress = progress;
    uint32_t position = 0;
    for (const FloaterEntry& entry : floaterMap_) {
      // The offset is held between the text already written and the end: with 50 units written, an
      // entry at 30 is placed at 50. Text is thus neither repeated nor skipped, but the entries
      // must come sorted to stand where they belong.
      const uint32_t offset = std::clamp(entry.offset, position, length);
      // A new call begins with an empty BodyState, so the text after a floating element states its
      // formatting again in full.
      if (offset > position) processString(*text, pf::Range{position, offset - position}, encoding, options, *body);
      processFloatingElement(entry.element.get(), *body);
      position = offset;
    }
    if (position < length) processString(*text, pf::Range{position, length - position}, encoding, options, *body);
  }

  // Header.
  header->openGroup();
  header->writeTag("rtf", 1);
  header->writeTag("ansi");
  header->writeTag("ansicpg", codePage);
  header->writeTag("tavrenrtf", 1);
  header->insertNonTextLinebreak();
  if (!fontTable_.empty()) {
    writeFontTable(*header, encoding);
    header->insertNonTextLinebreak();
  }
  if (!colorTable_.empty()) {
    writeColorTable(*header);
    header->insertNonTextLinebreak();
  }
  writeInfo(*header);
  // Without print settings the page is 612 by 792 points, written as 12240 by 15840 twips.
  const pf::Size paper = printInfo_ ? printInfo_->paperSize() : pf::Size{612, 792};
  header->writeTagLong("paperw", twips(paper.width));
  header->writeTagLong("paperh", twips(paper.height));
  if (length > 0) {
    auto page = pf::make<LWEffectivePageAttributes>(text->attributesAtIndex(0).get());
    if (LWPageMarginsAndOrientation* m = page->marginsAndOrientation()) {
      header->writeTagLong("margl", twips(m->innerMargin()));
      header->writeTagLong("margr", twips(m->outerMargin()));
      header->writeTagLong("margt", twips(m->topMargin()));
      header->writeTagLong("margb", twips(m->bottomMargin()));
    }
  }
  header->insertNonTextLinebreak();
  header->writeTag("facingp");
  if (doTrackChanges_) writeTrackChangesInfo(*header);
  for (int32_t level = 1; level <= 9; ++level) {
    header->openGroup();
    header->writeTag("*");
    header->writeTag("pnseclvl", level);
    header->closeGroup();
  }
  header->insertNonTextLinebreak();
  if ((footnotes || endnotes) && noteStreamContainer_) {
    header->writeTag("fet", 2);
    header->insertNonTextLinebreak();
    const auto& streams = noteStreamContainer_->streams();
    auto symbolType = [](const LWNoteStream& stream) {
      LWNoteSymbolAttributes* symbol = stream.referenceSymbolAttributes();
      return symbol && symbol->symbolType() ? symbol->symbolType()->value() : 0;
    };
    if (footnotes) {
      // The header states one numbering style per kind of note, so the first footnote stream
      // decides and the loop ends there.
      for (const auto& stream : streams) {
        if (stream->notePosition() != 0) continue;
        if (const NoteWordRow* words = noteWords(symbolType(*stream))) header->writeTag(words->footnote);
        // Readers start at 1 by themselves, so just other starts are written.
        if (stream->startingIndex() != 1) header->writeTag("ftnstart", stream->startingIndex());
        const int32_t indexing = stream->indexingType();
        if (indexing == 1) header->writeTag("ftnrstpg");
        else if (indexing == 0 || indexing == 2 || indexing == 3) header->writeTag("ftnrstcont");
        break;
      }
    }
    if (endnotes) {
      for (const auto& stream : streams) {
        if (stream->notePosition() == 0) continue;
        if (const NoteWordRow* words = noteWords(symbolType(*stream))) header->writeTag(words->endnote);
        if (stream->startingIndex() != 1) header->writeTag("aftnstart", stream->startingIndex());
        break;
      }
    }
  }
  header->writeRTFBuffer(*body);
  header->closeGroup();
  if (progress) progress->phaseDidFinish();
  return header->getNSData();
}

pf::Ref<pf::Data> LWRTFExporter::produceDocumentRTF(const LWTavrenDocumentStorage& document,
                                                    LWExportVariableProvider* variables) {
  LWEditableTextModel* model = document.textModel();
  // Objects of another class are left out. An empty list switches tracked changes off for the
  // export.
  std::vector<pf::Ref<LWChangeAuthor>> authors;
  if (document.changeAuthors)
    for (uint32_t i = 0; i < document.changeAuthors->count(); ++i)
      if (auto* author = dynamic_cast<LWChangeAuthor*>(document.changeAuthors->objectAtIndex(i)))
        authors.push_back(pf::Ref<LWChangeAuthor>(author));
  auto exporter = pf::make<LWRTFExporter>(model->text(), model->autotitleSetup(), std::move(authors),
                                          model->noteStreamContainer(), document.printInfo(), document.documentSetup(),
                                          LWRTFFloaterMapOfText(*model->text()), false, true,
                                          document.docExportMarkings);
  // The info has to be set before produceRTF, which writes it into the header. No reference
  // resolver is passed, so references are rendered without a target.
  exporter->setDocumentInfo(document.documentInfo());
  return exporter->produceRTF(variables, nullptr, nullptr, 1);
}

void LWRTFExporter::processString(const pf::AttributedString& string, pf::Range range, int32_t encoding,
                                  const BodyOptions& options, LWRTFBuffer& buffer) {
  // State is local to the call, so nested texts neither see nor change what the text around them
  // has recorded.
  BodyState s;
  const pf::String text = string.string();
  const char16_t* units = text.data();
  const uint32_t end = std::min(range.location + range.length, string.length());
  uint32_t offset = range.location;
  uint32_t runCount = 0;
  while (offset < end) {
    pf::Range run;
    pf::Ref<pf::Dictionary> attributes =
        string.attributesAtIndexLongestEffectiveRange(offset, &run, pf::Range{offset, end - offset});
    // A run covers at least one unit, whatever range comes back, so the loop moves on.
    const uint32_t runEnd = std::max(offset + 1, std::min(run.location + run.length, end));
    if (doTrackChanges_) writeRevisions(s, *attributes, buffer);
    if (s.sectionStart && !options.ignoreSectionAttributes)
      writeSectionGroup(s, *attributes, offset, encoding, options, buffer);
    if (s.paragraphStart && !options.ignoreParagraphAttributes)
      writeParagraphGroup(s, *attributes, encoding, options, buffer);
    // The first run starts from \plain, so formatting around a nested text does not carry into it.
    if (s.firstRun) {
      buffer.writeTag("plain");
      s.firstRun = false;
    }
    // 0 means that the unit is not an object, or that its attribute is missing; the run is then
    // written as characters.
    uint32_t consumed = writeObject(s, string, *attributes, offset, runEnd, encoding, options, buffer);
    const bool table = consumed > 0 && string.string()[offset] == kLWTableCharacter;
    if (consumed == 0) {
      writeCharacterFormatting(s, *attributes, buffer);
      consumed = writeCharacters(s, string, *attributes, offset, runEnd, options, buffer);
      if (s.highlightOpen) {
        buffer.closeGroup();
        s.highlightOpen = false;
      }
    } else {
      // An object stands inside its paragraph, so what follows it does not start a new one.
      s.paragraphStart = false;
    }
    s.afterTable = table;
    offset += std::max<uint32_t>(consumed, 1);
    (void)units;
    // Progress is reported after each eleventh run, as a share of the whole string and not of the
    // range.
    if (++runCount == 11) {
      runCount = 0;
      if (options.progress && string.length())
        options.progress->updatePhaseProgress(float(offset) / float(string.length()) * 100.0f);
    }
  }
  // The deletion group lies inside the insertion group; both are closed here so that the braces
  // balance at the end of the text.
  if (s.deletion) buffer.closeGroup();
  if (s.insertion) buffer.closeGroup();
}

void LWRTFExporter::writeRevisions(BodyState& s, const pf::Dictionary& attributes, LWRTFBuffer& buffer) {
  auto* insertion = attributes.objectForKeyOfClass<LWCharacterInsertionDeletion>(kCharacterInsertionKey);
  auto* deletion = attributes.objectForKeyOfClass<LWCharacterInsertionDeletion>(kCharacterDeletionKey);
  auto authorNumber = [&](const LWCharacterInsertionDeletion& record) {
    auto found = authorNumbers_.find(record.author());
    return found == authorNumbers_.end() ? 0 : found->second;  // 0: the table's "Unknown"
  };
  // The same record, two equal records and no record on both sides count as unchanged, so a
  // neighbouring run stays in the open group.
  const bool sameInsertion = insertion == s.insertion.get() || (insertion && s.insertion && insertion->isEqual(s.insertion.get()));
  if (!sameInsertion) {
    // Deletion groups are nested in insertion groups, so a new insertion has to close both.
    // Clearing the deletion makes the code below open it again: going from inserted and deleted
    // text to deleted text alone closes two groups and opens one.
    if (s.deletion) buffer.closeGroup();
    if (s.insertion) buffer.closeGroup();
    s.deletion = nullptr;
    s.insertion = pf::Ref<LWCharacterInsertionDeletion>(insertion);
    if (insertion) {
      buffer.openGroup();
      buffer.writeTag("revised");
      buffer.writeTagLong("revauth", authorNumber(*insertion));
      buffer.writeTagLong("revdttm", LWDTTMFromTimeInterval(insertion->timeStamp()));
    }
  }
  const bool sameDeletion = deletion == s.deletion.get() || (deletion && s.deletion && deletion->isEqual(s.deletion.get()));
  if (!sameDeletion) {
    if (s.deletion) buffer.closeGroup();
    s.deletion = pf::Ref<LWCharacterInsertionDeletion>(deletion);
    if (deletion) {
      buffer.openGroup();
      buffer.writeTag("deleted");
      buffer.writeTagLong("revauthdel", authorNumber(*deletion));
      buffer.writeTagLong("revdttmdel", LWDTTMFromTimeInterval(deletion->timeStamp()));
    }
  }
}

void LWRTFExporter::writeSectionGroup(BodyState& s, const pf::Dictionary& attributes, uint32_t offset,
                                      int32_t encoding, const BodyOptions& options, LWRTFBuffer& buffer) {
  auto section = pf::make<LWEffectiveSectionAttributes>(&attributes);
  buffer.writeTag("sectd");
  const int32_t columns = section->columnCount();
  if (LWLineNumberingAttributes* numbering = section->lineNumberAttributes()) {
    buffer.writeTag("linemod", numbering->increment() ? numbering->increment()->intValue() : 1);
    if (numbering->numberingDistanceFromLine())
      buffer.writeTagLong("linex", std::lround(numbering->numberingDistanceFromLine()->floatValue() * 20));
    switch (enumValue(numbering->restartMode())) {
      case 2: buffer.writeTag("linecont"); break;
      case 1: buffer.writeTag("linerestart"); break;
      case 0: buffer.writeTag("lineppage"); break;
      default: break;
    }
    // The start number is written just when the text carries the attribute itself, not when the
    // section merely supplies a value.
    if (attributes.objectForKey(kLineNumberingStartAtKey))
      buffer.writeTag("linestarts", section->lineNumberingStartAt());
  }
  // The section at the very start of a text has no break before it, so it gets no break word.
  if (offset != 0) {
    // The page range is asked first, and only where one starts: 1 means odd and 2 even. If it
    // gives 0, the section decides, with 3 for odd and 2 for even. Without a wish for either side,
    // a new page range starts a page and a plain section runs on.
    const int32_t pageRangeOn = s.pageRangeStart ? enumValue(attributes.objectForKey(kPageRangeStartOnKey)) : 0;
    const int32_t sectionOn = section->sectionStartOn();
    if (pageRangeOn == 1 || (pageRangeOn == 0 && sectionOn == 3)) buffer.writeTag("sbkodd");
    else if (pageRangeOn == 2 || (pageRangeOn == 0 && sectionOn == 2)) buffer.writeTag("sbkeven");
    else if (s.pageRangeStart) buffer.writeTag("sbkpage");
    else buffer.writeTag("sbknone");
  }
  buffer.writeTag(section->columnOrder() == 1 ? "rtlsect" : "ltrsect");
  if (columns > 1) {
    buffer.writeTag("cols", columns);
    buffer.writeTagLong("colsx", twips(section->gutterWidth()));
    if (section->gutterLineType() != 0) buffer.writeTag("linebetcol");
  }
  // Page size, margins and headers belong to the page range, so a section inside a range does not
  // repeat them.
  if (s.pageRangeStart && !options.ignorePageAttributes)
    outputPageRangeAttributes(attributes, encoding, options.variables, buffer);
  s.sectionStart = false;
  s.pageRangeStart = false;
}

void LWRTFExporter::outputPageRangeAttributes(const pf::Dictionary& attributes, int32_t encoding,
                                              LWExportVariableProvider* variables, LWRTFBuffer& buffer) {
  auto page = pf::make<LWEffectivePageAttributes>(&attributes);
  pf::Size paper = printInfo_ ? printInfo_->paperSize() : pf::Size{612, 792};
  LWPageMarginsAndOrientation* m = page->marginsAndOrientation();
  // A landscape range swaps the sides of the paper: 612 by 792 points become a width of 15840 and
  // a height of 12240 twips.
  if (m && m->landscapeOrientation()) {
    buffer.writeTag("lndscpsxn");
    std::swap(paper.width, paper.height);
  }
  buffer.writeTagLong("pgwsxn", twips(paper.width));
  buffer.writeTagLong("pghsxn", twips(paper.height));
  if (m) {
    buffer.writeTagLong("marglsxn", twips(m->innerMargin()));
    buffer.writeTagLong("margrsxn", twips(m->outerMargin()));
    buffer.writeTagLong("margtsxn", twips(m->topMargin()));
    buffer.writeTagLong("margbsxn", twips(m->bottomMargin()));
  }
  auto header = [](LWSpreadPartAttributes* part) -> pf::AttributedString* {
    // Text is handed on only when its flag is present and true; text that remains behind a
    // switched-off flag stays out.
    return part && part->hasHeader() && part->hasHeader()->boolValue() ? part->headerText() : nullptr;
  };
  auto footer = [](LWSpreadPartAttributes* part) -> pf::AttributedString* {
    return part && part->hasFooter() && part->hasFooter()->boolValue() ? part->footerText() : nullptr;
  };
  pf::AttributedString *firstHeader = nullptr, *firstFooter = nullptr;
  if (page->differentFirstPage()) {
    // The word is written even if the first page has neither header nor footer, so that this page
    // does not take over the normal ones.
    buffer.writeTag("titlepg");
    firstHeader = header(page->firstAttributes());
    firstFooter = footer(page->firstAttributes());
  }
  LWSpreadPartAttributes* right = page->oddAttributes();
  // Without separate even pages, left pages repeat the odd ones. Both sides are written all the
  // same, since the document header states \facingp.
  LWSpreadPartAttributes* left = page->differentOddAndEven() ? page->evenAttributes() : page->oddAttributes();
  writeHooter(firstHeader, "headerf", encoding, variables, buffer);
  writeHooter(firstFooter, "footerf", encoding, variables, buffer);
  writeHooter(header(right), "headerr", encoding, variables, buffer);
  writeHooter(header(left), "headerl", encoding, variables, buffer);
  writeHooter(footer(right), "footerr", encoding, variables, buffer);
  writeHooter(footer(left), "footerl", encoding, variables, buffer);
}

void LWRTFExporter::writeHooter(const pf::AttributedString* text, const char* tag, int32_t encoding,
                                LWExportVariableProvider* variables, LWRTFBuffer& buffer) {
  if (!text) return;
  pf::Ref<pf::AttributedString> t = expanded(text);
  buffer.openGroup();
  buffer.writeTag(tag);
  BodyOptions options;
  options.variables = variables;
  // Section and page words are left out here; this also stops the headers from being written again
  // inside a header.
  options.ignoreSectionAttributes = true;
  options.ignorePageAttributes = true;
  bool dummy = false;
  options.didAddFootnotes = options.didAddEndnotes = &dummy;
  processString(*t, pf::Range{0, t->length()}, encoding, options, buffer);
  buffer.writeTag("par");
  buffer.closeGroup();
}

void LWRTFExporter::writeParagraphGroup(BodyState& s, const pf::Dictionary& attributes, int32_t encoding,
                                        const BodyOptions& options, LWRTFBuffer& buffer) {
  auto p = pf::make<LWEffectiveParagraphAttributes>(&attributes);
  const bool rtl = p->direction == 1;
  s.paragraphIsRTL = rtl;
  float start = p->sstartMargin, indent = p->iindent;
  pf::Ref<LWListSymbol> symbol;
  if (doListAttributes_ && p->currListLevelAttributes) {
    start = p->realStartMargin;
    indent = p->realIndent;
    symbol = pf::make<LWListSymbol>(0.0f, false, p->currListLevelAttributes, p->currListLevel, p->currListStartAt);
    // Stepped once per list paragraph in text order, so the symbol gets its number from those
    // before it; a paragraph outside a list resets the count.
    s.listStatus->stepListSymbol(*symbol);
  } else {
    s.listStatus->resetStatus();
  }
  s.listSymbolWritten = symbol != nullptr;
  // A paragraph that begins with a heading is at the heading's outline level.
  int32_t outlineLevel = -1;
  // Only titles of stream 0 count, with the level held at 0..8; -1 means that no title begins here
  // and writes no word.
  if (auto* autotitle = attributes.objectForKeyOfClass<LWAutotitle>(kInlineAutotitleKey))
    if (autotitle->streamSpec().index == 0) outlineLevel = std::clamp(autotitle->streamSpec().level, 0, 8);
  // A reader carries paragraph settings over from one paragraph to the next, so nothing is written
  // when they are equal.
  const bool changed = !s.havePrevious || s.outlineLevel != outlineLevel || s.direction != p->direction ||
                       s.alignment != p->alignment || s.start != start || s.end != p->eendMargin || s.indent != indent ||
                       s.tabs != p->tabs() || s.lineSpacingMethod != p->lineSpacingMethod ||
                       s.lineSpacingNumber != p->lineSpacingNumber || s.spaceBefore != p->spaceBefore ||
                       s.spaceAfter != p->spaceAfter;
  if (changed) {
    // \pard drops the paragraph settings made before, so the block below states them afresh;
    // \intbl is lost with them and has to be repeated in a cell.
    buffer.writeTag("pard");
    if (options.insideTable) buffer.writeTag("intbl");
    buffer.writeTag(rtl ? "rtlpar" : "ltrpar");
    // 0 is the start side and 2 the end side, so both change sides in right-to-left text.
    switch (p->alignment) {
      case 0: buffer.writeTag(rtl ? "qr" : "ql"); break;
      case 1: buffer.writeTag("qc"); break;
      case 2: buffer.writeTag(rtl ? "ql" : "qr"); break;
      case 3: buffer.writeTag("qj"); break;
      default: break;
    }
    // \fi counts from the margin, while the indent does not: indent 0 with start 36 gives \fi-720,
    // a hanging first line.
    buffer.writeTagLong("fi", twips(indent - start));
    // \li and \ri are left and right, \lin and \rin start and end. In right-to-left text a start
    // margin of 36 gives \ri720 and \lin720.
    buffer.writeTagLong(rtl ? "ri" : "li", twips(start));
    buffer.writeTagLong(rtl ? "li" : "ri", twips(p->eendMargin));
    buffer.writeTagLong("lin", twips(start));
    buffer.writeTagLong("rin", twips(p->eendMargin));
    if (LWTabGroup* tabs = p->tabs()) {
      // Stops at or before the larger of indent and margin are left out. Type and leader words
      // come before \tx, because they apply to the next stop position.
      const float limit = std::max(indent, start);
      for (uint32_t i = 0; i < tabs->count(); ++i) {
        auto* tab = dynamic_cast<LWTab*>(tabs->array()->objectAtIndex(i));
        if (!tab || tab->position() <= limit) continue;
        switch (enumValue(tab->type())) {
          case 6: buffer.writeTag("tqdec"); break;
          case 5: buffer.writeTag("tqc"); break;
          case 4: buffer.writeTag("tqr"); break;
          default: break;
        }
        switch (enumValue(tab->leaderType())) {
          case 1: case 6: buffer.writeTag("tldot"); break;
          case 2: buffer.writeTag("tlhyph"); break;
          case 3: case 4: buffer.writeTag("tlmdot"); break;
          case 5: buffer.writeTag("tlul"); break;
          default: break;
        }
        buffer.writeTagLong("tx", twips(tab->position()));
      }
    }
    if (p->lineSpacingMethod == LWLineSpacing::kFixed) {
      // A negative value means an exact line height: 14 points give \sl-280 with \slmult0.
      buffer.writeTagLong("sl", twips(-p->lineSpacingNumber));
      buffer.writeTag("slmult", 0);
    } else if (p->lineSpacingNumber != 1.0f && p->lineSpacingNumber > 0) {
      // A multiple counts in units of 240 for a single line, so 1.5 gives \sl360 with \slmult1.
      // The value 1 is what \pard leaves and is not written.
      buffer.writeTagLong("sl", static_cast<int64_t>(p->lineSpacingNumber * 240));
      buffer.writeTag("slmult", 1);
    }
    if (p->spaceBefore > 0) buffer.writeTagLong("sb", twips(p->spaceBefore));
    if (p->spaceAfter > 0) buffer.writeTagLong("sa", twips(p->spaceAfter));
    if (outlineLevel >= 0) buffer.writeTag("outlinelevel", outlineLevel);
    s.outlineLevel = outlineLevel;
    s.havePrevious = true;
    s.direction = p->direction;
    s.alignment = p->alignment;
    s.start = start;
    s.end = p->eendMargin;
    s.indent = indent;
    s.tabs = p->tabs();
    s.lineSpacingMethod = p->lineSpacingMethod;
    s.lineSpacingNumber = p->lineSpacingNumber;
    s.spaceBefore = p->spaceBefore;
    s.spaceAfter = p->spaceAfter;
  }
  // The symbol is written for each list paragraph, even if nothing changed above. Its group keeps
  // its formatting away from the paragraph's text, and the tab separates the two. The options
  // ignore paragraph, section and page settings, so the symbol does not start a paragraph of its
  // own.
  if (symbol) {
    if (pf::Ref<pf::AttributedString> resolved = symbol->resolvedString()) {
      buffer.openGroup();
      BodyOptions nested;
      nested.ignoreParagraphAttributes = nested.ignoreSectionAttributes = nested.ignorePageAttributes = true;
      bool dummy = false;
      nested.didAddFootnotes = nested.didAddEndnotes = &dummy;
      processString(*resolved, pf::Range{0, resolved->length()}, encoding, nested, buffer);
      buffer.writeTag("tab");
      buffer.closeGroup();
    }
  }
  s.paragraphStart = false;
}

void LWRTFExporter::writeCharacterFormatting(BodyState& s, const pf::Dictionary& attributes, LWRTFBuffer& buffer) {
  const LWAppliedCharacterAttributes& a = appliedAttributes(attributes);
  using I = LWCharacterStyle::Index;
  // Language.
  const LWTextLanguage* language = resolveTextLanguage(attributes);
  // A language without a positive code, or with no delegate to ask, writes nothing, yet is
  // remembered so that it is not looked up again for the next run.
  if (!s.languageWritten || language != s.language) {
    int32_t code = 0;
    if (LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet())
      code = delegate->rtfLanguageCodeForLanguage(language);
    if (code > 0) buffer.writeTag("lang", code);
    s.language = language;
    s.languageWritten = true;
  }
  // Underline and strike.
  const int32_t lineType = enumValue(a.value(I::kLineType));
  const int32_t strokeType = enumValue(a.value(I::kLineStrokeType));
  const float mainSize = floatValue(a.value(I::kMainFontSize), 12);
  bool thick = false;
  // An absolute weight is thick above a twentieth of the font size: 1 point at size 12 is 0.083
  // and thick, 0.5 is 0.042 and not. A relative weight is thick from 200 up.
  if (auto* weight = dynamic_cast<const LWAbsorelativeFloat*>(a.value(I::kLineStrokeWeight)))
    thick = weight->isAbsolute() ? (mainSize > 0 && weight->value() / mainSize > 0.05f) : weight->value() >= 200;
  if (lineType != s.lineType || strokeType != s.strokeType || thick != s.thick) {
    // The old line is switched off before the new one starts, by the word of its own kind; going
    // from a strike to an underline would otherwise keep both.
    switch (s.lineType) {
      case 1: case 4: case 5: case 17: buffer.writeTag("ulnone"); break;
      case 2: buffer.writeTag("strike", 0); break;
      case 18: buffer.writeTag("striked", 0); break;
      default: break;
    }
    switch (lineType) {
      case 1: case 4: case 5:
        for (const UnderlineRow& row : kUnderlineRows)
          if (strokeType >= row.firstStroke && strokeType <= row.lastStroke) buffer.writeTag(thick ? row.thick : row.normal);
        break;
      case 2: buffer.writeTag("strike"); break;
      case 17: buffer.writeTag("uldb"); break;
      case 18: buffer.writeTag("striked", 1); break;
      default: break;
    }
    s.lineType = lineType;
    s.strokeType = strokeType;
    s.thick = thick;
  }
  // Underline colour.
  auto* lineColor = dynamic_cast<const LWXMLColor*>(a.value(I::kLineStrokeColor));
  if (lineType != 0 && strokeType != 0 && lineColor) {
    if (!s.underlineColor || !lineColor->isEqual(s.underlineColor)) {
      buffer.writeTag("ulc", getColorNumber(lineColor));
      s.underlineColor = lineColor;
    }
  } else {
    // Forgotten as soon as there is no line, so the colour is stated again when the next line
    // begins.
    s.underlineColor = nullptr;
  }
  // Colour.
  if (auto* color = dynamic_cast<const LWXMLColor*>(a.value(I::kFillColor))) {
    const LWRGBColor c = lwRGBColor(color);
    if (!s.colorWritten || c.Red != s.color.Red || c.Green != s.color.Green || c.Blue != s.color.Blue) {
      buffer.writeTag("cf", getColorNumber(color));
      s.color = c;
      s.colorWritten = true;
    }
  }
  // Baseline shift.
  const float shift = floatValue(a.value(I::kBaselineShift));
  if (!s.shiftWritten || shift != s.shift) {
    buffer.writeTag("up", static_cast<int32_t>(std::lround(shift * 2)));
    s.shift = shift;
    s.shiftWritten = true;
  }
  // Superscript and subscript.
  const int32_t supersub = enumValue(a.value(I::kSupersub));
  if (supersub != s.supersub) {
    // Ends the old position first, also when changing from raised to lowered.
    if (s.supersub == 1 || s.supersub == 2) buffer.writeTag("nosupersub");
    if (supersub == 1) buffer.writeTag("super");
    else if (supersub == 2) buffer.writeTag("sub");
    s.supersub = supersub;
  }
  // Highlight.
  const LWXMLColor* highlight = nullptr;
  // Keeps the marker's colour alive until it is written, as highlight is a plain pointer.
  pf::Ref<LWXMLColor> markerColor;
  if (exportMarkers_)
    if (auto* marker = attributes.objectForKeyOfClass<LWMarkerType>(kMarkerKey)) {
      markerColor = marker->nsColor();
      highlight = markerColor.get();
    }
  if (!highlight && enumValue(a.value(I::kBackgroundType)) == 1)
    highlight = dynamic_cast<const LWXMLColor*>(a.value(I::kBackgroundColor));
  // A marker wins over a background colour. The highlight is ended by closing its group, not by a
  // word, so it is opened anew for each run.
  if (highlight) {
    buffer.openGroup();
    buffer.writeTag("highlight", getColorNumber(highlight));
    s.highlightOpen = true;
  }
}

// Writes characters until the run ends or a break calls for new section or paragraph words, and
// returns how many units it took. processString then comes back for the rest of the run.
uint32_t LWRTFExporter::writeCharacters(BodyState& s, const pf::AttributedString& string,
                                        const pf::Dictionary& attributes, uint32_t offset, uint32_t end,
                                        const BodyOptions& options, LWRTFBuffer& buffer) {
  const LWAppliedCharacterAttributes& a = appliedAttributes(attributes);
  using I = LWCharacterStyle::Index;
  auto* mainFont = dynamic_cast<const LWCharacterFont*>(a.value(I::kMainFont));
  auto* secondaryFont = dynamic_cast<const LWCharacterFont*>(a.value(I::kSecondaryFont));
  const int32_t secondaryScript = enumValue(a.value(I::kSecondaryFontScript));
  const float mainSize = floatValue(a.value(I::kMainFontSize), 12);
  const float scale = secondaryScript ? floatValue(a.value(I::kSecondaryFontScale), 100) : 100;
  const pf::String text = string.string();
  const char16_t* units = text.data();
  uint32_t i = offset;
  for (; i < end; ++i) {
    const char16_t c = units[i];
    // Font choice: the secondary font for characters of its script.
    if (!(keepsFont(c) && s.font)) {
      const LWCharacterFont* font = mainFont;
      float size = mainSize;
      if (secondaryScript && secondaryFont && LWUDBGetCharacterScript(c) == secondaryScript) {
        font = secondaryFont;
        // Size 12 with a scale of 110 gives 13.2 for characters of the secondary script.
        size = mainSize * scale / 100.0f;
      }
      // Fonts are compared by address but numbered by name, so a change between two faces of one
      // family may write bold and italic words without a new \f.
      const bool newFont = font && font != s.font;
      const int32_t number = newFont ? getFontNumber(font) : s.fontNumber;
      const int32_t traits = newFont && !produceCocoaRTF_ ? traitsOfFace(font->face()) : s.traits;
      // The associated words say the same for right-to-left text, which other readers format by them alone.
      if ((newFont || size != s.size) && number >= 0 &&
          (number != s.complexFontNumber || traits != s.complexTraits || size != s.complexSize)) {
        // The words between \rtlch and \ltrch set the associated font; \ltrch has to follow, so
        // that the \f, \b, \i and \fs below apply to the main one.
        buffer.writeTag("rtlch");
        if (number != s.complexFontNumber) buffer.writeTag("af", number);
        if (traits != s.complexTraits && !produceCocoaRTF_) {
          // complexTraits starts at -1, which has every bit set and would look like bold italic,
          // so the test for a negative value makes the first words come out in full.
          if ((traits & 2) != (s.complexTraits & 2) || s.complexTraits < 0) buffer.writeTag("ab", (traits & 2) ? 1 : 0);
          if ((traits & 1) != (s.complexTraits & 1) || s.complexTraits < 0) buffer.writeTag("ai", (traits & 1) ? 1 : 0);
        }
        if (size != s.complexSize) buffer.writeTag("afs", static_cast<int32_t>(size * 2));
        buffer.writeTag("ltrch");
        s.complexFontNumber = number;
        s.complexTraits = traits;
        s.complexSize = size;
      }
      if (newFont) {
        if (number != s.fontNumber) {
          buffer.writeTag("f", number);
          s.fontNumber = number;
        }
        if (!produceCocoaRTF_) {
          if ((traits & 2) != (s.traits & 2) || !s.font) buffer.writeTag("b", (traits & 2) ? 1 : 0);
          if ((traits & 1) != (s.traits & 1) || !s.font) buffer.writeTag("i", (traits & 1) ? 1 : 0);
          s.traits = traits;
        }
        // Set last, because the tests above take a null font to mean that bold and italic were not
        // stated yet.
        s.font = font;
      }
      if (size != s.size) {
        // Sizes are in half points and cut to whole ones: 13.2 gives 26.
        buffer.writeTag("fs", static_cast<int32_t>(size * 2));
        s.size = size;
      }
    }
    // These 20 units stand for variables counted down from the top: 0xF7FF is index 0 and 0xF7EC
    // is index 19. Without a provider nothing is written.
    if (c >= 0xF7EC && c <= 0xF7FF) {
      if (options.variables) buffer.writeUnicodeString(options.variables->getVariableStringWithIndex(0xF7FF - c));
    } else if (c == kLWPageNumberCharacter) {
      fieldGroup(" PAGE ", buffer);
    } else if (c == kLWTotalPageCountCharacter) {
      fieldGroup(" NUMPAGES ", buffer);
    } else if (c == kLWDateCharacter) {
      const pf::String date =
          LWExportDateString(attributes.objectForKeyOfClass<LWInlineDate>(kInlineDateKey), options.variables);
      if (!date.isNull()) buffer.writeUnicodeString(date);
    } else if (c == kLWInlineStringGlyphCharacter) {
      if (auto* glyph = attributes.objectForKeyOfClass<pf::StringObject>(kInlineStringGlyphKey))
        buffer.writeUnicodeString(glyph->value());
    } else if (c == kLWDirectionBreakSpaceCharacter) {
      buffer.openGroup();
      buffer.writeTag(s.paragraphIsRTL ? "rtlmark" : "ltrmark");
      // append adds a delimiter before this space, so two spaces are written: a reader drops the
      // first and keeps the second as text.
      buffer.appendString(" ");
      buffer.closeGroup();
    } else if (c != kLWEndOfTextCharacter && LWUDBCharacterIsParagraphBreak(c)) {
      // A break that ends its paragraph itself is written alone, so that a reader makes one paragraph of it; the
      // end of a table's paragraph is its last row.
      if (c == kLWColumnBreakCharacter) buffer.writeTag("column");
      else if (c == kLWPageBreakCharacter) buffer.writeTag("page");
      else if (c == kLWPageStyleBreakCharacter || c == kLWSectionBreakCharacter) buffer.writeTag("sect");
      else if (!(s.afterTable && i == offset)) buffer.writeTag("par");
      buffer.insertNonTextLinebreak();
    } else {
      buffer.writeUnicodeCharacter(c);
    }
    const bool isBreak = LWUDBCharacterIsParagraphBreak(c);
    s.paragraphStart = isBreak;
    if (c == kLWEndOfTextCharacter || c == kLWPageStyleBreakCharacter || c == kLWSectionBreakCharacter) {
      // A section break opens a section in the same page range; the end of a text and a page style
      // break open a new range as well. The break itself is counted before the loop ends.
      s.sectionStart = true;
      if (c != kLWSectionBreakCharacter) s.pageRangeStart = true;
      ++i;
      break;
    }
    // At the run's last unit the loop ends anyway, and a text that ignores paragraph settings,
    // such as a list symbol, is written in one go.
    if (isBreak && i + 1 < end && (s.listSymbolWritten || !options.ignoreParagraphAttributes)) {
      // The next paragraph's group (and list symbol) is written before its first character.
      ++i;
      break;
    }
  }
  return i - offset;
}

void LWRTFExporter::writeNested(const pf::AttributedString* text, int32_t encoding, const BodyOptions& options,
                                LWRTFBuffer& buffer) {
  if (!text) return;
  // The group undoes the \plain and the formatting of the nested text for what follows it. Null
  // text writes no group at all.
  buffer.openGroup();
  processString(*text, pf::Range{0, text->length()}, encoding, options, buffer);
  buffer.closeGroup();
}

// Returns how many units the object took, at least 1, or 0 if there is no object here that the
// attributes know. Where the output is made from the attribute, as for a reference, this count
// also skips the text that stands for it in the string.
uint32_t LWRTFExporter::writeObject(BodyState& s, const pf::AttributedString& string,
                                    const pf::Dictionary& attributes, uint32_t offset, uint32_t end, int32_t encoding,
                                    const BodyOptions& options, LWRTFBuffer& buffer) {
  const char16_t c = string.string()[offset];
  bool dummy = false;
  BodyOptions inlineOptions;
  // Rendered text gets no autotitle map and no variables, and its note flags point to a local that
  // ends with this call.
  inlineOptions.referenceResolver = options.referenceResolver;
  inlineOptions.insideTable = options.insideTable;
  inlineOptions.ignoreParagraphAttributes = inlineOptions.ignoreSectionAttributes =
      inlineOptions.ignorePageAttributes = true;
  inlineOptions.didAddFootnotes = inlineOptions.didAddEndnotes = &dummy;
  switch (c) {
    case kLWTableCharacter: {
      auto* table = attributes.objectForKeyOfClass<LWTable>(kInlineTableKey);
      if (!table) return 0;
      buffer.openGroup();
      uint32_t i = offset;
      std::vector<LWTable*> pieces;
      // Neighbouring characters whose tables share an identification are pieces of one table and
      // go into one group; a different table stops the loop and is left for the next call.
      for (; i < end && string.string()[i] == kLWTableCharacter; ++i) {
        auto* piece = dynamic_cast<LWTable*>(string.borrowedAttributeAtIndex(kInlineTableKey, i));
        if (!piece || piece->identification() != table->identification()) break;
        pieces.push_back(piece);
      }
      for (size_t k = 0; k < pieces.size(); ++k) writeTable(*pieces[k], encoding, options, k + 1 == pieces.size(), buffer);
      buffer.closeGroup();
      // The table's last row reset the paragraph: the next paragraph states its own in full.
      s.havePrevious = false;
      return std::max<uint32_t>(1, i - offset);
    }
    case kLWNoteCharacter: {
      auto* note = attributes.objectForKeyOfClass<LWNote>(kInlineNoteKey);
      if (!note) return 0;
      LWNoteStream* stream = note->stream();
      // The reference mark, in a group that also holds the note: a reader places the note where the mark stands,
      // in the mark's formatting (raised, as the stream draws it).
      buffer.openGroup();
      {
        auto mark = attributes.mutableCopy();
        // Without the note the copied mark is not taken for an object again, which would call this
        // code without end; processString writes it as a character.
        mark->removeObjectForKey(kInlineNoteKey);
        if (stream && stream->referenceSymbolAttributes() && stream->referenceSymbolAttributes()->characterAttributes())
          mark->addEntriesFromDictionary(*stream->referenceSymbolAttributes()->characterAttributes());
        auto markText = pf::make<pf::AttributedString>(pf::String::withCharacter(kLWNoteCharacter),
                                                       pf::cast<pf::Dictionary>(mark->copy()));
        processString(*markText, pf::Range{0, 1}, encoding, inlineOptions, buffer);
      }
      // A note without a stream counts as a footnote.
      const bool endnote = stream && stream->notePosition() != 0;
      buffer.openGroup();
      buffer.writeTag("footnote");
      if (endnote) buffer.writeTag("ftnalt");
      // Tells produceRTF which note settings the header needs; in page headers and rendered text
      // the pointer leads to a flag that is thrown away.
      bool* flag = endnote ? options.didAddEndnotes : options.didAddFootnotes;
      if (flag) *flag = true;
      auto noteText = pf::make<pf::MutableAttributedString>();
      pf::Ref<pf::AttributedString> body = expanded(note->text());
      // The symbol takes the look of the note's first character. Object keys are removed, so that
      // the symbol is not read as a table, a link or another note.
      pf::Ref<pf::MutableDictionary> symbolAttributes =
          body && body->length() ? body->attributesAtIndex(0)->mutableCopy() : pf::make<pf::MutableDictionary>();
      for (const pf::String* key : {&kInlineNoteKey, &kInlineTableKey, &kInlineElementObjectKey,
                                    &kInlineAutotitleKey, &kInlineReferenceKey, &kInlineExternalCitationKey,
                                    &kHyperlinkKey, &kInlineBookmarkKey, &kInlineDateKey})
        symbolAttributes->removeObjectForKey(*key);
      if (stream && stream->noteSymbolAttributes() && stream->noteSymbolAttributes()->characterAttributes())
        symbolAttributes->addEntriesFromDictionary(*stream->noteSymbolAttributes()->characterAttributes());
      auto symbolDictionary = pf::cast<pf::Dictionary>(symbolAttributes->copy());
      std::u16string symbol(1, kLWNoteCharacter);
      if (stream && stream->noteSymbolTab()) symbol.push_back(kLWTabCharacter);
      noteText->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(std::move(symbol)), symbolDictionary));
      if (body) noteText->appendAttributedString(*body);
      // A note keeps its own paragraph settings but must not start a section or page in the middle
      // of the text.
      BodyOptions noteOptions;
      noteOptions.variables = options.variables;
      noteOptions.referenceResolver = options.referenceResolver;
      noteOptions.ignoreSectionAttributes = noteOptions.ignorePageAttributes = true;
      noteOptions.didAddFootnotes = noteOptions.didAddEndnotes = &dummy;
      writeNested(noteText.get(), encoding, noteOptions, buffer);
      buffer.closeGroup();
      buffer.closeGroup();
      return 1;
    }
    case kLWReferenceCharacter: {
      auto* reference = attributes.objectForKeyOfClass<LWReference>(kInlineReferenceKey);
      if (!reference) return 0;
      processReference(*reference, encoding, inlineOptions, attributes, buffer);
      const pf::Range r = getReferenceRangeAtOffset(string, offset);
      // The reference's whole range is skipped, held to the end of the run, because its text has
      // been written from the attribute.
      return std::max<uint32_t>(1, std::min(r.location + r.length, end) - offset);
    }
    case kLWBookmarkCharacter: {
      auto* bookmark = attributes.objectForKeyOfClass<LWBookmark>(kInlineBookmarkKey);
      if (!bookmark) return 0;
      bookmarkPair(bookmark->xRefTargetID(), buffer);
      return 1;
    }
    case kLWAutotitleCharacter: {
      auto* autotitle = attributes.objectForKeyOfClass<LWAutotitle>(kInlineAutotitleKey);
      if (!autotitle) return 0;
      const pf::Range r = getAutotitleRangeAtOffset(string, offset);
      const uint32_t consumed = std::max<uint32_t>(1, std::min(r.location + r.length, end) - offset);
      // Without a map, as in rendered text, the title writes nothing but its range is still
      // consumed.
      if (options.autotitleMap) {
        if (!autotitle->xRefTargetID().isEmpty()) bookmarkPair(autotitle->xRefTargetID(), buffer);
        pf::Ref<pf::AttributedString> rendered = options.autotitleMap->getStringForAutotitle(
            autotitle, &attributes, offset, options.variables, nullptr, nullptr, kLWEndOfTextCharacter);
        writeNested(expanded(rendered.get()).get(), encoding, inlineOptions, buffer);
      }
      return consumed;
    }
    case kLWCitationCharacter: {
      auto* citation = attributes.objectForKeyOfClass<LWExternalCitation>(kInlineExternalCitationKey);
      if (!citation) return 0;
      if (citation->renderAsFinal()) {
        const pf::AttributedString* rendered = citation->renderedString();
        if (rendered && rendered->length() > 1) writeNested(expanded(rendered).get(), encoding, inlineOptions, buffer);
      } else if (citation->tempCitation()) {
        // The braces are text here: writeUnicodeString escapes them as \{ and \}.
        buffer.writeUnicodeString(pf::String("{") + citation->tempCitation()->string() + pf::String("}"));
      }
      const pf::Range r = getCitationRangeAtOffset(string, offset);
      return std::max<uint32_t>(1, std::min(r.location + r.length, end) - offset);
    }
    case kLWHyperlinkCharacter: {
      auto* link = attributes.objectForKeyOfClass<LWHyperlink>(kHyperlinkKey);
      if (!link) return 0;
      buffer.openGroup();
      buffer.writeTag("field");
      buffer.openGroup();
      buffer.writeTag("*");
      buffer.writeTag("fldinst");
      buffer.openGroup();
      // A backslash is doubled for the field and then escaped again for RTF, so one in the address
      // becomes four in the file.
      buffer.appendString(" HYPERLINK \"");
      // Quotes and backslashes inside the address would end the field's argument.
      buffer.writeUnicodeString(link->urlString().byReplacingOccurrences("\\", "\\\\").byReplacingOccurrences("\"", "%22"));
      buffer.appendString("\"");
      buffer.closeGroup();
      buffer.closeGroup();
      buffer.openGroup();
      buffer.writeTag("fldrslt");
      pf::Ref<pf::AttributedString> display(link->displayText());
      if (display && link->displayAsLink()) {
        // Works on a copy, so the link's own text keeps its attributes; line type 1 gives the
        // underline.
        auto shown = pf::make<pf::MutableAttributedString>(*display);
        const pf::Range all{0, shown->length()};
        shown->addAttribute(kCharacterLineTypeKey, pf::Ref<pf::Object>(LWLineType::lookupInstance(1)), all);
        if (LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet())
          if (LWXMLColor* color = delegate->defaultHyperlinkColor())
            shown->addAttribute(kCharacterColorKey, pf::Ref<pf::Object>(color), all);
        display = shown;
      }
      writeNested(display.get(), encoding, inlineOptions, buffer);
      buffer.closeGroup();
      buffer.closeGroup();
      // The rest of the run counts as the link, so the text under it is not written a second time.
      return end - offset;
    }
    case kLWInlineImageCharacter: {
      auto* image = attributes.objectForKeyOfClass<LWInlineImage>(kInlineElementObjectKey);
      if (!image) return 0;
      processInlineImage(*image, buffer);
      return 1;
    }
    default:
      return 0;
  }
}

void LWRTFExporter::processReference(const LWReference& reference, int32_t encoding, const BodyOptions& options,
                                     const pf::Dictionary& surrounding, LWRTFBuffer& buffer) {
  LWReferenceFormat* format = reference.format();
  if (!format || format->elements().empty()) return;
  // Null without a resolver, for an empty key, and for a target that has no rendering; the
  // elements are then rendered without it.
  auto kimboa = [&](const pf::String& key) -> LWXRefKimboaInfo* {
    if (!options.referenceResolver || key.isEmpty()) return nullptr;
    const LWXRefMap::Item* item = options.referenceResolver->xRefItemForKey(key);
    return item && item->rendering ? item->rendering->kimboaInfo() : nullptr;
  };
  LWXRefKimboaInfo* target = kimboa(reference.xRefTargetID());
  LWXRefKimboaInfo* self = kimboa(reference.uniqueID());
  for (const auto& element : format->elements()) {
    if (element->type() == 1) {
      // Page numbers become fields the reading program fills; the text around them is rendered.
      const pf::String pattern = LWReferenceRendering::pageNumberWording(*element, target, self);
      // The wording "page #" splits into "page " and an empty piece: the text is written, then one
      // field, and the empty piece is passed over. There is one field less than there are pieces.
      const std::vector<pf::String> pieces = pattern.componentsSeparatedBy("#");
      for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].isEmpty()) {
          auto plain = pf::make<LWReferenceFormatElement>(
              0, pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
                     {"default", pf::make<pf::StringObject>(pieces[i])}}).get(),
              element->characterAttributes());
          auto one = pf::make<LWReferenceFormat>(std::vector<pf::Ref<LWReferenceFormatElement>>{plain}, "");
          writeNested(LWReferenceRendering::renderedString(*one, nullptr, nullptr, nullptr, nullptr, &surrounding).get(),
                      encoding, options, buffer);
        }
        if (i + 1 < pieces.size())
          fieldGroup(" PAGEREF " + LWXRefAdditions::stringByConveringToLegalWordBookmarkName(reference.xRefTargetID()).utf8() + " ",
                     buffer);
      }
    } else {
      // Wrapped alone in a format, so that each element is rendered at its place between the page
      // fields.
      auto one = pf::make<LWReferenceFormat>(std::vector<pf::Ref<LWReferenceFormatElement>>{element}, "");
      writeNested(LWReferenceRendering::renderedString(*one, target, self, autotitleSetup_.get(), nullptr, &surrounding)
                      .get(),
                  encoding, options, buffer);
    }
  }
}

void LWRTFExporter::writeTable(const LWTable& table, int32_t encoding, const BodyOptions& options, bool lastPiece,
                               LWRTFBuffer& buffer) {
  const LWTableGrid* grid = table.grid();
  if (!grid) return;
  const LWGridSize size = grid->gridSize();
  const bool rtl = grid->isRTL();
  // Remembers the cells already met, so that the contents of a cell spanning rows are written
  // once, in the first of them.
  std::unordered_map<const LWTableCell*, bool> written;
  for (int32_t row = 0; row < size.height; ++row) {
    // A row needs the edges of its columns before the text of its cells, but one pass over the
    // cells yields both, hence two buffers.
    LWRTFBuffer definition(encoding), cells(encoding);
    definition.writeTag("trowd");
    definition.writeTag(rtl ? "rtlrow" : "ltrrow");
    definition.writeTagLong("trleft", twips(grid->leadingSpace()));
    // Edges add up as fractions and are cut on output: three columns of 33.33 points end at 666,
    // 1333 and 1999, while adding cut widths would end at 1998.
    double edge = grid->leadingSpace() * 20.0;
    for (int32_t column = 0; column < size.width;) {
      const LWTableCell* cell = table.getCellAtGridPoint(LWGridPointMake(column, row));
      if (!cell) {
        ++column;
        continue;
      }
      const LWCellBorder* lines[6] = {cell->line(LWTableCell::kTop), cell->line(LWTableCell::kBottom),
                                      cell->line(LWTableCell::kLeading), cell->line(LWTableCell::kTrailing),
                                      cell->line(LWTableCell::kAscendingDiagonal),
                                      cell->line(LWTableCell::kDescendingDiagonal)};
      // Matches lines above entry by entry; right-to-left tables swap left with right and the two
      // diagonals.
      const char* words[6] = {"clbrdrt", "clbrdrb", rtl ? "clbrdrr" : "clbrdrl", rtl ? "clbrdrl" : "clbrdrr",
                              rtl ? "cldglu" : "cldgll", rtl ? "cldgll" : "cldglu"};
      // A cell spanning rows is merged down from its first row.
      const LWGridRect span = cell->gridRect();
      // A cell of height 3 from row 1 writes \clvmgf in row 1 and \clvmrg in rows 2 and 3.
      if (span.size.height > 1) definition.writeTag(span.origin.y == row ? "clvmgf" : "clvmrg");
      for (int k = 0; k < 6; ++k) {
        const LWCellBorder* line = lines[k];
        if (!line || line->type() == 0) continue;
        // The side comes first, since the border words after it apply to the side named last.
        definition.writeTag(words[k]);
        definition.writeTag("brdrhair");
        if (line->color()) definition.writeTag("brdrcf", getColorNumber(line->color()));
        definition.writeTagLong("brdrw", twips(line->width()));
      }
      const LWGridRect r = cell->gridRect();
      edge += grid->rectFromGridRect(r).size.width * 20.0;
      definition.writeTagLong("cellx", static_cast<int64_t>(edge));
      if (written.count(cell)) {
        // The empty cell keeps the number of \cell words equal to the number of \cellx edges,
        // which a reader pairs by position.
        cells.writeTag("cell");
      } else {
        written.emplace(cell, true);
        cells.openGroup();
        if (cell->contents()) {
          pf::Ref<pf::AttributedString> contents = expanded(cell->contents());
          BodyOptions cellOptions;
          cellOptions.variables = options.variables;
          cellOptions.referenceResolver = options.referenceResolver;
          cellOptions.didAddFootnotes = options.didAddFootnotes;
          cellOptions.didAddEndnotes = options.didAddEndnotes;
          // Makes writeParagraphGroup add \intbl after each \pard, without which the text would
          // leave the table.
          cellOptions.insideTable = true;
          cellOptions.ignoreSectionAttributes = cellOptions.ignorePageAttributes = true;
          // The cell's last character ends its text; \cell ends the paragraph.
          const uint32_t n = contents->length();
          const uint32_t length = n && contents->string()[n - 1] == kLWEndOfTextCharacter ? n - 1 : n;
          processString(*contents, pf::Range{0, length}, encoding, cellOptions, cells);
        }
        cells.writeTag("cell");
        cells.closeGroup();
      }
      column += std::max(1, r.size.width);
    }
    buffer.writeRTFBuffer(definition);
    buffer.writeTag("intbl");
    buffer.openGroup();
    buffer.writeRTFBuffer(cells);
    buffer.closeGroup();
    // The definition is repeated next to \row, so that a reader finds it both before and after the
    // cells.
    buffer.openGroup();
    buffer.writeRTFBuffer(definition);
    buffer.writeTag("row");
    buffer.closeGroup();
    // Only after the table's last row: the rows before it stand in the table's paragraph, whose direction and
    // alignment a reader takes from its last row.
    if (lastPiece && row + 1 == size.height) buffer.writeTag("pard");
    buffer.insertNonTextLinebreak();
  }
}

// Types 1 to 4 let text flow round the shape and differ in the side given by \shpwrk; 5 to 7 keep
// text above and below it. An unknown type writes nothing.
void LWRTFExporter::processWrapAroundType(int32_t type, LWRTFBuffer& buffer) {
  switch (type) {
    case 0: buffer.writeTag("shpwr", 3); break;
    case 1: buffer.writeTag("shpwr", 2); buffer.writeTag("shpwrk", 1); break;
    case 2: buffer.writeTag("shpwr", 2); buffer.writeTag("shpwrk", 2); break;
    case 3: buffer.writeTag("shpwr", 2); buffer.writeTag("shpwrk", 0); break;
    case 4: buffer.writeTag("shpwr", 2); buffer.writeTag("shpwrk", 3); break;
    case 5: case 6: case 7: buffer.writeTag("shpwr", 1); break;
    default: break;
  }
}

void LWRTFExporter::writePicture(const LWInlineImage& image, LWRTFBuffer& buffer) { LWRTFWritePicture(image, buffer); }

void LWRTFExporter::processInlineImage(const LWInlineImage& image, LWRTFBuffer& buffer) {
  const int32_t wrap = enumValue(image.wrapAroundType());
  // 0, which also stands for a missing type, leaves the picture in the line like a character;
  // other types need a shape.
  if (wrap == 0) {
    writePicture(image, buffer);
    return;
  }
  const pf::Size frame = image.frameSize();
  buffer.openGroup();
  buffer.writeTag("shp");
  buffer.openGroup();
  buffer.writeTag("*");
  buffer.writeTag("shpinst");
  // The shape starts at 0, so right and bottom are its width and height: 100 by 50 points give
  // 2000 and 1000.
  buffer.writeTag("shpleft", 0);
  buffer.writeTagLong("shpright", twips(frame.width));
  buffer.writeTag("shptop", 0);
  buffer.writeTagLong("shpbottom", twips(frame.height));
  // The ignore words tell readers that know posrelh and posrelv to follow those properties and not
  // the two words before.
  for (const char* word : {"shpbxcolumn", "shpbypara", "shpbxignore", "shpbyignore"}) buffer.writeTag(word);
  processWrapAroundType(wrap, buffer);
  const char* posh = (wrap == 1 || wrap == 7) ? "3" : (wrap == 2 || wrap == 6) ? "1" : "2";
  LWRTFWriteShapeProperty("shapeType", "75", buffer);
  LWRTFWriteShapeProperty("posrelv", "3", buffer);
  LWRTFWriteShapeProperty("posv", "1", buffer);
  LWRTFWriteShapeProperty("posrelh", "2", buffer);
  LWRTFWriteShapeProperty("posh", posh, buffer);
  LWRTFWriteShapeProperty("pib", &image, buffer);
  buffer.closeGroup();
  buffer.closeGroup();
}

void LWRTFExporter::processFloatingElement(const LWFloatingElement* element, LWRTFBuffer& buffer) {
  // A null element still writes a shape, with a zero frame and a null picture.
  const pf::Rect frame = element ? element->frame() : pf::Rect{};
  const double paperHeight = printInfo_ ? printInfo_->paperSize().height : 792;
  buffer.openGroup();
  buffer.writeTag("shp");
  buffer.openGroup();
  buffer.writeTag("*");
  buffer.writeTag("shpinst");
  buffer.writeTagLong("shpleft", twips(frame.origin.x));
  buffer.writeTagLong("shpright", twips(frame.origin.x + frame.size.width));
  // Frames count up from the bottom of the page and RTF counts down from the top. On a page of 792
  // points a frame at 100 with height 50 has its top at 642 and its bottom at 692, or 12840 and
  // 13840 twips.
  buffer.writeTagLong("shptop", twips(paperHeight - (frame.origin.y + frame.size.height)));
  buffer.writeTagLong("shpbottom", twips(paperHeight - frame.origin.y));
  buffer.writeTag("shpbxpage");
  buffer.writeTag("shpbypage");
  if (element) processWrapAroundType(LWRTFFloatingWrapAroundType(*element), buffer);
  LWRTFWriteShapeProperty("shapeType", "75", buffer);
  LWRTFWriteShapeProperty("pib", element ? element->image() : nullptr, buffer);
  buffer.closeGroup();
  buffer.closeGroup();
}
