#pragma once
// Attribute-change records: text whose character, paragraph, list, section or page attributes were changed while
// changes were tracked keeps the attributes of that level as they were, with the author and time of the change.
// One class per level; each level is one row (pooled tag, identifier prefix, the extraction of its attributes from
// full attributes, and the document vocabulary tables its attributes are written with). Records are immutable and
// pooled in an archive.

#include "foundation/xml/LWXMLObjectBuilding.h"
#include "foundation/xml/LWXMLPooledObjectCoding.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWXMLDecoder;

// What distinguishes one level of attribute change.
struct LWAttributesChangeLevel {
  const char* pooledObjectTag;
  const char* pooledObjectPrefix;
  pf::Ref<pf::Dictionary> (*extractOriginalAttributes)(const pf::Dictionary& fullAttributes);
  pf::Dictionary* (*internalToXMLMapping)();
  pf::Dictionary* (*xmlToInternalMapping)();
  const LWXMLBuilderTable& (*attributeXMLBuilders)();
};

class LWAttributesChange : public pf::Object, public LWXMLPooledObjectCoding {
 public:
  const pf::Ref<LWChangeAuthor>& author() const { return author_; }
  double timeStamp() const { return timeStamp_; }
  pf::Dictionary* originalAttributes() const { return originalAttributes_.get(); }
  virtual const LWAttributesChangeLevel& level() const = 0;

  // A new record of the same level with the author and time and the same original attributes.
  virtual pf::Ref<LWAttributesChange> copyBySettingAuthor(pf::Ref<LWChangeAuthor> author, double timeStamp) const = 0;

  bool isEqualToAttributesChange(const LWAttributesChange& other) const;
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  pf::String description() const override;

  // Attributes "author" (pooled identifier) and "time-stamp", then the child "original-attributes".
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  void encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const override;

 protected:
  LWAttributesChange(pf::Ref<LWChangeAuthor> author, double timeStamp, const pf::Dictionary* originalAttributes);

 private:
  pf::Ref<LWChangeAuthor> author_;
  double timeStamp_;
  pf::Ref<pf::Dictionary> originalAttributes_;
};

// One level class: T names its row (static const LWAttributesChangeLevel& levelRow()).
template <class Self>
class LWAttributesChangeOfLevel : public LWAttributesChange {
 public:
  LWAttributesChangeOfLevel(pf::Ref<LWChangeAuthor> author, double timeStamp, const pf::Dictionary* originalAttributes)
      : LWAttributesChange(std::move(author), timeStamp, originalAttributes) {}
  // Keeps only the level's attributes of full attributes.
  static pf::Ref<Self> withOriginalFullAttributes(pf::Ref<LWChangeAuthor> author, double timeStamp,
                                                  const pf::Dictionary& fullAttributes) {
    auto original = Self::levelRow().extractOriginalAttributes(fullAttributes);
    return pf::make<Self>(std::move(author), timeStamp, original.get());
  }

  const LWAttributesChangeLevel& level() const override { return Self::levelRow(); }
  pf::Ref<LWAttributesChange> copyBySettingAuthor(pf::Ref<LWChangeAuthor> author, double timeStamp) const override {
    return pf::make<Self>(std::move(author), timeStamp, originalAttributes());
  }

  static pf::String pooledObjectTag() { return Self::levelRow().pooledObjectTag; }
  static pf::String pooledObjectPrefix() { return Self::levelRow().pooledObjectPrefix; }
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<LWXMLObjectBuilding> pooledObjectXMLBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);
  // The archived attributes as the current format has them (page changes of old archives are converted).
  static pf::Ref<pf::Dictionary> convertArchivedAttributes(pf::Ref<pf::Dictionary> attributes, int32_t) {
    return attributes;
  }
};

#define LW_ATTRIBUTES_CHANGE_CLASS(Name)                                                               \
  class Name final : public LWAttributesChangeOfLevel<Name> {                                          \
   public:                                                                                             \
    using LWAttributesChangeOfLevel<Name>::LWAttributesChangeOfLevel;                                  \
    static const LWAttributesChangeLevel& levelRow();                                                  \
  }

LW_ATTRIBUTES_CHANGE_CLASS(LWCharacterAttributesChange);
LW_ATTRIBUTES_CHANGE_CLASS(LWParagraphAttributesChange);
LW_ATTRIBUTES_CHANGE_CLASS(LWListAttributesChange);
LW_ATTRIBUTES_CHANGE_CLASS(LWSectionAttributesChange);

class LWPageAttributesChange final : public LWAttributesChangeOfLevel<LWPageAttributesChange> {
 public:
  using LWAttributesChangeOfLevel<LWPageAttributesChange>::LWAttributesChangeOfLevel;
  static const LWAttributesChangeLevel& levelRow();
  // Archives of format version 15 and lower kept the page overrides of before page styles had spread parts: the
  // page style under "pageStyleKey" converts them. Without a page style they stay as they are.
  static pf::Ref<pf::Dictionary> convertArchivedAttributes(pf::Ref<pf::Dictionary> attributes, int32_t formatVersion);
};
