// The saved-search files read from the application-support folder, and a pattern tree pasted from the clipboard:
// the first byte picks what the rest claims to be (0 a find action, 1 a find set, 2 a find expression as its file or
// a paste holds it). Whatever is read has its formatting resolved, is written back and read again; that copy,
// written and read once more, must come back equal.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "find/actions/LWFindAction.h"
#include "find/actions/LWFindActionManager.h"
#include "find/regex/LWRegexXML.h"
#include "platform/foundation/Values.h"

namespace {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "find_archives_fuzz: %s\n", what);
  std::abort();
}

pf::Ref<LWXMLObjectBuilding> builderFor(uint8_t kind) {
  if (kind == 0) return LWFindAction::xmlBuilder();
  if (kind == 1) return LWFindSet::xmlBuilder();
  return pf::make<LWRegexGroupXMLBuilder>();
}

pf::Ref<pf::Object> readBack(const pf::Object* object, uint8_t kind) {
  pf::Ref<pf::Data> data = LWFindActionManager::archivedData(object);
  check(data != nullptr, "an object read could not be written");
  return LWFindActionManager::unarchive(data, builderFor(kind));
}

bool equal(const pf::Object* a, const pf::Object* b, uint8_t kind) {
  if (!a || !b) return false;
  if (kind == 0) return a->isEqual(b);
  if (kind == 1) {
    auto* x = dynamic_cast<const LWFindSet*>(a);
    auto* y = dynamic_cast<const LWFindSet*>(b);
    return x && y && x->findActionNames() == y->findActionNames();
  }
  auto* x = dynamic_cast<const LWRegexGroup*>(a);
  auto* y = dynamic_cast<const LWRegexGroup*>(b);
  if (!x || !y || x->elements().size() != y->elements().size()) return false;
  for (size_t i = 0; i < x->elements().size(); ++i)
    if (!x->elements()[i]->isEqual(y->elements()[i].get())) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t kind = data[0] % 3;
  pf::Ref<pf::Object> object = LWFindActionManager::unarchive(pf::Data::withBytes(data + 1, size - 1), builderFor(kind));
  if (!object) return 0;
  if (auto* action = dynamic_cast<LWFindAction*>(object.get())) {
    (void)action->resolvedFindAttributes(nullptr);
    (void)action->resolvedReplaceAttributes(nullptr);
  } else if (auto* group = dynamic_cast<LWRegexGroup*>(object.get())) {
    (void)group->description();
  }
  pf::Ref<pf::Object> once = readBack(object.get(), kind);
  check(once != nullptr, "what was written is not read back");
  pf::Ref<pf::Object> twice = readBack(once.get(), kind);
  check(equal(once.get(), twice.get(), kind), "what was written and read back changed when written again");
  return 0;
}
