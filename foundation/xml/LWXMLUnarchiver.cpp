/*
 * Runs an LWXMLParser over the XML found in a file wrapper and answers the object its "root"
 * element describes. The unarchiver is the parser's delegate and context at once: element events
 * move state_ through the pool to the root, each registered builder is attached when its element
 * starts and asked for its object when it ends, and builders fetch earlier objects through
 * getPooledObjectForReference. An object enters the pool only once its element closes, so a
 * reference must come after the element it names. The root builder must be set before parsing. The
 * static functions at the end wrap one run for an environment and unpack serialised packages.
 */
#include "foundation/xml/LWXMLUnarchiver.h"

#include <algorithm>
#include <cstdint>

#include "foundation/packages/LWDocumentPackageReader.h"
#include "foundation/xml/LWNSDataZip.h"
#include "foundation/xml/LWXMLSequentialClasses.h"
#include "foundation/xml/LWXMLSerializedFileWrapper.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {
// States of the archive structure.
enum State : int32_t {
  kOutside = 0,         // outside "archive"
  kInArchive = 1,       // inside "archive", before "pooled-objects"
  kInPool = 2,          // between pooled elements (also set when "root" starts)
  kInPooledObject = 3,  // inside one pooled element
  kAfterPool = 4,       // after "pooled-objects", before "root"
  kAfterRoot = 6,       // after "root"
};

// Ends the environment's unarchiving however the unarchiving ends.
class EnvironmentGuard {
 public:
  // A null environment is allowed and makes both ends of the guard do nothing.
  explicit EnvironmentGuard(LWXMLUnarchiverEnvironment* e) : e_(e) {
    if (e_) e_->unarchiveWrapperStart();
  }
  ~EnvironmentGuard() {
    if (e_) e_->unarchiveWrapperEnd();
  }
  // Not copyable, since a copy would report the end a second time.
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

 private:
  LWXMLUnarchiverEnvironment* e_;
};
}  // namespace

LWXMLUnarchiver::LWXMLUnarchiver(pf::Ref<pf::FileWrapper> fileWrapper) : fileWrapper_(std::move(fileWrapper)) {
  if (!fileWrapper_) return;
  if (fileWrapper_->isDirectory()) {
    // One rule for every reader of a package: main.xml when the package holds that name, else main.xml.gz
    // expanded, both within the same limit.
    xmlData_ = LWPackageMainXML(*fileWrapper_, LWPackageLimits(), &packageFailure_);
    // Construction still succeeds; the reason stays in packageFailure_ for failureDescription.
    if (!xmlData_) pf::log("LWXMLUnarchiver: %s", packageFailure_.c_str());
  } else {
    xmlData_ = pf::Ref<pf::Data>(fileWrapper_->regularFileContents());
  }
}

std::string LWXMLUnarchiver::failureDescription() const {
  // The package's reason comes first: it is set only in the constructor, while error_ starts again
  // from 0 with each run.
  if (!packageFailure_.empty()) return packageFailure_;
  if (!error_) return std::string();
  std::string text = LWXMLParser::errorCodeString(error_).utf8();
  if (!parser_) return text;
  return "main.xml line " + std::to_string(parser_->lastLine()) + ": " + text;
}

LWXMLUnarchiver::~LWXMLUnarchiver() = default;

void LWXMLUnarchiver::registerPooledBuilder(pf::Ref<LWXMLObjectBuilding> builder, const pf::String& tag) {
  // One builder serves every pooled element with its tag, one after another, so it must not carry
  // state from one element to the next. Registering a tag again replaces its builder.
  pooledBuilders_[tag] = std::move(builder);
}

void LWXMLUnarchiver::registerBinaryFolder(const pf::String& folder) { binaryFolders_.push_back(folder); }

LWXMLObjectBuilding* LWXMLUnarchiver::pooledBuilder(const pf::String& tag) const {
  auto it = pooledBuilders_.find(tag);
  return it == pooledBuilders_.end() ? nullptr : it->second.get();
}

pf::Ref<pf::Object> LWXMLUnarchiver::unarchiveRootObject() {
  // Done here rather than in the constructor, where a virtual call would not reach the subclass's
  // override.
  if (!registered_) {
    registered_ = true;
    registerBuildersAndFolders();
  }
  formatVersionDelta_ = 0;
  error_ = 0;
  archiveFormatVersion_ = 0;
  state_ = kOutside;
  sawArchive_ = false;
  pooledDepth_ = 0;
  rootObject_ = nullptr;
  // The hits go before the table is emptied, because they hold bare pointers to objects that the
  // table owns.
  forgetPooledHits();
  pooledObjects_.clear();
  binaryObjects_.clear();
  didLoadBinaries_ = false;

  parser_ = pf::make<LWXMLParser>(xmlData_);
  parser_->setContext(this);
  parser_->setDelegate(this);
  bool ok;
  try {
    ok = parser_->parse();
  } catch (const pf::Exception& e) {
    // A model class that raises on what it read fails the unarchiving like any other bad input, and so does running
    // out of memory or any other failure: nothing escapes to the caller.
    pf::log("LWXMLUnarchiver: %@: %@", e.name(), e.reason());
    parser_->flagError(LWXMLDelegateAborted);
    ok = false;
  } catch (const std::exception& e) {
    pf::log("LWXMLUnarchiver: %s", e.what());
    parser_->flagError(LWXMLDelegateAborted);
    ok = false;
  } catch (...) {
    pf::log("LWXMLUnarchiver: unknown exception");
    parser_->flagError(LWXMLDelegateAborted);
    ok = false;
  }
  // Elements outside "archive" are ignored, so a document such as <note/> parses without
  // complaint; sawArchive_ tells it from an archive, as state_ is back at kOutside after either
  // one.
  if (ok && !sawArchive_) ok = parser_->setError(LWXMLBadDocumentStructure);
  forgetPooledHits();
  pooledObjects_.clear();
  binaryObjects_.clear();
  didLoadBinaries_ = false;
  // parser_ itself is kept, because failureDescription asks it for the line where parsing stopped.
  parser_->setDelegate(nullptr);
  if (!ok) {
    // A parse that failed without leaving a code is reported as LWXMLDelegateAborted, so that the
    // caller does not read it as success.
    error_ = parser_->error() ? parser_->error() : LWXMLDelegateAborted;
    // The root may already have been built when a later part of the document failed; it is
    // dropped, not handed out.
    rootObject_ = nullptr;
    return nullptr;
  }
  // Null with error() 0 when the archive had no "root", so a null answer alone does not mean
  // failure.
  pf::Ref<pf::Object> root = std::move(rootObject_);
  rootObject_ = nullptr;
  return root;
}

bool LWXMLUnarchiver::parserDidStartElement(LWXMLParser& parser, const pf::String& name, pf::Dictionary* attributes) {
  auto attribute = [&](const char* key) { return attributes ? attributes->stringForKey(key) : pf::String(); };
  // The three structural names are tested before the pooled state, so none of them can serve as a
  // tag inside a pooled element: there they fail with LWXMLBadDocumentStructure.
  if (name == "archive") {
    if (state_ != kOutside) return parser.setError(LWXMLBadDocumentStructure);
    sawArchive_ = true;
    archiveFormatVersion_ = attribute("writer-version").intValue();
    // Any version a file states is taken; the difference is held within 32 bits, keeping its sign.
    formatVersionDelta_ = static_cast<int32_t>(std::clamp<int64_t>(int64_t(archiveFormatVersion_) - writerVersion(),
                                                                   INT32_MIN, INT32_MAX));
    int32_t compatibilityVersion = attribute("compatibility-version").intValue();
    // Only the compatibility version can refuse a file: a reader at 5 takes writer version 7 with
    // compatibility version 5, but not with 6. The format version and delta are already set, so
    // they can be read after a refusal.
    if (compatibilityVersion > writerVersion()) return parser.setError(LWXMLIncompatibleFormatVersion);
    state_ = kInArchive;
    archiveElementStart(attributes);
    return true;
  }
  if (name == "pooled-objects") {
    if (state_ != kInArchive) return parser.setError(LWXMLBadDocumentStructure);
    state_ = kInPool;
    return true;
  }
  if (name == "root") {
    // The pool must have closed first, so an archive without "pooled-objects" cannot have a root,
    // and a second "root" is refused too.
    if (state_ != kAfterPool) return parser.setError(LWXMLBadDocumentStructure);
    if (!rootObjectBuilder_) return parser.setError(LWXMLNoBuilderForRoot);
    // If the root builder leaves its content to the enclosing reader, as
    // LWXMLTagAttributesRetainer does, the children of "root" arrive here and are handled like
    // pooled elements.
    state_ = kInPool;
    rootObjectBuilder_->attachToParser(parser, attributes);
    return true;
  }
  if (state_ == kInPooledObject) {
    // Counts nesting so that the right close tag ends the object: for <a ref="1"><b/></a> the
    // depth goes 1, 2, 1, 0.
    ++pooledDepth_;
    return true;
  }
  if (state_ != kInPool) return true;
  LWXMLObjectBuilding* builder = pooledBuilder(name);
  currentPooledObjectID_ = attribute("ref");
  pooledDepth_ = 1;
  // An unregistered tag needs no "ref": its content is passed over by the depth count and nothing
  // is stored, so a later reference to it is not found.
  if (!builder) {
    parser.delegateFoundUnknownTag();
    state_ = kInPooledObject;
    return true;
  }
  if (currentPooledObjectID_.isNull()) return parser.setError(LWXMLMissingPooledObjectID);
  state_ = kInPooledObject;
  builder->attachToParser(parser, attributes);
  return true;
}

bool LWXMLUnarchiver::parserDidEndElement(LWXMLParser& parser, const pf::String& name) {
  if (state_ == kInPooledObject) {
    if (--pooledDepth_ > 0) return true;
    if (LWXMLObjectBuilding* builder = pooledBuilder(name)) {
      pf::Ref<pf::Object> object = builder->makeObject(this);
      if (object && !currentPooledObjectID_.isNull()) {
        // A repeated "ref" replaces the earlier object and may free it, so remembered pointers
        // must go first.
        forgetPooledHits();
        pooledObjects_[currentPooledObjectID_] = std::move(object);
      }
    }
    currentPooledObjectID_ = pf::String();
    state_ = kInPool;
    return true;
  }
  if (name == "pooled-objects") {
    state_ = kAfterPool;
  } else if (name == "root") {
    if (rootObjectBuilder_) rootObject_ = rootObjectBuilder_->makeObject(parser.context());
    state_ = kAfterRoot;
  } else if (name == "archive") {
    state_ = kOutside;
    archiveElementEnd();
  }
  return true;
}

void LWXMLUnarchiver::forgetPooledHits() {
  for (PooledHit& hit : pooledHits_) hit = PooledHit();
}

pf::Ref<pf::Object> LWXMLUnarchiver::getPooledObjectForReference(const pf::String& identifier) {
  // The parser hands out one string for a short text that repeats, as references are: a reference read before is
  // found by the string's address without hashing its text.
  // Two slots are tried, so that a few dozen identifiers rarely push each other out.
  const uint64_t address = reinterpret_cast<uintptr_t>(identifier.data());
  // The multiplication spreads nearby addresses; bits 40 to 45 of the product choose the slot. The
  // masks need kPooledHitSlots to be a power of two, and make slot 0 the neighbour of slot 63.
  const size_t slot = ((address * 0x9E3779B97F4A7C15ull) >> 40) & (kPooledHitSlots - 1);
  PooledHit& first = pooledHits_[slot];
  if (first.object && first.identifier.data() == identifier.data()) return pf::Ref<pf::Object>(first.object);
  PooledHit& second = pooledHits_[(slot + 1) & (kPooledHitSlots - 1)];
  if (second.object && second.identifier.data() == identifier.data()) return pf::Ref<pf::Object>(second.object);
  auto it = pooledObjects_.find(identifier);
  if (it != pooledObjects_.end()) {
    // The second slot is used only when it is empty and the first is taken; otherwise the first is
    // filled or overwritten. Three identifiers that all land on slot 5 go to 5, then 6, then 5
    // again.
    PooledHit& hit = first.object && !second.object ? second : first;
    hit.identifier = identifier;
    hit.object = it->second.get();
    return it->second;
  }
  if (parser_) parser_->flagError(LWXMLPooledObjectNotFound);
  return nullptr;
}

pf::Ref<pf::Object> LWXMLUnarchiver::getBinaryObjectForReference(const pf::String& identifier) {
  // Side files are read at the first binary reference, so an archive without any never touches
  // them.
  if (!didLoadBinaries_) loadBinaries();
  auto it = binaryObjects_.find(identifier);
  return it == binaryObjects_.end() ? nullptr : it->second;
}

void LWXMLUnarchiver::loadBinaries() {
  // Set before the checks, so a wrapper that is not a directory is not examined again at each
  // reference.
  didLoadBinaries_ = true;
  if (!fileWrapper_ || !fileWrapper_->isDirectory()) return;
  for (const pf::String& folderName : binaryFolders_) {
    pf::FileWrapper* folder = fileWrapper_->fileWrapperForKey(folderName);
    if (!folder || !folder->isDirectory()) continue;
    for (const auto& [fileName, file] : folder->children()) {
      if (!file->isRegularFile()) continue;
      // Stored under the name without its extension, which is the identifier written in the XML.
      pf::Range dot = fileName.rangeOfString(".", pf::BackwardsSearch | pf::LiteralSearch);
      pf::String base = dot.isNotFound() ? fileName : fileName.substringToIndex(dot.location);
      pf::String extension = dot.isNotFound() ? pf::String("") : fileName.substringFromIndex(dot.location + 1);
      pf::Ref<pf::Object> contents(file->regularFileContents());
      // Keeps an "object" entry in the record even when the file yields no contents.
      if (!contents) contents = pf::make<pf::Data>();
      auto record = pf::make<pf::MutableDictionary>();
      record->setObject(pf::box(extension), "extension");
      record->setObject(contents, "object");
      // All folders share one table, so of two files with the same base name, even in different
      // folders, the one read later stays.
      binaryObjects_[base] = record;
    }
  }
}

pf::Ref<pf::Object> LWXMLUnarchiver::unarchiveWith(LWXMLUnarchiver& unarchiver,
                                                   pf::Ref<LWXMLObjectBuilding> rootBuilder,
                                                   LWXMLUnarchiverEnvironment* environment, int32_t* formatVersionDelta,
                                                   int32_t* paresError) {
  unarchiver.setRootBuilder(std::move(rootBuilder));
  pf::Ref<pf::Object> root;
  {
    EnvironmentGuard guard(environment);
    root = unarchiver.unarchiveRootObject();
  }
  if (formatVersionDelta) *formatVersionDelta = unarchiver.formatVersionDelta();
  if (paresError) *paresError = unarchiver.error();
  return root;
}

pf::Ref<pf::FileWrapper> LWXMLUnarchiver::wrapperFromData(const pf::Data& data) {
  try {
    if (pf::SequentialUnarchiver::hasSequentialForm(data)) {
      return pf::cast<pf::FileWrapper>(legacyObjectFromData(data, nullptr));
    }
    return LWXMLSerializedFileWrapper::fileWrapperWithData(data);
  } catch (const std::bad_alloc&) {
    // Answered like unreadable data: the calling templates turn null into
    // LWXMLBadDocumentStructure.
    pf::log("LWXMLUnarchiver: no memory to read the serialised package");
    return nullptr;
  }
}

bool LWXMLUnarchiver::isSerializedWrapper(const pf::Data& data) {
  // Recognises only the older serialised form; a file wrapper in the sequential form goes through
  // legacyObjectFromData and is told apart by its type.
  return LWXMLSerializedFileWrapper::hasSerializedForm(data);
}

pf::Ref<pf::Object> LWXMLUnarchiver::legacyObjectFromData(const pf::Data& data,
                                                          const pf::SequentialClassRegistry* classes) {
  std::string reason;
  pf::Ref<pf::Object> object = pf::SequentialUnarchiver::unarchiveObjectWithData(
      data, classes ? *classes : LWXMLSequentialClasses::registry(), &reason);
  if (!object) {
    pf::log("LWXMLUnarchiver: data in the sequential archive form cannot be read: %@", pf::String::fromUTF8(reason));
  }
  return object;
}
