#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "editing/LWEditGlobalDelegate.h"
#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

// The user's own spelling dictionary: lower-cased words per spell-checker language, stored as an XML archive.
class LWLearnedWordsList : public pf::Object, public LWXMLCoding {
 public:
  LWLearnedWordsList() = default;

  // The process-wide list, loaded on first use from the delegate's path.
  static LWLearnedWordsList* sharedLearnedWordList();
  // The list stored at `path`; empty when there is no file. A file that cannot be read (damaged, or written by a
  // newer format) is renamed aside so that storing never overwrites it.
  static pf::Ref<LWLearnedWordsList> loadFromPath(const std::filesystem::path& path);
  // The usual place of the file: the application-support folder's "Learned Spellings/Learned Spellings.xml"
  // ($XDG_DATA_HOME, or ~/.local/share, / Tavren).
  static std::filesystem::path defaultFilePath();

  void appenadWord(const pf::String& word, const pf::String& language);
  bool wordExists(const pf::String& word, const pf::String& language) const;
  // Writes the whole list atomically; logs "Failed to save Learned Spellings file" and answers false on failure.
  bool storeWordList();

  const std::filesystem::path& path() const { return path_; }
  size_t wordCount(const pf::String& language) const;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  std::unordered_map<std::u16string, std::unordered_set<std::u16string>> languages_;
  std::filesystem::path path_;
};
