/*
 * Keeps a table of the installed scalable fonts, read from fontconfig, and answers lookups by
 * family, PostScript name, style or character. reload fills faces_ and then builds the indexes,
 * which hold positions in it, so face pointers and positions are good only until the next reload.
 * Names that are not installed are led through aliases_ to fonts that stand in for them. Face
 * matches and fallback fonts are costly to find, so their answers are kept, each kind under its
 * own lock, and are dropped on reload.
 */
#include "platform/graphics/FontDatabase.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UserDefaults.h"

namespace pf {

namespace {

// The platform font names documents carry, and the installed fonts that stand in for them. Family names lead to
// families, PostScript names to faces.
struct AliasRow {
  const char* name;
  const char* target;
};
// A name can be both a family and a PostScript name but has one row. Helvetica leads to a family,
// and faceWithPostscriptName then takes that family's regular face.
constexpr AliasRow kDefaultAliases[] = {
    {"Helvetica", "Liberation Sans"},
    {"Helvetica-Bold", "LiberationSans-Bold"}, {"Helvetica-Oblique", "LiberationSans-Italic"},
    {"Helvetica-BoldOblique", "LiberationSans-BoldItalic"},
    {"Helvetica Neue", "Liberation Sans"},    {"HelveticaNeue", "LiberationSans"},
    {"Arial", "Liberation Sans"},             {"ArialMT", "LiberationSans"},
    {"Lucida Grande", "Liberation Sans"},     {"LucidaGrande", "DejaVuSans"},
    {"LucidaGrande-Bold", "DejaVuSans-Bold"}, {"Monaco", "DejaVu Sans Mono"},
    {"Times", "Liberation Serif"},            {"Times-Roman", "LiberationSerif"},
    {"Times-Bold", "LiberationSerif-Bold"},   {"Times-Italic", "LiberationSerif-Italic"},
    {"Times-BoldItalic", "LiberationSerif-BoldItalic"},
    {"Times New Roman", "Liberation Serif"},  {"TimesNewRomanPSMT", "LiberationSerif"},
    {"Courier", "Liberation Mono"},           {"Courier New", "Liberation Mono"},
    {"CourierNewPSMT", "LiberationMono"},     {"Geeza Pro", "Noto Naskh Arabic"},
    {"Arial Hebrew", "Noto Sans Hebrew"},
};

// Reads only the first value, though a font may list several, such as a family name in more than
// one language. A missing value gives a null string, which callers test for.
String fcString(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return String();
  return String::fromUTF8(reinterpret_cast<const char*>(value));
}

int fcInt(FcPattern* pattern, const char* object, int fallback) {
  int value = 0;
  return FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch ? value : fallback;
}

// The names come last to break ties. PostScript names are unique within faces_, so two different
// faces never compare equal and the sorted order is the same on every run.
bool faceOrder(const FontFaceInfo* a, const FontFaceInfo* b) {
  if (a->weight != b->weight) return a->weight < b->weight;
  if (a->width != b->width) return a->width < b->width;
  if (a->slant != b->slant) return a->slant < b->slant;
  int c = a->faceName.compare(b->faceName);
  if (c != 0) return c < 0;
  return a->postscriptName.compare(b->postscriptName) < 0;
}

}  // namespace

// Oblique counts as italic, and anything from demibold up counts as bold, so semibold, bold and
// black faces share one trait.
uint32_t FontFaceInfo::traits() const {
  uint32_t t = 0;
  if (slant != FC_SLANT_ROMAN) t |= FontTraitItalic;
  if (weight >= FC_WEIGHT_DEMIBOLD) t |= FontTraitBold;
  return t;
}

FontDatabase& FontDatabase::shared() {
  // Built on first use and never destroyed, so it can still be used while other static objects are
  // torn down at exit.
  static FontDatabase* database = new FontDatabase();
  return *database;
}

FontDatabase::FontDatabase() { reload(); }

void FontDatabase::reload() {
  // The fallback searches hold names taken from the old faces, so they are dropped along with them
  // and are built anew when next asked for.
  clearFallbackSearches();
  faces_.clear();
  families_.clear();
  familyIndex_.clear();
  postscriptIndex_.clear();
  {
    std::lock_guard<std::mutex> hold(matchesLock_);
    matches_.clear();
  }
  FcInit();
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_FILE, FC_INDEX, FC_WEIGHT,
                                          FC_SLANT, FC_WIDTH, FC_SCALABLE, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* font = set->fonts[i];
      FcBool scalable = FcTrue;
      // A font that does not state whether it is scalable is kept; only those that say no are
      // skipped.
      if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
      FontFaceInfo face;
      face.family = fcString(font, FC_FAMILY);
      face.faceName = fcString(font, FC_STYLE);
      face.postscriptName = fcString(font, FC_POSTSCRIPT_NAME);
      String file = fcString(font, FC_FILE);
      // Without a family, a PostScript name or a file, a face could not be indexed or opened. A
      // missing style name is no obstacle and becomes Regular below.
      if (face.family.isNull() || face.postscriptName.isNull() || file.isNull()) continue;
      if (face.faceName.isNull()) face.faceName = String("Regular");
      face.path = file.utf8();
      // An index of 0x20001 is cut to 1, the second face of its file.
      int index = fcInt(font, FC_INDEX, 0);
      // The upper bits of a fontconfig index name a variable instance; the face itself is in the low bits.
      face.faceIndex = static_cast<uint32_t>(index) & 0xFFFF;
      face.weight = fcInt(font, FC_WEIGHT, FC_WEIGHT_REGULAR);
      face.slant = fcInt(font, FC_SLANT, FC_SLANT_ROMAN);
      face.width = fcInt(font, FC_WIDTH, FC_WIDTH_NORMAL);
      if (postscriptIndex_.count(face.postscriptName)) continue;  // the first file of a name wins
      // The size before the push is the position the face is about to take, so the two lines must
      // stay in this order.
      postscriptIndex_.emplace(face.postscriptName, static_cast<uint32_t>(faces_.size()));
      faces_.push_back(std::move(face));
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);

  // Done after faces_ is complete. The index keeps numbers and not pointers, because a growing
  // vector moves its elements.
  for (uint32_t i = 0; i < faces_.size(); ++i) familyIndex_[faces_[i].family].push_back(i);
  for (auto& [family, indices] : familyIndex_) {
    families_.push_back(family);
    std::sort(indices.begin(), indices.end(),
              [this](uint32_t a, uint32_t b) { return faceOrder(&faces_[a], &faces_[b]); });
  }
  std::sort(families_.begin(), families_.end(), [](const String& a, const String& b) {
    // Families are listed without regard to case; names that differ only in case fall back to an
    // exact comparison, so their order is settled.
    int c = a.caseInsensitiveCompare(b);
    return c != 0 ? c < 0 : a.compare(b) < 0;
  });
  // This starts again from the defaults and the user's settings, so aliases made with setAlias do
  // not outlive a reload.
  loadAliases();
}

void FontDatabase::loadAliases() {
  aliases_.clear();
  for (const AliasRow& row : kDefaultAliases) aliases_[String(row.name)] = String(row.target);
  // The user's entries come after the built-in rows and replace those of the same name. An entry
  // without a string value is passed over and leaves the built-in row standing.
  if (Ref<Dictionary> setting = UserDefaults::standardUserDefaults()->dictionaryForKey("LWFontAliases")) {
    for (const auto& entry : setting->entries()) {
      String target = stringValue(entry.second.get());
      if (!target.isNull()) aliases_[entry.first] = target;
    }
  }
}

// A null target removes the alias. Kept matches may have been found through the old alias, so they
// are dropped; fallback searches do not use aliases and can stay.
void FontDatabase::setAlias(const String& name, const String& target) {
  {
    std::lock_guard<std::mutex> hold(matchesLock_);
    matches_.clear();
  }
  if (target.isNull()) {
    aliases_.erase(name);
  } else {
    aliases_[name] = target;
  }
}

// Follows one step only: if the target is itself an alias, it is returned as it stands. A name
// without an alias comes back unchanged.
String FontDatabase::resolveAlias(const String& name) const {
  auto it = aliases_.find(name);
  return it == aliases_.end() ? name : it->second;
}

std::vector<const FontFaceInfo*> FontDatabase::membersOfFamily(const String& family) const {
  std::vector<const FontFaceInfo*> members;
  auto it = familyIndex_.find(family);
  // An installed family comes before an alias of the same name, so the alias serves only where the
  // real font is missing.
  if (it == familyIndex_.end()) it = familyIndex_.find(resolveAlias(family));
  if (it == familyIndex_.end()) return members;
  for (uint32_t i : it->second) members.push_back(&faces_[i]);
  return members;
}

const FontFaceInfo* FontDatabase::faceWithPostscriptName(const String& name) const {
  auto it = postscriptIndex_.find(name);
  if (it != postscriptIndex_.end()) return &faces_[it->second];
  // LucidaGrande, when not installed, leads to DejaVuSans, which is looked up as a PostScript name
  // first. A target that is no PostScript name is tried as a family below.
  String target = resolveAlias(name);
  if (target == name) return nullptr;
  it = postscriptIndex_.find(target);
  if (it != postscriptIndex_.end()) return &faces_[it->second];
  // An alias that names a family stands for its regular face.
  auto members = membersOfFamily(target);
  // The two -1 values leave bold and italic open, so a family without a regular face still gives
  // its nearest one; an unknown family gives null.
  return closestFace(members, FC_WEIGHT_REGULAR, FC_SLANT_ROMAN, FC_WIDTH_NORMAL, -1, -1);
}

Ref<FontFile> FontDatabase::fontWithPostscriptName(const String& name) const {
  const FontFaceInfo* face = faceWithPostscriptName(name);
  return face ? FontFile::open(face->path, face->faceIndex) : nullptr;
}

// For wantBold and wantItalic, -1 accepts either, 0 demands a face without the trait and 1 a face
// with it. The answer is null when no face passes.
const FontFaceInfo* FontDatabase::closestFace(const std::vector<const FontFaceInfo*>& faces, int weight, int slant,
                                              int width, int wantBold, int wantItalic) const {
  const FontFaceInfo* best = nullptr;
  long bestScore = 0;
  for (const FontFaceInfo* f : faces) {
    uint32_t t = f->traits();
    if (wantBold >= 0 && bool(t & FontTraitBold) != bool(wantBold)) continue;
    if (wantItalic >= 0 && bool(t & FontTraitItalic) != bool(wantItalic)) continue;
    // Weight counts most, then slant, then width: being 20 off in weight costs 80, more than the
    // 60 for being 30 off in slant. On equal scores the earlier face stays.
    long score = std::labs(f->weight - weight) * 4 + std::labs(f->slant - slant) * 2 + std::labs(f->width - width);
    if (!best || score < bestScore) {
      best = f;
      bestScore = score;
    }
  }
  return best;
}

uint32_t FontDatabase::traitsOfFont(const String& postscriptName) const {
  const FontFaceInfo* face = faceWithPostscriptName(postscriptName);
  return face ? face->traits() : 0;
}

String FontDatabase::convertFontToFamily(const String& postscriptName, const String& family) const {
  const FontFaceInfo* face = faceWithPostscriptName(postscriptName);
  if (!face) return String();
  // The style is carried over as numbers and not as required traits, so a bold face moved to a
  // family without bold gives the heaviest match it has. Only an unknown font or family gives a
  // null string.
  const FontFaceInfo* best = closestFace(membersOfFamily(family), face->weight, face->slant, face->width, -1, -1);
  return best ? best->postscriptName : String();
}

String FontDatabase::convertFontToHaveTrait(const String& postscriptName, uint32_t trait) const {
  const FontFaceInfo* face = faceWithPostscriptName(postscriptName);
  if (!face) return String();
  // The face must have the new trait and agree with the old one on the other: adding bold to an
  // italic face accepts only a bold italic. If the family has none, the font keeps its own name.
  uint32_t want = face->traits() | trait;
  int weight = (trait & FontTraitBold) ? FC_WEIGHT_BOLD : face->weight;
  int slant = (trait & FontTraitItalic) ? FC_SLANT_ITALIC : face->slant;
  const FontFaceInfo* best = closestFace(membersOfFamily(face->family), weight, slant, face->width,
                                         (want & FontTraitBold) ? 1 : 0, (want & FontTraitItalic) ? 1 : 0);
  return best ? best->postscriptName : face->postscriptName;
}

String FontDatabase::convertFontToNotHaveTrait(const String& postscriptName, uint32_t trait) const {
  const FontFaceInfo* face = faceWithPostscriptName(postscriptName);
  if (!face) return String();
  // The mirror of convertFontToHaveTrait. Removing bold from a bold italic face aims at regular
  // weight, keeps the slant and accepts only faces that are italic and not bold.
  uint32_t want = face->traits() & ~trait;
  int weight = (trait & FontTraitBold) ? FC_WEIGHT_REGULAR : face->weight;
  int slant = (trait & FontTraitItalic) ? FC_SLANT_ROMAN : face->slant;
  const FontFaceInfo* best = closestFace(membersOfFamily(face->family), weight, slant, face->width,
                                         (want & FontTraitBold) ? 1 : 0, (want & FontTraitItalic) ? 1 : 0);
  return best ? best->postscriptName : face->postscriptName;
}

void FontDatabase::styleOfFaceName(const String& face, int* weight, int* slant, int* width) {
  std::string name = face.isNull() ? std::string() : face.lowercase().utf8();
  // Separators are dropped so that spellings agree: Semi-Bold Italic and SemiBold Italic both
  // become semibolditalic.
  name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == ' ' || c == '-' || c == '_'; }),
             name.end());
  auto has = [&](const char* word) { return name.find(word) != std::string::npos; };
  struct Row {
    const char* word;
    int value;
  };
  // Longer words first, so that "extralight" is not read as "light".
  static const Row weights[] = {{"thin", FC_WEIGHT_THIN},         {"extralight", FC_WEIGHT_EXTRALIGHT},
                                {"ultralight", FC_WEIGHT_EXTRALIGHT}, {"semilight", FC_WEIGHT_SEMILIGHT},
                                {"light", FC_WEIGHT_LIGHT},       {"book", FC_WEIGHT_BOOK},
                                {"medium", FC_WEIGHT_MEDIUM},     {"semibold", FC_WEIGHT_DEMIBOLD},
                                {"demibold", FC_WEIGHT_DEMIBOLD}, {"extrabold", FC_WEIGHT_EXTRABOLD},
                                {"ultrabold", FC_WEIGHT_EXTRABOLD}, {"bold", FC_WEIGHT_BOLD},
                                {"black", FC_WEIGHT_BLACK},       {"heavy", FC_WEIGHT_HEAVY}};
  // The compound words stand before condensed and expanded, which they contain; after them they
  // would never be reached.
  static const Row widths[] = {{"ultracondensed", FC_WIDTH_ULTRACONDENSED}, {"extracondensed", FC_WIDTH_EXTRACONDENSED},
                               {"semicondensed", FC_WIDTH_SEMICONDENSED},   {"condensed", FC_WIDTH_CONDENSED},
                               {"narrow", FC_WIDTH_CONDENSED},              {"ultraexpanded", FC_WIDTH_ULTRAEXPANDED},
                               {"extraexpanded", FC_WIDTH_EXTRAEXPANDED},   {"semiexpanded", FC_WIDTH_SEMIEXPANDED},
                               {"expanded", FC_WIDTH_EXPANDED}};
  *weight = FC_WEIGHT_REGULAR;
  // The first word found decides. In demibold the word bold occurs as well, but the demibold row
  // comes earlier; a name without any of the words keeps the regular weight.
  for (const Row& row : weights)
    if (has(row.word)) {
      *weight = row.value;
      break;
    }
  *width = FC_WIDTH_NORMAL;
  for (const Row& row : widths)
    if (has(row.word)) {
      *width = row.value;
      break;
    }
  *slant = has("italic") ? FC_SLANT_ITALIC : has("oblique") ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN;
}

String FontDatabase::matchFace(const String& family, const String& face) const {
  if (family.isNull() || family.isEmpty()) return String();
  // The line break keeps family and face apart, so that different pairs do not run together into
  // one key. A null face and an empty one share a key, as they are matched alike.
  const String key = family + String(u"\n") + (face.isNull() ? String() : face);
  {
    std::lock_guard<std::mutex> hold(matchesLock_);
    // Null answers are kept too, so a family without a match is not sorted for again.
    if (auto it = matches_.find(key); it != matches_.end()) return it->second;
  }
  // An installed family (or one an alias leads to) answers from its own faces, as fontconfig would.
  String target = resolveAlias(family);
  // Whether the family is installed decides two things below: which faces may answer, and whether
  // there is a nearest face to fall back on.
  auto installed = familyIndex_.find(target);
  int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
  styleOfFaceName(face, &weight, &slant, &width);
  FcPattern* pattern = FcPatternCreate();
  const std::string familyName = target.utf8();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName.c_str()));
  const std::string style = face.isNull() ? std::string() : face.utf8();
  if (!style.empty()) FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, weight);
  FcPatternAddInteger(pattern, FC_SLANT, slant);
  FcPatternAddInteger(pattern, FC_WIDTH, width);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // fontconfig expects both substitutions before a sort: the first applies the configured rules,
  // the second fills in the properties still unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // FcFalse keeps the list untrimmed. Trimming drops fonts that add no new characters, and one of
  // those may be the very face asked for.
  FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  String answer;
  if (sorted) {
    for (int i = 0; i < sorted->nfont && answer.isNull(); ++i) {
      String name = fcString(sorted->fonts[i], FC_POSTSCRIPT_NAME);
      auto known = postscriptIndex_.find(name);
      // The sort can return fonts that are not in faces_, such as those skipped by reload; callers
      // need a name the database can open.
      if (name.isNull() || known == postscriptIndex_.end()) continue;
      // Fonts of other families follow in the sorted list as substitutes. They may answer only
      // when the asked family is not installed.
      if (installed != familyIndex_.end() && faces_[known->second].family != target) continue;
      answer = name;
    }
    FcFontSetDestroy(sorted);
  }
  FcPatternDestroy(pattern);
  // A family fontconfig lists but whose faces it orders otherwise still answers its nearest face.
  if (answer.isNull() && installed != familyIndex_.end()) {
    std::vector<const FontFaceInfo*> members;
    for (uint32_t i : installed->second) members.push_back(&faces_[i]);
    if (const FontFaceInfo* nearest = closestFace(members, weight, slant, width, -1, -1)) answer = nearest->postscriptName;
  }
  // The lock was not held during the sort, so another thread may have stored the same key
  // meanwhile; emplace then leaves the earlier entry in place.
  std::lock_guard<std::mutex> hold(matchesLock_);
  matches_.emplace(key, answer);
  return answer;
}

String FontDatabase::defaultFaceOfFamily(const String& family) const {
  // matchFace would answer for an unknown family with a face of some other one, so that case is
  // turned away here.
  if (familyIndex_.find(resolveAlias(family)) == familyIndex_.end()) return String();
  return matchFace(family, String());
}

// Fills an empty search; the caller holds fallbackLock_. Only fonts known to the database are
// taken, in order of preference, together with the union of their characters.
void FontDatabase::makeFallbackSearch(FallbackSearch& search, bool bold) const {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // Sorted without the character, which in a pattern comes before the family in fontconfig's order: among the
  // faces that have a character, this order is the one a sort with it gives.
  search.sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  search.covered = FcCharSetCreate();
  // An answer is stored as the face's position plus one in 16 bits, and kNoFallback is reserved,
  // so the list stops before a position could reach that value.
  for (int i = 0; search.sorted && i < search.sorted->nfont && search.faces.size() + 1 < kNoFallback; ++i) {
    FcCharSet* has = nullptr;
    if (FcPatternGetCharSet(search.sorted->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch || !has) continue;
    String name = fcString(search.sorted->fonts[i], FC_POSTSCRIPT_NAME);
    if (name.isNull() || !postscriptIndex_.count(name)) continue;
    // The character set belongs to the font's pattern within search.sorted, so that set must live
    // as long as this list.
    search.faces.emplace_back(std::move(name), has);
    FcCharSetMerge(search.covered, has, nullptr);
  }
  // This makes 4352 blocks of 256 characters for the whole Unicode range. Each is an empty pointer
  // until one of its characters is asked for.
  search.answers.resize(0x110000 / 256);
}

void FontDatabase::clearFallbackSearches() {
  std::lock_guard<std::mutex> hold(fallbackLock_);
  for (FallbackSearch& search : fallbackSearches_) {
    if (search.sorted) FcFontSetDestroy(search.sorted);
    if (search.covered) FcCharSetDestroy(search.covered);
    // The null covered pointer in the fresh value is what makes fallbackFontForCharacter build the
    // search again. It also drops the pointers into the font set just destroyed.
    search = FallbackSearch();
  }
}

String FontDatabase::fallbackFontForCharacter(uint32_t codePoint, bool bold) const {
  // Larger values would index past the end of the table of blocks.
  if (codePoint > 0x10FFFF) return String();
  std::lock_guard<std::mutex> hold(fallbackLock_);
  FallbackSearch& search = fallbackSearches_[bold ? 1 : 0];
  if (!search.covered) makeFallbackSearch(search, bold);
  // U+05D0 is found in block 5, slot 0xD0.
  std::unique_ptr<uint16_t[]>& block = search.answers[codePoint >> 8];
  if (!block) block = std::make_unique<uint16_t[]>(256);  // zeroed: nothing asked yet
  uint16_t& answer = block[codePoint & 0xFF];
  // A slot holds 0 while unasked, kNoFallback when no font has the character, and otherwise the
  // face's position plus one, so each character is searched for once.
  if (answer == 0) {
    answer = kNoFallback;
    // The union answers for characters no font has without a walk through the whole list.
    if (FcCharSetHasChar(search.covered, codePoint)) {
      for (size_t i = 0; i < search.faces.size(); ++i) {
        if (FcCharSetHasChar(search.faces[i].second, codePoint)) {
          answer = static_cast<uint16_t>(i + 1);
          break;
        }
      }
    }
  }
  return answer == kNoFallback ? String() : search.faces[answer - 1].first;
}

String FontDatabase::systemFontName() const {
  // Where the font is not installed its alias is followed, so the name returned is that of the
  // face really found. Failing that, a font that can show a Latin letter is taken, and the answer
  // is null if there is none.
  if (const FontFaceInfo* face = faceWithPostscriptName("LucidaGrande")) return face->postscriptName;
  return fallbackFontForCharacter('a', false);
}

}  // namespace pf
