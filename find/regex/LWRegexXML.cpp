/*
 * Converts pattern trees to XML and back, with the tag table as the link between a tag name, the
 * settings it has and the class it makes. Writing recurses through the tree and leaves out some
 * attributes that hold their default. Reading is driven by parser events: a group builder collects
 * elements and hands each child to a builder of its own, which becomes the parser's delegate, and
 * the parent asks that builder for the finished object at the child's end tag. Attribute strings
 * pass through one decoding function that fills in defaults, so the writer and that function must
 * agree on what a missing attribute means. A new element needs a row in the table and a matching
 * test in tagOf().
 */
#include "find/regex/LWRegexXML.h"

#include <functional>
#include <unordered_map>

#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexGroup.h"
#include "find/regex/LWRegexLiteral.h"
#include "foundation/xml/LWXMLArchiver.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLParser.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "platform/foundation/FileWrapper.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/Values.h"

namespace {

// What an element's tag says about it: how to read its settings and how to make it.
enum class Settings { None, Repeat, Class, Range, Set, Special, Group, Backreference };

// One row of the registry. The settings kind decides which attributes LWRegexDecodeXMLAttributes()
// reads, and make() expects a dictionary decoded for that same kind.
struct TagRow {
  const char* tag;
  Settings settings;
  // Empty for the "group" row, where calling it would throw std::bad_function_call.
  // xmlBuilderForTag() keeps that row away from LeafBuilder, which calls make() without a test.
  std::function<pf::Ref<LWRegex>(const pf::Dictionary* settings)> make;
};

// Serves any class whose constructor takes negated, the two repeat counts and greedy in that
// order.
template <class T>
pf::Ref<LWRegex> makeClass(const pf::Dictionary* d) {
  uint32_t minRepeats, maxRepeats;
  bool greedy;
  LWRegexReadRepeatAttributes(d, &minRepeats, &maxRepeats, &greedy);
  return pf::make<T>(LWRegexBoolAttribute(d, "negated"), minRepeats, maxRepeats, greedy);
}

// Ignores the settings, but keeps the parameter so that it fits the same function type as the
// other makers.
template <class T>
pf::Ref<LWRegex> makeMarker(const pf::Dictionary*) {
  return pf::make<T>();
}

// Every tag and its class, once. The "group" tag is read by the group reader itself.
const std::vector<TagRow>& tagRows() {
  // Built on the first call and never changed afterwards, so pointers to its rows stay valid; the
  // tag index and the leaf builders hold such pointers. The elements with zero or empty arguments
  // in the rows below are temporary prototypes, made just to call copyWithAttributesDictionary()
  // on them.
  static const std::vector<TagRow> rows = {
      {"group", Settings::Group, nullptr},
      {"any-character", Settings::Repeat,
       [](const pf::Dictionary* d) { return LWRegexAnyCharacter().copyWithAttributesDictionary(d); }},
      {"digit", Settings::Class, makeClass<LWRegexDigit>},
      {"whitespace", Settings::Class, makeClass<LWRegexWhitespace>},
      {"letter", Settings::Class, makeClass<LWRegexLetter>},
      {"alphanumeric", Settings::Class, makeClass<LWRegexAlphanumeric>},
      {"bookmark", Settings::Class, makeClass<LWRegexBookmark>},
      {"citation", Settings::Class, makeClass<LWRegexCitation>},
      {"reference", Settings::Class, makeClass<LWRegexReference>},
      {"hyperlink", Settings::Class, makeClass<LWRegexHyperlink>},
      {"autotitle", Settings::Class, makeClass<LWRegexAutotitle>},
      {"character-range", Settings::Range,
       [](const pf::Dictionary* d) { return LWRegexCharacterRange(0, 0).copyWithAttributesDictionary(d); }},
      {"character-set", Settings::Set,
       [](const pf::Dictionary* d) { return LWRegexCharacterSet({}).copyWithAttributesDictionary(d); }},
      {"special-character", Settings::Special,
       [](const pf::Dictionary* d) -> pf::Ref<LWRegex> {
         // The citation placeholder stands for a citation.
         if (LWRegexStringAttribute(d, "character") == pf::String::withCharacter(kLWCitationCharacter))
           return makeClass<LWRegexCitation>(d);
         // Any other character, including an empty value, goes the normal way.
         return LWRegexSpecialCharacter(0).copyWithAttributesDictionary(d);
       }},
      {"backreference", Settings::Backreference,
       [](const pf::Dictionary* d) { return LWRegexBackreference(0).copyWithAttributesDictionary(d); }},
      {"or", Settings::None, makeMarker<LWRegexOr>},
      {"anything", Settings::None, makeMarker<LWRegexAnything>},
      {"word-boundary", Settings::None, makeMarker<LWRegexWordBoundary>},
      {"negated-word-boundary", Settings::None, makeMarker<LWRegexNegatedWordBoundary>},
      {"paragraph-boundary", Settings::None, makeMarker<LWRegexParagraphBoundary>},
      {"negated-paragraph-boundary", Settings::None, makeMarker<LWRegexNegatedParagraphBoundary>},
      {"text-start", Settings::None, makeMarker<LWRegexTextStart>},
      {"text-end", Settings::None, makeMarker<LWRegexTextEnd>},
      {"found-expression", Settings::None, makeMarker<LWRegexFoundExpression>},
  };
  return rows;
}

const TagRow* rowForTag(const pf::String& tag) {
  // Built once from the table for lookup by name. emplace() keeps the first entry, so a tag listed
  // twice would find its first row.
  static const std::unordered_map<pf::String, const TagRow*> index = [] {
    std::unordered_map<pf::String, const TagRow*> m;
    for (const TagRow& row : tagRows()) m.emplace(pf::String(row.tag), &row);
    return m;
  }();
  auto it = index.find(tag);
  // Null tells the callers that the tag is unknown: the decoder then returns no settings and the
  // group builder makes no reader.
  return it == index.end() ? nullptr : it->second;
}

// The tag of an element, found by its class.
const char* tagOf(const LWRegex* r) {
  // Each name here must also stand in tagRows(), or what is written cannot be read back. The first
  // match wins, so a class derived from another one in this list has to be tested before it.
  if (dynamic_cast<const LWRegexGroup*>(r)) return "group";
  if (dynamic_cast<const LWRegexAnyCharacter*>(r)) return "any-character";
  if (dynamic_cast<const LWRegexDigit*>(r)) return "digit";
  if (dynamic_cast<const LWRegexWhitespace*>(r)) return "whitespace";
  if (dynamic_cast<const LWRegexLetter*>(r)) return "letter";
  if (dynamic_cast<const LWRegexAlphanumeric*>(r)) return "alphanumeric";
  if (dynamic_cast<const LWRegexBookmark*>(r)) return "bookmark";
  if (dynamic_cast<const LWRegexCitation*>(r)) return "citation";
  if (dynamic_cast<const LWRegexReference*>(r)) return "reference";
  if (dynamic_cast<const LWRegexHyperlink*>(r)) return "hyperlink";
  if (dynamic_cast<const LWRegexAutotitle*>(r)) return "autotitle";
  if (dynamic_cast<const LWRegexCharacterRange*>(r)) return "character-range";
  if (dynamic_cast<const LWRegexCharacterSet*>(r)) return "character-set";
  if (dynamic_cast<const LWRegexSpecialCharacter*>(r)) return "special-character";
  if (dynamic_cast<const LWRegexBackreference*>(r)) return "backreference";
  if (dynamic_cast<const LWRegexOr*>(r)) return "or";
  if (dynamic_cast<const LWRegexAnything*>(r)) return "anything";
  if (dynamic_cast<const LWRegexWordBoundary*>(r)) return "word-boundary";
  if (dynamic_cast<const LWRegexNegatedWordBoundary*>(r)) return "negated-word-boundary";
  if (dynamic_cast<const LWRegexParagraphBoundary*>(r)) return "paragraph-boundary";
  if (dynamic_cast<const LWRegexNegatedParagraphBoundary*>(r)) return "negated-paragraph-boundary";
  if (dynamic_cast<const LWRegexTextStart*>(r)) return "text-start";
  if (dynamic_cast<const LWRegexTextEnd*>(r)) return "text-end";
  if (dynamic_cast<const LWRegexFoundExpression*>(r)) return "found-expression";
  // Literals end up here too, as they are written as character data and have no tag.
  return nullptr;
}

// Attribute values cannot carry unpaired surrogates: they are read as U+FFFD, which is what writing them gives.
pf::String withoutLoneSurrogates(const pf::String& s) {
  std::u16string units = s.u16();
  for (size_t i = 0; i < units.size(); ++i) {
    char16_t u = units[i];
    // A high unit directly followed by a low one is a valid pair and stays. D83D DE00 is kept,
    // while D83D 0041 becomes FFFD 0041.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // Steps over the low half; otherwise the next round would take it for an unpaired one and
      // replace it.
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      // Replaces one unit with one unit, so the length and the later indexes do not change.
      units[i] = 0xFFFD;
    }
  }
  return pf::String(std::move(units));
}

// Values above the signed range are written as 2147483647; a plain cast would turn 0xFFFFFFFF into
// -1.
int32_t clampInt(uint32_t v) { return v > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(v); }

void encodeRepeatAttributes(const LWRegexRepeater* r, LWXMLEncoder& coder) {
  // Both counts are left out only for exactly once, which is what the decoder assumes when they
  // are missing. If one differs both are written, so 1 to 5 gives min-repeats 1 and max-repeats 5.
  if (!(r->minRepeats() == 1 && r->maxRepeats() == 1)) {
    coder.addAttributeIntValue("min-repeats", clampInt(r->minRepeats()));
    coder.addAttributeIntValue("max-repeats", clampInt(r->maxRepeats()));
  }
  // Greedy is the default on reading, so only its absence is written.
  if (!r->greedy()) coder.addAttributeStringValue("greedy", "no");
}

pf::String codePointString(uint32_t c) { return pf::String::withCodePoint(static_cast<char32_t>(c)); }

// Reads the leaf elements: keeps the attributes, ignores any content.
class LeafBuilder final : public LWXMLObjectBuilding, public LWEXMParserDelegate {
 public:
  // The row is borrowed from the static table and is not owned.
  explicit LeafBuilder(const TagRow* row) : row_(row) {}
  void attachToParser(LWXMLParser& parser, pf::Dictionary* attributes) override {
    attributes_ = pf::Ref<pf::Dictionary>(attributes);
    parser.setDelegate(this);
  }
  pf::Ref<pf::Object> makeObject(LWXMLParserContext*) override {
    pf::Ref<pf::Dictionary> settings = LWRegexDecodeXMLAttributes(row_->tag, attributes_.get());
    // Makes the builder good for one object: a second call without attaching again would build
    // from defaults.
    attributes_ = nullptr;
    return row_->make(settings.get());
  }

 private:
  const TagRow* row_;
  pf::Ref<pf::Dictionary> attributes_;
};

}  // namespace

// Writes one element and, for a group, its children in order. Literals and groups are handled
// first because they do not follow the common pattern of a tag with attributes.
void LWRegexEncodeWithLWXMLCoder(const LWRegex* regex, LWXMLEncoder& coder, bool externalGroup) {
  if (auto literal = dynamic_cast<const LWRegexLiteral*>(regex)) {
    // Passes the units with their count, so the text does not depend on a terminator.
    coder.pushUnishortBuffer(literal->characters(), literal->characterCount());
    return;
  }
  if (auto group = dynamic_cast<const LWRegexGroup*>(regex)) {
    coder.startChild(externalGroup ? "regex" : "group");
    // The root carries no attributes, so its repeats, capturing flag and name are not stored; on
    // reading, a root gets the defaults of a group.
    if (!externalGroup) {
      encodeRepeatAttributes(group, coder);
      coder.addAttributeBoolValue("capturing", group->capturing());
      coder.addAttributeBoolValue("negated", group->negated());
      // Without a name both attributes are left out, and the decoder then gives an empty name and
      // display-name false.
      if (!group->name().isEmpty()) {
        coder.addAttributeBoolValue("display-name", group->displayAsName());
        coder.addAttributeStringValue("name", group->name());
      }
    }
    // Children are written with externalGroup false, so a nested group becomes "group" and "regex"
    // is kept for the root.
    for (const pf::Ref<LWRegex>& e : group->elements()) LWRegexEncodeWithLWXMLCoder(e.get(), coder, false);
    coder.endChild();
    return;
  }
  const char* tag = tagOf(regex);
  if (!tag) LWRegexRaise("LWRegex encodeWithLWXMLCoder:externalGroup not implemented by subclass");
  // Handled before the repeaters, so that the index is its one attribute; the decoder reads
  // nothing else for this tag.
  if (auto backreference = dynamic_cast<const LWRegexBackreference*>(regex)) {
    coder.startChild(tag);
    coder.addAttributeIntValue("backreference-index", backreference->backreferenceIndex());
    coder.endChild();
    return;
  }
  auto repeater = dynamic_cast<const LWRegexRepeater*>(regex);
  // Elements that cannot repeat, such as "or" and the boundaries, have no settings and need just
  // an empty tag.
  if (!repeater) {
    coder.standAloneTag(tag);
    return;
  }
  coder.startChild(tag);
  encodeRepeatAttributes(repeater, coder);
  // A repeater that is not a character class, such as the any-character element, ends with the
  // repeat attributes alone.
  if (auto cls = dynamic_cast<const LWRegexCharacterClass*>(regex)) {
    coder.addAttributeBoolValue("negated", cls->negated());
    if (auto range = dynamic_cast<const LWRegexCharacterRange*>(regex)) {
      coder.addAttributeIntValue("range-start", clampInt(range->rangeStart()));
      coder.addAttributeIntValue("range-end", clampInt(range->rangeEnd()));
    } else if (auto set = dynamic_cast<const LWRegexCharacterSet*>(regex)) {
      coder.addAttributeStringValue("members", set->membersString());
    } else if (auto special = dynamic_cast<const LWRegexSpecialCharacter*>(regex)) {
      // A missing character is written as an empty value, which the decoder also returns as an
      // empty string.
      coder.addAttributeStringValue("character", special->hasCharacter() ? codePointString(special->character())
                                                                         : pf::String(""));
    }
  }
  coder.endChild();
}

// Works in layers, each returning once the kind of element has all its settings: backreferences
// and markers first, then the repeat settings shared by the rest, then negation and the fields of
// one class. An unknown tag counts as having no settings and gives an empty dictionary. A "digit"
// with just max-repeats 3 gives 1, 3, greedy true and negated false.
pf::Ref<pf::Dictionary> LWRegexDecodeXMLAttributes(const pf::String& tag, const pf::Dictionary* attributes) {
  auto d = pf::make<pf::MutableDictionary>();
  const TagRow* row = rowForTag(tag);
  Settings settings = row ? row->settings : Settings::None;
  // Returns a null string for a missing attribute, which the two helpers below need to tell it
  // from one that is present but empty.
  auto text = [&](const char* key) -> pf::String {
    if (!attributes) return nullptr;
    pf::String value = attributes->stringForKey(key);
    return value.isNull() ? value : withoutLoneSurrogates(value);
  };
  auto flag = [&](const char* key, bool missing) {
    pf::String v = text(key);
    // Only the exact word "yes" is true; any other value that is present, even "true", counts as
    // false, also where the default is true.
    return v.isNull() ? missing : v == "yes";
  };
  auto number = [&](const char* key, int64_t missing) -> int64_t {
    pf::String v = text(key);
    return v.isNull() ? missing : v.longLongValue();
  };
  if (settings == Settings::Backreference) {
    d->setObject(pf::Number::withLongLong(number("backreference-index", 0)), "backreference-index");
    return d;
  }
  // Must come before the repeat settings, so that markers and unknown tags do not receive any.
  if (settings == Settings::None) return d;
  d->setObject(pf::Number::withLongLong(number("min-repeats", 1)), "min-repeats");
  d->setObject(pf::Number::withLongLong(number("max-repeats", 1)), "max-repeats");
  d->setObject(pf::Number::withBool(flag("greedy", true)), "greedy");
  if (settings == Settings::Group) {
    d->setObject(pf::Number::withBool(flag("capturing", true)), "capturing");
    d->setObject(pf::Number::withBool(flag("negated", false)), "negated");
    d->setObject(pf::Number::withBool(flag("display-name", false)), "display-name");
    pf::String name = text("name");
    // A missing name becomes an empty string, so the key is present for every group.
    d->setObject(pf::make<pf::StringObject>(name.isNull() ? pf::String("") : name), "name");
    return d;
  }
  if (settings == Settings::Repeat) return d;
  d->setObject(pf::Number::withBool(flag("negated", false)), "negated");
  if (settings == Settings::Range) {
    d->setObject(pf::Number::withLongLong(number("range-start", 0)), "range-start");
    d->setObject(pf::Number::withLongLong(number("range-end", 0)), "range-end");
  } else if (settings == Settings::Set) {
    pf::String members = text("members");
    d->setObject(pf::make<pf::StringObject>(members.isNull() ? pf::String("") : members), "members");
  } else if (settings == Settings::Special) {
    // Only the first character of the value counts (a surrogate pair as one character).
    pf::String c = text("character");
    // A value such as "ab" is cut to "a", and a missing one is stored as an empty string.
    d->setObject(pf::make<pf::StringObject>(c.isEmpty() ? pf::String("")
                                                        : pf::String::withCodePoint(c.codePointAtIndex(0))),
                 "character");
  }
  return d;
}

// Gives each element a new builder, so nested groups collect their children separately and do not
// mix them with those of the parent.
pf::Ref<LWXMLObjectBuilding> LWRegexGroupXMLBuilder::xmlBuilderForTag(const pf::String& tag) {
  const TagRow* row = rowForTag(tag);
  if (!row) return nullptr;
  if (row->settings == Settings::Group) return pf::make<LWRegexGroupXMLBuilder>();
  return pf::make<LeafBuilder>(row);
}

// Clears what an earlier read may have left and directs the parser's events to this builder.
// Attributes may be null, as they are for a root read directly; makeObject() then uses the
// defaults.
void LWRegexGroupXMLBuilder::attachToParser(LWXMLParser& parser, pf::Dictionary* attributes) {
  elements_.clear();
  attributes_ = attributes ? pf::cast<pf::Dictionary>(attributes->copy()) : nullptr;
  currentBuilder_ = nullptr;
  parser.setDelegate(this);
}

bool LWRegexGroupXMLBuilder::parserDidStartElement(LWXMLParser& parser, const pf::String& name,
                                                   pf::Dictionary* attributes) {
  // The root tag opens no child: this builder is already the one collecting its content.
  if (name == "regex") return true;
  // Kept until the matching end tag, where parserDidEndElement() asks it for the element. For an
  // unknown tag it is null, which that method takes as nothing to add.
  currentBuilder_ = xmlBuilderForTag(name);
  if (currentBuilder_) {
    currentBuilder_->attachToParser(parser, attributes);
  } else {
    // No reader takes an unknown element: it is skipped when empty, and its content stops the parse.
    parser.setDelegate(nullptr);
  }
  return true;
}

// Receives the end of a child, not of the group being built, so the child's end event has to reach
// the parent builder even though the child was the delegate meanwhile.
bool LWRegexGroupXMLBuilder::parserDidEndElement(LWXMLParser& parser, const pf::String& name) {
  if (name == "regex") return true;
  if (currentBuilder_) {
    pf::Ref<pf::Object> object = currentBuilder_->makeObject(parser.context());
    // An object that is not a pattern element is dropped without an error.
    if (auto element = pf::cast<LWRegex>(object)) elements_.push_back(element);
    // Cleared so that a later end tag cannot add the same child twice.
    currentBuilder_ = nullptr;
  }
  return true;
}

bool LWRegexGroupXMLBuilder::parserFoundCharacters(LWXMLParser&, const pf::String& characters) {
  // Each run of characters becomes its own literal, in its place among the other elements. Runs
  // are not joined here, and white space that the parser reports is kept as part of the pattern.
  elements_.push_back(LWRegexLiteral::literalWithString(characters));
  return true;
}

// Decodes the attributes under the tag "group" for the root as well, so "regex" needs no row in
// the table.
pf::Ref<pf::Object> LWRegexGroupXMLBuilder::makeObject(LWXMLParserContext*) {
  pf::Ref<pf::Dictionary> settings = LWRegexDecodeXMLAttributes("group", attributes_.get());
  pf::Ref<LWRegexGroup> group = LWRegexGroup::groupWithElements(std::move(elements_), settings.get());
  // A vector that was moved from has no specified content, so it is emptied explicitly before the
  // builder can be used again.
  elements_.clear();
  attributes_ = nullptr;
  return group;
}

// Accepts two forms, told apart by searching the bytes for an archive tag. On both paths the error
// is stored before the result is returned, and a caller that passes null for it is not told the
// reason for a failure.
pf::Ref<LWRegexGroup> LWRegexFromXMLData(const pf::Data& data, int32_t* error) {
  std::string_view bytes(reinterpret_cast<const char*>(data.bytes()), data.length());
  auto builder = pf::make<LWRegexGroupXMLBuilder>();
  if (bytes.find("<archive") != std::string_view::npos) {
    // An archive holds the tree under its "root" element.
    auto unarchiver = pf::make<LWXMLUnarchiver>(pf::FileWrapper::regularFileWithContents(pf::Data::withBytes(
        data.bytes(), data.length())));
    // The same group builder reads the tree in both forms; here the unarchiver runs it, while the
    // direct path below attaches it by hand.
    unarchiver->setRootBuilder(builder);
    pf::Ref<pf::Object> root = unarchiver->unarchiveRootObject();
    if (error) *error = unarchiver->error();
    return pf::cast<LWRegexGroup>(root);
  }
  auto parser = pf::make<LWXMLParser>(pf::Data::withBytes(data.bytes(), data.length()));
  builder->attachToParser(*parser, nullptr);
  bool ok = parser->parse();
  if (error) *error = parser->error();
  // Elements collected before the failure are dropped with the builder, so a caller does not get
  // half a tree.
  if (!ok) return nullptr;
  return pf::cast<LWRegexGroup>(builder->makeObject(nullptr));
}

// A group encoded through this method is treated as the root, whatever its place in a tree; nested
// groups are written by the recursion with externalGroup false.
void LWRegexGroup::encodeWithLWXMLCoder(LWXMLEncoder& coder) const { LWRegexEncodeWithLWXMLCoder(this, coder, true); }

std::string LWRegexXMLString(const LWRegexGroup* root) {
  pf::Ref<pf::FileWrapper> wrapper = LWXMLArchiver::archivedSingleFileFileWrapperWithRootObject(root);
  const pf::Data* data = wrapper ? wrapper->regularFileContents() : nullptr;
  // Copies the bytes by length while the wrapper is still alive, so the result does not depend on
  // it. An archive without a wrapper or contents gives an empty string.
  return data ? std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) : std::string();
}
