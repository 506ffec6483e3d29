#pragma once
// A document string as a complete RTF document: the body is written first (runs with their character formatting
// and revision marks, section, page-range and paragraph groups, notes, fields, bookmarks, tables, pictures and
// shapes), then the header whose font, colour and revision tables and note settings the body filled, then the body
// after it. Every other control word is standard RTF; the header carries the writer's own "\tavrenrtf1".
// One exporter serves one export.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "interchange/LWExportVariableProvider.h"
#include "interchange/rtf/LWRTFBuffer.h"
#include "model/objects/LWFloatingElements.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"

class LWAppliedCharacterAttributes;
class LWAutotitleMap;
class LWAutotitleSetup;
class LWChangeAuthor;
class LWCharacterFont;
class LWCharacterInsertionDeletion;
class LWFloatingElement;
class LWInlineImage;
class LWListStatus;
class LWNoteStreamContainer;
class LWOperationProgressNotifier;
class LWReference;
class LWTable;
class LWTavrenDocumentStorage;
class LWTavrenDocumentInfo;
class LWTavrenDocumentSetup;
class LWXMLColor;
class LWXMLPrintInfo;
class LWXRefMap;

class LWRTFExporter final : public pf::Object {
 public:
  // A floating element and the text offset after which it is written; the map is sorted by offset.
  struct FloaterEntry {
    pf::Ref<LWFloatingElement> element;
    uint32_t offset = 0;
  };

  LWRTFExporter(const pf::AttributedString* documentString, LWAutotitleSetup* autotitleSetup,
                std::vector<pf::Ref<LWChangeAuthor>> authorTable, LWNoteStreamContainer* noteStreamContainer,
                LWXMLPrintInfo* printInfo, LWTavrenDocumentSetup* documentSetup, std::vector<FloaterEntry> floaterMap,
                bool produceCocoaRTF, bool doListAttributes, bool exportMarkings);

  pf::Ref<pf::Data> produceRTF(LWExportVariableProvider* variables, LWXRefMap* referenceResolver,
                               LWOperationProgressNotifier* progress, int32_t encoding);
  // The document's properties the header's information group gives: title, subject, author and keywords (those
  // still at their placeholder texts are left out).
  void setDocumentInfo(LWTavrenDocumentInfo* info);

  // A document's RTF export: its text, headings, notes, print settings, tracked changes and page-placed images,
  // family names in the font table, list symbols written, encoding 1.
  static pf::Ref<pf::Data> produceDocumentRTF(const LWTavrenDocumentStorage& document,
                                              LWExportVariableProvider* variables);

  // The number of the font's family (or, in Cocoa mode, the font) and of the colour, added at first use.
  int32_t getFontNumber(const LWCharacterFont* font);
  int32_t getColorNumber(const LWXMLColor* color);
  void writeFontTable(LWRTFBuffer& buffer, int32_t encoding) const;
  void writeColorTable(LWRTFBuffer& buffer) const;
  void writeTrackChangesInfo(LWRTFBuffer& buffer) const;
  void writeInfo(LWRTFBuffer& buffer) const;

  // The header's text for a name in a table: "\", "{", "}" and ";" are escaped, so that a name cannot end its
  // entry early; an empty or missing name is written as "Unknown".
  static void writeTableName(LWRTFBuffer& buffer, const pf::String& name);

  struct BodyOptions {
    LWExportVariableProvider* variables = nullptr;
    LWAutotitleMap* autotitleMap = nullptr;
    LWXRefMap* referenceResolver = nullptr;
    bool* didAddFootnotes = nullptr;
    bool* didAddEndnotes = nullptr;
    LWOperationProgressNotifier* progress = nullptr;
    bool insideTable = false;
    bool ignoreParagraphAttributes = false;
    bool ignoreSectionAttributes = false;
    bool ignorePageAttributes = false;
  };
  // Writes the range of the string into the buffer; every call restates its formatting from scratch.
  void processString(const pf::AttributedString& string, pf::Range range, int32_t encoding, const BodyOptions& options,
                     LWRTFBuffer& buffer);

 private:
  struct BodyState;
  void writeRevisions(BodyState& s, const pf::Dictionary& attributes, LWRTFBuffer& buffer);
  void writeSectionGroup(BodyState& s, const pf::Dictionary& attributes, uint32_t offset, int32_t encoding,
                         const BodyOptions& options, LWRTFBuffer& buffer);
  void outputPageRangeAttributes(const pf::Dictionary& attributes, int32_t encoding,
                                 LWExportVariableProvider* variables, LWRTFBuffer& buffer);
  void writeHooter(const pf::AttributedString* text, const char* tag, int32_t encoding,
                   LWExportVariableProvider* variables, LWRTFBuffer& buffer);
  void writeParagraphGroup(BodyState& s, const pf::Dictionary& attributes, int32_t encoding,
                           const BodyOptions& options, LWRTFBuffer& buffer);
  void writeCharacterFormatting(BodyState& s, const pf::Dictionary& attributes, LWRTFBuffer& buffer);
  uint32_t writeCharacters(BodyState& s, const pf::AttributedString& string, const pf::Dictionary& attributes,
                           uint32_t offset, uint32_t end, const BodyOptions& options, LWRTFBuffer& buffer);
  // Objects at the start of a run; answer the characters consumed, 0 when the character is ordinary text.
  uint32_t writeObject(BodyState& s, const pf::AttributedString& string, const pf::Dictionary& attributes,
                       uint32_t offset, uint32_t end, int32_t encoding, const BodyOptions& options,
                       LWRTFBuffer& buffer);
  void writeNested(const pf::AttributedString* text, int32_t encoding, const BodyOptions& options, LWRTFBuffer& buffer);
  void processReference(const LWReference& reference, int32_t encoding, const BodyOptions& options,
                        const pf::Dictionary& surrounding, LWRTFBuffer& buffer);
  void writeTable(const LWTable& table, int32_t encoding, const BodyOptions& options, bool lastPiece,
                  LWRTFBuffer& buffer);
  void processInlineImage(const LWInlineImage& image, LWRTFBuffer& buffer);
  void processFloatingElement(const LWFloatingElement* element, LWRTFBuffer& buffer);
  void writePicture(const LWInlineImage& image, LWRTFBuffer& buffer);
  static void processWrapAroundType(int32_t type, LWRTFBuffer& buffer);
  const LWAppliedCharacterAttributes& appliedAttributes(const pf::Dictionary& attributes);
  pf::Ref<pf::AttributedString> expanded(const pf::AttributedString* text) const;

  pf::Ref<pf::AttributedString> documentString_;
  pf::Ref<LWAutotitleSetup> autotitleSetup_;
  std::vector<pf::Ref<LWChangeAuthor>> authorTable_;
  std::unordered_map<const LWChangeAuthor*, int32_t> authorNumbers_;
  pf::Ref<LWNoteStreamContainer> noteStreamContainer_;
  pf::Ref<LWXMLPrintInfo> printInfo_;
  pf::Ref<LWTavrenDocumentSetup> documentSetup_;
  pf::Ref<LWTavrenDocumentInfo> documentInfo_;
  std::vector<FloaterEntry> floaterMap_;
  // Font families (or fonts in Cocoa mode) and colours in order of first use, with their numbers by value.
  std::vector<pf::Ref<const LWCharacterFont>> fontTable_;
  std::unordered_map<std::u16string, int32_t> fontNumbers_;
  std::vector<pf::Ref<const LWXMLColor>> colorTable_;
  std::unordered_map<uint32_t, int32_t> colorNumbers_;
  std::unordered_map<const pf::Dictionary*, pf::Ref<LWAppliedCharacterAttributes>> applied_;
  std::vector<pf::Ref<pf::Dictionary>> appliedKeys_;
  bool produceCocoaRTF_;
  bool doListAttributes_;
  bool exportMarkers_;
  bool doTrackChanges_;
};
