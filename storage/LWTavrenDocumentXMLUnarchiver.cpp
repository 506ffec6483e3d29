/*
 * Turns a document package back into its dictionary, matching the styles into a style environment
 * on the way. The static entry point drives readOnce, which sets the builders and parses; during
 * the parse the archive element's callbacks install the environment as the style context and take
 * it out. Whether styleEnvironment_ is set afterwards tells the entry point if the archive named a
 * style set, and so whether a rewrite and a second reading may be needed. At the end the
 * environment is completed, trimmed and handed out with the dictionary.
 */
#include "storage/LWSavedSelection.h"
#include "storage/LWTavrenDocumentXMLUnarchiver.h"

#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLPrintInfo.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/styles/LWStyleSet.h"
#include "model/textmodel/LWTextModel.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/values/LWBool.h"
#include "model/values/LWSpreadMode.h"
#include "model/values/LWZoomMode.h"
#include "platform/foundation/Log.h"
#include "storage/LWTavrenDocumentXMLArchiver.h"

namespace {

// Constructed on the first call, so a lookup can be set at any point of start-up. Until one is set
// the function is empty and tests false, which archiveElementStart checks before calling it.
LWTavrenDocumentXMLUnarchiver::StyleSetLookup& globalLookup() {
  static LWTavrenDocumentXMLUnarchiver::StyleSetLookup lookup;
  return lookup;
}

pf::Ref<LWXMLObjectBuilding> numbers() {
  return LWXMLDictionaryBuilder::builderWithSingleBuilder(LWXMLNSNumberBuilder::builder());
}
pf::Ref<LWXMLObjectBuilding> strings() {
  return LWXMLNSArrayBuilder::builderWithElementBuilder(LWXMLNSStringBuilder::builder());
}

// A dictionary element's builders, one row a key.
pf::Ref<LWXMLObjectBuilding> dictionaryOf(
    std::initializer_list<std::pair<const char*, pf::Ref<LWXMLObjectBuilding>>> rows) {
  LWXMLBuilderTable table;
  for (const auto& [key, builder] : rows) table.emplace(key, builder);
  return LWXMLDictionaryBuilder::builderWithElementBuilders(std::move(table));
}

}  // namespace

// An archive that names a style set and is read before this has run still gets an environment, but
// one made over no set.
void LWTavrenDocumentXMLUnarchiver::setGlobalStyleSetLookup(StyleSetLookup lookup) {
  globalLookup() = std::move(lookup);
}

// Covers a reading that an exception cuts short before readOnce reaches archiveElementEnd. After a
// normal reading the context is already out and nothing happens here.
LWTavrenDocumentXMLUnarchiver::~LWTavrenDocumentXMLUnarchiver() {
  if (styleEnvironment_ && styleEnvironment_->isInstalled()) styleEnvironment_->uninstallAsContext();
}

LWXMLBuilderTable LWTavrenDocumentXMLUnarchiver::documentDictionaryBuildersDict() {
  LWXMLBuilderTable table;
  // The text model has to stay under "text-model": identifierOfOwnStyleSet and the last steps of
  // unarchivedRootObjectWithFileWrapper fetch it by that key. Nested dictionaries have tables of
  // their own, so a tag's open flag is reached through outline-settings, outline-state,
  // tag-dictionaries and then tag-tree-open.
  const std::pair<const char*, pf::Ref<LWXMLObjectBuilding>> rows[] = {
      {"text-model", LWTextModel::xmlBuilder()},
      {"document-setup", LWTavrenDocumentSetup::xmlBuilder()},
      {"document-info", LWTavrenDocumentInfo::xmlBuilder()},
      {"marker-names", strings()},
      {"print-info", LWXMLPrintInfo::xmlBuilder()},
      {"bibliography-format-identifier", LWXMLNSStringBuilder::builder()},
      {"live-bibliography-on", LWBool::xmlBuilder()},
      {"bibliography-should-generate-bibliography", LWXMLNSNumberBuilder::builder()},
      // The outline's state: the open flag of every outline element in order, and the tag trees.
      {"outline-settings",
       dictionaryOf({{"outline-state",
                      dictionaryOf({{"display-tags-separately", LWBool::xmlBuilder()},
                                    {"disclosure-states", LWXMLNSArrayBuilder::builderWithElementBuilder(LWBool::xmlBuilder())},
                                    {"tag-dictionaries",
                                     LWXMLNSArrayBuilder::builderWithElementBuilder(
                                         dictionaryOf({{"tag-level", LWXMLNSNumberBuilder::builder()},
                                                       {"tag-index", LWXMLNSNumberBuilder::builder()},
                                                       {"tag-tree-open", LWBool::xmlBuilder()}}))}})},
                                         {"outline-open", LWXMLNSNumberBuilder::builder()},
                                         {"outline-view-width", LWXMLNSNumberBuilder::builder()}})},
      {"view-options", dictionaryOf({{"normal-view-options", numbers()},
                                     {"fullscreen-view-options", numbers()},
                                     {"wants-full-screen", LWBool::xmlBuilder()},
                                     {"show-options", numbers()},
                                     {"compact-view-mode", LWBool::xmlBuilder()},
                                     {"zoom", LWXMLNSNumberBuilder::builder()},
                                     {"zoom-mode", LWZoomMode::xmlBuilder()},
                                     {"spread-mode", LWSpreadMode::xmlBuilder()},
                                     {"track-changes-strip-visible", LWBool::xmlBuilder()},
                                     {"window-position", LWXMLNSStringBuilder::builder()}})},
      {"misc-settings", numbers()},
      {"track-chagnes",
       dictionaryOf({{"track-changes-mode", LWXMLNSStringBuilder::builder()},
                     {"track-changes-authors", LWXMLNSArrayBuilder::builderWithElementBuilder(LWChangeAuthor::xmlBuilder())},
                     {"track-changes-display-mode", LWXMLNSNumberBuilder::builder()}})},
      {"annotations-pane-visible", LWXMLNSNumberBuilder::builder()},
      {"revision-marks-visible", LWXMLNSNumberBuilder::builder()},
      {"ignored-words", strings()},
      {"new-selection", LWSavedSelection::xmlBuilder()},
  };
  for (const auto& [key, builder] : rows) table.emplace(key, builder);
  return table;
}

pf::Ref<LWXMLObjectBuilding> LWTavrenDocumentXMLUnarchiver::documentDictionaryBuilder() {
  return LWXMLDictionaryBuilder::builderWithElementBuilders(documentDictionaryBuildersDict());
}

void LWTavrenDocumentXMLUnarchiver::archiveElementStart(pf::Dictionary* attributes) {
  const pf::String identifier = attributes ? attributes->stringForKey("style-set-id") : pf::String();
  // styleEnvironment_ stays null here, and the entry point takes that null as the sign that the
  // archive named no style set.
  if (identifier.isNull() || identifier.length() == 0) return;
  pf::Ref<LWStyleSet> set = globalLookup() ? globalLookup()(identifier) : nullptr;
  // The environment is made even when the lookup finds nothing. Its set is then null, no second
  // reading follows, and the document's own style set is put in after the parse.
  styleEnvironment_ = pf::make<LWDocumentStyleEnvironment>(std::move(set));
  // The two numberings run opposite ways: matching method 1 installs with 0, while the default 0,
  // like 2 or another value, installs with 1.
  styleEnvironment_->installAsContext(matchingMethod_ == 1 ? 0 : 1);
}

void LWTavrenDocumentXMLUnarchiver::archiveElementEnd() {
  // The guard lets this run twice in one reading, once at the end of the element and again from
  // readOnce. The environment itself is kept, since the entry point still needs it.
  if (styleEnvironment_ && styleEnvironment_->isInstalled()) styleEnvironment_->uninstallAsContext();
}

std::atomic<uint64_t>& LWTavrenDocumentXMLUnarchiver::readingCounter() {
  static std::atomic<uint64_t> count{0};
  return count;
}

pf::String LWTavrenDocumentXMLUnarchiver::identifierOfOwnStyleSet(const pf::Dictionary& dictionary) {
  auto* model = pf::cast<LWTextModel>(dictionary.objectForKey("text-model"));
  LWStyleSet* set = model ? model->styleSet() : nullptr;
  return set ? set->stylesetID() : pf::String();
}

pf::Ref<pf::Dictionary> LWTavrenDocumentXMLUnarchiver::readOnce(int32_t* paresError) {
  // Counted before the parse, so failed readings count too. Relaxed order is enough because the
  // number guards no other data.
  readingCounter().fetch_add(1, std::memory_order_relaxed);
  // The builder has to be in place before the parse, since it decides how the root's entries are
  // read.
  setRootBuilder(documentDictionaryBuilder());
  pf::Ref<pf::Object> root = unarchiveRootObject();
  // A failed parse never reaches the end of the archive element.
  archiveElementEnd();
  if (paresError) *paresError = error();
  // A root that is not a dictionary comes out as null, just as a failed parse does.
  return pf::Ref<pf::Dictionary>(pf::cast<pf::Dictionary>(root.get()));
}

pf::Ref<pf::Dictionary> LWTavrenDocumentXMLUnarchiver::unarchivedRootObjectWithFileWrapper(
    pf::Ref<pf::FileWrapper> wrapper, int32_t matchingMethod, int32_t* formatVersionDelta,
    pf::Ref<LWDocumentStyleEnvironment>* styleEnvironment, int32_t* paresError, std::string* failure) {
  int32_t error = 0;
  bool rewrittenDelta = false;
  auto unarchiver = pf::make<LWTavrenDocumentXMLUnarchiver>(std::move(wrapper));
  unarchiver->setMatchingMethod(matchingMethod);
  pf::Ref<pf::Dictionary> dictionary = unarchiver->readOnce(&error);
  if (!dictionary && failure) *failure = unarchiver->failureDescription();
  if (dictionary && !unarchiver->styleEnvironment_ && !identifierOfOwnStyleSet(*dictionary).isEmpty()) {
    // No identifier in the archive: write it again with the identifier of its own style set and read that.
    pf::Ref<pf::FileWrapper> again = LWTavrenDocumentXMLArchiver::archivedFileWrapperWithDocumentDictionary(*dictionary);
    auto second = pf::make<LWTavrenDocumentXMLUnarchiver>(std::move(again));
    // A new unarchiver starts with matching method 0, so the caller's choice has to be passed on
    // before it reads.
    second->setMatchingMethod(matchingMethod);
    // This overwrites the first reading's error code, which is why the failing branch below sets
    // it back to 0.
    pf::Ref<pf::Dictionary> reread = second->readOnce(&error);
    if (reread) {
      dictionary = std::move(reread);
      // From here on the environment and the version delta come from the second reading, so the
      // delta describes the archive just written and not the package passed in.
      unarchiver = std::move(second);
    } else {
      // The first reading stands.
      error = 0;
    }
  } else if (dictionary && !unarchiver->styleEnvironment_) {
    // A text model without an identified style set would be written again without an identifier and read again
    // to the same dictionary, with nothing matched: the first reading stands for both. The second reading's
    // archive would carry this program's writer version.
    rewrittenDelta = true;
  }
  pf::Ref<LWDocumentStyleEnvironment> environment = unarchiver->styleEnvironment_;
  if (dictionary) {
    auto* model = pf::cast<LWTextModel>(dictionary->objectForKey("text-model"));
    // Still null when the document's own style set has no identifier or the second reading failed.
    // The environment made here was never installed as a context, so no style was matched through
    // it.
    if (!environment) {
      pf::log("LWTavrenDocumentXMLUnarchiver:unarchivedRootObjectWithFileWrapper no style context...");
      environment = pf::make<LWDocumentStyleEnvironment>(model ? pf::Ref<LWStyleSet>(model->styleSet()) : nullptr);
    } else if (!environment->styleSet() && model && model->styleSet()) {
      // The archive named a style set that the lookup did not supply, so the document's own takes
      // its place before the subtraction below, which needs a set.
      environment->setStyleSet(pf::Ref<LWStyleSet>(model->styleSet()));
    }
    // The environment keeps only the styles the document brought beyond its style set.
    if (LWStyleSet* set = environment->styleSet()) environment->subtractWithSet(*set->allRelatedStyles());
  }
  if (formatVersionDelta) *formatVersionDelta = rewrittenDelta ? 0 : unarchiver->formatVersionDelta();
  // With a null dictionary the caller gets a null environment, even if one was made before the
  // parse failed.
  if (styleEnvironment) *styleEnvironment = dictionary ? environment : nullptr;
  if (paresError) *paresError = error;
  return dictionary;
}
