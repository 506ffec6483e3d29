/*
 * Implements what the kinds of style have in common: their table of names and tags, the brackets
 * that collect rendering changes, and the context overrides that unify decoded styles. An
 * installation saves the current overrides and sets its own, LWStyleUnifyDecoded consults them
 * during the decode, and the destructor puts the saved ones back. Nested installations must
 * therefore end in the reverse order of their creation.
 */
#include "model/styles/LWStyle.h"

#include "foundation/geometry/LWIdentifiers.h"
#include "foundation/xml/LWXMLArchiver.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

// Indexed by the enum value, so rows must follow the order of LWStyleKind: list is 2 and finds the
// third row.
const LWStyleKindInfo kKinds[LWStyleKindCount] = {
    {LWStyleKind::character, "LWCharacterStyle", LWCharacterStyleIDFormat, "character-style", "cs"},
    {LWStyleKind::paragraph, "LWParagraphStyle", LWParagraphStyleIDFormat, "paragraph-style", "ps"},
    {LWStyleKind::list, "LWListStyle", LWListStyleIDFormat, "list-style", "ls"},
    {LWStyleKind::section, "LWSectionStyle", LWSectionStyleIDFormat, "section-style", "ss"},
    {LWStyleKind::page, "LWPageStyle", LWPageStyleIDFormat, "page-style", "pgs"},
    {LWStyleKind::note, "LWNoteStyle", LWNoteStyleIDFormat, "note-style", "ns"},
};

// The six class-wide context overrides, not counted: an installation holds them for one decode.
LWStyleContext* gOverrides[LWStyleKindCount] = {};

void setOverride(int kind, LWStyleContext* context) {
  // Setting null over an active context is not logged; it just clears the override.
  if (context && gOverrides[kind]) {
    pf::log(pf::String::format("%@: setStyleContextOverride called during an active context",
                               pf::String(kKinds[kind].className)));
  }
  gOverrides[kind] = context;
}

}  // namespace

const LWStyleKindInfo& LWStyleKindInfoFor(LWStyleKind kind) { return kKinds[static_cast<int>(kind)]; }

LWStyleContext* LWStyleContextOverride(LWStyleKind kind) { return gOverrides[static_cast<int>(kind)]; }

LWStyleContextInstallation::LWStyleContextInstallation(LWStyleContext* context) {
  // The saving has to be finished before setOverride overwrites anything, or the destructor would
  // restore the new context.
  for (int kind = 0; kind < LWStyleKindCount; ++kind) saved_[kind] = gOverrides[kind];
  for (int kind = 0; kind < LWStyleKindCount; ++kind) setOverride(kind, context);
}

LWStyleContextInstallation::LWStyleContextInstallation(LWStyleKind kind, LWStyleContext* context) {
  // All six are saved although one changes, so the destructor can restore them without knowing
  // which constructor ran.
  for (int k = 0; k < LWStyleKindCount; ++k) saved_[k] = gOverrides[k];
  setOverride(static_cast<int>(kind), context);
}

LWStyleContextInstallation::~LWStyleContextInstallation() {
  // Assigns directly because setOverride would log when it puts an outer context back over the one
  // that is ending.
  for (int kind = 0; kind < LWStyleKindCount; ++kind) gOverrides[kind] = saved_[kind];
}

void LWStyle::startModification() {
  // Only the outermost open clears the flag; a nested one must keep changes already made in the
  // enclosing bracket.
  if (modificationNesting_ == 0 && clearsRenderingChangeOnOpen()) renderingChanged_ = false;
  ++modificationNesting_;
}

bool LWStyle::endModification() {
  if (modificationNesting_ <= 0) {
    // An unbalanced close: the count stays at zero so that later brackets still report their changes.
    pf::log("Ilegal modification nesting!");
    modificationNesting_ = 0;
    return false;
  }
  // With two opens, a change and two closes, the first close takes the count from 2 to 1 and
  // answers false, and the second reaches 0 and answers true.
  if (--modificationNesting_ > 0) return false;
  // Reading also resets the flag, so a change is reported once, even for a kind that does not
  // clear it on opening.
  return std::exchange(renderingChanged_, false);
}

bool LWStyle::hasMatchingNameAndIDToStyle(const LWStyle* style) const {
  if (style == this) return true;
  return style && name_ == style->name_ && styleID_ == style->styleID_;
}

pf::String LWStyle::uiName(const LWStyleSet* styleSet) const {
  // Without a style set the name is marked as well.
  if (styleSet && styleSet->containsStyle(this)) return name_;
  return pf::String::format("%@ %@", pf::String(u"\u25C6"), name_);
}

void LWStyle::addRelatedStylesToStyleSet(LWStyleSetBase* base) {
  auto* styleSet = dynamic_cast<LWStyleSet*>(base);
  if (!styleSet) return;
  styleSet->addStyle(this);
  addReferredStylesToStyleSet(styleSet);
}

void LWStyle::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodePooledObjectReference(this, kindInfo().pooledTag);
}

pf::String LWStyleGenerateUniqueID(LWStyleKind kind) {
  return generateUUIDWithFormat(LWStyleKindInfoFor(kind).idFormat);
}

pf::Ref<LWStyle> LWStyleUnifyDecoded(pf::Ref<LWStyle> style) {
  if (!style) return style;
  LWStyleContext* context = LWStyleContextOverride(style->styleKind());
  if (!context) return style;
  // The caller must go on with the returned style, which may be another object than the one it
  // passed in.
  if (pf::Ref<LWStyle> known = context->matchStyleAndRegisterInContext(style.get())) return known;
  return style;
}

// The round trip rebuilds the styles inside parts as freshly decoded ones, which lets the
// environment's context replace them with styles it already knows.
pf::Ref<pf::Dictionary> LWStyleReloadParts(const pf::Dictionary* parts, LWXMLBuilderTable builders,
                                           LWStyleEnvironment* environment) {
  pf::Ref<pf::FileWrapper> wrapper = LWXMLArchiver::archivedFileWrapperWithRootObject<LWTavrenXMLArchiver>(parts);
  if (!wrapper) return nullptr;
  pf::Ref<pf::Object> root = LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(
      wrapper, LWXMLDictionaryBuilder::builderWithElementBuilders(std::move(builders)), environment);
  return pf::cast<pf::Dictionary>(root);
}

bool LWStylesOrNilsDeeplyEqual(const LWStyle* a, const LWStyle* b, bool ignoreStyleIDs) {
  // Also settles the case of two nulls, so the next test only meets one null at most.
  if (a == b) return true;
  if (!a || !b) return false;
  return a->isDeeplyEqual(b, ignoreStyleIDs);
}
