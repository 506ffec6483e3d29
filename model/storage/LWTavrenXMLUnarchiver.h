#pragma once
// The document's XML unarchiver: the generic unarchiver reading as writer version 17 (archives whose compatibility
// version is higher are refused; newer writers are read, and archiveFormatVersion() tells readers the archive's own
// writer version), with the builders of the document's pooled types and the side folders "Images",
// "Bibliographic References" and "Template info".
//
// Each pooled class that exists registers its builder in registerBuildersAndFolders() (LWTavrenXMLUnarchiver.cpp)
// as registerPooledBuilder(Class::pooledObjectXMLBuilder(), Class::pooledObjectTag()).
//
// Read an archive in one call with LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>.

#include "foundation/xml/LWXMLUnarchiver.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"

class LWTavrenXMLUnarchiver : public LWXMLUnarchiver {
 public:
  static constexpr int32_t kWriterVersion = 17;

  explicit LWTavrenXMLUnarchiver(pf::Ref<pf::FileWrapper> fileWrapper) : LWXMLUnarchiver(std::move(fileWrapper)) {}

 protected:
  void registerBuildersAndFolders() override;
  int32_t writerVersion() const override { return kWriterVersion; }

 private:
  template <class Change>
  void registerChangeBuilder() {
    registerPooledBuilder(Change::pooledObjectXMLBuilder(), Change::pooledObjectTag());
  }
};
