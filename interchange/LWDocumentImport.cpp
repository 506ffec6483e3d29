/*
 * Turns an outside file into a new LWTavrenDocumentStorage. LWImportDocumentFromFile takes the
 * kind from the options or the file and sends it down one of four roads: RTF, plain text, OPML, or
 * a conversion to RTF that then joins the RTF road. Sizes are checked before the costly work. Each
 * road gets its styles and setups from startOf, fills a builder based on that style set, and
 * passes the finished text to documentOf, which joins them into a model and document. The type
 * functions apart from this answer what a file or type name is without importing it.
 */
#include "interchange/LWDocumentImport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "editing/LWEditableTextModel.h"
#include "foundation/packages/LWDocumentPackageReader.h"
#include "foundation/packages/LWFileWrapperAdditions.h"
#include "foundation/packages/LWZipEntryNames.h"
#include "foundation/xml/LWXMLParser.h"
#include "foundation/xml/LWXMLPrintInfo.h"
#include "interchange/opml/LWOPMLDocumentBuilder.h"
#include "interchange/opml/LWOPMLParser.h"
#include "interchange/plaintext/LWPlainTextBuffer.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWParagraphDirection.h"
#include "interchange/rtf/LWRTFIDocumentBuilder.h"
#include "interchange/rtf/LWRTFParser.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWBibliographySetup.h"
#include "model/notes/LWNote.h"
#include "model/styles/LWStyleSet.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Localization.h"
#include "storage/LWTavrenDocumentStorage.h"

namespace {

// The result keeps its dot: "Notes.TXT" gives ".txt", and a name without an extension gives an
// empty string. The cast to unsigned char is needed because tolower is undefined for negative
// values.
std::string lowerExtension(const std::filesystem::path& p) {
  std::string e = p.extension().string();
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

// What a new document takes from its template, or a fresh start.
struct Start {
  // The builder and the finished model must share this one set, as the text the builder makes
  // refers to its styles.
  pf::Ref<LWStyleSet> styleSet;
  pf::Ref<LWNoteStreamContainer> notes;
  pf::Ref<LWAutotitleSetup> autotitles;
  pf::Ref<LWBibliographySetup> bibliography;
  pf::Ref<LWXMLPrintInfo> printInfo;
};

// Each part falls back by itself, so a template that lacks only one of them still supplies the
// rest. The style set has to be settled first, because the default autotitles and bibliography are
// made from it.
Start startOf(const LWImportOptions& options) {
  Start s;
  if (LWTavrenDocumentStorage* t = options.templateDocument) {
    LWEditableTextModel* model = t->textModel();
    s.styleSet = pf::Ref<LWStyleSet>(model->styleSet());
    s.notes = pf::Ref<LWNoteStreamContainer>(model->noteStreamContainer());
    s.autotitles = pf::Ref<LWAutotitleSetup>(model->autotitleSetup());
    s.bibliography = pf::Ref<LWBibliographySetup>(model->bibliographySetup());
    s.printInfo = pf::Ref<LWXMLPrintInfo>(t->printInfo());
  }
  if (!s.styleSet) s.styleSet = LWStyleSet::styleSetWithName("Imported");
  if (!s.notes)
    s.notes = pf::make<LWNoteStreamContainer>(std::vector<pf::Ref<LWNoteStream>>{}, LWFloat::floatWithNumber(100),
                                              LWBool::no(), LWBool::yes(), nullptr, nullptr);
  if (!s.autotitles) {
    // Without a template, headings read from the file show their titles alone, in the paragraph and character
    // formatting they were read in.
    s.autotitles = LWAutotitleSetup::setupWithStyleSet(s.styleSet.get());
    // Only the first stream of each level, index 0, gets the title-only format, and a level
    // without such a flow is skipped.
    for (int32_t level = 0; level < kLWAutotitleLevelCount; ++level)
      if (LWAutotitleFlow* flow = s.autotitles->autotitleFlowForSpec(LWAutotitleStreamSpec{level, 0}))
        flow->setFormat(LWAutotitleFlow::kRegular,
                        pf::make<LWAutotitleFormat>(
                            std::vector<pf::Ref<LWAutotitleFormatElement>>{
                                LWAutotitleFormatElement::elementOfType(LWAutotitleFormatElement::kTitle)},
                            nullptr));
  }
  if (!s.bibliography) s.bibliography = LWBibliographySetup::setupWithStyleSet(*s.styleSet);
  if (!s.printInfo) s.printInfo = LWXMLPrintInfo::printInfoWithSettings(nullptr);
  return s;
}

// Last step of each road: the text must be complete, and s must be the start whose style set the
// builder used. It may replace s.notes.
pf::Ref<LWTavrenDocumentStorage> documentOf(Start& s, pf::MutableAttributedString* text,
                                            const std::vector<pf::Ref<LWNoteStream>>& streams, pf::Size paper) {
  // Streams the container does not hold yet join it.
  std::vector<pf::Ref<LWNoteStream>> all = s.notes->streams();
  for (const auto& stream : streams)
    if (std::find(all.begin(), all.end(), stream) == all.end()) all.push_back(stream);
  // The list only grows from the container's own streams, so a different size means that something
  // joined. With 2 streams held and a list of one of those and a new one, 3 remain and the
  // container is rebuilt with its old height limit and marks. With nothing new, the container is
  // used as it is.
  if (all.size() != s.notes->streams().size())
    s.notes = pf::make<LWNoteStreamContainer>(all, pf::Ref<LWFloat>(s.notes->heightLimit()),
                                              s.notes->markNotesOnScreen(), s.notes->markNotesOnPrint(), nullptr,
                                              nullptr);
  auto model = LWEditableTextModel::modelWithStyleSet(text, s.notes, s.autotitles, s.styleSet, s.bibliography, 6);
  auto document = pf::make<LWTavrenDocumentStorage>(model);
  document->setPrintInfo(
      s.printInfo->printInfoBySettingPage(paper, LWXMLPrintInfo::Margins{0, 0, 0, 0}, LWXMLPrintInfo::PortraitOrientation));
  return document;
}

}  // namespace

// The same limit a document package sets for its XML. It serves both the check before reading and
// the read itself.
uint64_t LWMaximumImportSize() { return LWPackageLimits().maxXMLBytes; }

namespace {

const char* const kRTFType = "public.rtf";
const char* const kPlainTextType = "public.plain-text";
const char* const kOPMLType = "org.opml.opml";
// The application's own name for OPML, as its File menu's import asks for it.
const char* const kApplicationOPMLType = "com.brisko.opml";
const char* const kHTMLType = "public.html";
const char* const kWordType = "org.openxmlformats.wordprocessingml.document";
const char* const kODTType = "org.oasis-open.opendocument.text";
const char* const kWordBinaryType = "com.microsoft.word.doc";

// The type an extension names.
const char* typeOfExtension(const std::string& e) {
  // Expects what lowerExtension gives, lower case with the dot. Null means that the extension
  // names no importable type.
  if (e == ".rtf") return kRTFType;
  if (e == ".txt" || e == ".text") return kPlainTextType;
  if (e == ".opml") return kOPMLType;
  if (e == ".html" || e == ".htm") return kHTMLType;
  if (e == ".docx") return kWordType;
  if (e == ".odt" || e == ".fodt") return kODTType;
  if (e == ".doc") return kWordBinaryType;
  return nullptr;
}

// Whether XML text starts with the root of the system's archive (after a byte-order mark, the declaration,
// comments and white space).
bool holdsArchive(const std::string& xml) {
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix without scanning the text.
  size_t i = xml.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  // For a declaration, a line end, a comment and then "<archive>", the first pass skips the
  // declaration, the second the white space and the comment, and the third reaches the root. The
  // index never passes the end of the text, which compare needs in order not to throw.
  for (;;) {
    while (i < xml.size() && std::isspace(static_cast<unsigned char>(xml[i]))) ++i;
    const bool declaration = xml.compare(i, 2, "<?") == 0;
    if (declaration || xml.compare(i, 4, "<!--") == 0) {
      const char* end = declaration ? "?>" : "-->";
      const size_t close = xml.find(end, i);
      // A declaration or comment that does not close within the text given, which may be just a
      // file's first bytes, counts as no archive.
      if (close == std::string::npos) return false;
      i = close + std::strlen(end);
      continue;
    }
    // The character after the name is required, so "<archiver>" does not match, nor does text cut
    // off right after "<archive".
    return xml.compare(i, 8, "<archive") == 0 && i + 8 < xml.size() &&
           (std::isspace(static_cast<unsigned char>(xml[i + 8])) || xml[i + 8] == '>');
  }
}

}  // namespace

// Content is asked before the name: zip, then OLE, then RTF, and the extension only when none of
// them decides. A Word package named "a.txt" is therefore still Word. A null string has two
// meanings, and zippedDocument tells them apart: true for a zipped document of the application,
// false for a file of no known type.
pf::String LWImportTypeOfFile(const std::filesystem::path& path, bool* zippedDocument) {
  // Cleared first, so that every other way out leaves it false.
  if (zippedDocument) *zippedDocument = false;
  const char* byExtension = typeOfExtension(lowerExtension(path));
  auto typeString = [](const char* t) { return t ? pf::String(t) : pf::String(); };
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return pf::String();
  unsigned char head[16] = {};
  size_t got = 0;
  // A file that cannot be opened leaves got at 0. The tests on its content then all fail and the
  // extension decides.
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
  }
  // The signature of a zip's first local entry. An empty zip starts differently and goes on to the
  // tests below.
  if (got >= 4 && head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4) {
    // What a zip is comes from the marker its own kind of package carries, never from an entry's name alone: ours
    // is a main.xml that holds an archive; Word's, its content types; ODT's, its media type.
    std::vector<std::string> names;
    // If the entry names cannot be listed, the extension decides, as for a zip without a known
    // marker.
    if (LWZipEntryNames(path, LWPackageLimits().maxEntries, &names)) {
      auto lists = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
      std::string prefix;
      auto ours = [&] {
        if (zippedDocument) *zippedDocument = true;
        return pf::String();
      };
      // Only the first 512 bytes are unpacked. A main.xml with a longer preamble fails here, but
      // is still taken as ours further down unless the zip carries a Word or ODT marker.
      if (lists("main.xml") && LWZipEntryPrefix(path, "main.xml", 512, &prefix) && holdsArchive(prefix)) return ours();
      if (lists("[Content_Types].xml")) return pf::String(kWordType);
      // Just the start of the media type is compared, so both a text document and a text template
      // match. The manifest alone is enough when the mimetype entry is absent.
      if ((lists("mimetype") && LWZipEntryPrefix(path, "mimetype", 64, &prefix) &&
           prefix.rfind("application/vnd.oasis.opendocument.", 0) == 0) ||
          lists("META-INF/manifest.xml"))
        return pf::String(kODTType);
      // A package of ours whose XML is damaged is still ours: its reading says what is wrong with it.
      if (lists("main.xml") || lists("main.xml.gz")) return ours();
    }
    // A zip of neither kind is taken for what its extension says.
    return typeString(byExtension && byExtension != kRTFType && byExtension != kPlainTextType ? byExtension : nullptr);
  }
  // Tested whatever the extension, so a binary Word file named "letter.rtf" goes to conversion and
  // not to the RTF parser.
  static const unsigned char kOLE[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  if (got >= 8 && std::memcmp(head, kOLE, 8) == 0) return pf::String(kWordBinaryType);
  // The white space and the five-byte mark must both fit in the 16 bytes read, so up to 11 leading
  // blanks are tolerated.
  size_t at = 0;
  while (at < got && (head[at] == ' ' || head[at] == '\t' || head[at] == '\r' || head[at] == '\n')) ++at;
  // A .txt file that holds RTF source stays plain text, so its code is imported as written.
  if (got - at >= 5 && std::memcmp(head + at, "{\\rtf", 5) == 0 && byExtension != kPlainTextType) return pf::String(kRTFType);
  return typeString(byExtension);
}

// Goes by the type name alone and opens no file. OPML has two accepted names, and a null or empty
// type is Unknown.
LWImportKind LWImportKindOfType(const pf::String& type) {
  if (type.isNull() || type.isEmpty()) return LWImportKind::Unknown;
  if (type == pf::String(kRTFType)) return LWImportKind::RTF;
  if (type == pf::String(kPlainTextType)) return LWImportKind::PlainText;
  if (type == pf::String(kOPMLType) || type == pf::String(kApplicationOPMLType)) return LWImportKind::OPML;
  for (const char* converted : {kHTMLType, kWordType, kODTType, kWordBinaryType})
    if (type == pf::String(converted)) return LWImportKind::Converted;
  return LWImportKind::Unknown;
}

// Goes by the extension alone, so it answers for a path that does not exist and can differ from
// LWImportTypeOfFile, which reads the file.
LWImportKind LWImportKindOfPath(const std::filesystem::path& path) {
  const std::string e = lowerExtension(path);
  if (e == ".rtf") return LWImportKind::RTF;
  if (e == ".txt" || e == ".text") return LWImportKind::PlainText;
  if (e == ".opml") return LWImportKind::OPML;
  if (e == ".doc" || e == ".docx" || e == ".odt" || e == ".html" || e == ".htm" || e == ".fodt")
    return LWImportKind::Converted;
  return LWImportKind::Unknown;
}

namespace {

const char* const kTooLarge =
    "too large to import: the file makes more paragraphs, table cells and text than a document can hold";

}  // namespace

// Everything set on the builder must be set before parseRTF, which fills it while reading. On any
// failure the half-filled builder is dropped and null returned, as the document is made only after
// the try block.
pf::Ref<LWTavrenDocumentStorage> LWImportRTFData(const pf::Data& data, const LWImportOptions& options,
                                                 std::string* message) {
  // A file whose cells, rows and paragraphs alone pass what a document holds is refused before it is read.
  if (LWRTFIDocumentBuilder::estimatedElements(data.bytes(), data.length()) >
      LWRTFIDocumentBuilder::defaultElementBudget()) {
    if (message) *message = kTooLarge;
    return nullptr;
  }
  Start s = startOf(options);
  auto builder = pf::make<LWRTFIDocumentBuilder>(s.styleSet.get());
  builder->setNoteStreamContext(s.notes.get(), false);
  builder->setForcedEncoding(options.forcedRTFEncoding);
  builder->setAutotitleSetup(s.autotitles.get());
  // Which fonts the text uses counts only where a panel may ask about them.
  builder->setBlockFontMatchingPanel(options.blockFontMatchingPanel);
  LWRTFFontManager* fonts = LWRTFFontManager::sharedManager();
  // Finding the used fonts takes another pass over the data, so it runs only when a panel exists,
  // is not blocked for this import and is not set to never show.
  if (!options.blockFontMatchingPanel && fonts->panel() &&
      fonts->importHandling() != LWRTFFontManager::kNeverShowPanel)
    builder->setShownFontNumbers(LWRTFIDocumentBuilder::usedFontNumbers(data.bytes(), data.length()));
  builder->setFontSourceKind(options.sourceKind);
  try {
    // The parser gets a view of the bytes, not a copy, so data must outlive the parsing.
    LWRTFParser parser(std::string_view(reinterpret_cast<const char*>(data.bytes()), data.length()), builder.get(),
                       nullptr);
    parser.parseRTF();
    // Styles are built once the whole text is read. An exception thrown here is reported like one
    // from the parser.
    builder->buildStyles(nullptr);
  } catch (const pf::Exception& e) {
    // Exception names are matched by their exact spelling. A cancel becomes a fixed word callers
    // can recognise, a size refusal keeps its own reason, and anything else is marked as a parse
    // error.
    if (message)
      *message = e.name() == pf::String("LWRTFUserCaneled") ? std::string("cancelled")
                 : e.name() == pf::String("LWRTFTooLarge")  ? e.reason().utf8()
                                                            : "RTF Parse error: " + e.reason().utf8();
    return nullptr;
  }
  pf::Ref<LWTavrenDocumentStorage> document =
      documentOf(s, builder->text(), builder->noteStreams(), pf::Size{builder->pageWidth(), builder->pageHeight()});
  // The document information's title, subject and author are the document's first three variables.
  if (!builder->title().isEmpty()) document->documentInfo()->setVariable(builder->title(), 0);
  // An empty field is skipped, so it does not overwrite what the new document holds at that index.
  if (!builder->subject().isEmpty()) document->documentInfo()->setVariable(builder->subject(), 1);
  if (!builder->author().isEmpty()) document->documentInfo()->setVariable(builder->author(), 2);
  if (!builder->keywords().isEmpty()) document->documentInfo()->setKeywords(builder->keywords());
  if (builder->trackChangesOn()) {
    // The first author of an RTF revision table is the unnamed one.
    document->trackChangesMode = 1;
    document->trackChangesDisplayMode = 1;
    document->changeAuthors = pf::make<pf::MutableArray>();
    const auto& authors = builder->changeAuthors();
    // Starts at 1 to leave out the unnamed author: a table of unnamed, Ann and Ben gives Ann and
    // Ben. An empty table adds nothing.
    for (size_t i = 1; i < authors.size(); ++i) document->changeAuthors->addObject(authors[i]);
  }
  return document;
}

namespace {

// False, with a message, for a file larger than an import takes: it is refused before any work.
bool withinImportSize(const std::filesystem::path& path, std::string* message) {
  std::error_code ec;
  const uint64_t size = std::filesystem::file_size(path, ec);
  // A size that cannot be found is not refused here, since the message would be wrong. A file of
  // exactly the limit passes.
  if (ec || size <= LWMaximumImportSize()) return true;
  if (message)
    *message = "too large to import: the file holds " + LWByteCountDescription(size) + ", more than the " +
               LWByteCountDescription(LWMaximumImportSize()) + " a document can hold";
  return false;
}

// The file's bytes, or null with a message.
pf::Ref<pf::Data> importedBytes(const std::filesystem::path& path, std::string* message) {
  if (!withinImportSize(path, message)) return nullptr;
  pf::Ref<pf::Error> error;
  // The limit is given to the read as well, because the file can grow after its size was asked.
  pf::Ref<pf::Data> data = pf::readFile(path, &error, LWMaximumImportSize());
  if (!data && message) *message = "cannot be read";
  return data;
}

}  // namespace

// The words describe the original file, for the builder's font source. Files of other kinds give a
// null string.
pf::String LWImportSourceKindOfPath(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".docx" || extension == ".doc" || extension == ".docm" || extension == ".dotx")
    return pf::localizedString("Word document");
  if (extension == ".odt" || extension == ".fodt" || extension == ".ott") return pf::localizedString("OpenDocument text");
  if (extension == ".html" || extension == ".htm" || extension == ".xhtml") return pf::localizedString("HTML file");
  return pf::String();
}

pf::Ref<LWTavrenDocumentStorage> LWImportDocumentFromFile(const std::filesystem::path& path,
                                                          const LWImportOptions& options, std::string* message,
                                                          std::string* incomplete) {
  // A kind set by the caller wins, and the file is examined only when it is Unknown.
  const LWImportKind kind = options.kind != LWImportKind::Unknown ? options.kind : LWImportKindOfFile(path);
  if (kind == LWImportKind::Unknown) {
    if (message) *message = "not a kind of file that can be imported";
    return nullptr;
  }
  if (kind == LWImportKind::Converted) {
    // Checked before the office suite starts. The RTF it writes is checked again by importedBytes,
    // as it can be far larger than its source.
    if (!withinImportSize(path, message)) return nullptr;
    // The job and its private folder go once the RTF it wrote has been read.
    std::unique_ptr<LWOfficeSuiteJob> job =
        LWConvertWithOfficeSuite(path, kOfficeSuiteRTFFormat, options.conversionLimits, message, options.stop);
    if (!job) return nullptr;
    pf::Ref<LWTavrenDocumentStorage> document;
    if (pf::Ref<pf::Data> data = importedBytes(job->result(), message)) {
      // The options are const, so the source kind is set on a copy. A kind the caller gave is
      // kept. Otherwise it comes from the original path, because the converted file's own name
      // would no longer show what it was.
      LWImportOptions converted = options;
      if (converted.sourceKind.isEmpty()) converted.sourceKind = LWImportSourceKindOfPath(path);
      document = LWImportRTFData(*data, converted, message);
    }
    // Reported only with a document, and read while the job still exists.
    if (document && incomplete) *incomplete = job->shortfall();
    return document;
  }
  pf::Ref<pf::Data> data = importedBytes(path, message);
  if (!data) return nullptr;
  switch (kind) {
    case LWImportKind::RTF:
      return LWImportRTFData(*data, options, message);
    case LWImportKind::PlainText: {
      // Every line end is a paragraph and every tab an element of the document: more than it holds is refused
      // before the text is built.
      uint64_t elements = 0;
      // Bytes are counted before any decoding, so this is an estimate made without building a
      // string.
      const uint8_t* bytes = data->bytes();
      for (uint32_t i = 0; i < data->length(); ++i) {
        const uint8_t b = bytes[i];
        // A carriage return before a line feed is not counted, so the pair is one line end. The
        // bytes "a\r\nb\tc\n" add 0 for the return, 2 for the line feed, 1 for the tab and 2 for
        // the last line feed, 5 in all. The length test keeps a return in the last place from
        // reading past the end.
        const bool lineEnd = b == '\n' || (b == '\r' && !(i + 1 < data->length() && bytes[i + 1] == '\n'));
        elements += lineEnd ? 2 : b == '\t' ? 1 : 0;
      }
      if (elements > LWRTFIDocumentBuilder::defaultElementBudget()) {
        if (message) *message = kTooLarge;
        return nullptr;
      }
      Start s = startOf(options);
      auto builder = pf::make<LWRTFIDocumentBuilder>(s.styleSet.get());
      try {
        builder->appendPlainText(LWPlainTextBuffer::stringWithFileData(*data, options.plainTextEncoding));
        // 0 sets left to right and 1 right to left over the whole text. Any other value leaves the
        // direction the builder gave.
        if (options.plainTextDirection == 0 || options.plainTextDirection == 1) {
          pf::MutableAttributedString* text = builder->text();
          text->addAttribute(kParagraphDirectionKey,
                             pf::Ref<pf::Object>(LWParagraphDirection::paragraphDirectionWithIsRTL(options.plainTextDirection == 1)),
                             pf::Range{0, text->length()});
        }
      } catch (const pf::Exception& e) {
        if (message) *message = e.reason().utf8();
        return nullptr;
      }
      // Plain text brings no note streams, and nothing here sets a page size, so the paper is the
      // builder's own.
      return documentOf(s, builder->text(), {}, pf::Size{builder->pageWidth(), builder->pageHeight()});
    }
    case LWImportKind::OPML: {
      Start s = startOf(options);
      // A throwaway builder, used only for the attributes it gives an empty plain text. The OPML
      // builder starts from these, so both kinds of import begin with the same formatting.
      auto seed = pf::make<LWRTFIDocumentBuilder>(s.styleSet.get());
      seed->appendPlainText(pf::String(""));
      pf::Ref<pf::Dictionary> initial = seed->text()->attributesAtIndex(0);
      auto builder = pf::make<LWOPMLDocumentBuilder>(s.styleSet.get(), s.autotitles.get(), initial.get());
      auto parser = pf::make<LWOPMLParser>(data, builder.get());
      // Any code but zero is a failure, and its text becomes the message.
      if (const int32_t code = parser->parseOPML()) {
        if (message) *message = LWXMLParser::errorCodeString(code).utf8();
        return nullptr;
      }
      // The page size is fixed here, as no size is taken from the OPML builder.
      return documentOf(s, builder->documentText(), {}, pf::Size{612, 792});
    }
    // Unknown and Converted have already returned above, so only a kind added later without its
    // own case would get here.
    default:
      return nullptr;
  }
}
