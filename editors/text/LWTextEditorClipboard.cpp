// The clipboard of the text editor: copying the selection in the system's own rich-text form, RTF and plain text;
// cutting and clearing; pasting the best form a pasteboard offers (own rich text, an inline image, image data, RTF,
// an image file or picture, plain text), each pasted text first filtered to what the edited part may hold; and the
// pasteboard that carries one kind of attributes or only the plain text.
#include <algorithm>

#include "editing/LWBoundaries.h"
#include "editing/LWMutableAttributedStringAdditions.h"
#include "editing/LWStringAdditions.h"
#include "editing/trackchanges/LWSATrackChanges.h"
#include "editors/text/LWTextEditor.h"
#include "editors/text/LWTextEditorClipboard.h"

#include <filesystem>
#include "foundation/strings/LWBaseStringAdditions.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "interchange/LWDocumentImport.h"
#include "interchange/plaintext/LWPlainTextExporter.h"
#include "interchange/rtf/LWRTFExporter.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "features/bibliography/LWSABibliography.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/objects/LWImageData.h"
#include "model/objects/LWInlineImage.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLAttributedStringWrapper.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/storage/LWXMLMappings.h"
#include "model/styles/LWStyle.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Log.h"
#include "storage/LWTavrenDocumentStorage.h"

namespace {

// The digging places of flattening: every object kind, and citations alone.
constexpr uint32_t kFlattenEverything = 127;
// A single bit that 127 (binary 1111111) also contains, so the wider mask flattens citations too
// and the two never need to be combined.
constexpr uint32_t kFlattenCitations = 8;

pf::String str(const char* s) { return pf::String(s); }

// Anything that is not a citation, or a citation without a temporary one, gives an empty string
// rather than null, so the result can be joined to other text without a test.
pf::String citationTempText(const pf::Object& object) {
  auto* citation = dynamic_cast<const LWExternalCitation*>(&object);
  return citation && citation->tempCitation() ? citation->tempCitation()->string() : pf::String(u"");
}

// The UTF-16 text of plain-text bytes that begin with a byte-order mark. Data too short for the mark gives an
// empty string, and an odd last byte is left out, so no read passes the end of the data.
pf::String stringOfUTF16DataWithByteOrderMark(const pf::Data* data) {
  if (!data || data->length() < 2) return pf::String(u"");
  const uint8_t* bytes = data->bytes();
  // Only the bytes FE FF select big-endian order. Any other first two bytes mean little-endian,
  // and they are skipped as a mark all the same.
  const bool bigEndian = bytes[0] == 0xFE && bytes[1] == 0xFF;
  // The two bytes of the mark are taken off before halving: 7 bytes give (7 - 2) / 2 = 2 units,
  // and the seventh byte is not read.
  const size_t units = (data->length() - 2) / 2;
  std::u16string out;
  out.reserve(units);
  for (size_t i = 0; i < units; ++i) {
    const uint8_t a = bytes[2 + 2 * i], b = bytes[3 + 2 * i];
    // The bytes 00 41 in big-endian order and 41 00 in little-endian order both give 0x0041.
    out.push_back(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
  }
  return pf::String(out);
}

// A file URI's path with its %XX escapes decoded (a broken escape is kept as it stands).
std::string percentDecoded(const std::string& uriPath) {
  std::string out;
  out.reserve(uriPath.size());
  // The value of one hexadecimal digit in either case, or -1 for any other character, which is
  // what the test for a broken escape relies on.
  auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
  for (size_t i = 0; i < uriPath.size(); ++i) {
    // Both digits must lie inside the string, so "%4" at the very end is kept. In "%2G" the
    // percent sign is copied alone and the loop goes on with the "2".
    if (uriPath[i] == '%' && i + 2 < uriPath.size() && hex(uriPath[i + 1]) >= 0 && hex(uriPath[i + 2]) >= 0) {
      // "%20" gives 2 * 16 + 0 = 32, a space. The index then moves on by 2 here and by 1 in the
      // loop, past the whole escape.
      const char c = static_cast<char>(hex(uriPath[i + 1]) * 16 + hex(uriPath[i + 2]));
      // A NUL would end the path early and name another file: such a path names none.
      if (c == '\0') return std::string();
      out.push_back(c);
      i += 2;
    } else {
      out.push_back(uriPath[i]);
    }
  }
  return out;
}

// The object of one key of a dictionary archived on a pasteboard; null when the data is no such archive.
pf::Ref<pf::Object> unarchivedPasteboardObject(const pf::Data& data, const char* key,
                                               pf::Ref<LWXMLObjectBuilding> builder,
                                               LWXMLUnarchiverEnvironment* environment) {
  // The builder is registered under the same key that is looked up below, so the key must be the
  // one the writer of the archive used: "citation", "image" or "image-data" in this file's calls.
  pf::Ref<pf::Object> root = LWXMLUnarchiver::unarchivedRootObjectWithFileWrapperData<LWTavrenXMLUnarchiver>(
      data, LWXMLDictionaryBuilder::builderWithElementBuilders({{key, std::move(builder)}}), environment);
  auto* dictionary = dynamic_cast<pf::Dictionary*>(root.get());
  // The object gets a reference of its own here, because the dictionary that holds it is released
  // when this function returns.
  return dictionary ? pf::Ref<pf::Object>(dictionary->objectForKey(str(key))) : nullptr;
}

// The space that smart paste adds: in the attributes of the text's first character, without its objects.
pf::Ref<pf::AttributedString> smartSpaceFor(const pf::AttributedString& text) {
  // Empty text has no first character to ask, so the space then carries no attributes at all.
  pf::Ref<pf::Dictionary> attributes =
      text.length() > 0 ? dictionaryByRemovingInlineAttributes(*text.attributesAtIndex(0), true) : nullptr;
  return pf::make<pf::AttributedString>(pf::String(u" "), attributes);
}

// The streams of the pasted text's notes that the document does not hold (a document without streams matches
// none) join its streams, in one undoable change, so that every note flows in a stream of the document.
void adoptUnmatchedNoteStreams(const pf::AttributedString& text, LWNoteStreamContainer* container) {
  if (!container) return;
  // Works on a copy of the container's list. The container itself changes once, at the end, and
  // only if the list has grown.
  std::vector<pf::Ref<LWNoteStream>> streams = container->streams();
  const size_t held = streams.size();
  const std::u16string_view units = text.string().view();
  for (size_t at = units.find(char16_t(kLWNoteCharacter)); at != std::u16string_view::npos;
       at = units.find(char16_t(kLWNoteCharacter), at + 1)) {
    // A note character without a note object, or a note without a stream, is passed over.
    auto* note = dynamic_cast<LWNote*>(text.borrowedAttributeAtIndex(kInlineNoteKey, uint32_t(at)));
    LWNoteStream* stream = note ? note->stream() : nullptr;
    // Streams are compared by identity, not by content. This works because the pasted text was
    // read inside a matching scope, which has already given it the document's own streams where
    // they match. A stream added here is found again for the next note, so two notes of one new
    // stream add it once.
    if (stream && std::none_of(streams.begin(), streams.end(), [&](const auto& s) { return s.get() == stream; }))
      streams.push_back(pf::Ref<LWNoteStream>(stream));
  }
  // When every stream was already held, nothing is set, so such a paste adds no stream change to
  // the undo history.
  if (streams.size() > held) container->setStreamsWithUndo(std::move(streams));
}

}  // namespace

// ---- Image data of a pasteboard --------------------------------------------------------------------------------

namespace {

// Why image bytes cannot be read, as the image reader says it (its size for one too large); a kind it does not know
// is said so.
std::string imageFailure(const pf::Error* error) {
  // An error from another source than the image reader, or none at all, says nothing reliable
  // about the image, so a general reason is given. The result is a clause without a final period,
  // because the callers put it after a colon and add the period themselves.
  if (!error || error->domain() != pf::String(pf::ImageErrorDomain)) return "it is damaged or of an unknown kind";
  if (error->code() == pf::ImageErrorUnknownFormat) return "it is of no image kind that can be read";
  const std::string reason = error->localizedDescription().utf8();
  return reason.empty() ? std::string("it is damaged") : reason;
}

}  // namespace

// Tells two kinds of null apart for the caller: with no image and no file list on the pasteboard
// the message is left untouched, while an item that is there but cannot be used sets it.
// pasteFromPasteboard alerts the user only in the second case.
pf::Ref<LWImageData> LWImageDataWithPasteboard(const pf::Pasteboard& pasteboard, pf::String* message) {
  auto refuse = [&](const std::string& why) -> pf::Ref<LWImageData> {
    if (message) *message = pf::String::fromUTF8(why);
    return nullptr;
  };
  pf::Ref<pf::Data> bytes;
  pf::String extension, name;
  // Image data wins over a list of file names. The file is looked at only when the pasteboard
  // offers no image type at all.
  const pf::String imageType = pasteboard.availableTypeFromArray(pf::Pasteboard::imagePasteboardTypes());
  if (!imageType.isNull()) {
    bytes = pasteboard.dataForType(imageType);
  } else if (pasteboard.hasType(str(pf::PasteboardTypeFileNames))) {
    // The first local file of the list.
    const std::string list = pasteboard.stringForType(str(pf::PasteboardTypeFileNames)).utf8();
    // Without a line end the whole list is the path. A list that begins with a line end gives an
    // empty path, which is refused below.
    std::string path = list.substr(0, list.find_first_of("\r\n"));
    if (path.rfind("file://", 0) == 0) path = percentDecoded(path.substr(7));
    // The empty string that percentDecoded gives for an escaped NUL is also caught here.
    if (path.empty() || path.front() != '/') return refuse("The pasted item is not a local image file.");
    pf::Ref<LWImageData> data = LWImageData::initWithFilePath(pf::String::fromUTF8(path));
    if (!data) return refuse("The image file \"" + path + "\" cannot be read.");
    bytes = pf::Ref<pf::Data>(data->originalData());
    extension = data->fileExtension();
    name = data->originalFileName();
  } else {
    return nullptr;
  }
  if (!bytes || bytes->length() == 0) return refuse("The pasted image holds no image data.");
  pf::Ref<pf::Error> error;
  // The image is made here to prove that the bytes can be read and to learn their kind. The result
  // is built from the original bytes, not from this image.
  pf::Ref<pf::Image> image = pf::Image::withData(bytes, extension, &error);
  if (!image) return refuse("The pasted image cannot be read: " + imageFailure(error.get()) + ".");
  // Image data from the pasteboard has no file name to take an extension from, so the kind that
  // was found supplies it. A file keeps the extension it came with.
  if (extension.isEmpty()) extension = pf::imageKindExtension(image->kind());
  return LWImageData::imageDataWithData(bytes, extension, name);
}

// Checks the file completely before it touches a pasteboard, then sends it through
// pasteFromPasteboard so that it is inserted just as a pasted image is. A failed check sets the
// message and returns false; a failure after that is reported by the paste itself.
bool LWPasteImageFileIntoEditor(LWTextEditor& editor, const pf::String& path, bool select, pf::String* message) {
  pf::Ref<pf::Error> error;
  pf::Ref<LWImageData> imageData = LWImageData::initWithFilePath(path, &error);
  pf::Ref<pf::Image> image =
      imageData && imageData->originalData()
          ? pf::Image::withData(pf::Ref<pf::Data>(imageData->originalData()), imageData->fileExtension(), &error)
          : nullptr;
  // A bitmap must also yield its pixel surface to pass, so that damage which shows up only when
  // the pixels are read is reported here. Vector images and placeholders are excused from that
  // test.
  const bool bitmap = image && !image->isVector() && !image->isPlaceholder();
  if (!image || (bitmap && !image->surface(&error))) {
    if (message) {
      // The message names the file alone, without its folders. Whether the image data exists
      // separates a file that could not be read from one that was read but is no usable image.
      const std::string name = std::filesystem::path(path.utf8()).filename().string();
      *message = pf::String::fromUTF8(
          imageData ? "The file \"" + name + "\" is not an image that can be read: " + imageFailure(error.get()) + "."
                    : "The file \"" + name + "\" cannot be read.");
    }
    return false;
  }
  // The private pasteboard carries the image, so what the user last copied to the general one
  // stays there. Its previous contents are replaced, including anything
  // LWConvertedPasteboardWithType left on it.
  pf::Pasteboard& pasteboard = pf::Pasteboard::named(str(LWPrivatePasteboardName));
  const pf::String type = str(LWTavrenImageDataPasteboardType);
  pasteboard.declareTypes({type});
  // The key must stay "image-data", the one pasteFromPasteboard uses to unarchive this type.
  pf::Ref<pf::Dictionary> root =
      pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{str("image-data"), imageData}});
  pasteboard.setData(*LWXMLArchiver::archivedFileWrapperDataWithRootObject<LWTavrenXMLArchiver>(root.get()), type);
  return editor.pasteFromPasteboard(&pasteboard, select);
}

// ---- RTF ---------------------------------------------------------------------------------------------------------

pf::Ref<pf::MutableAttributedString> LWPastedTextOfRTFData(const pf::Data& rtf, LWStyleEnvironment* environment,
                                                           LWNoteStreamContainer* streams) {
  // Null stands for empty data and for data that cannot be read alike; the caller treats both as a
  // failed paste.
  if (rtf.length() == 0) return nullptr;
  std::string message;
  // Pasted text never asks about its fonts.
  LWImportOptions options;
  options.blockFontMatchingPanel = true;
  pf::Ref<LWTavrenDocumentStorage> document = LWImportRTFData(rtf, options, &message);
  if (!document || !document->textModel() || !document->textModel()->text()) return nullptr;
  // The text's styles are those of the document the reader made: carried over through the own form, they are
  // matched in the pasting editor's style environment.
  pf::Ref<pf::AttributedString> read;
  {
    // The reader's footnote and endnote streams join the document's, as pasted text of the own form does.
    LWNoteStreamContextScope matching(streams);
    // The write passes false where copying passes its page and section setting, and true where it
    // passes its paragraph setting. The matching scope has to be open while the text is read back,
    // since that is when its note streams are made.
    read = LWTavrenXMLAttributedStringWrapper::stringWithData(
        *LWTavrenXMLAttributedStringWrapper::dataWithString(*document->textModel()->text(), false, true),
        environment);
  }
  if (!read) return nullptr;
  // A mutable copy is needed to trim the end. Each closing character is taken off at most once,
  // end-of-text first because it stands last: "abc", break, end-of-text becomes "abc", while a
  // text with two breaks before the end-of-text keeps one of them.
  pf::Ref<pf::MutableAttributedString> text = read->mutableCopy();
  // The reader closes the text with a paragraph break (and its end-of-text character) that the copy did not have.
  for (char16_t closing : {char16_t(0x0003), char16_t(0x000D)})
    if (text->length() > 0 && text->characterAtIndex(text->length() - 1) == closing)
      text->deleteCharacters(pf::Range{text->length() - 1, 1});
  return text;
}

// ---- Copy --------------------------------------------------------------------------------------------------------

void LWTextEditor::copyToPasteboard(pf::Pasteboard& pasteboard) {
  // A selection that covers exactly one citation is copied as an object, so that it can later join
  // a citation group. Any other selection goes through the general form below.
  if (selectionIsCitation()) {
    copyCitationToPasteboard(pasteboard);
    return;
  }
  copyToPasteboard(pasteboard, false, false);
}

// Offers the selection in up to four types. Every type is declared first and then filled, and the
// plain text is written in each case where there is something to copy.
void LWTextEditor::copyToPasteboard(pf::Pasteboard& pasteboard, bool plainTextOnly, bool appendSectionBreakAtEOT) {
  const pf::String stringType = str(pf::PasteboardTypeString), smartType = str(LWSmartPastePasteboardType);
  if (!stringModelIsAttributed_) {
    const pf::String text = getSelectionAsString();
    // Without a selection the pasteboard keeps its former contents here, whereas the attributed
    // branch below declares an empty list of types.
    if (text.isNull()) return;
    if (selection_->isSmart()) {
      pasteboard.declareTypes({stringType, smartType});
      pasteboard.setString(text, stringType);
      // The smart type carries no data. Its presence is the signal, and the paste methods ask only
      // whether the type is there.
      pasteboard.setData(pf::Data(), smartType);
    } else {
      pasteboard.declareTypes({stringType});
      pasteboard.setString(text, stringType);
    }
    clearTypingSequance();
    return;
  }
  pf::Ref<pf::AttributedString> text = getSelectionAsAttributedString();
  // With a change author set, the tracked revisions are resolved in the copied text, so the
  // pasteboard gets text without revision marks. The model itself is not touched.
  if (text && changeAuthor()) {
    // Builds a mask of 1 for paragraphs and 6 for page and section attributes: an editor that
    // allows both passes 1 + 6 = 7, one without either passes 0.
    uint32_t breaks = (allowParagraphs_ ? 1 : 0) + (pageAndSectionAttributes_ ? 6 : 0);
    LWStyleEnvironment* environment = owner_ ? owner_->styleEnvironmentForTextEditor(this) : nullptr;
    text = attributedStringByAcceptingOrRejectingAllRevisions(*text, true, breaks, nullptr, nullptr,
                                                              environment ? environment->styleSet() : nullptr,
                                                              autotitleSetup(), true, false);
    // A selection made up wholly of text that the revisions take away ends up empty and is handled
    // like no selection at all.
    if (text && text->length() == 0) text = nullptr;
  }
  if (!text) {
    pasteboard.declareTypes({});
    return;
  }
  const pf::String plain = text->string();
  // Found once for the whole copy: both the RTF exporter and the plain-text converter are told
  // whether the text holds breaks.
  const bool hasBreaks = LWBoundaries::scanForBreaksInRange(plain.view(), pf::Range{0, plain.length()}) != 0;
  const bool smart = selection_->isSmart();
  // The types are listed from the richest to the plainest.
  std::vector<pf::String> types;
  if (!plainTextOnly) {
    types.push_back(str(LWTavrenAttributedStringPasteboardType));
    types.push_back(str(pf::PasteboardTypeRTF));
  }
  types.push_back(stringType);
  if (smart) types.push_back(smartType);
  pasteboard.declareTypes(types);
  if (!plainTextOnly) {
    pf::Ref<pf::AttributedString> archived = text;
    LWStringModel* model = stringModel();
    // Applies when the selection stops just before the last character of the model: with a length
    // of 10 the higher offset must be 9. That last character is then not in the copied text, and a
    // section break is put in its place.
    if (appendSectionBreakAtEOT && model && selection_->higherOffset() + 1 == model->length()) {
      pf::Ref<pf::MutableAttributedString> withBreak = text->mutableCopy();
      // The break takes the attributes of the last copied character. It goes into the system's own
      // form alone; the RTF and the plain text below are made from the text without it.
      withBreak->appendAttributedString(
          pf::AttributedString(sectionBreakString(), text->attributesAtIndex(text->length() - 1)));
      archived = withBreak;
    }
    pasteboard.setData(
        *LWTavrenXMLAttributedStringWrapper::dataWithString(*archived, pageAndSectionAttributes_, allowParagraphs_),
        str(LWTavrenAttributedStringPasteboardType));
    pf::Ref<LWRTFExporter> exporter =
        pf::make<LWRTFExporter>(text.get(), autotitleSetup(), std::vector<pf::Ref<LWChangeAuthor>>{}, nullptr,
                                nullptr, LWTavrenDocumentSetup::defaultDocumentSetup().get(),
                                std::vector<LWRTFExporter::FloaterEntry>{}, true, hasBreaks, false);
    if (pf::Ref<pf::Data> rtf = exporter->produceRTF(nullptr, nullptr, nullptr, 1))
      pasteboard.setData(*rtf, str(pf::PasteboardTypeRTF));
  }
  // The string is written even when richer forms are present, for programs that read nothing else.
  // When only plain text is wanted, this is the one form of the text on the pasteboard.
  pasteboard.setString(convertTavrenStringToPlainText(*text, hasBreaks), stringType);
  if (smart) pasteboard.setData(pf::Data(), smartType);
  clearTypingSequance();
}

pf::String LWTextEditor::convertTavrenStringToPlainText(const pf::AttributedString& text,
                                                        bool containesParagraphBreaks) {
  // The exporter delivers bytes, not a string: UTF-16 with a byte-order mark, which the helper
  // decodes. If it delivers nothing, the result is an empty string.
  pf::Ref<LWPlainTextExporter> exporter =
      pf::make<LWPlainTextExporter>(&text, autotitleSetup(), 0, nullptr, nullptr, containesParagraphBreaks, false);
  return stringOfUTF16DataWithByteOrderMark(exporter->producePlainText(nullptr, nullptr, 0, 1, false).get());
}

// True only when the selection and the run of one citation attribute are the same range. Half a
// citation, or a citation with one more character, counts as ordinary text.
bool LWTextEditor::selectionIsCitation() const {
  LWStringModel* model = attributedStringModel();
  if (!model || !selection_->isRange()) return false;
  pf::Range run;
  // The non-empty selection tested above guarantees that there is a character at the lower offset,
  // which this lookup needs.
  pf::Ref<pf::Object> citation = model->attributedString()->attributeAtIndex(kInlineExternalCitationKey,
                                                                 selection_->lowerOffset(), &run);
  return citation && run == selection_->asNSRange();
}

void LWTextEditor::copyCitationToPasteboard(pf::Pasteboard& pasteboard) {
  LWStringModel* model = attributedStringModel();
  // The offset must name an existing character, since a caret at the end of the text has none
  // after it. In all these cases the pasteboard stays as it was.
  if (!model || !allowNormalInlines_ || selection_->lowerOffset() >= model->length()) return;
  pf::Ref<pf::Object> citation =
      model->attributedString()->attributeAtIndex(kInlineExternalCitationKey, selection_->lowerOffset());
  if (!citation) return;
  const pf::String citationType = str(LWTavrenCitationPasteboardType), stringType = str(pf::PasteboardTypeString);
  pasteboard.declareTypes({citationType, stringType});
  // The citation is stored under the key "citation", by which extractCitationFromPasteboard finds
  // it again.
  pf::Ref<pf::Dictionary> root = pf::make<pf::Dictionary>(
      std::initializer_list<pf::Dictionary::Entry>{{str("citation"), citation}});
  pasteboard.setData(*LWXMLArchiver::archivedFileWrapperDataWithRootObject<LWTavrenXMLArchiver>(root.get()),
                     citationType);
  // For a reader of plain text the temporary citation stands between braces. A citation without
  // one gives just "{}".
  pasteboard.setString(pf::String(u"{") + citationTempText(*citation) + pf::String(u"}"), stringType);
}

// ---- Cut and clear -----------------------------------------------------------------------------------------------

bool LWTextEditor::canCut() { return hasSelection() && editingEnabled(); }

// Copies before it deletes, since the copy reads the selection that the deletion removes. It needs
// a real range; a caret cuts nothing.
void LWTextEditor::cutToPasteboard(pf::Pasteboard& pasteboard) {
  LWStringModel* model = stringModel();
  if (!model || !selection_->isRange()) return;
  if (selectionIsCitation()) {
    copyCitationToPasteboard(pasteboard);
  } else {
    const pf::String text = model->getString();
    const uint32_t low = selection_->lowerOffset();
    bool appendSectionBreak = false;
    // Finds a selection that covers a whole section except for the closing character of the text.
    // With a length of 10 and a section break at 4, the selection from 5 to 9 qualifies: 9 + 1 =
    // 10, and the character at 4 is the break. The test for low == 0 comes first so that text[low
    // - 1] never reads before the start.
    if (selection_->higherOffset() + 1 == model->length() && (low == 0 || LWUDB_IsSectionBreak(text[low - 1]))) {
      // The break is added only if the last character of the model carries a section tag;
      // otherwise there is no section whose end would have to be copied.
      appendSectionBreak = attributedStringModel() &&
                           model->attributedString()->borrowedAttributeAtIndex(kSectionTagKey, model->length() - 1) != nullptr;
    }
    copyToPasteboard(pasteboard, false, appendSectionBreak);
  }
  deleteTextAtSelection(false, true, true, 1);
  clearTypingSequance();
}

// Deletes the selection and tells the caller where the text now goes on and how many characters
// after that point are gone. With nothing selected, or when the deletion does not take place, the
// length is 0.
pf::Range LWTextEditor::clear() {
  if (!selection_->isRange()) return pf::Range{selection_->lowerOffset(), 0};
  // The range has to be noted before the deletion, which changes the selection. A smart deletion
  // may take a neighbouring space along, so its own range is used.
  const pf::Range noted = selection_->isSmart() ? selection_->rangeForSmartDelete() : selection_->asNSRange();
  LWStringModel* model = stringModel();
  // Compared with the length afterwards to find out whether characters really left the model.
  const uint32_t lengthBefore = model ? model->length() : 0;
  const pf::Range left = deleteTextAtSelection(false, selection_->isSmart(), true, 1);
  if (left.location == pf::NotFound) return pf::Range{selection_->lowerOffset(), 0};
  const uint32_t location = left.max();
  // Deleted characters kept as tracked deletions move nothing.
  if (!model || model->length() == lengthBefore) return pf::Range{location, 0};
  // If 10 to 15 was deleted and the remaining range ends at 10, the result is location 10, length
  // 5; if it ends at 12, it is location 12, length 3. The comparison keeps the unsigned
  // subtraction from wrapping around when the location lies at or past the old end.
  return pf::Range{location, noted.max() > location ? noted.max() - location : 0};
}

// ---- Paste -------------------------------------------------------------------------------------------------------

pf::Ref<LWExternalCitation> LWTextEditor::extractCitationFromPasteboard(pf::Pasteboard& pasteboard,
                                                                         pf::String* prefixText,
                                                                         pf::String* suffixText) {
  // Both texts are reset first, so that no early return leaves a value from an earlier call in
  // them. The system's own form never sets them, as it has no text around the citation.
  if (prefixText) *prefixText = pf::String();
  if (suffixText) *suffixText = pf::String();
  const pf::String own = str(LWTavrenCitationPasteboardType);
  // The own archived form is preferred, being the object itself. The other two types are text that
  // has to be parsed.
  const pf::String type =
      pasteboard.availableTypeFromArray({own, str(LWExternalCitationPasteboardType), str(pf::PasteboardTypeString)});
  if (type.isNull()) return nullptr;
  if (type == own) {
    pf::Ref<pf::Data> data = pasteboard.dataForType(own);
    // Data that cannot be unarchived, or that holds an object of another class, gives null, and
    // the caller then tries the other forms on the pasteboard.
    return data ? pf::cast<LWExternalCitation>(
                      unarchivedPasteboardObject(*data, "citation", LWExternalCitation::xmlBuilder(), nullptr))
                : nullptr;
  }
  const pf::String text = pasteboard.stringForType(type);
  if (text.isNull()) return nullptr;
  // Parsed text brings no formatting with it, so the citation starts with the character attributes
  // of the null style.
  pf::Ref<pf::Dictionary> attributes = dictionaryByExtractingCharacterAttributes(nullStyle());
  pf::Ref<LWExternalCitation> citation = stringToCitation(text, attributes.get(), prefixText, suffixText);
  // The record is looked up only if the text really gave a citation, because it is attached to
  // that citation.
  const pf::String record = citation && pasteboard.hasType(str(LWReferenceManagerRecordPasteboardType))
                                ? pasteboard.stringForType(str(LWReferenceManagerRecordPasteboardType))
                                : pf::String();
  if (!record.isNull()) citation = citation->citationBySettingNewXMLRecord(record);
  return citation;
}

// Inserts a citation as a new run or, with a caret at an existing group, joins that group. Joining
// builds a new group object and replaces the old run by it, so both cases end in the same
// insertion below.
void LWTextEditor::insertExternalCitationAtSelection(const LWExternalCitation& citation, bool allowMergeWithGroup) {
  LWStringModel* model = stringModel();
  if (!model) return;
  pf::Ref<LWExternalCitation> joined;
  const pf::AttributedString* text = model->attributedString();
  // A real selection is never merged, because it is to be replaced by the citation.
  if (allowMergeWithGroup && text && selectedRange().length == 0) {
    const uint32_t caret = selection_->lowerOffset();
    // The bounds test lets the caret stand at the very end of the text, where no character
    // follows.
    auto groupAt = [&](uint32_t offset) -> LWExternalCitation* {
      if (offset >= text->length()) return nullptr;
      return dynamic_cast<LWExternalCitation*>(text->borrowedAttributeAtIndex(kInlineExternalCitationKey, offset));
    };
    LWExternalCitation* group = groupAt(caret);
    uint32_t groupOffset = caret;
    bool append = false;
    // The group after the caret comes first. If there is none, the one that ends at the caret is
    // taken. For a group of 3 at offsets 5 to 8, a caret at 5 finds it directly and inserts at
    // index 0; a caret at 8 finds it through offset 7 and inserts at index 3, its end.
    if (!group && caret > 0) {
      group = groupAt(caret - 1);
      groupOffset = caret - 1;
      append = true;
    }
    const pf::Range run = group ? getCitationRangeAtOffset(*text, groupOffset) : pf::Range{pf::NotFound, 0};
    if (group && run.location != pf::NotFound && run.length) {
      joined = group->citationByInsertingCitation(citation, append ? group->groupCount() : 0);
      // Selecting the whole old group makes the insertion below replace it. Without this the group
      // would stand in the text twice.
      setSelectedRange(run);
    }
  }
  const LWExternalCitation& inserted = joined ? *joined : citation;
  // Read after the possible change of selection: for a joined group this is the start of the old
  // run, not the caret.
  const uint32_t at = selection_->lowerOffset();
  // At the end of the text there is no character to take attributes from, so the null style stands
  // in.
  pf::Ref<pf::Dictionary> surrounding =
      at < model->length() ? model->attributesAtIndex(at) : pf::Ref<pf::Dictionary>(&nullStyle());
  pf::Ref<pf::AttributedString> run = inserted.modelString(surrounding.get());
  if (run && run->length()) insertAttributedCharactersAtSelection(*run, false, true, true, false);
}

// Tries the forms in a fixed order and stops at the first that applies, so the order of the blocks
// decides what a pasteboard with several forms gives. The result tells whether a form was
// accepted, which can be true even if filtering left nothing to insert.
bool LWTextEditor::pasteFromPasteboard(pf::Pasteboard* pasteboard, bool select) {
  if (!pasteboard) return false;
  // A citation, where citations may stand: with the plain texts the outside manager put around it.
  if (canInsertCitations() &&
      !pasteboard->availableTypeFromArray({str(LWTavrenCitationPasteboardType), str(LWReferenceManagerCitationPasteboardType),
                                           str(LWExternalCitationPasteboardType)})
           .isNull()) {
    pf::String prefix, suffix;
    // If no citation can be made of the data, the block is left without a word and the other forms
    // get their turn.
    if (pf::Ref<LWExternalCitation> citation = extractCitationFromPasteboard(*pasteboard, &prefix, &suffix)) {
      // The three pieces go in one after the other at the selection, so their order here is their
      // order in the text.
      if (!prefix.isEmpty()) insertStringAtSelection(prefix);
      insertExternalCitationAtSelection(*citation, true);
      if (!suffix.isEmpty()) insertStringAtSelection(suffix);
      if (spellAsYouTypeMode() != 0) removeSpellingMarksForOffset(selection_->lowerOffset());
      return true;
    }
  }
  if (pasteboard->hasType(str(LWTavrenAttributedStringPasteboardType)))
    return pasteTavrenStringFromPasteboard(*pasteboard, select);
  // Copied attributes of one kind: the attribute editor of that kind applies them to the selection.
  if (editingEnabled())
    for (auto& [key, editor] : attributeEditors_)
      if (editor->tryToPasteRelevantAttributesFromPasteboard(*pasteboard, key)) return true;
  // Shared end of the image branches: it hands the selection to the new inline if that was asked
  // for, and returns true so that a branch can return its result directly.
  auto insertedImage = [&] {
    if (select && owner_) owner_->switchToSelectedInlineForTextEditor(this);
    return true;
  };
  if (pasteboard->hasType(str(LWTavrenImagePasteboardType))) {
    pf::Ref<pf::Data> data = pasteboard->dataForType(str(LWTavrenImagePasteboardType));
    auto image = data ? pf::cast<LWInlineImage>(
                            unarchivedPasteboardObject(*data, "image", LWInlineImage::xmlBuilder(), nullptr))
                      : nullptr;
    // An image without its original bytes is refused before the insertion. After a failure in this
    // form the other forms are not tried.
    if (image && image->imageData() && image->imageData()->originalData() &&
        insertInlineImageAtSelectionWithImage(image, select))
      return insertedImage();
    alertUser(str("The pasted image cannot be read."));
    return false;
  }
  if (pasteboard->hasType(str(LWTavrenImageDataPasteboardType))) {
    pf::Ref<pf::Data> data = pasteboard->dataForType(str(LWTavrenImageDataPasteboardType));
    auto imageData = data ? pf::cast<LWImageData>(
                                unarchivedPasteboardObject(*data, "image-data", LWImageData::xmlBuilder(), nullptr))
                          : nullptr;
    if (imageData && imageData->originalData() && insertInlineImageAtSelectionWithImageData(imageData, select))
      return insertedImage();
    alertUser(str("The pasted image cannot be read."));
    return false;
  }
  // RTF is tested before the foreign image types, so a pasteboard that offers both pastes as text.
  if (pasteboard->hasType(str(pf::PasteboardTypeRTF))) return pasteRTFFromPasteboard(*pasteboard, select);
  if (!pasteboard->availableTypeFromArray(pf::Pasteboard::imagePasteboardTypes()).isNull() ||
      pasteboard->hasType(str(pf::PasteboardTypeFileNames))) {
    pf::String message;
    if (pf::Ref<LWImageData> imageData = LWImageDataWithPasteboard(*pasteboard, &message)) {
      // An image that was read but not inserted does not end the paste; control goes on to the
      // plain string or to the beep.
      if (insertInlineImageAtSelectionWithImageData(imageData, select)) return insertedImage();
    } else if (!message.isEmpty() && !pasteboard->hasType(str(pf::PasteboardTypeString))) {
      // An image that cannot be decoded is refused; a string beside it is pasted instead.
      alertUser(message);
      return false;
    }
  }
  if (pasteboard->hasType(str(pf::PasteboardTypeString))) return pastePlainTextFromPasteboard(*pasteboard, select);
  // Reached when no form applied, or when the image could not be inserted and there is no string
  // beside it.
  pf::beep();
  return false;
}

// The common last step for text of the own form and of RTF. It filters, then adopts the note
// streams, then inserts. Filtering comes first so that notes it takes out bring no streams into
// the document.
void LWTextEditor::insertPastedText(pf::MutableAttributedString& text, bool select) {
  if (stringModelIsAttributed_) filterMutableAttributedStringForPaste(text);
  if (text.length() > 0) {
    // Adopting streams changes the document, so it is left out where editing is off. It comes
    // before the insertion so that the notes find their streams in place.
    if (stringModelIsAttributed_ && owner_ && editingEnabled())
      adoptUnmatchedNoteStreams(text, owner_->noteStreamContainerForTextEditor(this));
    if (stringModelIsAttributed_)
      insertAttributedCharactersAtSelection(text, true, select, true, false);
    else
      insertCharactersAtSelection(filterPastedStringForPlainTextEditor(text.string()), select, true, nullptr);
    // Runs for both kinds of model, and only when something was inserted.
    if (spellAsYouTypeMode() != 0) removeSpellingMarksForOffset(selection_->lowerOffset());
  }
}

// Both decisions are taken from the text as it was copied, before either space is added. With the
// last argument true, no space follows a text that ends in a paragraph break, since it would stand
// at the start of the next paragraph.
void LWTextEditor::addSmartSpaces(const pf::Pasteboard& pasteboard, pf::MutableAttributedString& text,
                                  bool afterOnlyWithoutFinalBreak) {
  if (!pasteboard.hasType(str(LWSmartPastePasteboardType))) return;
  bool before = false, after = false;
  selection_->smartPasteShouldAddSpaceBefore(&before, &after, text.string());
  // Made once, before the text changes, so that both spaces take the attributes of the original
  // first character.
  pf::Ref<pf::AttributedString> space = smartSpaceFor(text);
  const bool endsWithBreak = text.length() > 0 && LWUDBCharacterIsParagraphBreak(text.characterAtIndex(text.length() - 1));
  if (after && !(afterOnlyWithoutFinalBreak && endsWithBreak)) text.appendAttributedString(*space);
  if (before) text.insertAttributedString(*space, 0);
}

bool LWTextEditor::pasteTavrenStringFromPasteboard(pf::Pasteboard& pasteboard, bool select) {
  pf::Ref<pf::Data> data = pasteboard.dataForType(str(LWTavrenAttributedStringPasteboardType));
  LWStyleEnvironment* environment = owner_ ? owner_->styleEnvironmentForTextEditor(this) : nullptr;
  // The notes of the text join the document's streams (matched by identification, then by position) rather than
  // bringing copies of their own.
  LWNoteStreamContainer* streams = owner_ ? owner_->noteStreamContainerForTextEditor(this) : nullptr;
  pf::Ref<pf::AttributedString> read;
  if (data) {
    // The scope covers the reading alone: only the notes made there are to be matched with the
    // document's streams.
    LWNoteStreamContextScope matching(streams);
    read = LWTavrenXMLAttributedStringWrapper::stringWithData(*data, environment);
  }
  // The failure is logged and false is returned; the plainer forms on the same pasteboard are not
  // tried.
  if (!read) {
    pf::log("LWTextEditor: pasted text cannot be read");
    return false;
  }
  pf::Ref<pf::MutableAttributedString> text = read->mutableCopy();
  if (stringModelIsAttributed_ && allowNormalInlines_ && autotitleSetup())
    adjustAutotitleLengthsForPaste(*text);
  // The spaces go in before the filter, so they are subject to the same rules as the rest of the
  // text. The true holds back the space after a final break, which text of this form can still
  // have.
  addSmartSpaces(pasteboard, *text, true);
  insertPastedText(*text, select);
  return true;
}

bool LWTextEditor::pasteRTFFromPasteboard(pf::Pasteboard& pasteboard, bool select) {
  pf::Ref<pf::Data> rtf = pasteboard.dataForType(str(pf::PasteboardTypeRTF));
  if (!rtf || rtf->length() == 0) return false;
  pf::Ref<pf::MutableAttributedString> text =
      LWPastedTextOfRTFData(*rtf, owner_ ? owner_->styleEnvironmentForTextEditor(this) : nullptr,
                            owner_ ? owner_->noteStreamContainerForTextEditor(this) : nullptr);
  if (!text) return false;
  // Passing false is enough for most copies, because LWPastedTextOfRTFData has already taken the
  // reader's closing break off.
  addSmartSpaces(pasteboard, *text, false);
  insertPastedText(*text, select);
  return true;
}

bool LWTextEditor::pastePlainTextFromPasteboard(pf::Pasteboard& pasteboard, bool select) {
  // Newlines are converted first, so that the smart space decision and the filter below see the
  // breaks in the editor's own form.
  pf::String text = stringByConvertingNewlinesAndStrippingGarbage(pasteboard.stringForType(str(pf::PasteboardTypeString)));
  if (pasteboard.hasType(str(LWSmartPastePasteboardType))) {
    bool before = false, after = false;
    selection_->smartPasteShouldAddSpaceBefore(&before, &after, text);
    if (before) text = pf::String(u" ") + text;
    if (after) text = text + pf::String(u" ");
  }
  // An editor without attributes gets its breaks turned into spaces; an attributed one keeps them
  // in the inserted text.
  if (!stringModelIsAttributed_) text = filterPastedStringForPlainTextEditor(text);
  if (!text.isEmpty()) {
    insertCharactersAtSelection(text, select, true, nullptr);
    if (spellAsYouTypeMode() != 0) removeSpellingMarksForOffset(selection_->lowerOffset());
  }
  // True even for a string that came out empty: the form was recognised, and there was merely
  // nothing to insert.
  return true;
}

// ---- Filtering pasted text ---------------------------------------------------------------------------------------

void LWTextEditor::filterMutableAttributedStringForPaste(pf::MutableAttributedString& text) {
  const bool citations = canInsertCitations();
  uint32_t flatten = 0;
  if (!allowNormalInlines_)
    flatten = kFlattenEverything;
  else if (!citations)
    flatten = kFlattenCitations;
  // Flattening runs before any character is removed, because it needs the objects still in their
  // places. The wider mask is for editors without inlines; where inlines are allowed, only
  // citations may have to go.
  if (flatten) flattenDiggingPlaces(text, flatten);
  // Removes every character the test picks; the stretches kept are copied once, so a paste full of removed
  // characters costs its length, not its length times their count.
  auto removeWhere = [&](auto picked) {
    const pf::String s = text.string();
    const uint32_t n = s.length();
    uint32_t first = 0;
    while (first < n && !picked(s[first])) first++;
    // Nothing to remove: the text stays untouched and no copy is made of it.
    if (first == n) return;
    auto kept = pf::make<pf::MutableAttributedString>();
    uint32_t start = 0;
    for (uint32_t k = first; k < n; ++k) {
      if (!picked(s[k])) continue;
      // In "ab*cd*" the stars at 2 and 5 copy the stretches 0 to 2 and 3 to 5. The test leaves out
      // the empty stretch between two picked characters in a row or before one at the start.
      if (k > start) kept->appendAttributedString(*text.attributedSubstring(pf::Range{start, k - start}));
      start = k + 1;
    }
    // Copies the rest after the last picked character. In the example the start is then 6, equal
    // to the length, so there is none.
    if (n > start) kept->appendAttributedString(*text.attributedSubstring(pf::Range{start, n - start}));
    text.setAttributedString(*kept);
  };
  if (!allowNormalInlines_) removeWhere([](char16_t c) { return c == kLWBookmarkCharacter; });
  if (!allowCustomInlines_) removeWhere([](char16_t c) { return c == kLWCustomInlineCharacter; });
  // Here breaks vanish without a replacement and the paragraphs run together, unlike in
  // filterPastedStringForPlainTextEditor, which puts a space for each.
  if (!allowParagraphs_) removeWhere([](char16_t c) { return LWUDBCharacterIsParagraphBreak(c); });
  // Follows the removals, which can bring the pieces of two tables next to each other; the new
  // numbers are given for the text as it will be inserted.
  giveTablesNewIdentifications(text);
  // The owner comes last and so judges the text after all the editor's own rules have been
  // applied.
  if (owner_) owner_->filterMutableAttributedStringForInsertion(text, this);
}

void LWTextEditor::giveTablesNewIdentifications(pf::MutableAttributedString& text) {
  // Every pasted table is a table of its own: pasted beside its source (or beside another copy) it never joins it.
  const pf::String s = text.string();
  uint32_t lastOld = 0, lastNew = 0;
  bool inTable = false;
  for (uint32_t i = 0; i < s.length(); ++i) {
    // A table stands in the text as a run of table characters, each with a piece of its own. A
    // table character without a table object counts as ordinary text.
    auto* piece = s[i] == kLWTableCharacter ? pf::cast<LWTable>(text.borrowedAttributeAtIndex(kInlineTableKey, i)) : nullptr;
    if (!piece) {
      inTable = false;
      continue;
    }
    // Neighbouring pieces with the same old number share one new number. Old numbers 7, 7, 9, then
    // a letter, then 7 become A, A, B and C: the letter ends the table, so the last 7 starts
    // another one.
    if (!inTable || piece->identification() != lastOld) {
      lastOld = piece->identification();
      lastNew = LWTable::getUniqueIdentification();
      inTable = true;
    }
    // The piece is replaced by a copy rather than renumbered, so other holders of the same object
    // keep their number. Only an attribute changes, so the offsets of the loop stay valid.
    text.addAttribute(kInlineTableKey, piece->tableCopyWithIdentification(lastNew), pf::Range{i, 1});
  }
}

pf::String LWTextEditor::filterPastedStringForPlainTextEditor(const pf::String& string) {
  const std::u16string_view view = string.view();
  // The usual case of text without breaks returns the string as it came, without building a new
  // one.
  if (LWBoundaries::scanForBreaksInRange(view, pf::Range{0, string.length()}) == 0) return string;
  std::u16string out;
  out.reserve(view.size());
  // One break becomes one space, so the length stays the same: "a", break, "b" becomes "a b".
  for (char16_t c : view) out.push_back(LWUDBCharacterIsParagraphBreak(c) ? u' ' : c);
  return pf::String(out);
}

// ---- Menu actions ------------------------------------------------------------------------------------------------

void LWTextEditor::copy() { copyToPasteboard(pf::Pasteboard::general()); }
void LWTextEditor::cut() { cutToPasteboard(pf::Pasteboard::general()); }
void LWTextEditor::paste() { pasteFromPasteboard(&pf::Pasteboard::general(), false); }
// Calls the longer form directly and so passes by the test for a selected citation: a citation too
// is copied as plain text alone.
void LWTextEditor::tavrenCopyPlainText() { copyToPasteboard(pf::Pasteboard::general(), true, false); }

void LWTextEditor::copyAttributesOfKind(const char* key) {
  if (LWAttributesEditor* editor = attributesEditorForKey(str(key)))
    editor->copyRelevantAttributesToPasteboard(pf::Pasteboard::general(), str(key));
}

// Kinds 0 to 2 paste character, paragraph or list attributes and kind 3 the plain text. A
// pasteboard that does not offer the kind gives false and changes nothing in the text.
bool LWTextEditor::pasteAttributesOfKind(int32_t kind) {
  LWStyleEnvironment* environment = owner_ ? owner_->styleEnvironmentForTextEditor(this) : nullptr;
  pf::Pasteboard* converted = LWConvertedPasteboardWithType(pf::Pasteboard::general(), kind, environment);
  return converted && pasteFromPasteboard(converted, false);
}

// ---- The pasteboard of one kind of attributes --------------------------------------------------------------------

pf::Pasteboard* LWConvertedPasteboardWithType(pf::Pasteboard& pasteboard, int32_t kind,
                                              LWStyleEnvironment* environment) {
  // Indexed by kinds 0 to 2, so the order of the entries must agree with the switch below. Kind 3
  // has returned before the table is used.
  static const char* const attributeTypes[] = {LWTavrenCharacterAttributesPasteboardType,
                                               LWTavrenParagraphAttributesPasteboardType,
                                               LWTavrenListAttributesPasteboardType};
  if (kind < 0 || kind > 3) return nullptr;
  const pf::String stringType = str(pf::PasteboardTypeString), textType = str(LWTavrenAttributedStringPasteboardType);
  // The result points to this shared pasteboard or to the one passed in, so the caller does not
  // own it, and the next use of the private one replaces its contents.
  pf::Pasteboard& privatePasteboard = pf::Pasteboard::named(str(LWPrivatePasteboardName));
  if (kind == 3) {
    if (!pasteboard.hasType(stringType)) return nullptr;
    // Read before the types are declared, so the string is already in hand when the private
    // pasteboard is given its new contents.
    const pf::String string = pasteboard.stringForType(stringType);
    // Declaring the string type alone keeps richer forms off this pasteboard, so that
    // pasteFromPasteboard reaches its plain-text branch.
    privatePasteboard.declareTypes({stringType});
    privatePasteboard.setString(string, stringType);
    return &privatePasteboard;
  }
  const pf::String attributeType = str(attributeTypes[kind]);
  // Attributes that were copied as such need no conversion, and the given pasteboard itself is
  // returned.
  if (pasteboard.hasType(attributeType)) return &pasteboard;
  if (!pasteboard.hasType(textType)) return nullptr;
  pf::Ref<pf::Data> data = pasteboard.dataForType(textType);
  pf::Ref<pf::AttributedString> text =
      data ? LWTavrenXMLAttributedStringWrapper::stringWithData(*data, environment) : nullptr;
  if (!text || text->length() == 0) return nullptr;
  // The first character speaks for the whole text: attributes that change further on are ignored.
  pf::Ref<pf::Dictionary> first = text->attributesAtIndex(0);
  pf::Ref<pf::Dictionary> reduced;
  pf::Dictionary* mapping = nullptr;
  switch (kind) {
    case 0:
      reduced = dictionaryByExtractingCharacterAttributes(*first);
      mapping = character_internalToXMLMapping();
      break;
    case 1:
      reduced = dictionaryByExtractingParagraphAttributes(*first);
      mapping = paragraph_internalToXMLMapping();
      break;
    default:
      reduced = dictionaryByExtractingListAttributes(*first, false);
      mapping = list_internalToXMLMapping();
      break;
  }
  // The archive uses the XML names of the attributes, so the internal keys are translated with the
  // mapping that belongs to the same kind.
  pf::Ref<pf::Dictionary> translated = translatedDictionaryWithMapping(*reduced, *mapping);
  // With only the attribute type declared, pasteFromPasteboard passes by the text forms and comes
  // to the attribute editors, which apply the attributes to the selection.
  privatePasteboard.declareTypes({attributeType});
  privatePasteboard.setData(
      *LWXMLArchiver::archivedFileWrapperDataWithRootObject<LWTavrenXMLArchiver>(translated.get()), attributeType);
  return &privatePasteboard;
}
