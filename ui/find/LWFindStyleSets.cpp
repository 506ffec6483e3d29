/*
 * Resolves style names for the find panel: the first function picks the style set, the second
 * swaps a chosen character style for the document's namesake.
 */
#include "ui/find/LWFindStyleSets.h"

#include "features/styles/LWStyleSetManager.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"

LWStyleSet* LWFindActionStyleSet(const pf::String& styleSetName, LWStyleSet* documentStyles) {
  LWStyleSetManager* manager = LWStyleSetManager::sharedManagerIfMade();
  if (!manager) return documentStyles;
  return manager->styleSetWithName(styleSetName, true);
}

pf::Ref<pf::Dictionary> LWFindAttributesInDocumentStyles(const pf::Dictionary* attributes, LWStyleSet* documentStyles) {
  if (!attributes) return nullptr;
  auto* style = dynamic_cast<LWCharacterStyle*>(attributes->objectForKey(kCharacterStyleKey));
  LWCharacterStyle* own = style && documentStyles ? documentStyles->matchCharacterStyleWithName(style->styleName())
                                                  : nullptr;
  // Unchanged attributes are returned as the caller's own dictionary, not a copy, so a holder of
  // the result must not write to it; only a real mapping makes a copy.
  if (!own || own == style) return pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(attributes));
  pf::Ref<pf::MutableDictionary> mapped = attributes->mutableCopy();
  mapped->setObject(pf::Ref<pf::Object>(own), kCharacterStyleKey);
  return mapped;
}
