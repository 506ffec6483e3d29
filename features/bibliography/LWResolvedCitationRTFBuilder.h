#pragma once
// Reads the short RTF fragment of one resolved citation into citation text: bold, italic, underline, superscript,
// subscript, font size and Unicode characters, laid over the attributes of the place where the citation stands, or
// mapped to the document's character styles by the citation style mappings. Every other control word is ignored.
// It receives what the RTF tokenizer reads (text bytes, groups, control words) and is asked once for its result.

#include <cstdint>
#include <string_view>
#include <vector>

#include "interchange/rtf/LWRTFParser.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

// The formatting of one RTF group.
class LWResolvedCitationRTFBuilderState final : public pf::Object {
 public:
  LWResolvedCitationRTFBuilderState(const pf::Dictionary* baseAttributes, const pf::Array* styleMappings,
                                    int32_t fontSizeOverride, bool bold, bool italic, bool underline, int32_t supersub,
                                    int32_t skipAfterUnicode);

  bool bold() const { return bold_; }
  bool italic() const { return italic_; }
  bool underline() const { return underline_; }
  int32_t supersub() const { return supersub_; }
  int32_t fontSizeOverride() const { return fontSizeOverride_; }
  int32_t skipAfterUnicode() const { return skipAfterUnicode_; }
  // Each setter marks the attributes for resolving again when the value changes.
  void setBold(bool value);
  void setItalic(bool value);
  void setUnderline(bool value);
  void setSupersub(int32_t value);
  void setFontSizeOverride(int32_t value);
  void setSkipAfterUnicode(int32_t value) { skipAfterUnicode_ = value; }

  // 8 superscript, 9 subscript, else bold + 2 italic + 4 underline.
  int32_t styleMappingIndex() const;
  // The attributes characters added in this state get.
  const pf::Ref<pf::Dictionary>& resolvedAttributes();
  pf::Ref<pf::Object> copy() const override;

 private:
  pf::Ref<pf::Object> resolveBaseMainFont() const;
  pf::Ref<pf::Object> resolveBaseSecondaryFont() const;

  pf::Ref<pf::Dictionary> baseAttributes_;
  int32_t fontSizeOverride_;
  bool bold_, italic_, underline_;
  int32_t supersub_;
  int32_t skipAfterUnicode_;
  pf::Ref<pf::Array> styleMappings_;
  bool attributesResolved_ = false;
  pf::Ref<pf::Dictionary> resolvedAttributes_;
};

class LWResolvedCitationRTFBuilder final : public pf::Object, public LWRTFParserOutput {
 public:
  LWResolvedCitationRTFBuilder(const pf::Dictionary* baseAttributes, const pf::Array* styleMappings,
                               bool suppressSuperscript);

  // What the RTF tokenizer (LWRTFParser) hands over.
  void pushRTFCharacters(const uint8_t* bytes, uint32_t length) override;
  void pushUnicode(char16_t unit);
  // Raise "LWRTFInvalid": "nestingLevel underflow" for a closing brace without its group, "unmached brace" when a
  // group is still open at the end.
  void pushGroup() override;
  void popGroup() override;
  void keywordDispatch(const char* word, int32_t parameter, bool parameterUsed) override;
  void finishedParsing() override;
  void setBinaryBuffer(const uint8_t*, uint32_t) override {}
  bool ignoringInput() const override { return false; }

  // The citation text with its enclosing brackets ("(", "[" or "{"; any other character for none; partial keeps
  // the closing one only) and, unless the citation suppresses it, superscript over the whole.
  pf::Ref<pf::MutableAttributedString> buildResultWithBracketCharacter(char bracket, bool partialEnclose,
                                                                      bool superscript);

 private:
  LWResolvedCitationRTFBuilderState& current() { return *stateStack_.back(); }
  void initializeStateStack();

  std::vector<pf::Ref<LWResolvedCitationRTFBuilderState>> stateStack_;
  pf::Ref<pf::MutableAttributedString> output_;
  pf::Ref<pf::Dictionary> baseAttributes_;
  pf::Ref<pf::Array> styleMappings_;
  int32_t remainingCharactersToSkip_ = 0;
  bool suppressSuperscript_;
  // The 8-bit encoding of the text bytes: Mac OS Roman unless the fragment names its code page ("ansicpg").
  int32_t byteEncoding_ = 1;
};

// Reads one final citation's RTF into the builder with the RTF reader; raises "LWRTFInvalid" on malformed RTF.
void LWReadCitationRTF(std::string_view rtf, LWResolvedCitationRTFBuilder& builder);
