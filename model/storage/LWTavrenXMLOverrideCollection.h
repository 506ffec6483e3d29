#pragma once
// The overrides of one level (character, paragraph, list, section, page) picked out of an attribute dictionary and
// stored once in the archive's pool, so that runs with equal overrides share one pooled element; and the attribute
// collection of a table cell, pooled the same way. Reading a pooled collection gives a plain dictionary under the
// model keys (under the XML names for table cells), which the text decoder merges into the attributes it builds.

#include <vector>

#include "foundation/xml/LWXMLObjectBuilding.h"
#include "foundation/xml/LWXMLPooledObjectCoding.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWTavrenXMLOverrideCollection : public pf::Object, public LWXMLPooledObjectCoding {
 public:
  // What a level is: one row per collection class.
  struct Level {
    const char* className;
    const std::vector<pf::String>* (*overrideKeys)();  // null: the whole dictionary (table cells)
    pf::Dictionary* (*internalToXML)();                // null: keys are already XML names
    pf::Dictionary* (*xmlToInternal)();
    const LWXMLBuilderTable& (*builders)();
    const char* pooledTag;
    const char* poolPrefix;
  };

  const pf::Dictionary* dict() const { return dict_.get(); }
  bool isEmpty() const { return isEmpty_; }
  const Level& level() const { return level_; }

  // Same class, same emptiness, and (when not empty) equal dictionaries.
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;

  // The pool reference.
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  // One child per entry, under the level's XML names.
  void encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const override;
  // The builder of a level's pooled element: a dictionary builder with the level's builders and reverse names.
  static pf::Ref<LWXMLObjectBuilding> pooledObjectXMLBuilderForLevel(const Level& level);

 protected:
  LWTavrenXMLOverrideCollection(const Level& level, const pf::Dictionary* attributes);

 private:
  const Level& level_;
  pf::Ref<pf::Dictionary> dict_;
  bool isEmpty_ = true;
};

// The six collection classes; each takes the attributes of one run, paragraph, list, section, page range or cell.
#define LW_OVERRIDE_COLLECTION(Name)                                                                 \
  class Name final : public LWTavrenXMLOverrideCollection {                                          \
   public:                                                                                           \
    static const Level& levelInfo();                                                                 \
    explicit Name(const pf::Dictionary* attributes) : LWTavrenXMLOverrideCollection(levelInfo(), attributes) {} \
    static pf::String pooledObjectTag() { return levelInfo().pooledTag; }                            \
    static pf::String pooledObjectPrefix() { return levelInfo().poolPrefix; }                        \
    static pf::Ref<LWXMLObjectBuilding> pooledObjectXMLBuilder() {                                   \
      return pooledObjectXMLBuilderForLevel(levelInfo());                                            \
    }                                                                                                \
  };
LW_OVERRIDE_COLLECTION(LWTavrenXMLCharacterOverrideCollection)
LW_OVERRIDE_COLLECTION(LWTavrenXMLParagraphOverrideCollection)
LW_OVERRIDE_COLLECTION(LWTavrenXMLListOverrideCollection)
LW_OVERRIDE_COLLECTION(LWTavrenXMLSectionOverrideCollection)
LW_OVERRIDE_COLLECTION(LWTavrenXMLPageOverrideCollection)
LW_OVERRIDE_COLLECTION(LWTavrenXMLTableCellAttributeCollection)
#undef LW_OVERRIDE_COLLECTION
