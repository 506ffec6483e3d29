#pragma once
// Reads the archive LWXMLArchiver writes: finds main.xml (or main.xml.gz) in a package file wrapper, or takes a
// single XML file; checks the archive's versions against the reader's own; builds every pooled object in file order
// with the builder registered for its tag, then the root object with the root builder; and resolves pooled and
// binary references for the builders on the way.
//
// Subclasses register their pooled builders and side folders in registerBuildersAndFolders (called once, before the
// first unarchiving), name their writer version, and may read extra "archive" attributes. Failures never raise:
// they leave a code of LWXMLParserError in error() and no root object.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/xml/LWEXMParserDelegate.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "foundation/xml/LWXMLParser.h"
#include "foundation/xml/LWXMLParserContext.h"
#include "foundation/xml/LWXMLUnarchiverEnvironment.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

class LWXMLUnarchiver : public pf::Object, public LWEXMParserDelegate, public LWXMLParserContext {
 public:
  // The largest main.xml taken from main.xml.gz: far above any real document, and small enough that reading it
  // (a few times its size at the most) cannot exhaust memory.
  static constexpr size_t MaximumExpandedSize = size_t(256) << 20;

  explicit LWXMLUnarchiver(pf::Ref<pf::FileWrapper> fileWrapper);
  ~LWXMLUnarchiver() override;

  // One-call forms. Unarchiver is this class or a subclass (constructible from a file wrapper), whose
  // registrations then apply. The environment is told when the unarchiving starts and ends.
  template <class Unarchiver = LWXMLUnarchiver>
  static pf::Ref<pf::Object> unarchivedRootObjectWithFileWrapper(pf::Ref<pf::FileWrapper> wrapper,
                                                                 pf::Ref<LWXMLObjectBuilding> rootBuilder,
                                                                 LWXMLUnarchiverEnvironment* environment,
                                                                 int32_t* formatVersionDelta = nullptr,
                                                                 int32_t* paresError = nullptr,
                                                                 std::string* failure = nullptr) {
    pf::Ref<Unarchiver> unarchiver = pf::make<Unarchiver>(std::move(wrapper));
    pf::Ref<pf::Object> root =
        unarchiveWith(*unarchiver, std::move(rootBuilder), environment, formatVersionDelta, paresError);
    if (failure) *failure = root ? std::string() : unarchiver->failureDescription();
    return root;
  }
  // The data holds a package serialised by LWXMLArchiver::archivedFileWrapperDataWithRootObject (the sequential
  // archive of a file wrapper; the older serialised form is read too).
  template <class Unarchiver = LWXMLUnarchiver>
  static pf::Ref<pf::Object> unarchivedRootObjectWithFileWrapperData(const pf::Data& data,
                                                                     pf::Ref<LWXMLObjectBuilding> rootBuilder,
                                                                     LWXMLUnarchiverEnvironment* environment,
                                                                     int32_t* paresError = nullptr) {
    pf::Ref<pf::FileWrapper> wrapper = wrapperFromData(data);
    if (!wrapper) {
      if (paresError) *paresError = LWXMLBadDocumentStructure;
      return nullptr;
    }
    return unarchivedRootObjectWithFileWrapper<Unarchiver>(wrapper, std::move(rootBuilder), environment, nullptr,
                                                           paresError);
  }
  // The data holds a serialised package (read as above) or any object stored in the platform's sequential archive
  // form: when that object is a file wrapper, the archive in it is read; otherwise the object itself is the answer.
  // Only the classes of the registry are read from the sequential form (by default the platform's and the
  // foundation's); data that cannot be read logs and fails with LWXMLBadDocumentStructure.
  template <class Unarchiver = LWXMLUnarchiver>
  static pf::Ref<pf::Object> unarchivedRootObjectWithLegacyOrFileWrapperData(
      const pf::Data& data, pf::Ref<LWXMLObjectBuilding> rootBuilder, LWXMLUnarchiverEnvironment* environment,
      int32_t* paresError = nullptr, const pf::SequentialClassRegistry* classes = nullptr) {
    if (isSerializedWrapper(data)) {
      return unarchivedRootObjectWithFileWrapperData<Unarchiver>(data, std::move(rootBuilder), environment,
                                                                 paresError);
    }
    pf::Ref<pf::Object> object = legacyObjectFromData(data, classes);
    if (!object) {
      if (paresError) *paresError = LWXMLBadDocumentStructure;
      return nullptr;
    }
    if (auto* wrapper = dynamic_cast<pf::FileWrapper*>(object.get())) {
      return unarchivedRootObjectWithFileWrapper<Unarchiver>(pf::Ref<pf::FileWrapper>(wrapper), std::move(rootBuilder),
                                                             environment, nullptr, paresError);
    }
    if (paresError) *paresError = 0;
    return object;
  }

  void setRootBuilder(pf::Ref<LWXMLObjectBuilding> builder) { rootObjectBuilder_ = std::move(builder); }
  void registerPooledBuilder(pf::Ref<LWXMLObjectBuilding> builder, const pf::String& tag);
  void registerBinaryFolder(const pf::String& folder);

  // Parses the archive and answers the root object (null on failure, or when the archive had no "root").
  pf::Ref<pf::Object> unarchiveRootObject();
  int32_t formatVersionDelta() const { return formatVersionDelta_; }
  int32_t error() const { return error_; }
  int32_t archiveFormatVersion() const override { return archiveFormatVersion_; }
  // Whether XML was found in the wrapper.
  bool hasXMLData() const { return xmlData_ != nullptr; }
  // Why the last unarchiving failed, in words a person understands: why the package gave no XML ("main.xml is not
  // a regular file", "main.xml.gz is too large: expands past 256 MiB"), or the parser's error and the line where
  // it stopped ("main.xml line 3: Mismatch open close element"). Empty when nothing failed.
  std::string failureDescription() const;

  // LWXMLParserContext. A missing pooled object fails the parse with LWXMLPooledObjectNotFound; a missing side file
  // is simply null.
  pf::Ref<pf::Object> getPooledObjectForReference(const pf::String& identifier) override;
  pf::Ref<pf::Object> getBinaryObjectForReference(const pf::String& identifier) override;
  void loadBinaries();

 protected:
  // Hooks for subclasses.
  virtual void registerBuildersAndFolders() {}
  // This reader's writer version: archives whose compatibility version is higher are refused.
  virtual int32_t writerVersion() const { return 0; }
  virtual void archiveElementStart(pf::Dictionary* attributes) { (void)attributes; }
  virtual void archiveElementEnd() {}

 private:
  bool parserDidStartElement(LWXMLParser& parser, const pf::String& name, pf::Dictionary* attributes) override;
  bool parserDidEndElement(LWXMLParser& parser, const pf::String& name) override;

  static pf::Ref<pf::Object> unarchiveWith(LWXMLUnarchiver& unarchiver, pf::Ref<LWXMLObjectBuilding> rootBuilder,
                                           LWXMLUnarchiverEnvironment* environment, int32_t* formatVersionDelta,
                                           int32_t* paresError);
  // The package in data: the sequential archive of a file wrapper, or the older serialised form.
  static pf::Ref<pf::FileWrapper> wrapperFromData(const pf::Data& data);
  static bool isSerializedWrapper(const pf::Data& data);
  // The root object of a sequential archive; null, logged, when it cannot be read.
  static pf::Ref<pf::Object> legacyObjectFromData(const pf::Data& data, const pf::SequentialClassRegistry* classes);
  LWXMLObjectBuilding* pooledBuilder(const pf::String& tag) const;

  pf::Ref<pf::FileWrapper> fileWrapper_;
  pf::Ref<pf::Data> xmlData_;
  std::string packageFailure_;  // why a package folder gave no XML
  pf::Ref<LWXMLParser> parser_;
  pf::Ref<pf::Object> rootObject_;
  pf::Ref<LWXMLObjectBuilding> rootObjectBuilder_;
  int32_t state_ = 0;
  LWXMLBuilderTable pooledBuilders_;
  std::vector<pf::String> binaryFolders_;
  std::unordered_map<pf::String, pf::Ref<pf::Object>> pooledObjects_;
  // The references found lately, by the address of the identifier's text (the identifier is kept, so that no other
  // text takes that address); emptied whenever pooledObjects_ changes.
  struct PooledHit {
    pf::String identifier;
    pf::Object* object = nullptr;  // held by pooledObjects_
  };
  static constexpr size_t kPooledHitSlots = 64;
  PooledHit pooledHits_[kPooledHitSlots];
  void forgetPooledHits();
  pf::String currentPooledObjectID_;
  std::unordered_map<pf::String, pf::Ref<pf::Object>> binaryObjects_;
  bool didLoadBinaries_ = false;
  int32_t archiveFormatVersion_ = 0;
  int32_t formatVersionDelta_ = 0;
  int32_t error_ = 0;
  bool registered_ = false;
  bool sawArchive_ = false;
  // Open elements inside the pooled element being read whose events reach the unarchiver itself.
  uint32_t pooledDepth_ = 0;
};
