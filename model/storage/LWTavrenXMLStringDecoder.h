#pragma once
// Reads rich-text XML back into an attributed text of the model: the builder of the element that holds a text.
// Page ranges and sections (flag DoPagesAndSections), lists and paragraphs (DoParagraphsAndLists), spans, the
// stand-alone tags and the inline elements of LWTavrenXMLInlineElements; TerminateWithEOT ends the text with U+0003.
// The holder's attributes "do-pages-and-sections" and "do-paragrahs-and-lists" set or clear the first two flags.
//
// A missing or unknown required "style" or an unresolved "over" stops the read ("Delegate aborted"); another
// unresolved reference fails it ("Pooled object not found"). An empty section or page range (no paragraph in it) is
// skipped with a log line. Character data holding the selection sentinels U+F300 to U+F302 gets U+FFFD in their
// place: only the sentinel tags make sentinels.
//
// A text read without structure flags that holds no span but plain characters (how an unstyled display text of a
// hyperlink or citation is written) is those characters without attributes.
//
// With a container, makeObject answers what the container makes from the decoder (contentsAttributedString is the
// text) instead of the text. A decoder serves any number of texts one after another.

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/xml/LWEXMParserDelegate.h"
#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

struct LWTavrenXMLInlineRow;

class LWTavrenXMLStringDecoder final : public LWXMLObjectBuilding, public LWEXMParserDelegate, public LWXMLDecoder {
 public:
  enum Flags : int { DoPagesAndSections = 1, DoParagraphsAndLists = 2, TerminateWithEOT = 4 };
  using Container = pf::Ref<pf::Object> (*)(LWXMLDecoder& coder, const pf::Dictionary* attributes);

  explicit LWTavrenXMLStringDecoder(int flags, Container container = nullptr);
  static pf::Ref<LWTavrenXMLStringDecoder> decoderWithFlags(int flags) {
    return pf::make<LWTavrenXMLStringDecoder>(flags);
  }

  // The builder of a page range's "floating-elements" element, installed by the floating-elements container's class;
  // until then the element is skipped. A made object that is null is not stored.
  static void setFloatingElementsBuilder(pf::Ref<LWXMLObjectBuilding> (*builder)());

  bool doPagesAndSections() const { return flags_ & DoPagesAndSections; }
  bool doParagraphsAndLists() const { return flags_ & DoParagraphsAndLists; }
  bool terminateWithEOT() const { return flags_ & TerminateWithEOT; }

  void attachToParser(LWXMLParser& parser, pf::Dictionary* attributes) override;
  pf::Ref<pf::Object> makeObject(LWXMLParserContext* context) override;

  bool parserDidStartElement(LWXMLParser& parser, const pf::String& name, pf::Dictionary* attributes) override;
  bool parserDidEndElement(LWXMLParser& parser, const pf::String& name) override;
  bool parserFoundCharacters(LWXMLParser& parser, const pf::String& characters) override;
  bool parserFoundCharacterUnits(LWXMLParser& parser, std::u16string_view characters) override;

  // For a container while it is made.
  bool containsValueForKey(const pf::String&) const override { return false; }
  pf::Object* decodeObjectForKey(const pf::String&) const override { return nullptr; }
  pf::Object* decodeObjectForKey(const pf::String&, pf::Object*) const override { return nullptr; }
  bool decodeBoolForKey(const pf::String&) const override { return false; }
  int32_t decodeIntegerForKey(const pf::String&) const override { return 0; }
  float decodeFloatForKey(const pf::String&) const override { return 0; }
  pf::String contentsString() const override;
  pf::Ref<pf::Object> contentsAttributedString() const override { return result_; }
  pf::String nonSpanText() const { return pf::String(std::u16string_view(nonSpanText_)); }
  pf::Ref<pf::Object> decodePooledObjectForReference(const pf::String& identifier) const override;
  pf::Ref<pf::Object> decodeBinaryObjectForReference(const pf::String& identifier) const override;
  int32_t archiveFormatVersion() const override;

 private:
  enum State { Top, PageRange, FloatingElements, Section, List, Paragraph, Span, Inline };
  struct Run {
    uint32_t end;
    pf::Ref<pf::Dictionary> attributes;
  };

  void reset();
  void append(const char16_t* units, size_t count, const pf::Ref<pf::Dictionary>& attributes);
  void appendAttributed(const pf::AttributedString& s, const pf::Dictionary* spanAttributes);
  // The attributes of text added now: the span's over the enclosing levels'. Equal combinations within one text
  // are one shared dictionary.
  const pf::Ref<pf::Dictionary>& current();
  // After a change of the span's attributes only, or of any level's.
  void invalidateSpan() { current_ = nullptr; }
  void invalidateCurrent() {
    current_ = nullptr;
    outerValid_ = false;
  }
  // Resolves attribute of attributes into level under key; answers false (and flags the parser) when it names
  // nothing; a missing attribute is fine unless required.
  bool setReference(LWXMLParser& parser, pf::Dictionary* attributes, const pf::String& attribute,
                    pf::MutableDictionary& level, const pf::String& key, bool required);
  bool addOverrides(LWXMLParser& parser, pf::Dictionary* attributes, pf::MutableDictionary& level);
  bool startPageRange(LWXMLParser& parser, pf::Dictionary* attributes);
  bool startSection(LWXMLParser& parser, pf::Dictionary* attributes);
  bool startList(LWXMLParser& parser, pf::Dictionary* attributes);
  bool startParagraph(LWXMLParser& parser, pf::Dictionary* attributes);
  bool startSpan(LWXMLParser& parser, pf::Dictionary* attributes);
  void endStructure(uint32_t start, char16_t lastCharacter, const char* what);
  State afterParagraph() const;
  pf::Ref<pf::MutableAttributedString> buildText();
  void packHiddenChanges(pf::MutableAttributedString& text) const;

  int flags_;
  const int initialFlags_;
  Container container_;
  State state_ = Top;
  bool inList_ = false;
  pf::Ref<pf::Dictionary> containerAttributes_;
  std::u16string text_;
  std::vector<Run> runs_;
  std::u16string nonSpanText_;
  pf::Ref<pf::MutableDictionary> noAttributes_;
  pf::Ref<pf::MutableDictionary> pageRangeAttributes_, sectionAttributes_, listAttributes_, paragraphAttributes_,
      spanAttributes_;
  uint32_t pageRangeStart_ = 0, sectionStart_ = 0, listStart_ = 0, paragraphStart_ = 0;
  char16_t paragraphTerminator_ = 0x000D;
  pf::Ref<pf::Dictionary> current_;
  // What current() combines: the entries of the levels above the span merged in order (valid while outerValid_),
  // and the combined entries in the order a merge of dictionaries would give them. The values are held by the
  // level dictionaries while they are in use.
  using Entries = std::vector<std::pair<pf::String, pf::Object*>>;
  Entries outer_, combined_;
  bool outerValid_ = false;
  // The dictionaries current() made for this text, by the hash of their entries (keys and value identities).
  std::unordered_multimap<size_t, pf::Ref<pf::Dictionary>> made_;
  // What current() answered for a span and the levels above it, by the identities of the five level dictionaries
  // (kept here, so that no other dictionary can take an address); a level dictionary never changes once text has
  // taken attributes from it.
  // Slots by hash, a few to begin with (many decoders read one short text) and up to a few hundred for a long text;
  // a combination that meets another in its slot replaces it.
  struct Combination {
    pf::Ref<pf::Dictionary> levels[5];
    pf::Ref<pf::Dictionary> combined;
  };
  static constexpr size_t kFewestCombinationSlots = 16, kMostCombinationSlots = 256;
  std::vector<Combination> combinations_;
  // The slots this text filled, emptied when it ends.
  std::vector<uint16_t> usedCombinations_;
  // The span and paragraph levels made in this text, by the texts of the element's attributes: an element with the
  // same attributes (a paragraph also inside a list or not alike) reads as the same level dictionary. Only levels
  // read without failure are kept.
  enum LevelKind { SpanLevel, ParagraphLevel, ListParagraphLevel, ListLevel };
  struct MadeLevel {
    LevelKind kind;
    std::vector<std::pair<pf::String, pf::String>> attributes;
    pf::Ref<pf::MutableDictionary> level;
  };
  std::unordered_multimap<size_t, MadeLevel> levels_;
  // The most levels and combined dictionaries remembered for one text.
  static constexpr size_t kMostRemembered = 4096;
  size_t levelHash(LevelKind kind, const pf::Dictionary* attributes) const;
  pf::MutableDictionary* madeLevel(LevelKind kind, size_t hash, const pf::Dictionary* attributes) const;
  void rememberLevel(LevelKind kind, size_t hash, const pf::Dictionary* attributes,
                     const pf::Ref<pf::MutableDictionary>& level);
  pf::Ref<LWXMLObjectBuilding> inlineBuilder_;
  const LWTavrenXMLInlineRow* inlineRow_ = nullptr;
  pf::Ref<LWXMLObjectBuilding> floatingElementsBuilder_;
  LWXMLParserContext* context_ = nullptr;
  pf::Ref<pf::MutableAttributedString> result_;
};
