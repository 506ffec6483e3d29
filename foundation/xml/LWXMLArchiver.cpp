/*
 * Writes an object graph as one XML document, alone or in a package folder beside the binary files
 * it refers to. Pooled and binary types are registered first; encodeRootObject then encodes the
 * graph into rootBuffer_, while shared objects are only collected in pools and stand in the text
 * as references. makeMainBuffer encodes the pools afterwards and joins them with the root, and
 * makeFileWrapper turns the result into a file or a package. The encoding methods write to
 * whatever currBuffer_ points at, which is set only during those two passes.
 */
#include "foundation/xml/LWXMLArchiver.h"

#include <algorithm>

#include "foundation/xml/LWXMLCodingAdditions.h"
#include "foundation/xml/LWXMLPooledObjectCoding.h"
#include "foundation/xml/LWXMLSequentialClasses.h"
#include "foundation/xml/LWXMLSerializedFileWrapper.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {
const char* const kArchiverError = "LWXMLArchiverError";
}

LWXMLArchiver::LWXMLArchiver() : rootBuffer_(pf::make<LWXMLBuffer>()) {}

LWXMLArchiver::~LWXMLArchiver() = default;

// Prefix "style" and index 2 give "style-2". The index is the object's position in its pool or
// entry list, so these lists may only grow at the end once references have been handed out.
pf::String LWXMLArchiver::identifier(const pf::String& prefix, uint32_t index) {
  return pf::String::format("%@-%d", prefix, index);
}

// currBuffer_ is a borrowed pointer, null outside an encoding pass. Going through here turns an
// encoding call at the wrong time into an exception instead of a null dereference.
LWXMLBuffer& LWXMLArchiver::current() {
  if (!currBuffer_) throw pf::Exception(kArchiverError, "encoding outside encodeRootObject");
  return *currBuffer_;
}

// Registering a type again replaces its record with an empty pool in the same place, and numbering
// restarts at 0. References handed out earlier would then name other objects, so register before
// encoding starts.
void LWXMLArchiver::addPooledType(const pf::String& type, int32_t level, const pf::String& prefix) {
  PooledType record{type, level, prefix, {}, {}};
  for (PooledType& t : pooledTypes_) {
    if (t.tag == type) {
      t = std::move(record);
      return;
    }
  }
  pooledTypes_.push_back(std::move(record));
}

void LWXMLArchiver::addBinaryType(const pf::String& type, const pf::String& prefix) {
  BinaryType record{type, prefix, {}, {}};
  for (BinaryType& t : binaryTypes_) {
    if (t.tag == type) {
      t = std::move(record);
      return;
    }
  }
  binaryTypes_.push_back(std::move(record));
}

// A folder registered twice keeps its place but loses the files collected so far. Registration is
// optional here, as encodeNamedBinary adds an unknown folder itself.
void LWXMLArchiver::addNamedBinaryType(const pf::String& folder) {
  for (NamedBinaryFolder& f : namedBinaryTypes_) {
    if (f.folder == folder) {
      f.files.clear();
      return;
    }
  }
  namedBinaryTypes_.push_back(NamedBinaryFolder{folder, {}});
}

// The pools fill up during this call, so it has to come before makeMainBuffer. The buffer pointer
// is cleared on both ways out, which keeps later stray calls from adding to the root.
void LWXMLArchiver::encodeRootObject(const pf::Object* object) {
  currBuffer_ = rootBuffer_.get();
  try {
    encodeObjectWithLWXMLCoder(object, *this);
  } catch (...) {
    currBuffer_ = nullptr;
    throw;
  }
  currBuffer_ = nullptr;
}

void LWXMLArchiver::makeMainBuffer() {
  // A finished buffer is kept until detachMainBuffer takes it, so repeated calls do no work before
  // that.
  if (mainBuffer_) return;
  std::vector<PooledType*> sorted;
  for (PooledType& t : pooledTypes_) sorted.push_back(&t);
  // Being stable, the sort keeps types of equal level in registration order; the backward walk
  // below then encodes the one registered last first. A pooled object may therefore refer to its
  // own type, a lower level, or an earlier registered type of its level. An object added to a pool
  // that was already encoded would get a reference but no element.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const PooledType* a, const PooledType* b) { return a->level < b->level; });
  // Highest level first, so that objects they refer to in lower levels are in their pools before those are written.
  std::vector<pf::Ref<LWXMLBuffer>> groups;
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
    PooledType& type = **it;
    auto group = pf::make<LWXMLBuffer>();
    currBuffer_ = group.get();
    std::string tag = type.tag.utf8();
    try {
      // The size is read again on each pass because encoding one object can add others to this
      // same pool; they are appended and reached by this loop. With two objects at the start, if
      // the second refers to a new one, that one becomes index 2 and is written as well.
      for (uint32_t i = 0; i < type.objects.size(); ++i) {
        // This is a copy of the Ref, not a reference into the vector: a pool that grows during the
        // encoding may move its elements.
        pf::Ref<pf::Object> object = type.objects[i];
        group->openElement(tag);
        group->addStringAttribute("ref", identifier(type.prefix, i).utf8());
        // The element was opened directly on the group, so its tag is pushed by hand for endChild
        // to find and close.
        tagStack_.push_back(tag);
        if (auto pooled = dynamic_cast<const LWXMLPooledObjectCoding*>(object.get())) {
          pooled->encodeAsPooledObjectWithLWXMLCoder(*this);
        } else {
          encodeObjectWithLWXMLCoder(object.get(), *this);
        }
        endChild();
      }
    } catch (...) {
      // The group belongs to this loop pass and is destroyed as the exception leaves, so the
      // pointer to it must not remain.
      currBuffer_ = nullptr;
      throw;
    }
    currBuffer_ = nullptr;
    groups.push_back(group);
  }

  // Created only after the groups are encoded, so that an exception from a pooled object leaves no
  // half-built document behind for the check at the top to accept.
  mainBuffer_ = pf::make<LWXMLBuffer>();
  LWXMLBuffer& main = *mainBuffer_;
  main.addXMLDeclaration();
  main.openElement("archive");
  if (!creatorString_.isNull()) main.addStringAttribute("creator", creatorString_.utf8());
  main.addIntegerAttribute("writer-version", writerVersion_);
  main.addIntegerAttribute("compatibility-version", compatibilityVersion_);
  if (pf::Ref<pf::Dictionary> custom = customArchiveAttributes()) {
    for (const auto& [name, value] : *custom) main.addStringAttribute(name.utf8(), pf::stringValue(value).utf8());
  }
  main.openElement("pooled-objects");
  // Walking the groups backwards puts the lowest level first. Levels 0, 1 and 2 are encoded as 2,
  // 1, 0 but appear as 0, 1, 2, so a lower-level object stands in the document before the higher
  // ones that refer to it.
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) main.appendXMLBuffer(**it);
  main.closeElement("pooled-objects");
  main.openElement("root");
  main.appendXMLBuffer(*rootBuffer_);
  main.closeElement("root");
  main.closeElement("archive");
}

// Hands the bytes over and drops the buffer; the answer is null when no main buffer has been made.
// A later makeMainBuffer builds the document again.
pf::Ref<pf::Data> LWXMLArchiver::detachMainBuffer() {
  if (!mainBuffer_) return nullptr;
  pf::Ref<pf::Data> data = mainBuffer_->detacheData();
  mainBuffer_ = nullptr;
  return data;
}

namespace {

// Every file of the package is stored under exactly the name the XML refers to it by; a name the folder refuses
// (unsafe, or taken) fails the whole archive, so that a save never writes a package with a file missing.
void store(pf::FileWrapper& folder, const pf::Ref<pf::FileWrapper>& child, const pf::String& name) {
  child->setPreferredFilename(name);
  pf::String key = folder.addFileWrapper(child);
  if (key.isNull() || key != name)
    pf::Exception::raise(kArchiverError, "cannot store the file \"%@\" in the package", name);
}

}  // namespace

pf::Ref<pf::FileWrapper> LWXMLArchiver::makeFileWrapper(bool singleFile) {
  // This must precede the loops over the binaries, since encoding the pooled objects can still add
  // binary entries.
  makeMainBuffer();
  pf::Ref<pf::Data> xml = detachMainBuffer();
  // In this form only the XML is stored; the collected binaries go into files in the package form
  // alone.
  if (singleFile) return pf::FileWrapper::regularFileWithContents(xml);
  pf::Ref<pf::FileWrapper> package = pf::FileWrapper::directoryWithFileWrappers();
  store(*package, pf::FileWrapper::regularFileWithContents(xml), "main.xml");
  for (const BinaryType& type : binaryTypes_) {
    if (type.entries.empty()) continue;
    pf::Ref<pf::FileWrapper> folder = pf::FileWrapper::directoryWithFileWrappers();
    for (uint32_t i = 0; i < type.entries.size(); ++i) {
      const BinaryEntry& e = type.entries[i];
      // The index matches the one in the reference: entry 3 with prefix "image" and extension
      // "png" is stored as "image-3.png", while the XML says "image-3". Entries must keep their
      // order for this to hold.
      store(*folder, pf::FileWrapper::regularFileWithContents(e.object),
            pf::String::format("%@-%d.%@", type.prefix, i, e.extension));
    }
    store(*package, folder, type.tag);
  }
  for (const NamedBinaryFolder& named : namedBinaryTypes_) {
    if (named.files.empty()) continue;
    pf::Ref<pf::FileWrapper> folder = pf::FileWrapper::directoryWithFileWrappers();
    for (const auto& [name, data] : named.files) store(*folder, pf::FileWrapper::regularFileWithContents(data), name);
    store(*package, folder, named.folder);
  }
  return package;
}

pf::Ref<pf::Data> LWXMLArchiver::serializeWrapper(const pf::FileWrapper* wrapper) {
  return wrapper ? pf::SequentialArchiver::archivedDataWithRootObject(wrapper, LWXMLSequentialClasses::registry())
                 : nullptr;
}

void LWXMLArchiver::startChild(std::string_view tag) {
  current().openElement(tag);
  tagStack_.emplace_back(tag);
}

// Closes the element opened last, so children have to end before their parent. The tag comes from
// the stack, which spares callers from repeating it.
void LWXMLArchiver::endChild() {
  if (tagStack_.empty()) throw pf::Exception(kArchiverError, "endChild without matching startChild");
  current().closeElement(tagStack_.back());
  tagStack_.pop_back();
}

void LWXMLArchiver::addAttributeStringValue(std::string_view name, const pf::String& value) {
  current().addStringAttribute(name, value.utf8());
}

void LWXMLArchiver::addAttributeFloatValue(std::string_view name, float value) {
  current().addFloatAttribute(name, value);
}

void LWXMLArchiver::addAttributeDoubleValue(std::string_view name, double value) {
  current().addDoubleAttribute(name, value);
}

void LWXMLArchiver::addAttributeIntValue(std::string_view name, int32_t value) {
  current().addIntegerAttribute(name, value);
}

void LWXMLArchiver::addAttributeBoolValue(std::string_view name, bool value) {
  current().addStringAttribute(name, value ? "yes" : "no");
}

void LWXMLArchiver::addAttributeFourCharCodeValue(std::string_view name, uint32_t code) {
  char text[4] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
                  static_cast<char>(code)};
  // Each byte stands for the character of that code, as a four-character code is read back.
  std::u16string units(text, text + 4);
  // Where char is signed, a byte such as 0xE9 widens to 0xFFE9; the mask brings it back to 0x00E9.
  // The code 0x41424344 becomes "ABCD", highest byte first.
  for (char16_t& u : units) u &= 0xFF;
  current().addStringAttribute(name, pf::String(std::move(units)).utf8());
}

void LWXMLArchiver::standAloneTag(std::string_view tag) {
  startChild(tag);
  endChild();
}

void LWXMLArchiver::standAloneTagAttributeStringValue(std::string_view tag, std::string_view attribute,
                                                      const pf::String& value) {
  startChild(tag);
  addAttributeStringValue(attribute, value);
  endChild();
}

void LWXMLArchiver::standAloneTagAttributeFloatValue(std::string_view tag, std::string_view attribute, float value) {
  startChild(tag);
  addAttributeFloatValue(attribute, value);
  endChild();
}

void LWXMLArchiver::standAloneTagAttributeIntValue(std::string_view tag, std::string_view attribute, int32_t value) {
  startChild(tag);
  addAttributeIntValue(attribute, value);
  endChild();
}

void LWXMLArchiver::pushUnishortBuffer(const char16_t* units, uint32_t length) {
  current().pushUnishortBuffer(units, length);
}

void LWXMLArchiver::pushString(const pf::String& s) { current().pushString(s); }

void LWXMLArchiver::encodeHexBytes(const uint8_t* bytes, uint32_t length, std::string_view tag) {
  startChild(tag);
  LWXMLBuffer& b = current();
  for (uint32_t i = 0; i < length; ++i) b.pushHexByte(bytes[i]);
  endChild();
}

void LWXMLArchiver::encodeString(const pf::String& s, std::string_view tag) {
  startChild(tag);
  if (!s.isNull()) pushString(s);
  endChild();
}

// A null object still gets its element, only without content. In encodeArray this keeps the number
// and positions of the elements, null ones included.
void LWXMLArchiver::encodeObject(const pf::Object* object, std::string_view tag) {
  startChild(tag);
  if (object) encodeObjectWithLWXMLCoder(object, *this);
  endChild();
}

void LWXMLArchiver::encodeBool(bool value, std::string_view tag) {
  startChild(tag);
  addAttributeBoolValue("value", value);
  endChild();
}

void LWXMLArchiver::encodeFloat(float value, std::string_view tag) {
  startChild(tag);
  addAttributeFloatValue("value", value);
  endChild();
}

void LWXMLArchiver::encodeInteger(int32_t value, std::string_view tag) {
  startChild(tag);
  addAttributeIntValue("value", value);
  endChild();
}

// A null array and an empty one are written alike, as an element without children.
void LWXMLArchiver::encodeArray(const pf::Array* array, std::string_view tag, std::string_view elementTag) {
  startChild(tag);
  if (array)
    for (const pf::Ref<pf::Object>& o : *array) encodeObject(o.get(), elementTag);
  endChild();
}

void LWXMLArchiver::encodeDictionary(const pf::Dictionary* dictionary, std::string_view tag,
                                     const pf::Dictionary* keyMappings) {
  startChild(tag);
  encodeDictionary(dictionary, keyMappings);
  endChild();
}

// Each entry becomes an element named by its mapping, or by the key itself when there is none. The
// names go out as tags, so keys without a mapping have to be usable as XML element names.
void LWXMLArchiver::encodeDictionary(const pf::Dictionary* dictionary, const pf::Dictionary* keyMappings) {
  if (!dictionary) return;
  for (const auto& [key, value] : *dictionary) {
    pf::String tag = keyMappings ? keyMappings->stringForKey(key) : pf::String();
    if (tag.isNull()) tag = key;
    encodeObject(value.get(), tag.utf8());
  }
}

// Answers the reference of an equal object already in the pool, or appends this one. Two equal
// objects both get "style-0", and the next different one "style-1". The hash only narrows the
// search; equality decides. The object's contents are encoded later, by makeMainBuffer, so it
// should not change in between.
pf::String LWXMLArchiver::getPooledObjectReference(const pf::Object* object, const pf::String& type) {
  auto it = std::find_if(pooledTypes_.begin(), pooledTypes_.end(), [&](const PooledType& t) { return t.tag == type; });
  if (it == pooledTypes_.end()) throw pf::Exception(kArchiverError, "unknown pooled type");
  PooledType& pool = *it;
  size_t h = object ? object->hash() : 0;
  auto [from, to] = pool.byHash.equal_range(h);
  for (auto e = from; e != to; ++e)
    if (pf::objectsEqual(pool.objects[e->second].get(), object)) return identifier(pool.prefix, e->second);
  uint32_t index = static_cast<uint32_t>(pool.objects.size());
  pool.objects.emplace_back(const_cast<pf::Object*>(object));
  pool.byHash.emplace(h, index);
  return identifier(pool.prefix, index);
}

void LWXMLArchiver::encodePooledObjectReference(const pf::Object* object, const pf::String& type) {
  pushString(getPooledObjectReference(object, type));
}

void LWXMLArchiver::encodePooledObjectReferenceWithTag(const pf::Object* object, const pf::String& type,
                                                       std::string_view tag) {
  // Looked up before the element is opened, so an unknown type throws without leaving an open tag
  // behind.
  pf::String reference = getPooledObjectReference(object, type);
  startChild(tag);
  pushString(reference);
  endChild();
}

pf::String LWXMLArchiver::getBinaryObjectReference(const pf::Data* data, const pf::String& type,
                                                   const pf::String& extension) {
  auto it = std::find_if(binaryTypes_.begin(), binaryTypes_.end(), [&](const BinaryType& t) { return t.tag == type; });
  if (it == binaryTypes_.end()) throw pf::Exception(kArchiverError, "unknown binary type");
  BinaryType& binaries = *it;
  // The extension is part of an entry's identity: the same bytes asked for as "png" and as "jpg"
  // make two entries and two files. Both parts go into the hash, and both are compared below, as
  // different pairs can share a hash.
  size_t h = (data ? data->hash() : 0) ^ extension.hash();
  auto [from, to] = binaries.byHash.equal_range(h);
  for (auto e = from; e != to; ++e) {
    const BinaryEntry& entry = binaries.entries[e->second];
    if (pf::objectsEqual(entry.object.get(), data) && entry.extension == extension)
      return identifier(binaries.prefix, e->second);
  }
  uint32_t index = static_cast<uint32_t>(binaries.entries.size());
  binaries.entries.push_back(BinaryEntry{pf::Ref<pf::Data>(const_cast<pf::Data*>(data)), extension});
  binaries.byHash.emplace(h, index);
  return identifier(binaries.prefix, index);
}

void LWXMLArchiver::encodeBinaryObjectReference(const pf::Data* data, const pf::String& type,
                                                const pf::String& extension) {
  pushString(getBinaryObjectReference(data, type, extension));
}

void LWXMLArchiver::encodeBinaryObjectReferenceWithTag(const pf::Data* data, const pf::String& type,
                                                       std::string_view tag, const pf::String& extension) {
  pf::String reference = getBinaryObjectReference(data, type, extension);
  startChild(tag);
  pushString(reference);
  endChild();
}

// Files here are kept under the caller's name rather than a numbered one, and no reference is
// written to the XML. A second file of the same name in a folder replaces the first.
void LWXMLArchiver::encodeNamedBinary(const pf::Data* data, const pf::String& name, const pf::String& folder) {
  auto it = std::find_if(namedBinaryTypes_.begin(), namedBinaryTypes_.end(),
                         [&](const NamedBinaryFolder& f) { return f.folder == folder; });
  if (it == namedBinaryTypes_.end()) {
    namedBinaryTypes_.push_back(NamedBinaryFolder{folder, {}});
    // Adding to the vector may move its elements, so the iterator is taken anew.
    it = namedBinaryTypes_.end() - 1;
  }
  pf::Ref<pf::Data> bytes(const_cast<pf::Data*>(data));
  for (auto& [fileName, existing] : it->files) {
    if (fileName == name) {
      existing = bytes;
      return;
    }
  }
  it->files.emplace_back(name, bytes);
}
