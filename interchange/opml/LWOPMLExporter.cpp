/*
 * Walks the document text once, looking for autotitle characters, and writes an outline for each
 * heading of index 0. A heading's note is complete only when the next such heading or the end of
 * the text is reached, so contentStart remembers where it begins. The note is written just before
 * the next outline opens, because the buffer can add one only to the outline opened last.
 */
#include "interchange/opml/LWOPMLExporter.h"

#include "editing/styles/LWOperationProgressNotifier.h"
#include "interchange/plaintext/LWPlainTextExporter.h"
#include "layout/render/LWXRefMap.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/notes/LWNote.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"

// variableProvider is kept as a plain pointer, not a counted reference, so it has to stay alive
// until the export is done.
LWOPMLExporter::LWOPMLExporter(const pf::String& documentTitle, const pf::AttributedString* documentText,
                               LWAutotitleSetup* autotitleSetup, int32_t trackChangesDisplayMode,
                               LWXRefMap* referenceResolver, LWNoteStreamContainer* noteStreamContainer,
                               LWExportVariableProvider* variableProvider, bool exportContent,
                               bool includeURLWithHyperlinks)
    : documentTitle_(documentTitle),
      documentText_(const_cast<pf::AttributedString*>(documentText)),
      autotitleSetup_(autotitleSetup),
      trackChangesDisplayMode_(trackChangesDisplayMode),
      referenceResolver_(referenceResolver),
      noteStreamContainer_(noteStreamContainer),
      variableProvider_(variableProvider),
      exportContent_(exportContent),
      includeURLWithHyperlinks_(exportContent && includeURLWithHyperlinks),
      output_(pf::make<LWOPMLBuffer>()) {}

// Runs the plain text exporter over this part alone and then edits its result. Only the dropped
// leading break changes the length; the other replacements are one unit for one.
pf::String LWOPMLExporter::extractPlainTextContent(uint32_t offset, uint32_t length) {
  pf::Ref<pf::AttributedString> part = documentText_->attributedSubstring(pf::Range{offset, length});
  auto exporter = pf::make<LWPlainTextExporter>(part.get(), autotitleSetup_.get(), trackChangesDisplayMode_,
                                                referenceResolver_.get(), noteStreamContainer_.get(), true,
                                                includeURLWithHyperlinks_);
  const pf::String text = exporter->producePlainTextBuffer(variableProvider_, nullptr, false)->getString();
  std::u16string out(text.view());
  // The break that ends the heading's own paragraph is not part of its content.
  if (!out.empty() && (out[0] == kLWReturnCharacter || out[0] == kLWLineBreakCharacter)) out.erase(0, 1);
  for (char16_t& c : out) {
    switch (c) {
      case kLWReturnCharacter:
      case kLWPageStyleBreakCharacter:
      case kLWPageBreakCharacter:
      case kLWSectionBreakCharacter:
      case kLWLineBreakCharacter: c = u'\n'; break;
      case kLWTabCharacter: c = u' '; break;
      default: break;
    }
  }
  return pf::String(std::move(out));
}

pf::Ref<pf::Data> LWOPMLExporter::produceOpml(LWOperationProgressNotifier* progress) {
  if (progress) progress->phaseDidStart("Writing OPML...");
  output_->startWithDocumentTitle(documentTitle_);
  // Without a document text the length is 0, and the result is an outline file with a title and an
  // empty body.
  const uint32_t length = documentText_ ? documentText_->length() : 0;
  const pf::String text = documentText_ ? documentText_->string() : pf::String();
  const char16_t* units = text.data();
  bool headingWritten = false;
  uint32_t contentStart = 0;
  uint32_t offset = 0;
  while (offset < length) {
    if (units[offset] != kLWAutotitleCharacter) {
      ++offset;
      continue;
    }
    auto* autotitle = dynamic_cast<LWAutotitle*>(documentText_->borrowedAttributeAtIndex(kInlineAutotitleKey, offset));
    const pf::Range range = getAutotitleRangeAtOffset(*documentText_, offset);
    uint32_t end = range.location + range.length;
    // A range that does not get past offset, or that runs beyond the text, is cut to one
    // character, so the loop moves on and contentStart stays within the text.
    if (end <= offset || end > length) end = offset + 1;
    // Autotitles of another index are stepped over without moving contentStart, so they stay part
    // of the current heading's note.
    if (autotitle && autotitle->streamSpec().index == 0) {
      // If one heading ends at 10 and the next starts at 40, the note is made from the 30 units
      // between them. Two headings in a row have nothing between them and give no note.
      if (exportContent_ && headingWritten && offset > contentStart) {
        const pf::String note = extractPlainTextContent(contentStart, offset - contentStart);
        if (!note.isEmpty()) output_->addOutlineNote(note);
      }
      const pf::AttributedString* title = autotitle->attributedTitle();
      output_->addOutlineWithTitle(title ? title->string() : pf::String(""), autotitle->streamSpec().level);
      headingWritten = true;
      contentStart = end;
    }
    offset = end;
    if (progress) progress->updatePhaseProgress(float(offset) / float(length) * 100.0f);
  }
  // The last heading has no successor to trigger its note, so the rest of the text is written
  // here, before finish closes the outlines.
  if (exportContent_ && headingWritten && length > contentStart) {
    const pf::String note = extractPlainTextContent(contentStart, length - contentStart);
    if (!note.isEmpty()) output_->addOutlineNote(note);
  }
  output_->finish();
  if (progress) progress->phaseDidFinish();
  return output_->produceData();
}
