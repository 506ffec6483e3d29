#pragma once
// The tokenizer under LWXMLParser: one pass over UTF-8 bytes reporting tags, attributes, character data,
// references, comments, CDATA sections and processing instructions, and skipping a document type declaration.
// Tab, line feed and carriage return between tokens never reach the delegate as character data.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "foundation/xml/LWXMLSyntaxParserDelegate.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

class LWXMLParser;

class LWXMLSyntaxParser : public pf::Object {
 public:
  // The largest input taken; larger input fails with LWXMLLimitExceeded.
  static constexpr size_t MaximumInputSize = 0xFFFFFF00u;

  LWXMLSyntaxParser();
  ~LWXMLSyntaxParser() override;

  void setXMLData(pf::Ref<pf::Data> data) { xmlData_ = std::move(data); }
  void setDelegate(LWXMLSyntaxParserDelegate* delegate) { delegate_ = delegate; }
  // True when the end of the data is reached without failure; false without a delegate.
  bool parse();
  // The same with the element layer as the delegate (it must be the delegate set), which the tokenizer then calls
  // directly instead of through the delegate interface.
  bool parse(LWXMLParser& elementLayer);
  // The byte offset at which parsing stopped: the error location, or the start of the token that failed.
  uint32_t lastOffset() const { return lastOffset_; }
  // Whether comments and processing instructions reach the delegate; by default they are skipped undecoded.
  void setReportsCommentsAndInstructions(bool reports) { reportsCommentsAndInstructions_ = reports; }
  // The line (from 1) of the input that holds the byte at offset; counted only when asked, for messages.
  uint32_t lineOfOffset(uint32_t offset) const;

 private:
  using Byte = uint8_t;
  // The whole parse, with the delegate's type known where it can be.
  template <class Delegate>
  bool run(Delegate& delegate);
  // Each takes a pointer into the data and the bytes left, and answers through skipCount how many it consumed.
  template <class Delegate>
  bool parseTag(Delegate& delegate, const Byte* p, uint32_t length, uint32_t& skipCount);
  template <class Delegate>
  bool parseOpenElementTag(Delegate& delegate, const Byte* p, uint32_t length, uint32_t& skipCount);
  template <class Delegate>
  bool parseCloseElementTag(Delegate& delegate, const Byte* p, uint32_t length, uint32_t& skipCount);
  // name points at a string that lasts the whole parse when lasting is true, and until the next name is read
  // otherwise.
  bool parseName(const Byte* p, uint32_t length, uint32_t& skipCount, const pf::String*& name, bool& lasting,
                 int32_t noNameError);
  // value points at the cached value or at uncachedValue_, valid until the next value is read.
  bool parseAttributeValue(const Byte* p, uint32_t length, uint32_t& skipCount, const pf::Ref<pf::StringObject>*& value);
  // The code point of the reference at p.
  bool parseEntity(const Byte* p, uint32_t length, uint32_t& skipCount, uint32_t& codePoint);
  bool parseComment(const Byte* p, uint32_t length, uint32_t& skipCount);
  bool parseCDATA(const Byte* p, uint32_t length, uint32_t& skipCount);
  bool parseProcessingInstruction(const Byte* p, uint32_t length, uint32_t& skipCount);
  bool parseDoctype(const Byte* p, uint32_t length, uint32_t& skipCount);
  bool parseError(int32_t code, const Byte* errorLocation);
  bool decodeText(const Byte* p, uint32_t length, pf::String& out);
  // Room for count more units after used units of the decode buffer; answers where they start.
  char16_t* reserveUnits(size_t used, size_t count);
  // Names repeat all through a document: each distinct name is made once and kept for the whole parse in a table
  // indexed by a hash of its bytes (up to MaximumKeptNames; later new names are made each time they are read).
  // lo and hi are the key of the name's bytes. Null for a name that is not valid UTF-8.
  const pf::String* internName(const Byte* p, uint32_t length, uint64_t lo, uint64_t hi, bool ascii, bool& lasting);
  // A name not in the table yet, put in the empty slot where its lookup ended (or not kept when slot is NoSlot).
  [[gnu::noinline]] const pf::String* addName(const Byte* p, uint32_t length, uint64_t lo, uint64_t hi, bool ascii,
                                              size_t slot, bool& lasting);
  void growNameTable();

  pf::Ref<pf::Data> xmlData_;
  LWXMLSyntaxParserDelegate* delegate_ = nullptr;
  uint32_t lastOffset_ = 0;
  const Byte* base_ = nullptr;
  bool errorReported_ = false;
  bool reportsCommentsAndInstructions_ = false;

  // A short byte string's key: its first sixteen bytes, zero past its end, and its length; longer strings also
  // compare the rest of their bytes where they were first read in the input.
  struct Key {
    uint64_t lo = 0, hi = 0;
    const Byte* bytes = nullptr;  // null while a slot is empty
    uint32_t length = 0;
    bool matches(uint64_t l, uint64_t h, const Byte* p, uint32_t n) const;
  };

  static constexpr uint32_t MaximumKeptNames = 4096;
  // A lookup gives up after this many slots, so that names made to share a slot cannot make lookups slow; such a
  // name is made each time it is read.
  static constexpr uint32_t MaximumNameProbes = 8;
  static constexpr size_t NoSlot = ~size_t(0);
  struct NameEntry {
    Key key;
    const pf::String* name = nullptr;
  };
  // Open addressing, at most half full; the names themselves never move while the parse lasts.
  std::vector<NameEntry> nameTable_;
  uint32_t nameShift_ = 0;
  std::deque<pf::String> keptNames_;
  pf::String transientName_;

  // Attribute values repeat as much as names do (numbers, "yes", identifiers); short ones are shared through a
  // cache whose slots are replaced on collision.
  struct ValueSlot {
    Key key;
    pf::Ref<pf::StringObject> value;
  };
  static constexpr uint32_t ValueCacheSize = 512;
  static constexpr uint32_t MaximumCachedValueLength = 48;
  ValueSlot valueCache_[ValueCacheSize];
  // Short runs of text repeat too (pooled-object identifiers are written as text).
  struct TextSlot {
    Key key;
    pf::String text;
  };
  static constexpr uint32_t TextCacheSize = 256;
  static constexpr uint32_t MaximumCachedTextLength = 24;
  TextSlot textCache_[TextCacheSize];

  // Where text is decoded before it is copied into a string; grows, never shrinks, and is never zero-filled.
  std::unique_ptr<char16_t[]> units_;
  size_t unitCapacity_ = 0;
  pf::Ref<pf::StringObject> uncachedValue_;
  // The name bytes of the open elements, innermost last: a close tag whose name matches them needs no lookup.
  struct OpenName {
    const Byte* bytes;
    uint32_t length;
  };
  std::vector<OpenName> openNames_;
};
