// Text model objects read from an outside archive: a root dictionary that may hold a note stream container, a note,
// a table, a table cell, an autotitle setup, a flow, an autotitle, a reference and a reference format. Whatever the
// input, reading never crashes or hangs; every object read answers its questions (grids, matching, lookups, runs)
// inside its bounds, compares deeply equal to itself and is written again.

#include <cstdint>

#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/notes/LWNote.h"
#include "model/references/LWReference.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/tables/LWTable.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Values.h"

namespace {

// A failed condition traps, so the fuzzer records the input as a crash. Unlike assert, it still
// works in a build with NDEBUG.
void check(bool condition) {
  if (!condition) __builtin_trap();
}

// Changes the setup it is given: the stream named "Added" may stay in it afterwards, and the root
// archived at the end of the run then includes it.
void exerciseSetup(LWAutotitleSetup& setup) {
  check(setup.levels().size() == kLWAutotitleLevelCount);
  for (const auto& level : setup.levels()) check(!level.empty() && level.size() <= kLWAutotitleMaxFlowsPerLevel);
  LWAutotitleSetup::StreamGrid grid;
  setup.fillStreamGrid(grid);
  // Runs from -1 up to the count itself, so one index on either side of the valid range is asked
  // for too: with 4 streams, -1 to 4. The null arguments leave out both optional results.
  for (int32_t i = -1; i <= setup.flatStreamCount(); ++i) (void)setup.streamAtFlatIndex(i, nullptr, nullptr);
  (void)setup.insertStreamAtFlatIndex(LWAutotitleFlow::flowWithName("Added", nullptr), 3);
  // The insertion may be taken or refused. Either way no level may have grown past its maximum.
  for (const auto& level : setup.levels()) check(level.size() <= kLWAutotitleMaxFlowsPerLevel);
}

// An array may hold objects of other kinds, so items that are not tables are passed over.
void exerciseTables(const pf::Array& pieces) {
  for (const auto& item : pieces.items()) {
    auto* table = dynamic_cast<LWTable*>(item.get());
    if (!table) continue;
    LWTableGrid* grid = table->grid();
    const pf::Size size = grid->pixelSize();
    (void)grid->gridPointFromPoint(pf::Point{size.width / 2, size.height / 2});
    for (const auto& cell : table->cells()) {
      (void)grid->rectFromGridRect(cell->gridRect());
      // The origin of a cell's own rectangle must lead to some cell. This asks only for a non-null
      // answer, not for the same cell.
      check(table->getCellAtGridPoint(cell->gridRect().origin) != nullptr);
    }
    (void)table->searchString("a", table->lastTableTextLocation(), true, false);
    check(table->isDeeplyEqual(table->tableCopy().get(), false));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::LogCapture quiet;
  auto rootBuilder = LWXMLDictionaryBuilder::builderWithElementBuilders({
      {"notes", LWNoteStreamContainer::xmlBuilder()},
      {"note", LWNote::xmlBuilder()},
      {"table", LWTable::xmlBuilder()},
      {"cell", LWTableCell::xmlBuilder()},
      {"setup", LWAutotitleSetup::xmlBuilder()},
      {"flow", LWAutotitleFlow::xmlBuilder()},
      {"autotitle", LWAutotitle::xmlBuilder()},
      {"reference", LWReference::xmlBuilder()},
      {"format", LWReferenceFormat::xmlBuilder()},
  });
  auto wrapper = pf::FileWrapper::regularFileWithContents(pf::Data::withBytes(data, size));
  auto root = pf::cast<pf::Dictionary>(
      LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(wrapper, rootBuilder, nullptr));
  // Input that gives no root dictionary is a normal refusal and ends the run without a trap.
  if (!root) return 0;

  // The key is not looked at. Each value is tested by its dynamic type, so an object gets the
  // checks of its kind under whichever key it was read.
  for (const auto& [key, value] : root->entries()) {
    // Runs before the steps below, which may change a setup or a flow in place.
    if (auto* comparing = dynamic_cast<LWDeepComparing*>(value.get())) check(comparing->isDeeplyEqual(value.get(), false));
    if (auto* notes = dynamic_cast<LWNoteStreamContainer*>(value.get())) {
      for (const auto& stream : notes->streams()) {
        (void)notes->matchAndRegisterNoteStream(stream.get(), true);
        (void)stream->notePosition();
        (void)stream->dividerHeight();
        (void)stream->noteTextAttributes();
      }
    }
    if (auto* setup = dynamic_cast<LWAutotitleSetup*>(value.get())) exerciseSetup(*setup);
    if (auto* pieces = dynamic_cast<pf::Array*>(value.get())) exerciseTables(*pieces);
    // With these arguments the string must be exactly two longer than the reported length: a
    // length of 12 needs a string of 14.
    if (auto* autotitle = dynamic_cast<LWAutotitle*>(value.get()))
      check(autotitle->modelString(nullptr, 5, 0, true)->length() == autotitle->modelStringLength() + 2);
    if (auto* reference = dynamic_cast<LWReference*>(value.get())) {
      check(reference->modelStringLength() >= 1);
      (void)reference->modelString(nullptr);
      if (reference->format()) (void)reference->format()->formatWithNewStyledComponants(reference->format()->styledComponants());
    }
    // Changes the flow in place, so the archiving after the loop writes it as fixed.
    if (auto* flow = dynamic_cast<LWAutotitleFlow*>(value.get())) flow->fixForLevel(0);
  }
  (void)LWXMLArchiver::archivedFileWrapperWithRootObject<LWTavrenXMLArchiver>(root.get());
  return 0;
}
