/*
 * Keeps lower-cased words per language in memory and saves them to one XML file. The shared list
 * is loaded once, from the delegate's path or the default one. Loading yields a list even without
 * a readable file, and gives it the path that later saves write to. Adding a word saves the whole
 * list at once. Encoding and decoding agree on a dictionary that maps each language name to an
 * array of strings.
 */
#include "editing/LWLearnedWordsList.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "foundation/resources/LWApplicationSupportResourceManager.h"
#include "foundation/xml/LWXMLArchiver.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSSetBuilder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {
// Only borrowed: the delegate must stay valid until another one, or null, is set.
LWEditGlobalDelegate* gDelegate = nullptr;
}

LWEditGlobalDelegate* LWEditGlobalDelegateManager::delegateIfSet() { return gDelegate; }

void LWEditGlobalDelegateManager::setDelegate(LWEditGlobalDelegate* delegate) { gDelegate = delegate; }

std::filesystem::path LWLearnedWordsList::defaultFilePath() {
  const pf::String path = LWApplicationSupportResourceManager::sharedManager()->composeFullResourceFilePathWithFolder(
      "Learned Spellings", "Learned Spellings", "xml");
  // A null string becomes an empty path instead of being converted.
  return path.isNull() ? std::filesystem::path() : std::filesystem::path(path.utf8());
}

LWLearnedWordsList* LWLearnedWordsList::sharedLearnedWordList() {
  // The application's file when it names one, else the same file in the application-support folder: a program
  // without the application delegate (a tool, a test) keeps its learned words where the application reads them.
  static pf::Ref<LWLearnedWordsList> shared = [] {
    // This runs once, on the first call, so a delegate set later no longer changes which file the
    // list uses.
    LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet();
    std::filesystem::path path = delegate ? delegate->learnedWordListFilePath() : std::filesystem::path();
    return loadFromPath(path.empty() ? defaultFilePath() : path);
  }();
  // The static reference owns the list; callers get a borrowed pointer.
  return shared.get();
}

namespace {

// Moves an unreadable file out of the way under a name no other file has.
void keepAside(const std::filesystem::path& path) {
  std::error_code ec;
  for (int i = 1; i < 1000; ++i) {
    std::filesystem::path aside = path;
    // The first free number is taken: when the name ending in .unreadable-1 exists, the file gets
    // .unreadable-2.
    aside += ".unreadable-" + std::to_string(i);
    if (std::filesystem::exists(aside, ec)) continue;
    std::filesystem::rename(path, aside, ec);
    if (!ec) pf::log(pf::String::fromUTF8("Kept the unreadable learned-words file aside as " + aside.string()));
    return;
  }
}

}  // namespace

pf::Ref<LWLearnedWordsList> LWLearnedWordsList::loadFromPath(const std::filesystem::path& path) {
  pf::Ref<LWLearnedWordsList> list;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    pf::Ref<pf::FileWrapper> wrapper = pf::FileWrapper::withPath(path);
    int32_t versionDelta = 0;
    int32_t error = 0;
    pf::Ref<pf::Object> root;
    if (wrapper) {
      // An archive that throws is handled like one without a root object, so both reach the same
      // branch below.
      try {
        root = LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper(wrapper, xmlBuilder(), nullptr, &versionDelta,
                                                                     &error);
      } catch (const std::exception&) {
        root = nullptr;
      }
    }
    list = pf::cast<LWLearnedWordsList>(root);
    // A file from a newer format may hold what this version cannot read: never overwrite it.
    if (!list || versionDelta > 0) {
      // The list can be non-null here when only its version is too new; dropping it lets the empty
      // list below take its place.
      list = nullptr;
      keepAside(path);
    }
  }
  if (!list) list = pf::make<LWLearnedWordsList>();
  // Decoding leaves path_ empty, so decoded and new lists alike get it here; storeWordList needs
  // it.
  list->path_ = path;
  return list;
}

void LWLearnedWordsList::appenadWord(const pf::String& word, const pf::String& language) {
  // The subscript creates the language's set with its first word. Lower-casing happens here, in
  // wordExists and on decoding, so Paris and PARIS share the entry paris. A word already present
  // leaves the set unchanged but the file is still rewritten.
  auto& words = languages_[language.u16()];
  if (words.empty()) words.reserve(100);
  words.insert(word.lowercase().u16());
  storeWordList();
}

bool LWLearnedWordsList::wordExists(const pf::String& word, const pf::String& language) const {
  // A lookup with find keeps a question about an unknown language from adding an empty set.
  auto it = languages_.find(language.u16());
  return it != languages_.end() && it->second.count(word.lowercase().u16()) != 0;
}

size_t LWLearnedWordsList::wordCount(const pf::String& language) const {
  auto it = languages_.find(language.u16());
  return it == languages_.end() ? 0 : it->second.size();
}

bool LWLearnedWordsList::storeWordList() {
  pf::Ref<pf::FileWrapper> wrapper = LWXMLArchiver::archivedSingleFileFileWrapperWithRootObject(this);
  std::error_code ec;
  // Without contents nothing is written. The folder's error code is not tested on its own, since a
  // missing folder shows up as a failed write.
  bool ok = wrapper && wrapper->regularFileContents();
  if (ok) {
    std::filesystem::create_directories(path_.parent_path(), ec);
    ok = pf::writeFileAtomically(path_, *wrapper->regularFileContents());
  }
  if (!ok) pf::log("Failed to save Learned Spellings file");
  return ok;
}

void LWLearnedWordsList::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  // Sorted, so that the same list always writes the same file.
  std::vector<std::u16string> names;
  for (const auto& [name, words] : languages_) names.push_back(name);
  std::sort(names.begin(), names.end());
  auto dictionary = pf::make<pf::MutableDictionary>();
  for (const std::u16string& name : names) {
    const auto& set = languages_.at(name);
    std::vector<std::u16string> sorted(set.begin(), set.end());
    std::sort(sorted.begin(), sorted.end());
    std::vector<pf::Ref<pf::Object>> items;
    for (const std::u16string& w : sorted) items.push_back(pf::make<pf::StringObject>(pf::String(w)));
    // The set is written as an array, which is also the type initWithLWXMLCoder expects back.
    dictionary->setObject(pf::make<pf::Array>(std::move(items)), pf::String(name));
  }
  coder.encodeObject(dictionary.get(), "languages");
}

pf::Ref<LWXMLObjectBuilding> LWLearnedWordsList::xmlBuilder() {
  // The key and the nesting of builders must match what encodeWithLWXMLCoder writes; change them
  // together.
  return LWXMLObjectBuilder::forClass<LWLearnedWordsList>(
      {{"languages", LWXMLDictionaryBuilder::builderWithSingleBuilder(
                         LWXMLNSSetBuilder::builderWithElementBuilder(LWXMLNSStringBuilder::builder()))}});
}

pf::Ref<pf::Object> LWLearnedWordsList::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  auto list = pf::make<LWLearnedWordsList>();
  auto* dictionary = dynamic_cast<pf::Dictionary*>(coder.decodeObjectForKey("languages"));
  // Decoding is all or nothing: a missing or wrongly typed part gives null instead of a partly
  // filled list, which the next save would write out as if it were complete.
  if (!dictionary) return nullptr;
  for (const auto& [name, value] : *dictionary) {
    auto* words = dynamic_cast<pf::Array*>(value.get());
    if (!words) return nullptr;
    auto& set = list->languages_[name.u16()];
    for (const pf::Ref<pf::Object>& w : *words) {
      auto* s = dynamic_cast<pf::StringObject*>(w.get());
      if (!s) return nullptr;
      // Entries that differ only in case merge into one here.
      set.insert(s->value().lowercase().u16());
    }
  }
  return list;
}
