/*
 * Reads and writes the outline pane's state. read first passes the dictionary through
 * convertOldStateDictionary, so the rest of it deals with the current keys only, and then checks
 * the kind of each value before taking it. dictionary writes those same current keys, so a state
 * read from an older document is saved in the new form. Both the conversion and the writing build
 * their tree entries with treeDictionary, which keeps the two in step.
 */
#include "features/outline/LWOutlineState.h"

#include "foundation/strings/LWNumberAdditions.h"
#include "model/values/LWBool.h"

namespace {

// Takes an LWBool or a number, any number but 0 meaning true; null and values of other kinds give
// the caller's default.
bool boolOf(const pf::Object* value, bool otherwise) {
  if (auto* flag = dynamic_cast<const LWBool*>(value)) return flag->boolValue();
  if (auto* number = dynamic_cast<const pf::Number*>(value)) return number->intValue() != 0;
  return otherwise;
}

pf::Ref<pf::Object> flag(bool value) { return pf::Ref<pf::Object>(LWBool::boolWithValue(value)); }

pf::Ref<pf::Dictionary> treeDictionary(LWOutlineState::Spec spec, bool open) {
  auto dictionary = pf::make<pf::MutableDictionary>();
  dictionary->setObject(pf::Number::withInt(spec.first), "tag-level");
  dictionary->setObject(pf::Number::withInt(spec.second), "tag-index");
  dictionary->setObject(flag(open), "tag-tree-open");
  return dictionary;
}

}  // namespace

pf::Ref<pf::Dictionary> LWOutlineState::convertOldStateDictionary(const pf::Dictionary* state) {
  if (!state) return nullptr;
  // A single old key marks the whole dictionary as old, and then only the old keys are carried
  // over.
  const bool old = state->objectForKey("mainMapDisclosureStates") || state->objectForKey("treeDictionaries") ||
                   state->objectForKey("kDisplayTagsSeparately");
  // The same object is handed back, not a copy, and the const_cast only serves the reference type.
  // A caller must not change the result, or it changes the document's own dictionary.
  if (!old) return pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(state));
  // Objects answering a boolean value become flags, the trees' packed specs level and index.
  auto converted = pf::make<pf::MutableDictionary>();
  if (auto* flags = pf::cast<pf::Array>(state->objectForKey("mainMapDisclosureStates"))) {
    auto states = pf::make<pf::MutableArray>();
    // A value that is no flag becomes true instead of being left out, because the flags belong to
    // the outline elements by position and dropping one would shift all that follow.
    for (const pf::Ref<pf::Object>& value : flags->items()) states->addObject(flag(boolOf(value.get(), true)));
    converted->setObject(states, "disclosure-states");
  }
  if (auto* trees = pf::cast<pf::Array>(state->objectForKey("treeDictionaries"))) {
    auto dictionaries = pf::make<pf::MutableArray>();
    for (const pf::Ref<pf::Object>& value : trees->items()) {
      auto* tree = pf::cast<pf::Dictionary>(value.get());
      auto* spec = tree ? pf::cast<pf::Number>(tree->objectForKey("treeSpec")) : nullptr;
      // Trees are found by their spec and not by position, so an entry without a usable one can
      // simply be dropped.
      if (!spec) continue;
      const LWAutotitleFlowSpecs specs = autotitleFlowSpecValue(*spec);
      dictionaries->addObject(treeDictionary({specs.level, specs.index}, boolOf(tree->objectForKey("treeOpenState"), true)));
    }
    converted->setObject(dictionaries, "tag-dictionaries");
  }
  // Written even when the old dictionary lacks the key; the mode is then true, the same default
  // the struct has.
  converted->setObject(flag(boolOf(state->objectForKey("kDisplayTagsSeparately"), true)), "display-tags-separately");
  return converted;
}

LWOutlineState LWOutlineState::read(const pf::Dictionary* dictionary) {
  LWOutlineState state;
  pf::Ref<pf::Dictionary> current = convertOldStateDictionary(dictionary);
  if (!current) return state;
  state.displayTagsSeparately = boolOf(current->objectForKey("display-tags-separately"), true);
  // Only flags: an array holding anything else is not the open flags of an outline.
  if (auto* flags = pf::cast<pf::Array>(current->objectForKey("disclosure-states"))) {
    auto states = pf::make<pf::MutableArray>();
    // One wrong value rejects the whole array, leaving disclosureStates null, since a shortened
    // list would no longer line up with the elements. An empty array passes and gives an empty
    // array, not null. Flags from an older document always pass, as the conversion has already
    // made each an LWBool.
    bool allFlags = true;
    for (const pf::Ref<pf::Object>& value : flags->items()) {
      allFlags = dynamic_cast<const LWBool*>(value.get()) || dynamic_cast<const pf::Number*>(value.get());
      if (!allFlags) break;
      // Numbers are turned into LWBool here because LWOutlineMap::setDisclosureStates passes over
      // anything else.
      states->addObject(flag(boolOf(value.get(), true)));
    }
    if (allFlags) state.disclosureStates = states;
  }
  if (auto* trees = pf::cast<pf::Array>(current->objectForKey("tag-dictionaries")))
    for (const pf::Ref<pf::Object>& value : trees->items()) {
      auto* tree = pf::cast<pf::Dictionary>(value.get());
      auto* level = tree ? pf::cast<pf::Number>(tree->objectForKey("tag-level")) : nullptr;
      auto* index = tree ? pf::cast<pf::Number>(tree->objectForKey("tag-index")) : nullptr;
      // Level and index are both required; only the open flag has a default, true.
      if (level && index)
        state.trees.push_back({{level->intValue(), index->intValue()}, boolOf(tree->objectForKey("tag-tree-open"), true)});
    }
  return state;
}

pf::Ref<pf::Dictionary> LWOutlineState::dictionary() const {
  auto dictionary = pf::make<pf::MutableDictionary>();
  dictionary->setObject(flag(displayTagsSeparately), "display-tags-separately");
  // Left out when null, so that reading the dictionary back gives null again. The tree list, in
  // contrast, is written even when empty.
  if (disclosureStates) dictionary->setObject(disclosureStates, "disclosure-states");
  auto dictionaries = pf::make<pf::MutableArray>();
  for (const Tree& tree : trees) dictionaries->addObject(treeDictionary(tree.spec, tree.open));
  dictionary->setObject(dictionaries, "tag-dictionaries");
  return dictionary;
}
