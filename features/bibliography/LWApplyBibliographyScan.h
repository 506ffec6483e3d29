#pragma once
// Applying a scan's answer to a document's text in one pass: every citation in document order (notes and table
// cells where their characters stand) is rebuilt from the answer and its run replaced where the citation changed,
// every length change is reported, and the bibliography section is inserted, replaced or removed. In probe mode
// it only answers whether anything would change; table cells are probed before their table is copied, so that
// unchanged tables stay shared.

#include <functional>
#include <string>
#include <vector>

#include "editing/LWString.h"
#include "features/bibliography/LWResolvedCitationRTFBuilder.h"
#include "model/parts/LWDocumentTextRange.h"

struct LWBibliographyScanApplication {
  // New temporary texts, final citations (RTF) and XML records, one per citation in document order; null leaves
  // that part of every citation as it is. Citations past the end of an array are left as they are.
  const std::vector<pf::String>* tempCitations = nullptr;
  const std::vector<pf::String>* finalCitations = nullptr;
  const std::vector<pf::String>* xmlRecords = nullptr;
  const pf::Array* citationStyleMappings = nullptr;
  char bracketCharacter = 0;
  bool superscript = false;
  bool partialEncloseEnabled = false;
  bool forceRenderAsFinal = false;
  LWElementLengthChangeNotificationClient* lengthChangeClient = nullptr;
  // Reads one final citation's bytes into the builder (raising "LWRTFInvalid" on malformed input); null: the RTF
  // reader (LWReadCitationRTF).
  std::function<void(std::string_view rtf, LWResolvedCitationRTFBuilder& builder)> readCitationRTF;
};

// bibliography: null leaves the bibliography alone, an empty text removes it. index: the next citation's place in
// the arrays, advanced once per citation visited.
bool applyBibliographyScan(LWString& string, const LWBibliographyScanApplication& scan,
                           const pf::AttributedString* bibliography, bool digInNotes, bool digInTables,
                           const pf::Ref<LWDocumentPart>& documentPart, LWTextLocation textLocation, bool justProbe,
                           uint32_t& index);
