// The outline pane's stored state: an older document's keys read into the current form, the current form written
// and read back, and values of the wrong kind passed over.

#include <gtest/gtest.h>

#include "features/outline/LWOutlineState.h"
#include "foundation/strings/LWNumberAdditions.h"
#include "model/values/LWBool.h"

namespace {

pf::Ref<pf::Dictionary> oldTree(int32_t level, int32_t index, bool open) {
  auto tree = pf::make<pf::MutableDictionary>();
  tree->setObject(numberWithAutotitleStreamSpec(LWAutotitleFlowSpecsMake(level, index)), "treeSpec");
  tree->setObject(pf::Number::withBool(open), "treeOpenState");
  return tree;
}

std::vector<bool> flagsOf(const LWOutlineState& state) {
  std::vector<bool> flags;
  if (state.disclosureStates)
    for (const pf::Ref<pf::Object>& value : state.disclosureStates->items())
      flags.push_back(dynamic_cast<LWBool*>(value.get())->boolValue());
  return flags;
}

}  // namespace

TEST(OutlineState, AnOlderDocumentsStateReadsAsTheCurrentForm) {
  auto flags = pf::make<pf::MutableArray>();
  flags->addObject(pf::Number::withInt(0));
  flags->addObject(pf::Number::withInt(1));
  auto trees = pf::make<pf::MutableArray>();
  trees->addObject(oldTree(0, 1, false));
  trees->addObject(pf::make<pf::MutableDictionary>());  // no spec: left out
  auto old = pf::make<pf::MutableDictionary>();
  old->setObject(flags, "mainMapDisclosureStates");
  old->setObject(trees, "treeDictionaries");
  old->setObject(pf::Number::withBool(false), "kDisplayTagsSeparately");

  const LWOutlineState state = LWOutlineState::read(old.get());
  EXPECT_FALSE(state.displayTagsSeparately);
  EXPECT_EQ(flagsOf(state), (std::vector<bool>{false, true}));
  EXPECT_EQ(state.trees, (std::vector<LWOutlineState::Tree>{{{0, 1}, false}}));
  // The same state written in the current form reads the same.
  const LWOutlineState again = LWOutlineState::read(state.dictionary().get());
  EXPECT_EQ(again.displayTagsSeparately, state.displayTagsSeparately);
  EXPECT_EQ(flagsOf(again), flagsOf(state));
  EXPECT_EQ(again.trees, state.trees);
  pf::Ref<pf::Dictionary> current = LWOutlineState::convertOldStateDictionary(old.get());
  ASSERT_TRUE(current);
  EXPECT_FALSE(dynamic_cast<LWBool*>(current->objectForKey("display-tags-separately"))->boolValue());
}

TEST(OutlineState, MissingOrWrongValuesGiveTheDefaults) {
  const LWOutlineState none = LWOutlineState::read(nullptr);
  EXPECT_TRUE(none.displayTagsSeparately);
  EXPECT_FALSE(none.disclosureStates);
  EXPECT_TRUE(none.trees.empty());
  // Flags that are not flags, trees that are not dictionaries, a mode that is a string.
  auto flags = pf::make<pf::MutableArray>();
  flags->addObject(LWBool::boolWithValue(false));
  flags->addObject(pf::make<pf::StringObject>(pf::String("open")));
  auto trees = pf::make<pf::MutableArray>();
  trees->addObject(pf::Number::withInt(3));
  auto wrong = pf::make<pf::MutableDictionary>();
  wrong->setObject(flags, "disclosure-states");
  wrong->setObject(trees, "tag-dictionaries");
  wrong->setObject(pf::make<pf::StringObject>(pf::String("no")), "display-tags-separately");
  const LWOutlineState state = LWOutlineState::read(wrong.get());
  EXPECT_TRUE(state.displayTagsSeparately);
  EXPECT_FALSE(state.disclosureStates);
  EXPECT_TRUE(state.trees.empty());
}
