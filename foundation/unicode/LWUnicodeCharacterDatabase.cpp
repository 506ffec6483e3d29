#include "foundation/unicode/LWUnicodeCharacterDatabase.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <new>

const LWUDBCharacterRecord LWUDBDefaultRecord = {
  LWUDBScriptCommon, LWUDBDirectionL, LWUDBLineBreakOrdinary, LWUDBJoiningNone, LWUDBWordBreakLetter,
  LWUDBJustificationNone, 0, 0, 0, LWUDBFlagLetter | LWUDBFlagSmartPasteSpaceBefore | LWUDBFlagSmartPasteSpaceAfter};

namespace {

template <typename T>
constexpr std::array<T, 256> filledWith(T value)
{
  std::array<T, 256> array{};
  array.fill(value);
  return array;
}

// The leaf and the second-level array shared by every part of the code space without characters. They are in
// place before any code runs, so a lookup made before the build answers the default record.
constinit std::array<LWUDBLeaf, 256> gDefaultLeaf = filledWith<LWUDBLeaf>(&LWUDBDefaultRecord);
constinit std::array<LWUDBLeaf*, 256> gDefaultSecondLevel = filledWith<LWUDBLeaf*>(gDefaultLeaf.data());

size_t gAllocatedBytes = 0;
std::once_flag gInitializeOnce;

} // namespace

#define LWUDB_DEFAULT4 gDefaultSecondLevel.data(), gDefaultSecondLevel.data(), gDefaultSecondLevel.data(), \
  gDefaultSecondLevel.data()
#define LWUDB_DEFAULT16 LWUDB_DEFAULT4, LWUDB_DEFAULT4, LWUDB_DEFAULT4, LWUDB_DEFAULT4
#define LWUDB_DEFAULT64 LWUDB_DEFAULT16, LWUDB_DEFAULT16, LWUDB_DEFAULT16, LWUDB_DEFAULT16
LWUDBLeaf** LWUDB_FirstLevel[256] = {LWUDB_DEFAULT64, LWUDB_DEFAULT64, LWUDB_DEFAULT64, LWUDB_DEFAULT64};
#undef LWUDB_DEFAULT64
#undef LWUDB_DEFAULT16
#undef LWUDB_DEFAULT4

void* LWUDB_Malloc(size_t size)
{
  void* memory = std::calloc(1, size);
  if (!memory)
    throw std::bad_alloc();
  gAllocatedBytes += size;
  return memory;
}

size_t LWUDB_AllocatedByteCount()
{
  return gAllocatedBytes;
}

void LWUDB_AddCharacter(uint32_t character, const LWUDBCharacterRecord* record)
{
  // New arrays start out pointing at the shared defaults, so the table never holds an empty pointer, even
  // between adding characters and filling the blanks.
  LWUDBLeaf**& secondLevel = LWUDB_FirstLevel[(character >> 16) & 0xFF];
  if (!secondLevel || secondLevel == gDefaultSecondLevel.data()) {
    secondLevel = static_cast<LWUDBLeaf**>(LWUDB_Malloc(256 * sizeof(LWUDBLeaf*)));
    for (int i = 0; i < 256; ++i)
      secondLevel[i] = gDefaultLeaf.data();
  }
  LWUDBLeaf*& leaf = secondLevel[(character >> 8) & 0xFF];
  if (!leaf || leaf == gDefaultLeaf.data()) {
    leaf = static_cast<LWUDBLeaf*>(LWUDB_Malloc(256 * sizeof(LWUDBLeaf)));
    for (int i = 0; i < 256; ++i)
      leaf[i] = &LWUDBDefaultRecord;
  }
  leaf[character & 0xFF] = record ? record : &LWUDBDefaultRecord;
}

void LWUDB_FillBlanks()
{
  for (LWUDBLeaf**& secondLevel : LWUDB_FirstLevel) {
    if (!secondLevel) {
      secondLevel = gDefaultSecondLevel.data();
      continue;
    }
    if (secondLevel == gDefaultSecondLevel.data())
      continue;
    for (int i = 0; i < 256; ++i) {
      LWUDBLeaf*& leaf = secondLevel[i];
      if (!leaf) {
        leaf = gDefaultLeaf.data();
        continue;
      }
      if (leaf == gDefaultLeaf.data())
        continue;
      for (int j = 0; j < 256; ++j) {
        if (!leaf[j])
          leaf[j] = &LWUDBDefaultRecord;
      }
    }
  }
}

void LWUDB_Initialize()
{
  std::call_once(gInitializeOnce, [] {
    for (uint32_t row = 0; row < LWUDBRangeCount; ++row) {
      const uint32_t* range = LWUDBRangeTable[row];
      // Rows outside the 24 bits the table covers, or naming a record that does not exist, are skipped.
      if (range[2] >= LWUDBRecordCount || range[1] > 0x1000000)
        continue;
      const LWUDBCharacterRecord* record = &LWUDBRecordTable[range[2]];
      for (uint32_t c = range[0]; c < range[1]; ++c)
        LWUDB_AddCharacter(c, record);
    }
    LWUDB_FillBlanks();
  });
}

namespace {
// The table is built when the program is loaded, before main: every lookup answers the real record, and no program,
// test or tool has a start-up call to forget. (Only another library's static initialisers could run first.)
[[maybe_unused]] const bool gBuiltAtLoad = (LWUDB_Initialize(), true);
}  // namespace

const uint32_t* LWUDBCharacterPoolGetStringAtOffset(uint32_t poolIndex)
{
  static const uint32_t empty[1] = {0};
  uint32_t index = poolIndex & ~LWUDBPoolIndexFlag;
  if (index >= LWUDBStringPoolCount)
    return empty;
  return &LWUDBStringPool[index];
}

uint32_t LWUDBGetCombiningClass(uint32_t c)
{
  const uint32_t (*end)[2] = LWUDBCombiningClassTable + LWUDBCombiningClassCount;
  const uint32_t (*found)[2] =
      std::lower_bound(LWUDBCombiningClassTable, end, c, [](const uint32_t (&row)[2], uint32_t x) { return row[0] < x; });
  return found != end && (*found)[0] == c ? (*found)[1] : 0;
}

uint32_t LWUDBGetComposition(uint32_t first, uint32_t second)
{
  const uint32_t (*end)[3] = LWUDBCompositionTable + LWUDBCompositionCount;
  const uint32_t (*found)[3] = std::lower_bound(LWUDBCompositionTable, end, std::make_pair(first, second),
                                                [](const uint32_t (&row)[3], std::pair<uint32_t, uint32_t> x) {
                                                  return row[0] < x.first || (row[0] == x.first && row[1] < x.second);
                                                });
  return found != end && (*found)[0] == first && (*found)[1] == second ? (*found)[2] : 0;
}
