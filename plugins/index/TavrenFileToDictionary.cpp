/*
 * Turns an older binary document into a dictionary of main text, title, subject, author, keywords,
 * category and comments. The outer archive is decoded first, then the text model nested in it as
 * data, both with the same table of class readers. Each reader consumes exactly the items its
 * class stored for the given version, because one item too few or too many would misplace
 * everything after it. Texts of inline objects reach the collector of the current read through a
 * thread-local pointer, and are joined to the body text at the end. Input that does not fit raises
 * an exception through the unarchiver.
 */
#include "plugins/index/TavrenFileToDictionary.h"

#include <functional>
#include <unordered_map>

#include "foundation/xml/LWXMLSequentialClasses.h"
#include "platform/foundation/SequentialClassLayers.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "plugins/index/LWXMLDocumentTextExtractor.h"

namespace {

// One pointer per thread, so reads running at the same time on different threads do not mix their
// texts. It is null outside a Scope.
thread_local InlineTextCollector* currentCollector = nullptr;

// What every decode-only class answers: an empty object of no interest.
class DecodedStandIn final : public pf::Object {};

// The reduced text model keeps its main text.
class TextModelStandIn final : public pf::Object {
 public:
  explicit TextModelStandIn(pf::String text) : text(std::move(text)) {}
  pf::String text;
};

// The document information keeps its dictionary whole.
class DocumentInfoStandIn final : public pf::Object {
 public:
  explicit DocumentInfoStandIn(pf::Ref<pf::MutableDictionary> entries) : entries(std::move(entries)) {}
  pf::Ref<pf::MutableDictionary> entries;
};

// The plain text of a string or of an attributed string (read below as its plain string); empty for anything else.
pf::String plainString(const pf::Object* object) {
  // A null object also fails this cast and gives the empty string, so callers may pass the result
  // of a lookup unchecked.
  if (auto* s = dynamic_cast<const pf::StringObject*>(object)) return s->value();
  return pf::String(u"");
}

void collect(const pf::Object* object) {
  // Callers decode the object before passing it in, so the stream advances even when no collector
  // is installed. It also means that texts nested inside an object are collected before the
  // object's own text.
  if (InlineTextCollector* collector = InlineTextCollector::current())
    collector->appendString(plainString(object).view());
}

// The stored items of one class, read in order and dropped unless kept.
struct Items {
  // Borrowed, not owned: an Items value is made for one decode call and must not outlive its
  // unarchiver.
  pf::SequentialUnarchiver& c;
  pf::Ref<pf::Object> o() { return c.decodeObject(); }
  void os(int n) {
    // The decoded objects are dropped, but decoding them still matters: it moves the stream on and
    // lets readers of nested classes collect their texts.
    for (int k = 0; k < n; ++k) c.decodeObject();
  }
  void i() { c.decodeInt(); }
  void I() { c.decodeUnsignedInt(); }
  void S() { c.decodeUnsignedShort(); }
  void f() { c.decodeFloat(); }
  void d() { c.decodeDouble(); }
  void ch() { c.decodeChar(); }
  void r() {
    float rect[4];
    // The type string describes four floats, matching the size of the buffer they are written to.
    c.decodeValueOfObjCType("{_NSRect={_NSPoint=ff}{_NSSize=ff}}", rect);
  }
  void g() {
    i(), i(), i(), i();
  }
};

using ItemReader = std::function<pf::Ref<pf::Object>(Items&, int32_t version)>;

pf::Ref<pf::Object> standIn() { return pf::make<DecodedStandIn>(); }

// The attributed string of the platform: its string, then runs of (attribute reference, length) until the string
// is covered, each new reference followed by its attribute dictionary. Only the plain string is kept.
pf::Ref<pf::Object> decodeAttributedString(pf::SequentialUnarchiver& coder, int32_t) {
  pf::Ref<pf::Object> string = coder.decodeObject();
  auto* text = dynamic_cast<pf::StringObject*>(string.get());
  // The code below uses the text pointer unchecked, so it relies on fail not returning.
  if (!text) coder.fail("attributed string without a string");
  const uint64_t length = text->value().length();
  uint64_t covered = 0;
  int32_t attributesSeen = 0;
  // An empty string has no runs to read. For a string of length 10, runs (1, 4), (2, 3), (1, 3)
  // bring the covered length to 4, 7 and 10; a dictionary follows the first two runs only, since
  // the third refers back to the first.
  while (covered < length) {
    // One group of two integers (signed or not, as the writer chose), read a value at a time.
    const int32_t reference = coder.decodeInt();
    const int32_t runLength = coder.decodeInt();
    // A run of zero would never advance the loop. Comparing with what is left, rather than adding
    // first, cannot overflow, and the loop condition keeps the subtraction from going below zero.
    if (runLength <= 0 || uint64_t(runLength) > length - covered) coder.fail("attributed string run out of range");
    // References count up from 1 in order of first use. With two seen, 1 and 2 repeat earlier
    // attributes, 3 announces a new dictionary, and 4 is refused.
    if (reference <= 0 || reference > attributesSeen + 1) coder.fail("attributed string run refers to no attributes");
    if (reference == attributesSeen + 1) {
      if (!dynamic_cast<pf::Dictionary*>(coder.decodeObject().get())) coder.fail("attributes that are not a dictionary");
      ++attributesSeen;
    }
    covered += uint64_t(runLength);
  }
  // Boxed as a plain string, which is why plainString needs no case for attributed strings.
  return pf::box(text->value());
}

// Default values of the twenty document variables.
pf::Ref<pf::MutableArray> defaultDocumentVariableValues() {
  auto values = pf::make<pf::MutableArray>();
  values->addObject(pf::box("<title>"));
  values->addObject(pf::box("<subject>"));
  values->addObject(pf::box("<author>"));
  // Index and number differ by one: the three named entries fill indexes 0 to 2, and
  // "<variable#4>" lands at index 3.
  for (int n = 4; n <= 20; ++n) values->addObject(pf::box(pf::String::format("<variable#%d>", n)));
  return values;
}

// Missing entries of an old document information get their defaults; old title, subject and author keys become
// variables 1 to 3.
void fillDocumentInfo(pf::MutableDictionary& info) {
  const char* const defaults[][2] = {
      {"diKeywords", "<keywords>"}, {"diCategory", "<category>"}, {"diComments", "<comments>"},
      {"templateDescription", ""}};
  for (const auto& row : defaults) {
    // Only a missing key is filled; an entry that is present but empty stays as it is.
    if (!info.objectForKey(row[0])) info.setObject(pf::box(row[1]), row[0]);
  }
  auto* stored = dynamic_cast<pf::Array*>(info.objectForKey("diDocumentVariables"));
  pf::Ref<pf::MutableArray> variables = defaultDocumentVariableValues();
  if (stored) {
    // The stored array replaces the defaults as a whole and is copied so that it can be changed.
    // It keeps its own length and is not padded to twenty.
    variables = pf::make<pf::MutableArray>();
    for (uint32_t k = 0; k < stored->count(); ++k) variables->addObject(pf::Ref<pf::Object>(stored->objectAtIndex(k)));
  }
  const char* const oldKeys[3] = {"diTitle", "diSubject", "diAuthor"};
  for (uint32_t k = 0; k < 3; ++k) {
    pf::Object* value = info.objectForKey(oldKeys[k]);
    if (!value) continue;
    while (variables->count() <= k) variables->addObject(pf::box(""));
    // The list is first padded with empty strings where it is too short: with one stored variable,
    // an old author at index 2 needs two more entries. The array takes its reference before the
    // old key is removed, since the dictionary may hold the last other one.
    variables->replaceObjectAtIndex(k, pf::Ref<pf::Object>(value));
    info.removeObjectForKey(oldKeys[k]);
  }
  info.setObject(variables, "diDocumentVariables");
}

struct ClassRow {
  const char* name;
  ItemReader read;
};

// The decode-only classes, each with its stored items in order.
const std::vector<ClassRow>& classRows() {
  // Built once, on first use. The readers chain their reads with the comma operator, which
  // guarantees left-to-right order; passing the same calls as function arguments would not.
  static const std::vector<ClassRow> rows = {
      {"LWTextModel",
       [](Items& x, int32_t v) -> pf::Ref<pf::Object> {
         pf::Ref<pf::Object> text = x.o();
         x.o();
         // The items after the first two objects depend on the version: two integers up to version
         // 1, none for 2, one object for 3 and 5, two objects for 4 and from 6 on.
         if (v <= 1) x.i(), x.i();
         else if (v == 3 || v == 5) x.o();
         else if (v == 4 || v >= 6) x.os(2);
         // The text is kept even when it is not a string, as an empty one, so a model without text
         // still counts as a text model.
         return pf::make<TextModelStandIn>(plainString(text.get()));
       }},
      {"LWAutonumber", [](Items& x, int32_t) { x.i(), x.i(); collect(x.o().get()); return standIn(); }},
      {"LWAutonumFlow",
       [](Items& x, int32_t v) {
         x.os(4);
         if (v >= 2) x.o();
         x.ch(), x.o(), x.i(), x.i();
         if (v >= 1) x.ch();
         return standIn();
       }},
      {"LWAutonumFlowStructure", [](Items& x, int32_t) { x.os(2); return standIn(); }},
      {"LWAutonumFormat", [](Items& x, int32_t) { x.os(2); return standIn(); }},
      {"LWAutonumFormatElement",
       [](Items& x, int32_t v) {
         x.i(), x.o(), x.i(), x.o();
         if (v >= 1) x.o();
         return standIn();
       }},
      {"LWCellBorder", [](Items& x, int32_t) { x.i(), x.f(), x.o(); return standIn(); }},
      {"LWCharacterFont", [](Items& x, int32_t) { x.os(2); return standIn(); }},
      {"LWCharacterStyle",
       [](Items& x, int32_t v) {
         // Three layouts: from version 3 only four objects are stored, versions 1 and 2 share a
         // longer mixed list with one more object at the end for version 2, and version 0 has its
         // own.
         if (v >= 3) {
           x.os(4);
         } else if (v >= 1) {
           x.os(5), x.f(), x.o(), x.f(), x.os(3);
           if (v == 2) x.o();
         } else {
           x.os(6), x.f(), x.ch(), x.os(2), x.f(), x.i(), x.i(), x.i();
         }
         return standIn();
       }},
      {"LWColumnModel", [](Items& x, int32_t) { x.r(); return standIn(); }},
      {"LWEnum", [](Items& x, int32_t) { x.i(); return standIn(); }},
      {"LWExternalCitation",
       [](Items& x, int32_t v) {
         collect(x.o().get());
         if (v >= 1) x.ch();
         if (v >= 2) x.ch();
         if (v >= 3) x.ch();
         return standIn();
       }},
      {"LWFloat", [](Items& x, int32_t) { x.f(); return standIn(); }},
      {"LWFont", [](Items& x, int32_t) { x.o(); return standIn(); }},
      {"LWImageData", [](Items& x, int32_t) { x.os(3); return standIn(); }},
      {"LWInlineDate", [](Items& x, int32_t) { x.i(), x.o(); return standIn(); }},
      {"LWInlineImage",
       [](Items& x, int32_t v) {
         x.o();
         // The two floats belong to version 1 alone; from version 2 the longer block below takes
         // their place, and versions 3 and 4 each add to its end.
         if (v == 1) x.f(), x.f();
         if (v >= 2) {
           x.i();
           for (int k = 0; k < 6; ++k) x.f();
           x.i(), x.f(), x.o(), x.o(), x.ch();
           if (v >= 3) x.ch();
           if (v >= 4) x.f();
         }
         return standIn();
       }},
      {"LWLineSpacing", [](Items& x, int32_t) { x.i(), x.f(); return standIn(); }},
      {"LWListLevelAttributes",
       [](Items& x, int32_t v) {
         x.f(), x.f(), x.f(), x.i(), x.i(), x.o(), x.i();
         if (v == 0) x.i();
         return standIn();
       }},
      {"LWListLevelAttributesOverride",
       [](Items& x, int32_t) {
         // The inherited items come first and follow the version of the base class, not that of
         // the override. A base version of 0 adds one integer to them and one char to the seven
         // override flags, making eight.
         const int32_t base = x.c.versionForClassName("LWListLevelAttributes");
         x.f(), x.f(), x.f(), x.i(), x.i(), x.o(), x.i();
         if (base == 0) x.i();
         for (int k = 0; k < 7; ++k) x.ch();
         if (base == 0) x.ch();
         return standIn();
       }},
      {"LWListStyle", [](Items& x, int32_t) { x.os(3); return standIn(); }},
      {"LWTavrenDocumentInfo",
       [](Items& x, int32_t v) -> pf::Ref<pf::Object> {
         // Held for the whole reader, because the dictionary pointer below borrows from it.
         pf::Ref<pf::Object> stored = x.o();
         auto* dictionary = dynamic_cast<pf::Dictionary*>(stored.get());
         if (!dictionary) x.c.fail("document information without a dictionary");
         if (v >= 1) x.o();
         // Changes go to a copy, so filling in the defaults leaves the decoded dictionary as it
         // was.
         pf::Ref<pf::MutableDictionary> entries = dictionary->mutableCopy();
         // Only version 0 uses the old keys. An old "diAuthor" entry moves to index 2 of the
         // variables, where the author is looked up later.
         if (v == 0) fillDocumentInfo(*entries);
         return pf::make<DocumentInfoStandIn>(entries);
       }},
      {"LWTavrenDocumentSetup", [](Items& x, int32_t) { x.o(); return standIn(); }},
      {"LWNote", [](Items& x, int32_t) { collect(x.o().get()); x.o(); return standIn(); }},
      {"LWNoteStream", [](Items& x, int32_t) { x.os(4), x.i(); return standIn(); }},
      {"LWNoteStreamContainer",
       [](Items& x, int32_t v) {
         x.os(2);
         if (v >= 1) x.os(2);
         return standIn();
       }},
      {"LWNoteStyle",
       [](Items& x, int32_t v) {
         x.os(12);
         if (v >= 1) x.o();
         x.os(3);
         return standIn();
       }},
      {"LWNoteSymbolAttributes", [](Items& x, int32_t) { x.os(3); return standIn(); }},
      {"LWOpenTypeFeatures", [](Items& x, int32_t) { x.I(); return standIn(); }},
      {"LWPageModel",
       [](Items& x, int32_t v) {
         x.r(), x.r(), x.i(), x.ch(), x.o();
         if (v >= 1) x.o(), x.ch(), x.i();
         return standIn();
       }},
      {"LWPageStyle",
       [](Items& x, int32_t v) {
         x.os(6);
         if (v >= 1) x.os(2);
         return standIn();
       }},
      {"LWParagraphMargins", [](Items& x, int32_t) { x.f(), x.f(), x.f(); return standIn(); }},
      {"LWParagraphStyle",
       [](Items& x, int32_t v) {
         static const int counts[] = {4, 5, 10, 11, 24, 25};
         // Version 4, for example, reads 24 objects. The range test keeps the version, which comes
         // from the data, inside the six entries.
         if (v >= 0 && v <= 5) x.os(counts[v]);
         return standIn();
       }},
      {"LWSelection", [](Items& x, int32_t) { x.o(), x.I(), x.I(), x.ch(); return standIn(); }},
      {"LWSpreadPartAttributes",
       [](Items& x, int32_t v) {
         if (v >= 3) x.o();
         x.os(4);
         if (v >= 1) x.os(2);
         return standIn();
       }},
      {"LWStyleSet",
       [](Items& x, int32_t v) {
         // The group is five objects, or six from version 3, and appears twice from version 2. A
         // version 3 style set is thus two objects, an integer, six objects, a double and six
         // objects.
         auto group = [&] {
           x.os(3);
           if (v >= 3) x.o();
           x.os(2);
         };
         x.o(), x.o(), x.i();
         group();
         if (v >= 1) {
           x.d();
           if (v >= 2) group();
         }
         return standIn();
       }},
      {"LWTab",
       [](Items& x, int32_t v) {
         x.o(), x.f();
         if (v >= 1) x.S();
         x.o(), x.I();
         return standIn();
       }},
      {"LWTabGroup", [](Items& x, int32_t) { x.o(); return standIn(); }},
      {"LWMutableTabGroup", [](Items& x, int32_t) { x.o(); return standIn(); }},
      {"LWTable", [](Items& x, int32_t) { x.o(), x.o(), x.f(), x.f(), x.I(); return standIn(); }},
      {"LWTableCell",
       [](Items& x, int32_t) {
         x.g();
         // The cell's text comes right after four integers. Collecting it here is what brings
         // table text into the main text.
         collect(x.o().get());
         x.i(), x.os(7), x.f();
         return standIn();
       }},
      {"LWTableGrid", [](Items& x, int32_t) { x.o(), x.o(), x.f(), x.ch(); return standIn(); }},
      {"LWBackgroundColor", [](Items& x, int32_t) { x.o(), x.ch(); return standIn(); }},
      {"LWSectionStyle",
       [](Items& x, int32_t v) {
         x.os(11);
         if (v >= 1) x.o();
         return standIn();
       }},
  };
  return rows;
}

// Enumeration classes, each read as one integer.
const char* const kEnumerationClasses[] = {
    "LWBool", "LWCharacterStyleVariation", "LWCharacterDirection", "LWLineType", "LWScript", "LWSupersubType",
    "LWLanguage", "LWListLevel", "LWMeasureUnit", "LWNotePosition", "LWNoteSymbolType", "LWNoteSymbolFormat",
    "LWNoteSeperatorPlacement", "LWNoteIndexingType", "LWNumericNotationType", "LWPageNumberType",
    "LWPageStyleType", "LWParagraphDirection", "LWTabType", "LWTabLeaderType", "LWParagraphAlignment",
    "LWKeepLinesType", "LWCellVerticalAlignment", "LWCellBorderType", "LWColumnOrder", "LWStrokeType"};

void addBinaryDocumentClasses(pf::SequentialClassRegistry& registry) {
  registry.addDecodable("NSAttributedString", decodeAttributedString);
  registry.addDecodable("NSMutableAttributedString", decodeAttributedString);
  for (const ClassRow& row : classRows()) {
    // Copied so that the registered function owns its reader and does not depend on the loop
    // variable.
    ItemReader read = row.read;
    registry.addDecodable(row.name, [read](pf::SequentialUnarchiver& coder, int32_t version) {
      Items items{coder};
      return read(items, version);
    });
  }
  for (const char* name : kEnumerationClasses) {
    registry.addDecodable(name, [](pf::SequentialUnarchiver& coder, int32_t) -> pf::Ref<pf::Object> {
      coder.decodeInt();
      return standIn();
    });
  }
}

}  // namespace

// The previous collector is remembered, so scopes may nest, provided they end in the reverse order
// of their creation.
InlineTextCollector::Scope::Scope(InlineTextCollector& collector) : previous_(currentCollector) {
  currentCollector = &collector;
}

// Runs on an exception too, so a failed read does not leave the pointer aimed at a collector that
// no longer exists.
InlineTextCollector::Scope::~Scope() { currentCollector = previous_; }

InlineTextCollector* InlineTextCollector::current() { return currentCollector; }

void InlineTextCollector::appendString(std::u16string_view text) {
  // The separator is added even before an empty text: "1", "" and "x" give "1", two spaces, "x".
  // There is none before the first text.
  if (!collected_.empty()) collected_.push_back(u' ');
  collected_.append(text);
}

const pf::SequentialClassRegistry& binaryDocumentClasses() {
  return pf::sequentialClassesOnTopOf<&addBinaryDocumentClasses>(&LWXMLSequentialClasses::registry);
}

pf::Ref<pf::Dictionary> TavrenFileToDictionary(const pf::Data& contents) {
  // The collector is declared before its scope and so destroyed after it; the thread's pointer
  // never outlives what it points to.
  InlineTextCollector collector;
  InlineTextCollector::Scope scope(collector);

  pf::SequentialUnarchiver outerCoder(contents, binaryDocumentClasses());
  pf::Ref<pf::Object> root = outerCoder.decodeObject();
  auto* outer = dynamic_cast<pf::Dictionary*>(root.get());
  if (!outer) outerCoder.fail("the document is not a dictionary");
  // Borrowed from the outer dictionary, which the root reference keeps alive until the end of the
  // function.
  auto* textModelData = dynamic_cast<pf::Data*>(outer->objectForKey("textModel"));
  if (!textModelData) outerCoder.fail("the document has no text model");

  // The nested data is an archive of its own and gets a fresh unarchiver. The same scope is still
  // in force, so inline texts from both decodes end up in one collector.
  pf::SequentialUnarchiver modelCoder(*textModelData, binaryDocumentClasses());
  pf::Ref<pf::Object> model = modelCoder.decodeObject();
  auto* textModel = dynamic_cast<TextModelStandIn*>(model.get());
  if (!textModel) modelCoder.fail("the text model is not a text model");

  // The body text, then the inline texts in decoding order; object characters and the end of text are left out.
  std::u16string text(textModel->text.view());
  // This has to wait until the model is decoded, as the inline texts are gathered during that
  // step.
  text.append(collector.collectedString());
  std::u16string mainText;
  mainText.reserve(text.size());
  for (char16_t unit : text) {
    // The filter runs over the joined text, so these units are dropped from the inline texts as
    // well as from the body.
    if (unit == 0xF600 || unit == 0xF400 || unit == 0xF6FE || unit == 0xF702 || unit == 0xF6FD || unit == 0x0003)
      continue;
    mainText.push_back(unit);
  }

  auto dictionary = pf::make<pf::MutableDictionary>();
  dictionary->setObject(pf::box(pf::String(std::move(mainText))), LWMainTextKey);
  // The document information is optional: without it the lookups below give empty strings and the
  // read still succeeds.
  auto* info = dynamic_cast<DocumentInfoStandIn*>(outer->objectForKey("documentInfo"));
  auto variable = [&](uint32_t index) -> pf::String {
    if (!info) return pf::String(u"");
    auto* variables = dynamic_cast<pf::Array*>(info->entries->objectForKey("diDocumentVariables"));
    // A list that is too short gives an empty string instead of an out-of-range access.
    if (!variables || index >= variables->count()) return pf::String(u"");
    return plainString(variables->objectAtIndex(index));
  };
  auto entry = [&](const char* key) -> pf::String {
    if (!info) return pf::String(u"");
    return plainString(info->entries->objectForKey(key));
  };
  // Each key is set even when its value is empty, so it is for the consumer to decide whether an
  // empty string counts. Variables 0, 1 and 2 are title, subject and author.
  dictionary->setObject(pf::box(variable(0)), LWTitleKey);
  dictionary->setObject(pf::box(variable(1)), LWSubjectKey);
  dictionary->setObject(pf::box(variable(2)), LWAuthorKey);
  dictionary->setObject(pf::box(entry("diKeywords")), LWKeywordsKey);
  dictionary->setObject(pf::box(entry("diCategory")), LWCategoryKey);
  dictionary->setObject(pf::box(entry("diComments")), LWCommentsKey);
  return dictionary;
}
