#pragma once
// Resolves the fonts an RTF file names to fonts of this system: first through the user's remembered mappings, then
// by the font catalogue's name matching, and, as the user default "Import RTF Font Handling" says (0 never, 1
// always, 2 only when a font could not be matched), by asking the person in the font-matching panel, where any
// font can be reassigned and the choice remembered for the next file.
//
// The remembered mappings live in the application-support folder "Font Mappings", file "RTF Font Mappings.plist",
// under "RTFFontMappingTable" version 1: an array of {"rtfFont", "family", "face"}. They are loaded for one
// resolution and saved at its end when it changed them. The panel is the desktop's: without one installed the
// resolution goes on as if it had not been asked for.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

#include "model/values/LWCharacterFont.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"


// One entry of a file's font table.
struct LWRTFFontTableEntry {
  pf::String name;
  int32_t type = 0;       // \fnil 0, \froman 1, \fswiss 2, \fmodern 3, \fscript 4, \fdecor 5, \ftech 6, \fbidi 7
  int32_t encoding = 3;
  pf::Ref<LWCharacterFont> font;  // the resolved font
};
using LWRTFFontTable = std::map<int32_t, LWRTFFontTableEntry>;

// One row of the matching panel: a font name of the file and the font proposed or chosen for it.
struct LWRTFFontMatchingRow {
  pf::String rtfName;
  pf::Ref<LWCharacterFont> font;
  // Whether the row changes the remembered mapping of its name at the end: to font (rememberedFont set) or away
  // (rememberedFont null).
  bool changesMapping = false;
  pf::Ref<LWCharacterFont> rememberedFont;
  // The font a remembered mapping gave the name (its family may stand in for one that is not installed), or null.
  pf::Ref<LWCharacterFont> mappedFont;
  // No installed font matched the name (drawn in red).
  bool unmatched = false;
  int32_t fontNumber = 0;

  // The checkbox "remember": on when the mapping is to be remembered with the row's font.
  bool remembers() const;
  // The panel's controls: another family (its matching face), another face of a family, the checkbox. Each
  // counts as the person's choice, so the row is no longer flagged.
  void chooseFamily(const pf::String& family);
  void chooseFace(const pf::String& family, const pf::String& face);
  void toggleRemember();
};

// The desktop's panel: shows the rows (in name order) modally and lets the person edit them through the row
// operations. True for OK, false for Cancel.
class LWRTFFontMatchingPanel {
 public:
  virtual ~LWRTFFontMatchingPanel() = default;
  virtual bool runFontMatchingPanel(std::vector<LWRTFFontMatchingRow>& rows) = 0;
  // What the person opened, as the panel names it ("Word document"); empty for an RTF file.
  void setSourceKind(const pf::String& kind) { sourceKind_ = kind; }
  const pf::String& sourceKind() const { return sourceKind_; }

 private:
  pf::String sourceKind_;
};

class LWRTFFontManager final : public pf::Object {
 public:
  static constexpr const char* kImportHandlingKey = "Import RTF Font Handling";
  enum Handling : int32_t { kNeverShowPanel = 0, kAlwaysShowPanel = 1, kShowPanelWhenUnmatched = 2 };

  // Made on first use: registers the handling default (2) and writes an empty mapping file when there is none.
  static LWRTFFontManager* sharedManager();

  void setPanel(LWRTFFontMatchingPanel* panelBorrowed) { panel_ = panelBorrowed; }
  // What the application does around the panel: before it shows (hide the splash window, hold back further RTF
  // files) and after it is answered or the reading fails (let them open). Either may be empty.
  void setPanelBracket(std::function<void()> willShow, std::function<void()> didEnd) {
    panelWillShow_ = std::move(willShow);
    panelDidEnd_ = std::move(didEnd);
  }
  LWRTFFontMatchingPanel* panel() const { return panel_; }
  int32_t importHandling() const;
  void setImportHandling(int32_t handling);

  // The remembered mappings, loaded for one resolution (unreadable entries are skipped).
  void loadFontMappingTable();
  // Saves the table when it changed, then forgets it; false when the save failed.
  bool saveAndReleaseFontMappingTable();
  // The remembered font of a name (made with substitution allowed), or null.
  pf::Ref<LWCharacterFont> mapFontWithRTFName(const pf::String& rtfName) const;
  void addDefaultFont(const pf::String& rtfName, const LWCharacterFont& font);
  void removeDefaultFont(const pf::String& rtfName);
  size_t mappingCount() const { return mappings_.size(); }

  // Gives every entry that has no font yet its font (entries resolved before are left as they are, and with none
  // left nothing is asked); false when the person cancelled the panel (then no entry is changed).
  // blockPanel: the panel is never shown (text pasted or dropped).
  // shown: the font numbers the panel may ask about (null: all); the others are matched without asking.
  // sourceKind: what the file is to the person, for the panel's text.
  bool resolveFontTable(LWRTFFontTable& table, bool isCocoaRTF, bool blockPanel,
                        const std::set<int32_t>* shown = nullptr, const pf::String& sourceKind = pf::String());

 private:
  struct Mapping {
    pf::String rtfName, family, face;
  };
  void reindex();

  LWRTFFontMatchingPanel* panel_ = nullptr;
  std::function<void()> panelWillShow_, panelDidEnd_;
  bool loaded_ = false, changed_ = false;
  std::vector<Mapping> mappings_;
  std::unordered_map<std::u16string, size_t> byName_;
};
