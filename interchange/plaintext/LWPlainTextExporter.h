#pragma once
// A document string as plain text: objects become their text, list paragraphs get their symbols, tables become
// tab-separated lines, notes become numbered markers ("*2*", "**1**" for the second stream) with their texts
// collected at the end. Characters the system uses internally (object, break and selection marks) never reach the
// output: a section break ends the line, a direction-break space is a space. One exporter serves one export.

#include <unordered_map>
#include <vector>

#include "interchange/LWExportVariableProvider.h"
#include "interchange/plaintext/LWPlainTextBuffer.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"

class LWAutotitleMap;
class LWAutotitleSetup;
class LWNote;
class LWNoteStream;
class LWNoteStreamContainer;
class LWTable;
class LWXRefMap;
class LWOperationProgressNotifier;

class LWPlainTextExporter final : public pf::Object {
 public:
  // noteStreamContainer null: notes are not exported (their markers neither).
  LWPlainTextExporter(const pf::AttributedString* documentString, LWAutotitleSetup* autotitleSetup,
                      int32_t trackChangesDisplayMode, LWXRefMap* referenceResolver,
                      LWNoteStreamContainer* noteStreamContainer, bool doListAttributes,
                      bool includeURLWithHyperlinks);

  // The file bytes (see LWPlainTextBuffer::getDataForEncoding); truncateLastCharacter drops the string's final
  // end-of-text character.
  pf::Ref<pf::Data> producePlainText(LWExportVariableProvider* variables, LWOperationProgressNotifier* progress,
                                     int32_t encoding, int32_t noMappingBehaviour, bool truncateLastCharacter);
  pf::Ref<LWPlainTextBuffer> producePlainTextBuffer(LWExportVariableProvider* variables,
                                                    LWOperationProgressNotifier* progress,
                                                    bool truncateLastCharacter);

  // The plain text of a document string (list attributes and hyperlink addresses off, nothing truncated).
  static pf::String convertTavrenStringToPlainString(const pf::AttributedString* string,
                                                     LWExportVariableProvider* variables,
                                                     LWAutotitleSetup* autotitleSetup, int32_t trackChangesDisplayMode,
                                                     LWXRefMap* referenceResolver,
                                                     LWNoteStreamContainer* noteStreamContainer);

  // True for a character the system uses internally that plain text never shows.
  static bool isInternalCharacter(char16_t c);

 private:
  struct NoteIndex {
    int32_t index = -1;
    int32_t stream = -1;
  };
  void processString(const pf::AttributedString& string, LWExportVariableProvider* variables, LWAutotitleMap* map,
                     LWPlainTextBuffer& out, LWOperationProgressNotifier* progress, bool isInline,
                     bool containingIsRTL, bool insideTable, bool truncateLastCharacter);
  void writeTable(const LWTable& table, LWExportVariableProvider* variables, LWPlainTextBuffer& out, bool isRTL);
  NoteIndex addNote(LWNote* note);
  void writeNotes(LWPlainTextBuffer& out, LWExportVariableProvider* variables);
  static void writeMarker(LWPlainTextBuffer& out, int32_t stream, int32_t number);

  pf::Ref<pf::AttributedString> documentString_;
  pf::Ref<LWAutotitleSetup> autotitleSetup_;
  int32_t trackChangesDisplayMode_;
  pf::Ref<LWXRefMap> referenceResolver_;
  pf::Ref<LWNoteStreamContainer> noteStreamContainer_;
  std::vector<std::vector<pf::Ref<LWNote>>> notes_;
  std::unordered_map<const LWNoteStream*, int32_t> streamIndex_;
  bool doListAttributes_;
  bool includeURLWithHyperlinks_;
};
