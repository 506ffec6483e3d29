#pragma once
// A citation: a pointer from the text to one or more records of an outside reference manager. It starts as a
// temporary text in the manager's own form, with the groups of several cited records separated by ";"; a scan with
// the manager returns the formatted final text and an XML record of the cited references, and the citation may then
// show its final text. In the text it is a run of U+F6FE, one per character of its rendered string (the shown text
// and a terminator), all carrying the citation under "inlineExternalCitationKey".
//
// Citations are immutable values: every change makes a new citation (only adaptToSurroundingAttributesIfNeeded,
// called by the text reader on a citation it has just read, changes one in place). Each carries a run-time
// identification (never stored): derived citations keep it, new ones take the next number of a process-wide counter
// that starts at 1 and never hands out 0.
//
// The XML record comes from outside: it is walked with its types checked, and a record that is not an element, or
// whose "rec-number" holds no text, is dropped with a log line.

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/geometry/LWCharacterEdge.h"
#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWRelatedStyles.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWXMLDecoder;

class LWExternalCitation final : public pf::Object, public LWXMLCoding, public LWDeepComparing,
                                 public LWRelatedStylesAdding {
 public:
  // Empty texts, the empty record, all flags off, a new identification.
  LWExternalCitation();
  // Keeps the three objects as they are; identification 0 takes the next number.
  LWExternalCitation(pf::Ref<pf::AttributedString> tempCitation, pf::Ref<pf::AttributedString> finalCitation,
                     const pf::String& xmlRecord, bool renderAsFinal, bool selfRemove, bool dontEnclose,
                     bool suppressSuperscript, int32_t identification);

  pf::AttributedString* tempCitation() const { return tempCitation_.get(); }
  pf::AttributedString* finalCitation() const { return finalCitation_.get(); }
  const pf::String& xmlRecord() const { return xmlRecord_; }
  bool renderAsFinal() const { return renderAsFinal_; }
  bool selfRemove() const { return selfRemove_; }
  bool dontEnclose() const { return dontEnclose_; }
  bool suppressSuperscript() const { return suppressSuperscript_; }
  int32_t identification() const { return identification_; }

  // The record identifiers of the cited references joined with ";", computed once; "" for an empty record.
  const pf::String& recordIDs() const;
  static pf::String extractRecordIDsFromXMLRecord(const pf::String& xmlRecord);
  // The record is not empty and lists as many records as the temporary text has groups.
  bool isVerified() const;

  // The shown text (final or temporary) and its terminator, made once and kept.
  pf::AttributedString* renderedString() const;
  // The citation's run in the text, with the surrounding attributes (and their track-changes records).
  pf::Ref<pf::AttributedString> modelString(const pf::Dictionary* surrounding) const;

  // Groups of the temporary text, split at ";": at least one.
  uint32_t groupCount() const;
  // The index of the group start (or, as the group count, the end) nearest to an offset into the temporary text.
  uint32_t closestComponentIndexForOffset(uint32_t offset) const;
  uint32_t characterOffsetForComponantIndex(uint32_t index) const;
  LWCharacterEdge quantizeDropLocationCharacterEdge(uint32_t offset) const;

  // When the temporary text's first character has no character style, its characters take the given attributes.
  void adaptToSurroundingAttributesIfNeeded(const pf::Dictionary* attributes);
  // The styles of the temporary and the final text (without pages and sections).
  void addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) override;

  // Derived citations; each keeps the identification and the three flags selfRemove, dontEnclose and
  // suppressSuperscript.
  pf::Ref<LWExternalCitation> citationBySettingTempCitation(pf::Ref<pf::AttributedString> temp,
                                                            pf::Ref<pf::AttributedString> final) const;
  pf::Ref<LWExternalCitation> citationBySettingRenderAsFinal(bool renderAsFinal) const;
  pf::Ref<LWExternalCitation> citationByRevertingToTemp() const;
  pf::Ref<LWExternalCitation> citationBySettingNewTempCitation(pf::Ref<pf::AttributedString> temp,
                                                               const pf::String& xmlRecord, bool renderAsFinal) const;
  pf::Ref<LWExternalCitation> citationBySettingNewFinalCitation(const pf::AttributedString& final,
                                                                bool renderAsFinal) const;
  pf::Ref<LWExternalCitation> citationBySettingNewXMLRecord(const pf::String& xmlRecord) const;
  // After the shown text was edited: the new rendered string less its terminator becomes the final text (final
  // rendering) or the temporary text, and the record is dropped when the temporary text's characters changed.
  pf::Ref<LWExternalCitation> citationBySettingNewRenderedString(const pf::AttributedString& rendered) const;
  // Merges another citation in as a group at index, merging the records when both are verified.
  pf::Ref<LWExternalCitation> citationByInsertingCitation(const LWExternalCitation& other, uint32_t index) const;

  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;

  // Attributes for the four flags; "temp-citation" and "final-citation" (plain text; the document text coder writes
  // the styled texts when it writes the run); the record as the side file "reference-record" in the package folder
  // "Bibliographic References".
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  // The same with the two texts written by writeText into their opened elements (the document text encoder).
  using TextWriter = std::function<void(LWXMLEncoder& coder, const pf::AttributedString& text)>;
  void encodeWithTextWriter(LWXMLEncoder& coder, const TextWriter& writeText) const;
  // Reads the two texts with textBuilder when given (the document text decoder), else as plain strings.
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder(pf::Ref<LWXMLObjectBuilding> textBuilder = nullptr);
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  std::vector<uint32_t> groupStarts() const;
  pf::Ref<LWExternalCitation> derived(pf::Ref<pf::AttributedString> temp, pf::Ref<pf::AttributedString> final,
                                      const pf::String& record, bool renderAsFinal) const;

  pf::Ref<pf::AttributedString> tempCitation_;
  pf::Ref<pf::AttributedString> finalCitation_;
  pf::String xmlRecord_;
  bool renderAsFinal_ = false;
  bool selfRemove_ = false;
  bool dontEnclose_ = false;
  bool suppressSuperscript_ = false;
  int32_t identification_ = 0;
  mutable pf::Ref<pf::AttributedString> renderedString_;
  mutable pf::String recordIDs_;
  mutable bool haveRecordIDs_ = false;
};

// The records of an XML record, type-checked: the document's first element holds one list element holding one
// element per record. Answers false when the structure is not that; malformed records are left out with a log line.
// documentDictionary receives the parsed document and listElement the list element (both may be null).
bool LWExtractCitationRecords(const pf::String& xmlRecord, std::vector<pf::Ref<pf::Dictionary>>& records,
                              pf::Ref<pf::MutableDictionary>* documentDictionary = nullptr,
                              pf::MutableDictionary** listElement = nullptr);
