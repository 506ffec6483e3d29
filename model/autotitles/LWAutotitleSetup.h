#pragma once
// The document's autotitle setup: ten levels, each holding from one to ten flows. The first flow of a level is its
// structure flow, the others its tag flows. A flow names a numbering scheme: its formats (regular, and optionally
// mention, table of contents, outline and cross-reference), how it numbers and what break goes before a new
// autotitle. A format is a list of format elements plus paragraph attributes. A flow is addressed by a spec
// {level, index}, both in 0..9; a flat index numbers all flows level by level.

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/references/LWReference.h"
#include "model/text/LWDeepEquality.h"
#include "model/values/LWEnum.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWNumericNotationType;
class LWStyleSet;
class LWXMLDecoder;

inline constexpr int32_t kLWAutotitleLevelCount = 10;
inline constexpr int32_t kLWAutotitleMaxFlowsPerLevel = 10;

struct LWAutotitleStreamSpec {
  int32_t level;
  int32_t index;
};
inline bool LWIsLeagalAutotitleStreamSpec(int32_t level, int32_t index) {
  return level >= 0 && level < kLWAutotitleLevelCount && index >= 0 && index < kLWAutotitleMaxFlowsPerLevel;
}

// Which break goes before a new autotitle.
class LWAutotitleInsertionPrefixType final : public LWEnumClass<LWAutotitleInsertionPrefixType> {
 public:
  static constexpr const char* kClassName = "LWAutotitleInsertionPrefixType";
  static constexpr const char* kTag = "autotitle-insertion-prefix";
  static LWAutotitleInsertionPrefixType* autotitleInsertionPrefixTypeWithValue(int32_t value) {
    return lookupInstance(value);
  }
  // 0 and 1 stay, every break becomes 1 (return).
  int32_t valueForMention() const { return value() <= 1 ? value() : 1; }

 private:
  friend class LWEnumClass<LWAutotitleInsertionPrefixType>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};

class LWAutotitleFormatElement final : public LWFormatElement, public LWXMLCoding, public LWDeepComparing {
 public:
  enum Type : int32_t {
    kFreeText = 1, kTab, kCurrentLevel, kPreviousLevel, kTitle, kPageNumber, kLineBreak, kDocumentVariable
  };
  // The text is copied; only character attributes are kept.
  LWAutotitleFormatElement(int32_t type, const pf::String& text, int32_t specifier,
                           const pf::Dictionary* characterAttributes);
  static pf::Ref<LWAutotitleFormatElement> freeTextElementWithText(const pf::String& text);
  static pf::Ref<LWAutotitleFormatElement> elementOfType(Type type, int32_t specifier = 0);

  int32_t type() const { return type_; }
  const pf::String& text() const { return text_; }
  int32_t specifier() const { return specifier_; }
  const pf::Dictionary* characterAttributes() const { return characterAttributes_.get(); }
  bool hasCharacterAttributes() const { return characterAttributes_ && characterAttributes_->count() > 0; }
  bool isTitle() const { return type_ == kTitle; }
  pf::Ref<LWAutotitleFormatElement> elementByChangingCharacterAttributes(const pf::Dictionary* attributes) const;
  pf::Ref<LWAutotitleFormatElement> elementByChangingSpecifier(int32_t specifier) const;

  pf::String menuTitle() const override;
  static pf::String formatSpecElementTypeToString(int32_t type);
  static int32_t stringToformatSpecElementType(const pf::String& name);

  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  int32_t type_;
  pf::String text_;
  int32_t specifier_;
  pf::Ref<pf::Dictionary> characterAttributes_;
};

class LWAutotitleFormat final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  // Keeps only the paragraph keys of the attributes, without "paragraphDirection".
  LWAutotitleFormat(std::vector<pf::Ref<LWAutotitleFormatElement>> elements, const pf::Dictionary* paragraphAttributes);
  // "Number: ", current level number, "Title: ", title.
  static pf::Ref<LWAutotitleFormat> defaultFormat(const pf::Dictionary* paragraphAttributes);

  const std::vector<pf::Ref<LWAutotitleFormatElement>>& formatElements() const { return elements_; }
  const pf::Dictionary* paragraphAttributes() const { return paragraphAttributes_.get(); }
  // Null without paragraph attributes; else a copy with the direction.
  pf::Ref<pf::Dictionary> paragraphAttributesWithDirection(pf::Ref<pf::Object> direction) const;
  bool containsTitleElement() const;
  const pf::Dictionary* titleElementAttributes() const;

  // The format made fit for a flow of the level; the receiver itself when nothing had to change.
  pf::Ref<LWAutotitleFormat> autotitleFormatValidatingForLevel(int32_t level, bool isPlainText,
                                                               bool mayHaveParagraphAttributes,
                                                               bool mayContainPageNumbers,
                                                               bool mayContainLineBreaks) const;

  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  std::vector<pf::Ref<LWAutotitleFormatElement>> elements_;
  pf::Ref<pf::Dictionary> paragraphAttributes_;
};

class LWAutotitleFlow final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  enum FormatKind { kRegular, kMention, kTOC, kOutline, kXRef, kFormatKindCount };

  // A null regular format is replaced by the default format.
  LWAutotitleFlow(const pf::String& name, pf::Ref<LWAutotitleFormat> regularFormat,
                  pf::Ref<LWAutotitleFormat> mentionFormat, pf::Ref<LWAutotitleFormat> tocFormat,
                  pf::Ref<LWAutotitleFormat> outlineFormat, pf::Ref<LWAutotitleFormat> xRefFormat,
                  bool shouldAskForTitle, bool shouldIncludeInTOC, bool listSeparatelyInTOC,
                  LWNumericNotationType* numberingNotation, int32_t firstIndex, int32_t indexIncrementation,
                  bool resetNumberingForParentLevel, LWAutotitleInsertionPrefixType* insertionPrefixType);
  // The default flow: the default format with the style set's default paragraph style (none without a set).
  static pf::Ref<LWAutotitleFlow> flowWithName(const pf::String& name, const LWStyleSet* styleSet);

  const pf::String& name() const { return name_; }
  void setName(const pf::String& name) { name_ = name; }
  // The format of a kind; an absent optional format answers the regular one.
  LWAutotitleFormat* format(FormatKind kind) const;
  bool hasSeparateFormat(FormatKind kind) const { return formats_[kind] != nullptr; }
  void setFormat(FormatKind kind, pf::Ref<LWAutotitleFormat> format);
  LWAutotitleFormat* regularFormat() const { return formats_[kRegular].get(); }

  bool shouldAskForTitle = true;
  bool shouldIncludeInTOC = true;
  bool listSeparatelyInTOC = true;
  LWNumericNotationType* numberingNotation = nullptr;
  int32_t firstIndex = 1;
  int32_t indexIncrementation = 1;
  bool resetNumberingForParentLevel = true;
  LWAutotitleInsertionPrefixType* insertionPrefixType = nullptr;

  // Makes every format fit for the level.
  void fixForLevel(int32_t level);

  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  pf::String name_;
  std::array<pf::Ref<LWAutotitleFormat>, kFormatKindCount> formats_;
};

class LWAutotitleSetup final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  using Level = std::vector<pf::Ref<LWAutotitleFlow>>;
  using StreamGrid = std::array<std::array<LWAutotitleFlow*, kLWAutotitleMaxFlowsPerLevel>, kLWAutotitleLevelCount>;

  // Levels are repaired to the shape every setup has: exactly ten, each with one to ten flows (missing levels and
  // empty levels get a default flow, flows past the tenth are dropped).
  LWAutotitleSetup(std::vector<Level> levels, const pf::String& name);
  // Ten levels, level n holding one flow "Flow n"; named "untitled".
  static pf::Ref<LWAutotitleSetup> setupWithStyleSet(const LWStyleSet* styleSet);

  const std::vector<Level>& levels() const { return levels_; }
  const pf::String& name() const { return name_; }
  void setName(const pf::String& name) { name_ = name; }

  int32_t flatStreamCount() const;
  std::vector<pf::Ref<LWAutotitleFlow>> flatArrayOfStreams() const;
  std::vector<pf::Ref<LWAutotitleFlow>> structureFlows() const;
  std::vector<pf::Ref<LWAutotitleFlow>> tagFlows() const;
  // Null, level -1 and NO past the last flow.
  LWAutotitleFlow* streamAtFlatIndex(int32_t flatIndex, bool* isStructureStream, int32_t* streamLevel) const;
  // Structure flows are never removed.
  void removeStreamAtFlatIndex(int32_t flatIndex);
  // The flat index used, or -1 when the level is full.
  int32_t insertStreamAtFlatIndex(pf::Ref<LWAutotitleFlow> flow, int32_t flatIndex);
  // Illegal specs are logged and ignored; a full level refuses too (answers false).
  bool insertStreamAtSpec(pf::Ref<LWAutotitleFlow> flow, LWAutotitleStreamSpec spec);
  // By identity; {-1, -1} when absent.
  LWAutotitleStreamSpec specForAutotitleFlow(const LWAutotitleFlow* flow) const;
  LWAutotitleFlow* autotitleFlowForSpec(LWAutotitleStreamSpec spec) const;
  void fillStreamGrid(StreamGrid& grid) const;

  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  std::vector<Level> levels_;
  pf::String name_;
};

void LWClearStreamGrid(LWAutotitleSetup::StreamGrid& grid);
