#pragma once
// The type encodings of the sequential (typed-stream) archives: parsing an encoding string into a tree of types,
// and the memory layout a value of such a type has when it is handed to the archiver or filled by the unarchiver.
//
// Scalars: c C (bytes, stored raw), s S i I l L q Q (integers; l and L are 32 bits), f d (floating point), @ (an
// object), * (a C string), + (a byte string), # (a class), : (a selector), % (an atom). Compounds: [N type] (arrays)
// and {name=types} (structures). Parsing is bounded in length, nesting and element counts, and refuses what has no
// bytes in a stream (empty structures, "!"), so a value of every accepted type takes at least one byte to store.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

struct SequentialType {
  char code = 0;                       // the scalar code, '[' or '{'
  uint32_t count = 0;                  // arrays: the element count
  std::string name;                    // structures: the name before '='
  std::vector<SequentialType> fields;  // arrays: one element type; structures: the fields
  std::string encoding;                // the encoding text of this type

  bool isScalar() const { return code != '[' && code != '{'; }
  // Whether values of the type are plain bytes in memory (no objects or strings inside).
  bool isPlain() const;
  size_t size() const;
  size_t alignment() const;
  // The fewest bytes a value of the type takes in a stream.
  uint64_t minimumStoredSize() const;
};

class SequentialTypes {
 public:
  static constexpr size_t MaximumEncodingLength = 1024;
  static constexpr uint32_t MaximumNesting = 16;
  static constexpr uint32_t MaximumArrayCount = 1u << 28;

  // The types of an encoding string, in order; false and a reason when the string is not an encoding that can be
  // read or written.
  static bool parse(std::string_view encoding, std::vector<SequentialType>* types, std::string* reason);
  // The shared type of a one-character scalar encoding, or null: the common case without parsing.
  static const SequentialType* scalar(char code);
  // Whether two encodings of one scalar are interchangeable: equal, or integers of one width that differ in sign.
  static bool compatible(const SequentialType& wanted, const SequentialType& stored);
};

}  // namespace pf
