#pragma once
// A document's outline as OPML: every autotitle of index 0 (the numbered headings of each level's first flow)
// becomes an outline at its level, and, when content is exported, the plain text between one heading and the next
// becomes the heading's note. Text before the first heading is not exported. One exporter serves one export.

#include "interchange/LWExportVariableProvider.h"
#include "interchange/opml/LWOPMLBuffer.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"

class LWAutotitleSetup;
class LWNoteStreamContainer;
class LWOperationProgressNotifier;
class LWXRefMap;

class LWOPMLExporter final : public pf::Object {
 public:
  // includeURLWithHyperlinks counts only when content is exported.
  LWOPMLExporter(const pf::String& documentTitle, const pf::AttributedString* documentText,
                 LWAutotitleSetup* autotitleSetup, int32_t trackChangesDisplayMode, LWXRefMap* referenceResolver,
                 LWNoteStreamContainer* noteStreamContainer, LWExportVariableProvider* variableProvider,
                 bool exportContent, bool includeURLWithHyperlinks);

  pf::Ref<pf::Data> produceOpml(LWOperationProgressNotifier* progress);
  // The plain text of a part of the document, with line ends as line feeds and tabs as spaces.
  pf::String extractPlainTextContent(uint32_t offset, uint32_t length);

 private:
  pf::String documentTitle_;
  pf::Ref<pf::AttributedString> documentText_;
  pf::Ref<LWAutotitleSetup> autotitleSetup_;
  int32_t trackChangesDisplayMode_;
  pf::Ref<LWXRefMap> referenceResolver_;
  pf::Ref<LWNoteStreamContainer> noteStreamContainer_;
  LWExportVariableProvider* variableProvider_;
  bool exportContent_;
  bool includeURLWithHyperlinks_;
  pf::Ref<LWOPMLBuffer> output_;
};
