#pragma once
// What the editing layer needs of the application, registered once at start-up before any document exists: the
// defaults for new text, the learned-words file, the RTF language and font mappings, the hyperlink colour and the
// palettes that editors update. Registered by the application delegate; without one, every question has a neutral
// answer, the file path included.

#include <cstdint>
#include <filesystem>

#include "model/autotitles/LWAutotitleSetup.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWStyleEnvironment;
class LWTextLanguage;
class LWXMLColor;

class LWEditGlobalDelegate {
 public:
  virtual ~LWEditGlobalDelegate() = default;
  // Empty: the application-support file (LWLearnedWordsList::defaultFilePath).
  virtual std::filesystem::path learnedWordListFilePath() { return {}; }
  // Null: the none language.
  virtual LWTextLanguage* defaultLanguage() { return nullptr; }
  // Null: new text models start with an empty style set.
  virtual pf::Ref<LWStyleSet> getDefaultStyleSet() { return nullptr; }
  // Null: a setup with one default flow per level.
  virtual pf::Ref<LWAutotitleSetup> getDefaultAutotitleSetup(LWStyleEnvironment*) { return nullptr; }
  virtual LWTextLanguage* languageForRTFLanguageCode(int32_t) { return nullptr; }
  virtual int32_t rtfLanguageCodeForLanguage(const LWTextLanguage*) { return 0; }
  // The font mapping of an RTF font table (null: keep the table's own names).
  virtual pf::Ref<pf::Dictionary> resolveRTFFontTable(const pf::Dictionary*, bool /*isCocoaRTF*/, bool /*blockPanel*/) {
    return nullptr;
  }
  virtual LWXMLColor* defaultHyperlinkColor() { return nullptr; }

  // The attribute and style palettes editors update; null when the application has none.
  enum class UI { characterAttributes, characterStyle, paragraphAttributes, paragraphStyles, listAttributes,
                  listStyles, sectionAttributes, sectionStyles, pageAttributes, pageStyles, table, textLanguage,
                  objectAttributes };
  virtual pf::Object* attributesUI(UI) { return nullptr; }
  // While style editing sessions run, the palettes and style managers have no front client but the session's
  // editor; called for the outermost session only (LWManagersAndPalettesBlock counts the sessions).
  virtual void blockAllManagersAndPalettes() {}
  virtual void unblockAllManagersAndPalettes() {}
};

class LWEditGlobalDelegateManager {
 public:
  // The registered delegate, or null: every question has an answer without one (LWLearnedWordsList takes the
  // application-support file).
  static LWEditGlobalDelegate* delegateIfSet();
  static void setDelegate(LWEditGlobalDelegate* delegate);
};
