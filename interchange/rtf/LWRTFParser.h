#pragma once
// The RTF tokenizer: turns the bytes of an RTF file into events for an LWRTFParserOutput (runs of text bytes,
// group openings and closings, control words with their parameter, "\bin" blocks). It knows no control word but
// "bin". Every byte is read unsigned; control words and numbers are held in bounded buffers, and a malformed input
// ends with an exception named "LWRTFInvalid" whose reason says what was wrong.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

class LWOperationProgressNotifier;

class LWRTFParserOutput {
 public:
  virtual ~LWRTFParserOutput() = default;
  // A run of text bytes, undecoded ("\'hh" escapes arrive as the byte they name).
  virtual void pushRTFCharacters(const uint8_t* bytes, uint32_t length) = 0;
  virtual void pushGroup() = 0;
  virtual void popGroup() = 0;
  // word: the control word or symbol without its backslash; parameterUsed: digits followed the word.
  virtual void keywordDispatch(const char* word, int32_t parameter, bool parameterUsed) = 0;
  virtual void finishedParsing() = 0;
  // A complete "\bin" block.
  virtual void setBinaryBuffer(const uint8_t* bytes, uint32_t length) = 0;
  virtual bool ignoringInput() const { return false; }
  // Whether "\'hh" escapes should arrive on their own, through pushRTFEscapedCharacters, rather than inside the
  // text run around them (where a name's escaped ";" must not end a table entry).
  virtual bool wantsEscapesSeparately() const { return false; }
  virtual void pushRTFEscapedCharacters(const uint8_t* bytes, uint32_t length) { pushRTFCharacters(bytes, length); }
};

class LWRTFParser final : public pf::Object {
 public:
  // Longest control word and longest number, in characters; longer ones make the input malformed.
  static constexpr uint32_t kMaximumWordLength = 63;
  // Deepest group nesting accepted.
  static constexpr int32_t kMaximumNestingLevel = 4096;

  LWRTFParser(pf::Ref<pf::Data> data, LWRTFParserOutput* output, LWOperationProgressNotifier* progressNotifier);
  // The same over bytes that outlive the parser.
  LWRTFParser(std::string_view bytes, LWRTFParserOutput* output, LWOperationProgressNotifier* progressNotifier);

  // Reads the whole input once, sending events in input order; throws pf::Exception "LWRTFInvalid" on malformed
  // input (and passes on what the output throws).
  void parseRTF();

 private:
  int readCharacter();
  int readCharacterOrFail();
  void unreadCharacter() {
    if (position_ > 0) --position_;
  }
  void parseKeyword();
  void flushCharacters();
  void pushRTFState();
  void popRTFState();
  void keywordDispatch(const char* word, int32_t parameter, bool parameterUsed);

  pf::Ref<pf::Data> data_;
  const uint8_t* input_;
  uint32_t length_;
  uint32_t position_ = 0;
  bool eoi_ = false;
  LWRTFParserOutput* output_;
  LWOperationProgressNotifier* progressNotifier_;
  uint32_t progressCount_ = 0;
  int32_t nestingLevel_ = 0;
  // 0 normal tokenizing, 1 reading binary data; saved per open group.
  int32_t parsingWhat_ = 0;
  int64_t binaryCount_ = 0;
  std::vector<int32_t> parsingWhatStack_;
  std::vector<uint8_t> binaryBuffer_;
  std::vector<uint8_t> characterBuffer_;
};

// The value 0-15 of a hexadecimal digit; throws "LWRTFInvalid" "invalid hex" for any other character.
int LWRTFHexDigitValue(int c);
