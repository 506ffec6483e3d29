// Writes the stored settings the application ships, into the resources folder given: the factory default autotitle
// setup (defaultAutotitleSetup.asup, a property list whose "data" holds the archived setup), the factory set of
// stored setups (defaultAutotitleSetups/<name>.asup, each with its version-5 entry) and the factory reference
// formats (default_reference_formats/<name>.refformat).
//
//     tavren-feature-resources RESOURCES-FOLDER

#include <cstdio>
#include <filesystem>

#include "features/autotitles/LWAutotitleSetupList.h"
#include "features/references/LWXrefFormatManager.h"
#include "foundation/xml/LWXMLArchiver.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/PropertyList.h"

namespace {

// Ten levels of one flow each, named as given (the default setup keeps "Flow n").
pf::Ref<LWAutotitleSetup> setupWithLevelNames(const char* const* names) {
  pf::Ref<LWAutotitleSetup> setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
  // A null names pointer skips the loop, so every level keeps the name it was created with.
  // Otherwise the loop ends at the list's closing nullptr: five names rename levels 0 to 4 and
  // leave the rest alone. The index is not checked against the number of levels, so a list must
  // not be longer than that.
  for (int level = 0; names && names[level]; ++level) setup->levels()[level].front()->setName(pf::String(names[level]));
  return setup;
}

bool writePlist(const pf::Dictionary& dictionary, const std::filesystem::path& path) {
  pf::Ref<pf::Data> bytes = pf::PropertyList::write(&dictionary, pf::PropertyList::Format::XML);
  // A null result from the serializer counts as a failed write, and the test must come first
  // because the bytes are dereferenced after it.
  return bytes && pf::writeFileAtomically(path, *bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tavren-feature-resources RESOURCES-FOLDER\n");
    return 2;
  }
  const std::filesystem::path resources = argv[1];
  pf::Ref<LWAutotitleSetup> standard = setupWithLevelNames(nullptr);
  auto defaultFile = pf::make<pf::MutableDictionary>();
  // The setup is archived here, before the loop below names this same object "Standard", so the
  // default file does not carry that name.
  defaultFile->setObject(LWXMLArchiver::archivedFileWrapperDataWithRootObject<LWTavrenXMLArchiver>(standard.get()),
                         pf::String("data"));
  bool ok = writePlist(*defaultFile, resources / "defaultAutotitleSetup.asup");

  // The closing nullptr is what ends the loop in setupWithLevelNames.
  static const char* const kChapters[] = {"Part", "Chapter", "Section", "Subsection", "Paragraph", nullptr};
  const std::pair<const char*, pf::Ref<LWAutotitleSetup>> factory[] = {
      {"Standard", standard},
      {"Chapters", setupWithLevelNames(kChapters)},
  };
  // Passing ec keeps create_directories from throwing. The code is not read; a folder that could
  // not be made shows up as a failed write into it.
  std::error_code ec;
  std::filesystem::create_directories(resources / "defaultAutotitleSetups", ec);
  for (const auto& [name, setup] : factory) {
    setup->setName(pf::String(name));
    pf::Ref<pf::Dictionary> file = LWAutotitleSetupList::fileDictionaryBySettingSetup(nullptr, setup.get());
    // The write stands left of "&& ok" so that it still runs after an earlier failure: one bad
    // file does not keep the others from being written, yet ok stays false.
    ok = writePlist(*file, resources / "defaultAutotitleSetups" / (std::string(name) + ".asup")) && ok;
  }

  using Element = LWReferenceFormatElement;
  // Each name serves as both the format's name and its file name, so it has to be valid in a path.
  // Elements are listed in reading order, and the spaces around "on page" belong to the text
  // element.
  const std::pair<const char*, std::vector<pf::Ref<Element>>> formats[] = {
      {"Page#", {Element::pageNumberElement()}},
      {"Number", {Element::elementOfType(Element::kAutotitleFormat)}},
      {"Title on page", {Element::elementOfType(Element::kAutotitleTitle), Element::freeTextElementWithText(" on page "),
                         Element::pageNumberElement()}},
      {"Image title", {Element::elementOfType(Element::kImageTitle)}},
  };
  std::filesystem::create_directories(resources / "default_reference_formats", ec);
  for (const auto& [name, elements] : formats) {
    auto format = pf::make<LWReferenceFormat>(elements, pf::String(name));
    pf::Ref<pf::Data> data = LWXrefFormatManager::archivedFormatData(format.get(), pf::String(name));
    // data is tested before it is dereferenced, and a format that gives no data makes the run fail
    // while the remaining ones are still written.
    ok = data && pf::writeFileAtomically(resources / "default_reference_formats" / (std::string(name) + ".refformat"),
                                         *data) && ok;
  }
  if (!ok) std::fprintf(stderr, "tavren-feature-resources: could not write the setups\n");
  return ok ? 0 : 1;
}
