#pragma once
// Character and paragraph attribute changes of a range of document text. The flat operations change the text
// itself, run by run (character level) or paragraph by paragraph (paragraph level), and, with a change author,
// record each change as a tracked change first (deleted text refuses character changes). The deep operations do the
// flat change and then reach into the texts hanging off objects in the range: table cells (the table is replaced
// by a copy, so the table the text held before, which undo may put back, is never changed) and hyperlink display
// texts (the hyperlink is rebuilt); paragraph attributes reach only into tables.

#include <cstdint>
#include <vector>

#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWAutotitleSetup;
class LWChangeAuthor;
class LWCharacterFont;
class LWCharacterStyle;
class LWCharacterStyleVariation;

// One attribute change, as the bottleneck runs it.
struct LWAttributeOperation {
  enum Code : int32_t {
    kApplyAttribute = 0,     // key, value
    kRemoveAttributes = 1,   // keys
    kApplyCharacterStyle = 2,// style (smart flag)
    kApplyVariation = 3,     // variation
    kApplyFont = 4,          // font, key (main or secondary)
    kBold = 5,               // flag
    kItalic = 6,             // flag
    kOpentypeBits = 7,       // bits, mask
    kReplaceFromGroup = 8,   // keys, attributes
  };
  Code code = kApplyAttribute;
  pf::String key;
  pf::Ref<pf::Object> value;
  std::vector<pf::String> keys;
  pf::Ref<pf::Dictionary> attributes;
  bool flag = false;
  uint32_t bits = 0, mask = 0;
  // Finds the formats of autotitles, whose titles are dug into only with it.
  LWAutotitleSetup* autotitleFlow = nullptr;
};

// The flat operation over range; paragraphAttribute picks the paragraph form of codes 0, 1 and 8.
void flatApplyAttributeOperation(pf::MutableAttributedString& text, const LWAttributeOperation& operation,
                                 pf::Range range, bool paragraphAttribute, LWChangeAuthor* author, double timeStamp);

// The flat operation, then (dig) the nested texts of the range: tables when digInTables, hyperlinks for character
// attributes, autotitle titles (when the operation has an autotitle setup; a title the format styles itself is
// left alone, except by marker operations).
void deepApplyAttributeOperation(pf::MutableAttributedString& text, const LWAttributeOperation& operation,
                                 pf::Range range, bool paragraphAttribute, bool dig, bool digInTables,
                                 LWChangeAuthor* author, double timeStamp);

// Entry points.
void deepApplyAttribute(pf::MutableAttributedString& text, const pf::String& key, const pf::Ref<pf::Object>& value,
                        pf::Range range, bool paragraphAttribute, bool digInTables, LWChangeAuthor* author,
                        double timeStamp, LWAutotitleSetup* autotitleFlow = nullptr);
void deepRemoveAttributes(pf::MutableAttributedString& text, const std::vector<pf::String>& keys, pf::Range range,
                          bool paragraphAttribute, bool digInTables, LWChangeAuthor* author, double timeStamp, LWAutotitleSetup* autotitleFlow = nullptr);
void deepRemoveCharacterOverrides(pf::MutableAttributedString& text, bool digInTables, LWChangeAuthor* author,
                                  double timeStamp, LWAutotitleSetup* autotitleFlow = nullptr);
void deepRemoveParagraphOverrides(pf::MutableAttributedString& text, bool digInTables, LWChangeAuthor* author,
                                  double timeStamp, LWAutotitleSetup* autotitleFlow = nullptr);
void deepApplyCharacterFont(pf::MutableAttributedString& text, LWCharacterFont* font, const pf::String& fontKey,
                            pf::Range range, bool digInTables, LWChangeAuthor* author, double timeStamp, LWAutotitleSetup* autotitleFlow = nullptr);
void deepConvertFontFaceToBold(pf::MutableAttributedString& text, bool bold, pf::Range range, bool digInTables,
                               LWChangeAuthor* author, double timeStamp, LWAutotitleSetup* autotitleFlow = nullptr);
void deepConvertFontFaceToItalic(pf::MutableAttributedString& text, bool italic, pf::Range range, bool digInTables,
                                 LWChangeAuthor* author, double timeStamp, LWAutotitleSetup* autotitleFlow = nullptr);
void deepApplyOpentypeFeatureBits(pf::MutableAttributedString& text, uint32_t bits, uint32_t mask, pf::Range range,
                                  bool digInTables, LWChangeAuthor* author, double timeStamp, LWAutotitleSetup* autotitleFlow = nullptr);
void deepReplaceAttributesFromGroup(pf::MutableAttributedString& text, const std::vector<pf::String>& group,
                                    const pf::Dictionary& attributes, pf::Range range, bool paragraphAttribute,
                                    bool digInTables, LWChangeAuthor* author, double timeStamp, LWAutotitleSetup* autotitleFlow = nullptr);
void deepApplyCharacterStyle(pf::MutableAttributedString& text, LWCharacterStyle* style, pf::Range range, bool smart,
                             bool digInTables, LWChangeAuthor* author, double timeStamp, LWAutotitleSetup* autotitleFlow = nullptr);
void deepApplyCharacterStyleVariation(pf::MutableAttributedString& text, LWCharacterStyleVariation* variation,
                                      pf::Range range, bool digInTables, LWChangeAuthor* author, double timeStamp, LWAutotitleSetup* autotitleFlow = nullptr);

// The main or secondary font a run's attributes resolve to: its override, else its character style's font in its
// variation.
LWCharacterFont* LWResolveRunFont(const pf::Dictionary& attributes, bool mainFont);
