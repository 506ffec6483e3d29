#pragma once
// The application's text languages: the built-in languages of the table "language_data" (one shared object per
// identifier, registered with LWTextLanguage) and the default language that new text takes. The default is the
// language stored in the user defaults; until one is stored, the language of the user's first preferred language
// ("AppleLanguages"), which is then stored. One shared manager, made on first use; main thread only.
//
// The table is read by LWReadTextLanguageTable (model/values). A spelling language the spell checker does not offer
// becomes the empty one. Names come from the strings table "textLanguageNames" (an
// identifier without an entry is its own name).
//
// It also keeps the current input language, the language typing stamps on new characters, in step with the desktop's
// keyboard input sources: choosing a language selects the keyboard bound to it, and switching the keyboard makes the
// next typed text take the language last used with that keyboard. The favourite languages are the default language
// and the languages whose keyboard is enabled; Control-L goes back to the previous input language and
// Control-Shift-L on to the next favourite. Posts kLanguageListChanged, kInputMethodListChanged and
// kCurrentInputLanguageChanged with the manager as object.

#include <filesystem>
#include <unordered_map>
#include <vector>

#include "editors/text/LWCharacterAttributesUI.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/KeyboardInputSources.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWTextLanguageManager final : public pf::Object, public LWTextLanguageUI {
 public:
  static LWTextLanguageManager* sharedManager();
  // A manager over the table in file (read on first need) and a keyboard service (null: the desktop's); the shared
  // one reads the application's resource.
  explicit LWTextLanguageManager(std::filesystem::path table, pf::Ref<pf::KeyboardInputSources> keyboards = nullptr);
  ~LWTextLanguageManager() override;

  // The built-in languages, the None language first, then by name.
  const std::vector<pf::Ref<LWTextLanguage>>& builtInLanguages();
  // The language (built-in, else the user's) with the identifier; null when none has it.
  LWTextLanguage* languageWithID(const pf::String& identifier);
  // The language of a locale identifier ("en-US", "he_IL", "de"): the language of the whole identifier, else of its
  // language part; null when neither is known.
  LWTextLanguage* languageForLocale(const pf::String& locale);

  // The language for new text (see above); null when the stored identifier names no language.
  LWTextLanguage* defaultLanguage();
  // Stores the language (null: the None language) as the default.
  void setDefaultLanguge(LWTextLanguage* language);

  // The user's own languages, in the order added; stored in the application-support folder ("Languages/Custom
  // Languages.v1.languages") at each addition, deletion or change, and read with the built-in ones.
  const std::vector<pf::Ref<LWTextLanguage>>& customLanguages() {
    loadLanguageData();
    return custom_;
  }
  void addCustomLanguage(LWTextLanguage* language);
  void deleteCustomLanguage(LWTextLanguage* language);
  // The built-in languages followed by the user's.
  const std::vector<LWTextLanguage*>& allLanguages();
  // The default language (unless none) and then every language whose keyboard is enabled; a new list each call.
  std::vector<LWTextLanguage*> favoriteLanguages();
  // What language menus show: None, the favourites, the other built-in languages, the user's languages not among
  // the favourites; null entries are separators.
  const std::vector<LWTextLanguage*>& fullLanguageList() override;

  // RTF language codes: the built-in language of a code (the None language for a code no row lists), and the
  // first code of a language's row (0 for a language no row gives codes).
  LWTextLanguage* languageForRTFLanguageCode(int32_t code);
  int32_t rtfLanguageCodeForLanguage(const LWTextLanguage* language);

  // --- The input language.
  bool languageKeyboardSynchronisationEnabled() const { return synchronise_; }
  void setLanguageKeyboardSynchronisationEnabled(bool enabled);
  // The current input language (null until one was made current); with follow and synchronisation on, a change of
  // keyboard since the last look picks the language of the new keyboard first. Typing passes true, displays false.
  LWTextLanguage* currentInputLanguage(bool followKeyboard) override;
  // Makes the language current and, with synchronisation on, selects its keyboard.
  void setCurrentInputLanguage(LWTextLanguage* language) override;
  // Back to the previous input language; with none yet, two favourites on.
  void toggleInputLanguage() override;
  // On to the next favourite.
  void cycleInputLanguage() override;
  // The favourite after the language (wrapping); the first favourite when it is none; null without favourites.
  LWTextLanguage* nextFavoriteLanguageForLanguage(LWTextLanguage* language);
  // The languages whose keyboard is the source, in the order of allLanguages.
  const std::vector<LWTextLanguage*>& languagesForInputMethod(const pf::String& identifier);
  LWTextLanguage* lastLanguageForInputMethod(const pf::String& identifier) const;
  void setLastLanguage(LWTextLanguage* language, const pf::String& identifier);
  // The identifiers of the enabled keyboards; the current keyboard's (null string: none).
  std::vector<pf::String> activeInputMethodIDList();
  // The desktop's enabled keyboards, in its order.
  std::vector<pf::KeyboardInputSource> enabledKeyboards() { return keyboards_->enabledSources(); }
  pf::String currentInputMethodID();
  // The enabled keyboards changed: the keyboards not offered yet go to the built-in languages of their language.
  void refreshInputMethodList();
  void clearCaches();

  static constexpr const char* kLanguageListChanged = "LWTextLanguageManagerLanugageListChanged";
  static constexpr const char* kInputMethodListChanged = "LWTextLanguageManagerInputMethodListChanged";
  static constexpr const char* kCurrentInputLanguageChanged = "LWTextLanguageManagerCurrentInputLanguageChanged";
  static constexpr const char* kSynchronisationKey = "LWTextLanguageManagerLanguageKeyboardSynchronisationEnabled";

  static constexpr const char* kLanguagesFolder = "Languages";
  static constexpr const char* kCustomLanguagesFile = "Custom Languages.v1";
  static constexpr const char* kCustomLanguagesExtension = "languages";
  static constexpr const char* kDefaultLanguageKey = "LWDefaultTextLanguage.v1";
  static constexpr const char* kOlderDefaultLanguageKey = "LWDefaultTextLanguage";

 private:
  void loadLanguageData();
  void loadCustomLanguages();
  // False when the file could not be written (or a damaged file is kept because the user has made no language).
  bool saveCustomLanguages();
  // Gives each keyboard not offered before (every keyboard with all) to the built-in language of its first
  // language, when that language has no keyboard yet.
  void offerKeyboardsToBuiltInLanguages(bool all);
  void setCurrentInputLanguageValue(LWTextLanguage* language);
  void post(const char* name);

  std::filesystem::path table_;
  pf::Ref<pf::KeyboardInputSources> keyboards_;
  bool loaded_ = false;
  std::vector<pf::Ref<LWTextLanguage>> builtIn_;
  std::unordered_map<pf::String, LWTextLanguage*> byIdentifier_;
  std::vector<pf::Ref<LWTextLanguage>> custom_;
  bool customFileRefused_ = false;  // the stored file could not be read this run
  std::unordered_map<int32_t, LWTextLanguage*> languageForRTFCode_;
  std::unordered_map<const LWTextLanguage*, int32_t> rtfCodeForLanguage_;

  std::vector<LWTextLanguage*> allCache_;
  bool allCached_ = false;
  std::vector<LWTextLanguage*> fullListCache_;
  bool fullListCached_ = false;
  std::unordered_map<pf::String, std::vector<LWTextLanguage*>> languagesForInputMethodCache_;

  bool synchronise_ = true;
  pf::Ref<LWTextLanguage> current_;
  bool needToStoreInputMethodAssociation_ = false;
  std::vector<pf::String> assignedInputMethods_;
  // The language last used with each keyboard while the program runs.
  std::unordered_map<pf::String, pf::Ref<LWTextLanguage>> lastLanguageForInputMethod_;
  pf::String lastKnownInputMethod_;
  bool lastKnownInputMethodSeen_ = false;
  // The previous and the current input language (null: no previous one yet); made at the first change.
  std::vector<pf::Ref<LWTextLanguage>> toggleStore_;
};
