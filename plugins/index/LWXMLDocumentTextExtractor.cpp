/*
 * Turns a package's main.xml into a dictionary of its text and document information. A constructor
 * loads the bytes, and extractDocumentDictionary then runs the parser with this object as its
 * delegate. Each start tag pushes a rule on stack_, character data goes where the top rule sends
 * it, and the end tag adds line feeds or tabs and pops. When the parse succeeds, the gathered
 * strings are packed into the dictionary; when loading or parsing fails, reason_ holds the cause.
 */
#include "plugins/index/LWXMLDocumentTextExtractor.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "foundation/packages/LWDocumentPackageReader.h"
#include "foundation/xml/LWNSDataZip.h"
#include "foundation/xml/LWXMLParser.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "plugins/common/TavrenPluginSupport.h"

namespace {

// These values index kCollectedKeys, collected_ and hasCollected_ alike, so the order must stay
// the same in all of them.
enum CollectedKey { Keywords = 0, Category = 1, Comments = 2 };
const char* const kCollectedKeys[3] = {LWKeywordsKey, LWCategoryKey, LWCommentsKey};


}  // namespace

LWXMLDocumentTextExtractor::LWXMLDocumentTextExtractor(pf::Ref<pf::Data> xml) : fileData_(std::move(xml)) {}

LWXMLDocumentTextExtractor::LWXMLDocumentTextExtractor(const std::filesystem::path& path, const Limits& limits) {
  // Only main.xml or main.xml.gz is read; the other entries of a zipped package are checked but not expanded.
  pf::Ref<pf::FileWrapper> package = LWReadDocumentPackage(path, limits, LWPackageContents::XMLOnly, &reason_);
  // A refused package leaves fileData_ null, which extractDocumentDictionary answers with null.
  if (package) fileData_ = LWPackageMainXML(*package, limits, &reason_);
}

pf::Ref<pf::Data> LWXMLDocumentTextExtractor::extractMainFromZip(const pf::Ref<pf::Data>& zip, const Limits& limits,
                                                                 std::string* reason) {
  std::string ignored;
  // A caller may pass no reason; the local string then takes the text, so the code below can write
  // without checking.
  if (!reason) reason = &ignored;
  if (!zip) {
    *reason = "not a zip archive";
    return nullptr;
  }
  pf::Ref<pf::FileWrapper> file = pf::FileWrapper::regularFileWithContents(zip);
  pf::Ref<pf::FileWrapper> package = LWPackageFolder(*file, limits, LWPackageContents::XMLOnly, reason);
  pf::Ref<pf::Data> xml = package ? LWPackageMainXML(*package, limits, reason) : nullptr;
  if (!xml) pf::log("extractMainFromZip: failed");
  return xml;
}

// Never answers null. The rows are static, so stack_ can keep plain pointers to them.
const LWXMLDocumentTextExtractor::Rule* LWXMLDocumentTextExtractor::ruleForElement(const pf::String& name) {
  // The scheme: elements not named here neither add characters nor end lines.
  static const Rule rules[] = {
      {"p", true, false, -1, false, 0},
      {"cell", true, false, -1, false, 0},
      {"c", false, true, -1, false, 0},
      {"autotitle", true, true, -1, false, 0},
      {"citation", true, true, -1, false, 0},
      {"variable", false, false, -1, true, 0},
      {"keywords", false, false, Keywords, false, 0},
      {"category", false, false, Category, false, 0},
      {"comments", false, false, Comments, false, 0},
      {"tab", false, false, -1, false, u'\t'},
  };
  static const Rule none = {"", false, false, -1, false, 0};
  // A handful of rows: the first unit and the length rule out nearly every other element before a comparison.
  const uint32_t length = name.length();
  const char16_t first = name[0];
  for (const Rule& rule : rules) {
    if (static_cast<char16_t>(rule.element[0]) == first && std::strlen(rule.element) == length && name == rule.element)
      return &rule;
  }
  return &none;
}

bool LWXMLDocumentTextExtractor::parserDidStartElement(LWXMLParser&, const pf::String& name, pf::Dictionary*) {
  const Rule* rule = ruleForElement(name);
  // Unlisted elements push the empty rule too, which keeps pushes and pops paired. It also hides
  // the parent's rule: text directly in an unlisted element inside "c" is dropped.
  stack_.push_back(rule);
  // A count rather than a flag, so the end of a nested paragraph leaves the outer one open.
  if (std::strcmp(rule->element, "p") == 0) openParagraphs_++;
  // The slot is made at the start tag, so a variable without text still holds its place and later
  // ones keep their index.
  if (rule->characterArray) variables_.emplace_back();
  return true;
}

bool LWXMLDocumentTextExtractor::parserDidEndElement(LWXMLParser&, const pf::String&) {
  if (stack_.empty()) return true;
  const Rule* rule = stack_.back();
  // Paragraphs that end before any text (the empty header and footer texts of page styles) start no lines.
  if (rule->addReturn && !mainText_.empty()) mainText_.push_back(u'\n');
  if (rule->addCharacter && openParagraphs_ > 0) mainText_.push_back(rule->addCharacter);
  if (std::strcmp(rule->element, "p") == 0) openParagraphs_--;
  stack_.pop_back();
  return true;
}

bool LWXMLDocumentTextExtractor::parserFoundCharacters(LWXMLParser&, const pf::String& characters) {
  if (stack_.empty()) return true;
  // Only the innermost element decides: a "c" inside "keywords" sends its text to the main text.
  // Appending joins text that arrives in several calls, and also repeated elements, so keywords
  // "a" and "b" become "ab".
  const Rule* rule = stack_.back();
  if (rule->addCharactersToMain) {
    mainText_.append(characters.view());
  } else if (rule->characterKey >= 0) {
    collected_[rule->characterKey].append(characters.view());
    // Set only when characters arrive, so an element without text leaves its key out of the
    // dictionary.
    hasCollected_[rule->characterKey] = true;
  } else if (rule->characterArray && !variables_.empty()) {
    variables_.back().append(characters.view());
  }
  return true;
}

pf::Ref<pf::Dictionary> LWXMLDocumentTextExtractor::extractDocumentDictionary() {
  if (!fileData_) return nullptr;
  // Starting from empty state lets the method be called again on the same bytes without doubling
  // the text.
  mainText_.clear();
  variables_.clear();
  stack_.clear();
  openParagraphs_ = 0;
  for (int i = 0; i < 3; ++i) {
    collected_[i].clear();
    hasCollected_[i] = false;
  }
  auto parser = pf::make<LWXMLParser>(fileData_);
  parser->setDelegate(this);
  if (!parser->parse()) {
    reason_ = "main.xml line " + std::to_string(parser->lastLine()) + ": " +
              LWXMLParser::errorCodeString(parser->error()).utf8();
    return nullptr;
  }
  auto dictionary = pf::make<pf::MutableDictionary>();
  dictionary->setObject(pf::box(pf::String(std::move(mainText_))), LWMainTextKey);
  // A moved-from string has an unspecified value, so it is emptied explicitly.
  mainText_.clear();
  // A document with fewer than three variables keeps empty strings for the ones it lacks.
  const char* const variableKeys[3] = {LWTitleKey, LWSubjectKey, LWAuthorKey};
  auto variables = pf::make<pf::MutableArray>();
  // This array holds the variables as found, in document order and without padding, including
  // those past the third.
  for (const std::u16string& v : variables_) variables->addObject(pf::box(pf::String(std::u16string_view(v))));
  for (size_t i = 0; i < 3; ++i) {
    // With the single variable "Report", the title is "Report" and subject and author are empty
    // strings.
    pf::String value = i < variables_.size() ? pf::String(std::u16string_view(variables_[i])) : pf::String(u"");
    dictionary->setObject(pf::box(value), variableKeys[i]);
  }
  dictionary->setObject(variables, "variables");
  for (int i = 0; i < 3; ++i) {
    if (hasCollected_[i]) dictionary->setObject(pf::box(pf::String(std::u16string_view(collected_[i]))), kCollectedKeys[i]);
  }
  return dictionary;
}
