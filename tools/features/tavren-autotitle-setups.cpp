// Writes the autotitle setups the application ships: the factory default setup (defaultAutotitleSetup.asup, a
// property list whose "data" holds the archived setup) and the factory set of stored setups
// (defaultAutotitleSetups/<name>.asup, each with its version-5 entry), into the resources folder given.
//
//     tavren-autotitle-setups RESOURCES-FOLDER

#include <cstdio>
#include <filesystem>

#include "features/autotitles/LWAutotitleSetupList.h"
#include "foundation/xml/LWXMLArchiver.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/PropertyList.h"

namespace {

// Ten levels of one flow each, named as given (the default setup keeps "Flow n").
pf::Ref<LWAutotitleSetup> setupWithLevelNames(const char* const* names) {
  pf::Ref<LWAutotitleSetup> setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
  for (int level = 0; names && names[level]; ++level) setup->levels()[level].front()->setName(pf::String(names[level]));
  return setup;
}

bool writePlist(const pf::Dictionary& dictionary, const std::filesystem::path& path) {
  pf::Ref<pf::Data> bytes = pf::PropertyList::write(&dictionary, pf::PropertyList::Format::XML);
  return bytes && pf::writeFileAtomically(path, *bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tavren-autotitle-setups RESOURCES-FOLDER\n");
    return 2;
  }
  const std::filesystem::path resources = argv[1];
  pf::Ref<LWAutotitleSetup> standard = setupWithLevelNames(nullptr);
  auto defaultFile = pf::make<pf::MutableDictionary>();
  defaultFile->setObject(LWXMLArchiver::archivedFileWrapperDataWithRootObject<LWTavrenXMLArchiver>(standard.get()),
                         pf::String("data"));
  bool ok = writePlist(*defaultFile, resources / "defaultAutotitleSetup.asup");

  static const char* const kChapters[] = {"Part", "Chapter", "Section", "Subsection", "Paragraph", nullptr};
  const std::pair<const char*, pf::Ref<LWAutotitleSetup>> factory[] = {
      {"Standard", standard},
      {"Chapters", setupWithLevelNames(kChapters)},
  };
  std::error_code ec;
  std::filesystem::create_directories(resources / "defaultAutotitleSetups", ec);
  for (const auto& [name, setup] : factory) {
    setup->setName(pf::String(name));
    pf::Ref<pf::Dictionary> file = LWAutotitleSetupList::fileDictionaryBySettingSetup(nullptr, setup.get());
    ok = writePlist(*file, resources / "defaultAutotitleSetups" / (std::string(name) + ".asup")) && ok;
  }
  if (!ok) std::fprintf(stderr, "tavren-autotitle-setups: could not write the setups\n");
  return ok ? 0 : 1;
}
