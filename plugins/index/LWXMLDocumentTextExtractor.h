#pragma once
// Pulls the text and the document information out of a package document's main.xml without building the document
// model: the XML is streamed once through the system's parser and, by a fixed scheme of element names, character
// data goes to the main text, line feeds follow paragraphs, cells, autotitles and citations, and the document
// variables, keywords, category and comments are collected.
//
// The input is a package folder (main.xml, else main.xml.gz written by any gzip) or a zipped package, which is read
// in memory through the foundation's checked unzip. Everything read is bounded by Limits.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/packages/LWDocumentPackageReader.h"
#include "foundation/xml/LWEXMParserDelegate.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"

// Keys of the metadata dictionary.
inline const char* const LWMainTextKey = "MainTextKey";
inline const char* const LWTitleKey = "TitleKey";
inline const char* const LWSubjectKey = "SubjectKey";
inline const char* const LWAuthorKey = "AuthorKey";
inline const char* const LWKeywordsKey = "KeywordsKey";
inline const char* const LWCategoryKey = "CategoryKey";
inline const char* const LWCommentsKey = "CommentsKey";

// Bounds on what the extractor reads.
// The indexer reads packages within the same limits as every other reader.
using LWIndexLimits = LWPackageLimits;

class LWXMLDocumentTextExtractor : public pf::Object, private LWEXMParserDelegate {
 public:
  using Limits = LWIndexLimits;

  // Loads the XML of the package at path (a folder or a zipped package). Without readable XML the extractor holds
  // no bytes and reason() says why.
  explicit LWXMLDocumentTextExtractor(const std::filesystem::path& path, const Limits& limits = {});
  // An extractor over XML bytes already in memory.
  explicit LWXMLDocumentTextExtractor(pf::Ref<pf::Data> xml);

  // The bytes of main.xml (or of main.xml.gz, expanded) in a zipped package held in memory; null, with the reason,
  // when the zip is refused or holds neither.
  static pf::Ref<pf::Data> extractMainFromZip(const pf::Ref<pf::Data>& zip, const Limits& limits, std::string* reason);

  // Parses the XML and answers the metadata dictionary: "MainTextKey" always; "TitleKey", "SubjectKey" and
  // "AuthorKey" (document variables 1 to 3, the empty string for those the document lacks); "variables" (an array
  // of strings); "KeywordsKey", "CategoryKey" and "CommentsKey" when the document has them. Null when there are no
  // XML bytes or they do not parse.
  pf::Ref<pf::Dictionary> extractDocumentDictionary();

  const pf::Data* fileData() const { return fileData_.get(); }
  const std::string& reason() const { return reason_; }

 private:
  // What an element does with its character data; one row per element name of the scheme.
  struct Rule {
    const char* element;
    bool addReturn;
    bool addCharactersToMain;
    int characterKey;    // index into collected_, or -1
    bool characterArray;  // the element adds a new variable
    char16_t addCharacter;  // appended at the end of the element, or 0
  };
  static const Rule* ruleForElement(const pf::String& name);

  bool parserDidStartElement(LWXMLParser& parser, const pf::String& name, pf::Dictionary* attributes) override;
  bool parserDidEndElement(LWXMLParser& parser, const pf::String& name) override;
  bool parserFoundCharacters(LWXMLParser& parser, const pf::String& characters) override;

  pf::Ref<pf::Data> fileData_;
  std::string reason_;
  std::u16string mainText_;
  std::vector<std::u16string> variables_;
  std::u16string collected_[3];  // keywords, category, comments
  bool hasCollected_[3] = {false, false, false};
  std::vector<const Rule*> stack_;
  // Open paragraphs: a tab element outside text (a saved view setting of the same name) adds nothing.
  uint32_t openParagraphs_ = 0;
};
