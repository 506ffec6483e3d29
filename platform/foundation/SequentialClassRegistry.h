#pragma once
// The classes a sequential (typed-stream) archive may hold: the whitelist of the unarchiver and the class table of
// the archiver.
//
// A row for reading names an archived class and the function that makes an object of it from the unarchiver (the
// class version as stored is passed in); only classes with such a row are ever made, anything else fails the read.
// A row for writing names a C++ type (the exact dynamic type of the object) and the class chain written for it
// (the archived class, then its superclasses, each with its class version), with the function that writes the
// object's contents.
//
// Each layer builds its registry once on top of the one below (platform classes, then the foundation's, then the
// model's) and only reads it afterwards; a caller passes the registry that fits what it expects to read.

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Object.h"

namespace pf {

class SequentialArchiver;
class SequentialUnarchiver;

struct SequentialClassVersion {
  std::string name;
  int32_t version;
};

class SequentialClassRegistry {
 public:
  // Makes the object from its contents; null is a legal answer (a value that no longer exists).
  using Decoder = std::function<Ref<Object>(SequentialUnarchiver& coder, int32_t version)>;
  using Encoder = std::function<void(const Object& object, SequentialArchiver& coder)>;

  struct EncodableClass {
    std::vector<SequentialClassVersion> chain;  // the class, then its superclasses up to the root class
    Encoder encoder;
  };

  SequentialClassRegistry() = default;
  SequentialClassRegistry(const SequentialClassRegistry&) = default;

  // The platform's own classes: strings, numbers, data, dates, the null object, arrays and dictionaries.
  static const SequentialClassRegistry& platformClasses();

  void addDecodable(std::string name, Decoder decoder);
  void addEncodable(std::type_index type, std::vector<SequentialClassVersion> chain, Encoder encoder);
  // A class read and written under one name: T's objects are written with chain, whose first name is read back.
  template <class T>
  void addClass(std::vector<SequentialClassVersion> chain, Decoder decoder, Encoder encoder) {
    addDecodable(chain.front().name, std::move(decoder));
    addEncodable(typeid(T), std::move(chain), std::move(encoder));
  }

  // Objects that match (subclasses of a class, say) are written with chain when no exact type is registered.
  void addEncodableKind(std::function<bool(const Object&)> matches, std::vector<SequentialClassVersion> chain,
                        Encoder encoder);

  const Decoder* decoderForClassName(const std::string& name) const;
  const EncodableClass* encodableClassOf(const Object& object) const;

 private:
  std::unordered_map<std::string, Decoder> decoders_;
  std::unordered_map<std::type_index, EncodableClass> encoders_;
  std::vector<std::pair<std::function<bool(const Object&)>, EncodableClass>> kinds_;
};

// The chain of a class derived directly from the root class.
inline std::vector<SequentialClassVersion> sequentialChain(const char* name, int32_t version) {
  return {{name, version}, {"NSObject", 0}};
}

}  // namespace pf
