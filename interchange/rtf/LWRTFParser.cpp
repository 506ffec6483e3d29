/*
 * Turns RTF bytes into calls on an output object: text runs, group opens and closes, control words
 * and binary blocks. The main loop gathers plain bytes in a buffer and flushes it before a brace
 * or control word is reported, so the output receives text under the state that was in force where
 * it stood. Control words share the read position and end-of-input flag with the loop, and "\bin"
 * switches the loop to raw bytes for its next pass. Malformed input ends the reading with an
 * exception, and the output's finishing call is then not made.
 */
#include "interchange/rtf/LWRTFParser.h"

#include "editing/styles/LWOperationProgressNotifier.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Localization.h"

namespace {

[[noreturn]] void invalid(const char* reason) { throw pf::Exception("LWRTFInvalid", reason); }

// Takes int so that the -1 of end of input can be tested too; it is neither letter nor digit.
bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

int LWRTFHexDigitValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  invalid("invalid hex");
}

LWRTFParser::LWRTFParser(pf::Ref<pf::Data> data, LWRTFParserOutput* output,
                         LWOperationProgressNotifier* progressNotifier)
    : data_(std::move(data)),
      input_(data_ ? data_->bytes() : nullptr),
      length_(data_ ? static_cast<uint32_t>(data_->length()) : 0),
      output_(output),
      progressNotifier_(progressNotifier) {}

// The bytes are not copied, so the caller must keep them alive until parsing ends; the other
// constructor holds a reference to its data instead.
LWRTFParser::LWRTFParser(std::string_view bytes, LWRTFParserOutput* output,
                         LWOperationProgressNotifier* progressNotifier)
    : input_(reinterpret_cast<const uint8_t*>(bytes.data())),
      length_(static_cast<uint32_t>(bytes.size())),
      output_(output),
      progressNotifier_(progressNotifier) {}

int LWRTFParser::readCharacter() {
  if (position_ >= length_) {
    eoi_ = true;
    return -1;
  }
  // Counts only characters read one at a time; plain runs and binary blocks move the position
  // without passing here.
  if (progressNotifier_ && ++progressCount_ > 20000) {
    progressCount_ = 0;
    progressNotifier_->updatePhaseProgress(float(position_) / float(length_) * 100.0f);
  }
  return input_[position_++];
}

int LWRTFParser::readCharacterOrFail() {
  const int c = readCharacter();
  if (eoi_) invalid("unexpected end of file");
  return c;
}

void LWRTFParser::flushCharacters() {
  if (characterBuffer_.empty()) return;
  output_->pushRTFCharacters(characterBuffer_.data(), static_cast<uint32_t>(characterBuffer_.size()));
  characterBuffer_.clear();
}

void LWRTFParser::pushRTFState() {
  if (nestingLevel_ >= kMaximumNestingLevel) invalid("groups nested too deeply");
  parsingWhatStack_.push_back(parsingWhat_);
  ++nestingLevel_;
  output_->pushGroup();
}

void LWRTFParser::popRTFState() {
  --nestingLevel_;
  // Checked before the output is told, so a stray "}" never pops a group that it did not open.
  if (nestingLevel_ < 0 || parsingWhatStack_.empty()) invalid("nestingLevel underflow");
  parsingWhat_ = parsingWhatStack_.back();
  parsingWhatStack_.pop_back();
  output_->popGroup();
}

void LWRTFParser::parseKeyword() {
  char word[kMaximumWordLength + 1];
  int c = readCharacterOrFail();
  // A control symbol is one non-letter, such as "\~"; it takes no number, and a space after it
  // stays text.
  if (!isLetter(c)) {
    word[0] = static_cast<char>(c);
    word[1] = 0;
    keywordDispatch(word, 0, false);
    return;
  }
  uint32_t n = 0;
  while (isLetter(c)) {
    // Leaves room in the array for the closing zero.
    if (n == kMaximumWordLength) invalid("control word too long");
    word[n++] = static_cast<char>(c);
    c = readCharacterOrFail();
  }
  word[n] = 0;
  bool negative = false;
  if (c == '-') {
    negative = true;
    c = readCharacterOrFail();
  }
  int32_t parameter = 0;
  bool parameterUsed = false;
  if (isDigit(c)) {
    // 32-bit words written unsigned (revision times) wrap into int as they were meant; larger numbers are held at
    // the ends of int.
    int64_t value = 0;
    uint32_t digits = 0;
    while (isDigit(c)) {
      if (++digits > kMaximumWordLength) invalid("number too long");
      // Growth stops once the value passes 32 bits, so further digits are consumed without
      // overflowing the 64-bit total.
      if (value <= int64_t(UINT32_MAX)) value = value * 10 + (c - '0');
      // A number may be the last thing in the input, so the end is not an error here.
      c = readCharacter();
      if (eoi_) break;
    }
    if (value > int64_t(UINT32_MAX)) {
      parameter = negative ? INT32_MIN : INT32_MAX;
    } else if (value > INT32_MAX) {
      // 4294967295 becomes -1, while -2147483648 is held exactly.
      parameter = negative ? INT32_MIN : static_cast<int32_t>(static_cast<uint32_t>(value));
    } else {
      parameter = static_cast<int32_t>(negative ? -value : value);
    }
    parameterUsed = true;
  }
  // One space ends the word and belongs to it; any other delimiter is read again.
  if (!eoi_ && c != ' ') unreadCharacter();
  // Lets the main loop run once more after a word that ends the input: a final "\bin5" then
  // reaches the binary branch and fails there for lack of bytes.
  eoi_ = false;
  keywordDispatch(word, parameter, parameterUsed);
}

void LWRTFParser::keywordDispatch(const char* word, int32_t parameter, bool parameterUsed) {
  // Handled here and not passed on as a word. The delimiting space is already consumed, so the
  // data starts at the current position.
  if (word[0] == 'b' && word[1] == 'i' && word[2] == 'n' && word[3] == 0) {
    binaryBuffer_.clear();
    binaryCount_ = parameter;
    if (binaryCount_ > 0) {
      parsingWhat_ = 1;
    } else {
      // A missing, zero or negative count still reports a block, an empty one.
      output_->setBinaryBuffer(nullptr, 0);
    }
    return;
  }
  output_->keywordDispatch(word, parameter, parameterUsed);
}

void LWRTFParser::parseRTF() {
  if (progressNotifier_) progressNotifier_->phaseDidStart(pf::localizedString("Reading RTF..."));
  nestingLevel_ = 0;
  parsingWhat_ = 0;
  binaryCount_ = 0;
  progressCount_ = 0;
  position_ = 0;
  eoi_ = false;
  characterBuffer_.clear();
  parsingWhatStack_.clear();
  while (!eoi_) {
    // Braces and backslashes inside the block are data and must not be interpreted.
    if (parsingWhat_ == 1) {
      // A block of exactly binaryCount_ raw bytes; the input bounds it, so a huge count only reads to the end.
      const uint32_t left = length_ - position_;
      if (left == 0) invalid("unexpected end of file");
      const uint32_t take = binaryCount_ < int64_t(left) ? static_cast<uint32_t>(binaryCount_) : left;
      binaryBuffer_.insert(binaryBuffer_.end(), input_ + position_, input_ + position_ + take);
      position_ += take;
      binaryCount_ -= take;
      // With a count of 10 and 4 bytes left, 6 remain and the reading fails.
      if (binaryCount_ > 0) invalid("unexpected end of file");
      parsingWhat_ = 0;
      output_->setBinaryBuffer(binaryBuffer_.data(), static_cast<uint32_t>(binaryBuffer_.size()));
      binaryBuffer_.clear();
      continue;
    }
    // Plain text runs are gathered in one pass over the bytes that need no attention.
    const uint32_t start = position_;
    while (position_ < length_) {
      const uint8_t b = input_[position_];
      if (b == '\\' || b == '{' || b == '}' || b == '\r' || b == '\n') break;
      ++position_;
    }
    if (position_ > start) characterBuffer_.insert(characterBuffer_.end(), input_ + start, input_ + position_);
    const int c = readCharacter();
    switch (c) {
      case -1:
        flushCharacters();
        break;
      case '\\': {
        const int next = readCharacterOrFail();
        if (next == '\'') {
          const int high = LWRTFHexDigitValue(readCharacterOrFail());
          const int low = LWRTFHexDigitValue(readCharacterOrFail());
          const uint8_t byte = static_cast<uint8_t>(16 * high + low);
          // Asked for each escape, as the answer can change with the output's state. Otherwise the
          // byte joins the surrounding run: "a\'e9b" arrives as the three bytes 61, E9, 62 in one
          // call.
          if (output_->wantsEscapesSeparately()) {
            flushCharacters();
            output_->pushRTFEscapedCharacters(&byte, 1);
          } else {
            characterBuffer_.push_back(byte);
          }
        } else {
          flushCharacters();
          // The character was read only to look for the apostrophe; parseKeyword reads it again as
          // the start of its word.
          unreadCharacter();
          parseKeyword();
        }
        break;
      }
      case '{':
        flushCharacters();
        pushRTFState();
        break;
      case '}':
        flushCharacters();
        popRTFState();
        break;
      default:  // line ends are never text
        break;
    }
  }
  if (nestingLevel_ < 0) invalid("nestingLevel underflow");
  // Groups still open at the end are an error, raised before the output can finish.
  if (nestingLevel_ > 0) invalid("unmached brace");
  output_->finishedParsing();
  if (progressNotifier_) progressNotifier_->phaseDidFinish();
}
