#pragma once
// The application's text languages: the built-in languages of the table "language_data" (one shared object per
// identifier, registered with LWTextLanguage) and the default language that new text takes. The default is the
// language stored in the user defaults; until one is stored, the language of the user's first preferred language
// ("AppleLanguages"), which is then stored. One shared manager, made on first use; main thread only.
//
// The table is read by LWReadTextLanguageTable (model/values). A spelling language the spell checker does not offer
// becomes the empty one. Names come from the strings table "textLanguageNames" (an
// identifier without an entry is its own name).

#include <filesystem>
#include <unordered_map>
#include <vector>

#include "model/values/LWTextLanguage.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWTextLanguageManager final : public pf::Object {
 public:
  static LWTextLanguageManager* sharedManager();
  // A manager over the table in file (read on first need); the shared one reads the application's resource.
  explicit LWTextLanguageManager(std::filesystem::path table);

  // The built-in languages, the None language first, then by name.
  const std::vector<pf::Ref<LWTextLanguage>>& builtInLanguages();
  // The built-in language with the identifier; null when none has it.
  LWTextLanguage* languageWithID(const pf::String& identifier);
  // The language of a locale identifier ("en-US", "he_IL", "de"): the language of the whole identifier, else of its
  // language part; null when neither is known.
  LWTextLanguage* languageForLocale(const pf::String& locale);

  // The language for new text (see above); null when the stored identifier names no language.
  LWTextLanguage* defaultLanguage();
  // Stores the language (null: the None language) as the default.
  void setDefaultLanguge(LWTextLanguage* language);

  static constexpr const char* kDefaultLanguageKey = "LWDefaultTextLanguage.v1";
  static constexpr const char* kOlderDefaultLanguageKey = "LWDefaultTextLanguage";

 private:
  void loadLanguageData();

  std::filesystem::path table_;
  bool loaded_ = false;
  std::vector<pf::Ref<LWTextLanguage>> builtIn_;
  std::unordered_map<pf::String, LWTextLanguage*> byIdentifier_;
};
