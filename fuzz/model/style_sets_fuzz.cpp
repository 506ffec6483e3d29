// Style sets read from an outside archive: the set and every style it names, read once as they are and once under
// a style environment that knows the styles of the first reading. Then every style is compared, read through its
// getters, re-bound, gathered with the styles it refers to and written again. Whatever the input, reading,
// comparing, re-binding and writing never crash or hang, and no style context stays installed.

#include <cstdint>

#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/styles/LWAppliedCharacterAttributes.h"
#include "model/styles/LWArrayBasedStyleEnvironment.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// The entry reads the set without an environment, puts it through exercise, then gathers its
// styles into an environment and does both again with it. FuzzFont is installed first as the
// concrete font class, so fonts are made from the family and face strings alone. A style context
// is state outside the set that one step could leave behind for the next, so it is checked after
// each reading and after every style. When the first reading gives no set, the second is not
// tried.
class FuzzFont final : public LWCharacterFont {
 public:
  FuzzFont(const pf::String& family, const pf::String& face, bool) : LWCharacterFont(family, face) {}
  bool isSubstituted() const override { return false; }
  // Derived from the face name, so the same face has the same traits in every run: "Regular" has 7
  // letters and gives 3, "Bold" has 4 and gives 0.
  uint32_t fontTraits() const override { return face().length() & 3; }
  static pf::Ref<LWCharacterFont> characterFontWithDefaultFaceOfFamily(const pf::String& family) {
    return pf::make<FuzzFont>(family, "Regular", false);
  }
  // Both conversions make a new font and leave the given one as it was, keeping the half that is
  // not replaced. The font must not be null.
  static pf::Ref<LWCharacterFont> convertCharacterFontToFamily(LWCharacterFont* font, const pf::String& family) {
    return pf::make<FuzzFont>(family, font->face(), false);
  }
  static pf::Ref<LWCharacterFont> convertCharacterFontToFace(LWCharacterFont* font, const pf::String& face) {
    return pf::make<FuzzFont>(font->family(), face, false);
  }
};

pf::Ref<LWStyleSet> readSet(const uint8_t* data, size_t size, LWXMLUnarchiverEnvironment* environment) {
  auto rootBuilder = LWXMLDictionaryBuilder::builderWithElementBuilders({{"style-set", LWStyleSet::xmlBuilder()}});
  auto wrapper = pf::FileWrapper::regularFileWithContents(pf::Data::withBytes(data, size));
  auto root = pf::cast<pf::Dictionary>(
      LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(wrapper, rootBuilder, environment));
  // The result takes its own hold on the set before the root dictionary is released. Null covers
  // both a failed reading and a root without a style set.
  return root ? pf::Ref<LWStyleSet>(root->objectForKeyOfClass<LWStyleSet>("style-set")) : nullptr;
}

void noContextLeft() {
  for (int k = 0; k < LWStyleKindCount; ++k) {
    if (LWStyleContextOverride(static_cast<LWStyleKind>(k))) __builtin_trap();
  }
}

// The environment may be null; the styles are then not re-bound.
void exercise(LWStyleSet& set, LWStyleEnvironment* environment) {
  if (!set.isDeeplyEqual(&set, false) || !set.isDeeplyEqual(&set, true)) __builtin_trap();
  for (int k = 0; k < LWStyleKindCount; ++k) {
    // The loop walks a copy, so a change to the set's own list cannot disturb it.
    pf::Ref<pf::Array> styles = set.styles(static_cast<LWStyleKind>(k))->mutableCopy();
    for (const pf::Ref<pf::Object>& object : *styles) {
      auto* style = static_cast<LWStyle*>(object.get());
      if (style->styleKind() != static_cast<LWStyleKind>(k)) __builtin_trap();
      // The temporary copy lives until the end of this condition, long enough for the comparison
      // to use its raw pointer.
      if (!style->isEqualToStyle(style->copyStyle(false).get(), false, false)) __builtin_trap();
      if (auto* characters = dynamic_cast<LWCharacterStyle*>(style)) {
        for (int32_t v = 0; v < LWCharacterStyle::kVariationCount; ++v) {
          for (int32_t i = 0; i < LWCharacterStyle::kAttributeCount; ++i)
            (void)characters->resolved(static_cast<LWCharacterStyle::Index>(i), v);
          (void)characters->matchVariationWithVariationMatcingValue(static_cast<uint32_t>(v) * 9);
        }
        // The smallest run of attributes that names a style: nothing but the style itself.
        const pf::Ref<pf::Dictionary> run = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kCharacterStyleKey, pf::Ref<pf::Object>(characters)}});
        (void)LWAppliedCharacterAttributes::appliedAttributesWithAttributes(run.get());
      }
      if (auto* list = dynamic_cast<LWListStyle*>(style)) {
        // Levels count from 1 up to and including the last. The second argument alternates with
        // them: level 3 passes 1, level 4 passes 0.
        for (int32_t level = 1; level <= LWListStyle::kLevelCount; ++level)
          (void)list->listLevelAttributesForLevel(level)->symbolStringForIndex(level, level & 1, 1);
      }
      // Re-binding comes after the checks above, so they see the style before its own reload.
      if (environment) style->reloadInternalsWithEnvironment(environment);
      noContextLeft();
    }
  }
  (void)set.allRelatedStyles();
  // The dictionary shares ownership of the set, so the caller must already hold it through a Ref,
  // as both calls below do.
  auto root = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{"style-set", pf::Ref<pf::Object>(&set)}});
  (void)LWXMLArchiver::archivedFileWrapperWithRootObject<LWTavrenXMLArchiver>(root.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    LWCharacterFont::setConcreteSubclass<FuzzFont>();
    return true;
  }();
  (void)once;
  pf::LogCapture quiet;

  pf::Ref<LWStyleSet> plain = readSet(data, size, nullptr);
  // Checked before the early return, so a failed reading must also leave no context behind.
  noContextLeft();
  if (!plain) return 0;
  exercise(*plain, nullptr);

  auto known = pf::make<pf::MutableArray>();
  for (int k = 0; k < LWStyleKindCount; ++k) known->addObjectsFromArray(*plain->styles(static_cast<LWStyleKind>(k)));
  auto environment = pf::make<LWArrayBasedStyleEnvironment>(known.get());
  // The same bytes are read again, so the styles met this time have counterparts in the
  // environment.
  pf::Ref<LWStyleSet> unified = readSet(data, size, environment.get());
  noContextLeft();
  if (unified) exercise(*unified, environment.get());
  return 0;
}
