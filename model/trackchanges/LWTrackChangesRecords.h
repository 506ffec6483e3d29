#pragma once
// The records that change tracking leaves in a text's attributes: who changed it (a change author with a name, a
// number in the document and a colour) and when (seconds since 1 January 2001, 00:00:00 GMT). Inserted and deleted
// characters carry an insertion or deletion record under "characterInsertion" or "characterDeletion"; while the
// display mode hides them, the record is hidden and holds the packed text (see LWHiddenChanges.h).
//
// Records are immutable values: a change makes a new record. Only an author's markup-visible flag changes in place.
//
// In an archive authors and insertion or deletion records are pooled objects ("change-author", "insertion-deletion"):
// text runs refer to them by identifier. A record's packed contents are not written: the document writer expands
// hidden changes first and the reader packs the records marked hidden again.

#include <cstdint>

#include "foundation/xml/LWXMLObjectBuilding.h"
#include "foundation/xml/LWXMLPooledObjectCoding.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWXMLDecoder;

// The six author colours, by value: 0 blue, 1 yellow, 2 green, 3 purple, 4 gray, 5 orange.
struct LWAuthorColorComponents {
  double canonical[3];
  double bubbleStart[3];
  double bubbleEnd[3];
  double frame[3];
};
// The colour table row of value (out-of-range values answer the blue row); components are out of 255.
const LWAuthorColorComponents& LWAuthorColorComponentsForValue(int32_t value);
// The XML value of an author colour, and the value of an XML value ("blue", value 0, for an unknown one).
pf::String LWAuthorColorXMLValue(int32_t value);
int32_t LWAuthorColorValueForXMLValue(const pf::String& xmlValue);

class LWChangeAuthor final : public pf::Object, public LWXMLPooledObjectCoding {
 public:
  LWChangeAuthor(const pf::String& name, int32_t color, uint32_t authorID, bool markupVisible)
      : name_(name), color_(color >= 0 && color <= 5 ? color : 0), authorID_(authorID), markupVisible_(markupVisible) {}

  const pf::String& name() const { return name_; }
  int32_t color() const { return color_; }
  uint32_t authorID() const { return authorID_; }
  bool markupVisible() const { return markupVisible_; }
  void setMarkupVisible(bool visible) { markupVisible_ = visible; }

  bool isEqualToChangeAuthor(const LWChangeAuthor& other) const;
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override { return name_.hash() ^ (size_t(authorID_) * 0x9E3779B97F4A7C15ull); }
  pf::String description() const override;

  // Attributes "markup-visible", "author-id" and "color", then the child "name". Reading: an unknown colour is blue,
  // a missing identifier 0, and the flag is set only by "yes" in any letter case.
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  void encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<LWXMLObjectBuilding> pooledObjectXMLBuilder();
  static pf::String pooledObjectTag() { return "change-author"; }
  static pf::String pooledObjectPrefix() { return "cnga"; }
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  pf::String name_;
  int32_t color_;
  uint32_t authorID_;
  bool markupVisible_;
};

enum : int32_t { kLWNoChange = 0, kLWInsertion = 1, kLWDeletion = 2 };

class LWCharacterInsertionDeletion final : public pf::Object, public LWXMLPooledObjectCoding {
 public:
  LWCharacterInsertionDeletion(int32_t type, bool isReplace, pf::Ref<LWChangeAuthor> author, double timeStamp,
                               bool hidden = false, const pf::AttributedString* contents = nullptr,
                               const pf::Dictionary* nextRangingAttributes = nullptr);

  // The same change, not hidden, without contents or following ranging attributes.
  pf::Ref<LWCharacterInsertionDeletion> copyByRemovingContents() const;
  // The same change, hidden, carrying the packed text and the ranging attributes that followed it.
  pf::Ref<LWCharacterInsertionDeletion> copyBySettingContents(const pf::AttributedString* contents,
                                                              const pf::Dictionary* nextRangingAttributes) const;

  int32_t type() const { return type_; }
  bool isReplace() const { return isReplace_; }
  LWChangeAuthor* author() const { return author_.get(); }
  double timeStamp() const { return timeStamp_; }
  bool isHidden() const { return hidden_; }
  pf::AttributedString* contents() const { return contents_.get(); }
  pf::Dictionary* nextRangingAttributes() const { return nextRangingAttributes_.get(); }

  // Equal type, replace flag, the same author object, time stamp and hidden flag, and contents both absent or
  // deeply equal; the following ranging attributes are not compared.
  bool isEqualToCharacterInsertionDeletion(const LWCharacterInsertionDeletion& other) const;
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  pf::String description() const override;

  // "none", "insertion", "deletion"; another value raises NSInternalInconsistencyException.
  static pf::String characterInsertionDeletionTypeToString(int32_t type);
  // The type of a string; 0 for anything else.
  static int32_t characterInsertionDeletionTypeFromString(const pf::String& string);

  // Attributes "type", "is-replace", "author" (the author's pooled identifier), "time-stamp" and "hidden". A record
  // read without an author it can find is not made.
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  void encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<LWXMLObjectBuilding> pooledObjectXMLBuilder();
  static pf::String pooledObjectTag() { return "insertion-deletion"; }
  static pf::String pooledObjectPrefix() { return "cid"; }
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  int32_t type_;
  bool isReplace_;
  pf::Ref<LWChangeAuthor> author_;
  double timeStamp_;
  bool hidden_;
  pf::Ref<pf::AttributedString> contents_;
  pf::Ref<pf::Dictionary> nextRangingAttributes_;
};

// The display modes: 0 original, 1 show changes, 2 final, 3 final with markup.
inline bool LWTrackChangesModeHidesInsertions(int32_t mode) { return mode == 0; }
inline bool LWTrackChangesModeHidesDeletions(int32_t mode) { return mode == 2 || mode == 3; }
