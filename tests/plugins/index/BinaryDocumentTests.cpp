// The older binary document reader: documents written here with the sequential archiver, class by class as the
// older application stored them, read back through the decode-only classes.

#include <gtest/gtest.h>

#include <functional>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "plugins/index/LWXMLDocumentTextExtractor.h"
#include "plugins/index/TavrenFileToDictionary.h"

namespace {

// An object of any archived class: its class chain and a function that writes its items.
class Stored final : public pf::Object {
 public:
  // The archiver finds how to write an object by comparing name and version with the kinds in
  // writerClasses(), so the two must form a pair registered there: one of its ten names with a
  // version from 0 to 7.
  Stored(std::string name, int32_t version, std::function<void(pf::SequentialArchiver&)> write)
      : name(std::move(name)), version(version), write(std::move(write)) {}
  std::string name;
  int32_t version;
  // Runs only when the object is archived, after the helper that made it has returned, so whatever
  // it captures must still be alive then.
  std::function<void(pf::SequentialArchiver&)> write;
};

// Built on the first call and never deleted, so the returned reference holds for the rest of the
// run. It starts from the platform's own classes, which cover the strings, arrays and dictionaries
// used below, and adds ten names in eight versions each, 80 kinds.
const pf::SequentialClassRegistry& writerClasses() {
  static const pf::SequentialClassRegistry* registry = [] {
    auto* r = new pf::SequentialClassRegistry(pf::SequentialClassRegistry::platformClasses());
    for (const char* name : {"NSAttributedString", "LWTextModel", "LWExternalCitation", "LWNote", "LWTableCell",
                             "LWTavrenDocumentInfo", "LWAutonumber", "LWBool", "LWUnknownThing", "LWTable"}) {
      for (int32_t version = 0; version < 8; ++version) {
        std::string n = name;
        // Every kind added here stands for the same C++ type, so the predicate has to compare the
        // name and the version as well. The writer's static_cast relies on that predicate having
        // accepted the object.
        r->addEncodableKind(
            [n, version](const pf::Object& o) {
              auto* s = dynamic_cast<const Stored*>(&o);
              return s && s->name == n && s->version == version;
            },
            pf::sequentialChain(name, version),
            [](const pf::Object& o, pf::SequentialArchiver& coder) { static_cast<const Stored&>(o).write(coder); });
      }
    }
    return r;
  }();
  return *registry;
}

pf::Ref<pf::Object> stored(std::string name, int32_t version, std::function<void(pf::SequentialArchiver&)> write) {
  return pf::make<Stored>(std::move(name), version, std::move(write));
}

// An attributed string: its string, then (reference, length) runs, each new reference followed by its attributes.
pf::Ref<pf::Object> attributed(const pf::String& text, std::vector<std::pair<int32_t, pf::Ref<pf::Dictionary>>> runs,
                               const char* runTypes = "ii") {
  // The text and the runs are copied into the function, but runTypes is kept as a bare pointer, so
  // it must be a string literal or otherwise outlive the archiving.
  return stored("NSAttributedString", 0, [text, runs, runTypes](pf::SequentialArchiver& coder) {
    coder.encodeObject(pf::box(text).get());
    int32_t seen = 0;
    for (const auto& [length, attributes] : runs) {
      // References count 1, 2, 3 and so on, so every run brings a new one and its attributes must
      // follow it. A run that reuses an earlier reference is never written here.
      int32_t reference = ++seen;
      // With "iI" the same 32 bits of the length are written under the unsigned type; the
      // reference stays signed.
      coder.encodeValuesOfObjCTypes(runTypes, {&reference, &length});
      coder.encodeObject(attributes.get());
    }
  });
}

pf::Ref<pf::Dictionary> attributes(const char* key, pf::Ref<pf::Object> value) {
  auto d = pf::make<pf::MutableDictionary>();
  // A null value leaves the dictionary empty whatever the key, which gives a run without
  // attributes.
  if (value) d->setObject(value, key);
  return d;
}

pf::Ref<pf::Object> citation(const char* text) {
  // Only the pointer to the text is captured, so callers pass string literals.
  return stored("LWExternalCitation", 1, [text](pf::SequentialArchiver& coder) {
    coder.encodeObject(pf::box(text).get());
    coder.encodeChar(1);
  });
}

pf::Ref<pf::Data> document(pf::Ref<pf::Object> text, pf::Ref<pf::Object> info) {
  // The items carry no keys and are read back by position, so the three nulls must stay to hold
  // their places after the text.
  pf::Ref<pf::Object> model = stored("LWTextModel", 4, [text](pf::SequentialArchiver& coder) {
    coder.encodeObject(text.get());
    coder.encodeObject(nullptr);
    coder.encodeObject(nullptr);
    coder.encodeObject(nullptr);
  });
  auto outer = pf::make<pf::MutableDictionary>();
  // The model is archived on its own and its bytes become a value of the outer dictionary, so a
  // document is an archive within an archive. The document information is instead an object of the
  // outer archive, and its key is left out when there is none.
  outer->setObject(pf::SequentialArchiver::archivedDataWithRootObject(model.get(), writerClasses()), "textModel");
  if (info) outer->setObject(info, "documentInfo");
  return pf::SequentialArchiver::archivedDataWithRootObject(outer.get(), writerClasses());
}

// A missing key and a value that is not a string both give "<absent>", so a comparison with ""
// passes only for a string that is present and empty.
std::string value(const pf::Dictionary& d, const char* key) {
  auto* s = dynamic_cast<pf::StringObject*>(d.objectForKey(key));
  return s ? s->value().utf8() : std::string("<absent>");
}

}  // namespace

TEST(BinaryDocument, BodyTextThenInlineTextsInDecodingOrder) {
  // Body, two citations, a note and a table, the end of text; then the document information (version 1).
  pf::String text(u"Body \uF6FE\uF6FE text\uF600\uF400\u0003");
  pf::Ref<pf::Object> note = stored("LWNote", 0, [](pf::SequentialArchiver& coder) {
    coder.encodeObject(attributed("note text", {{9, attributes("k", nullptr)}}).get());
    coder.encodeObject(nullptr);
  });
  // The order of the items is the format: four integers, the cell's text, an integer, seven null
  // objects and a float. One item more or less would shift everything read after it.
  pf::Ref<pf::Object> cell = stored("LWTableCell", 0, [](pf::SequentialArchiver& coder) {
    for (int32_t v : {0, 0, 1, 1}) coder.encodeInt(v);
    coder.encodeObject(attributed("cell", {{4, attributes("k", nullptr)}}).get());
    coder.encodeInt(0);
    for (int k = 0; k < 7; ++k) coder.encodeObject(nullptr);
    coder.encodeFloat(0);
  });
  // An attribute value that adds no text of its own, yet has to be decoded to reach the runs after
  // it.
  pf::Ref<pf::Object> enumValue = stored("LWBool", 0, [](pf::SequentialArchiver& coder) { coder.encodeInt(1); });
  pf::Ref<pf::Object> table = stored("LWTable", 0, [cell](pf::SequentialArchiver& coder) {
    auto cells = pf::make<pf::MutableArray>();
    cells->addObject(cell);
    coder.encodeObject(cells.get());
    coder.encodeObject(nullptr);
    coder.encodeFloat(1), coder.encodeFloat(2), coder.encodeUnsignedInt(3);
  });
  // The run lengths must add up to the length of the text: 5 + 1 + 1 + 5 + 1 + 1 + 1 = 15 UTF-16
  // units. Each citation, the note and the table sits on its own one-unit marker.
  pf::Ref<pf::Object> body = attributed(text, {{5, attributes("bold", enumValue)},
                           {1, attributes("inlineExternalCitationKey", citation("A"))},
                           {1, attributes("inlineExternalCitationKey", citation("B"))},
                           {5, attributes("x", nullptr)},
                           {1, attributes("inlineNotekey", note)},
                           {1, attributes("inlineTablekey", table)},
                           {1, attributes("y", nullptr)}});
  auto variables = pf::make<pf::MutableArray>();
  // The position gives the meaning: title, subject, author. The fourth entry shows up in none of
  // the values checked below.
  for (const char* v : {"Title", "Subject", "Author", "four"}) variables->addObject(pf::box(v));
  auto infoEntries = pf::make<pf::MutableDictionary>();
  infoEntries->setObject(variables, "diDocumentVariables");
  infoEntries->setObject(pf::box("kw"), "diKeywords");
  infoEntries->setObject(pf::box("cat"), "diCategory");
  infoEntries->setObject(pf::box("remarks"), "diComments");
  // Version 1 writes a second object after the entries; the version 0 form in the next test writes
  // the entries alone.
  pf::Ref<pf::Object> info = stored("LWTavrenDocumentInfo", 1, [infoEntries](pf::SequentialArchiver& coder) {
    coder.encodeObject(infoEntries.get());
    coder.encodeObject(nullptr);
  });

  pf::Ref<pf::Dictionary> d = TavrenFileToDictionary(*document(body, info));
  // The markers and the end character drop out, so "Body " and " text" meet with two spaces. The
  // inline texts follow directly after the body, parted from each other by one space.
  EXPECT_EQ(value(*d, LWMainTextKey), "Body  textA B note text cell");
  EXPECT_EQ(value(*d, LWTitleKey), "Title");
  EXPECT_EQ(value(*d, LWSubjectKey), "Subject");
  EXPECT_EQ(value(*d, LWAuthorKey), "Author");
  EXPECT_EQ(value(*d, LWKeywordsKey), "kw");
  EXPECT_EQ(value(*d, LWCategoryKey), "cat");
  EXPECT_EQ(value(*d, LWCommentsKey), "remarks");

  // Each read has its own collection: reading again gives the same text, not the texts twice.
  EXPECT_EQ(value(*TavrenFileToDictionary(*document(body, info)), LWMainTextKey), "Body  textA B note text cell");
}

TEST(BinaryDocument, DocumentInformationForms) {
  pf::Ref<pf::Object> body = attributed("text", {{4, attributes("k", nullptr)}});
  // Without document information: empty strings.
  pf::Ref<pf::Dictionary> none = TavrenFileToDictionary(*document(body, nullptr));
  // Runs stored with an unsigned length read the same.
  EXPECT_EQ(value(*TavrenFileToDictionary(*document(attributed("text", {{4, attributes("k", nullptr)}}, "iI"), nullptr)),
                  LWMainTextKey),
            "text");
  for (const char* key : {LWTitleKey, LWSubjectKey, LWAuthorKey, LWKeywordsKey, LWCategoryKey, LWCommentsKey})
    EXPECT_EQ(value(*none, key), "") << key;

  // Version 0 with the old title key and no keywords.
  auto entries = pf::make<pf::MutableDictionary>();
  entries->setObject(pf::box("Old title"), "diTitle");
  pf::Ref<pf::Object> old = stored("LWTavrenDocumentInfo", 0, [entries](pf::SequentialArchiver& coder) {
    coder.encodeObject(entries.get());
  });
  // Information that is present but lacks an entry gives a placeholder such as "<subject>", unlike
  // a document with no information at all, which gives empty strings.
  pf::Ref<pf::Dictionary> d = TavrenFileToDictionary(*document(body, old));
  EXPECT_EQ(value(*d, LWTitleKey), "Old title");
  EXPECT_EQ(value(*d, LWSubjectKey), "<subject>");
  EXPECT_EQ(value(*d, LWKeywordsKey), "<keywords>");
  EXPECT_EQ(value(*d, LWCommentsKey), "<comments>");
}

TEST(BinaryDocument, UnreadableDocumentsRaise) {
  pf::Ref<pf::Object> body = attributed("text", {{4, attributes("k", nullptr)}});
  pf::Ref<pf::Data> good = document(body, nullptr);
  // The writer knows LWUnknownThing, so that archive is well formed and only reading it can fail.
  // The overlong run claims 9 units of a text of 4.
  std::vector<pf::Ref<pf::Data>> bad = {
      pf::make<pf::Data>("not an archive", 14),
      good->subdata(pf::Range{0, uint32_t(good->length() - 10)}),
      // A class the reader does not have.
      document(attributed("text", {{4, attributes("k", stored("LWUnknownThing", 0, [](pf::SequentialArchiver&) {}))}}),
               nullptr),
      // A run longer than the text.
      document(attributed("text", {{9, attributes("k", nullptr)}}), nullptr),
      // The root is not a dictionary.
      pf::SequentialArchiver::archivedDataWithRootObject(pf::box("just a string").get(), writerClasses()),
  };
  // Only pf::Exception counts: another exception type, or a partial result returned normally,
  // fails the check.
  for (const auto& data : bad) {
    EXPECT_THROW(TavrenFileToDictionary(*data), pf::Exception);
  }
}
