#pragma once
// The common body of the styles whose attributes are a flat list of shared values, each with an override key and
// an element of its own (section and note styles). A kind gives its attributes once, as rows; setting, overriding,
// comparing, copying and the pooled XML form are derived from the rows.
//
// Every attribute always holds a value of its row's class: values of another class are ignored when set, and a
// stored element that is missing or unreadable reads as the row's default.

#include <vector>

#include "model/styles/LWStyle.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWXMLDecoder;

class LWTableDrivenStyle : public LWStyle {
 public:
  // How two values of an attribute are the same.
  enum class Same : uint8_t {
    object,  // the very same object
    equal,   // isEqual
    deep,    // deep equality, passing the identifier flag on
  };

  struct AttributeRow {
    const pf::String* overrideKey;             // the override key of the text model
    const char* xmlTag;                        // its element in the pooled form
    pf::Ref<LWXMLObjectBuilding> (*builder)(); // reads the element
    bool (*accepts)(const pf::Object*);        // the class its values must have
    pf::Ref<pf::Object> (*makeDefault)();      // the value of a new style
    Same setterSame;                           // when a setter changes nothing
    Same compareSame;                          // how comparisons compare it
    // Writes the value into the element the caller opened; null: the value's own coding.
    void (*encode)(LWXMLEncoder& coder, const pf::Object* value) = nullptr;
  };

  virtual const std::vector<AttributeRow>& rows() const = 0;

  pf::Object* attributeAtIndex(size_t index) const { return values_[index].get(); }
  // Stores value unless it is the same as the current one (by the row's setter test) or of another class; a change
  // affects rendering.
  void setAttributeAtIndex(size_t index, pf::Object* value);
  // The attribute an override key names, or null.
  pf::Object* attributeForOverrideKey(const pf::String& key) const;
  // Sets the attribute the key names; other keys are ignored.
  void applyOverride(pf::Object* value, const pf::String& key);
  // Applies every override of the dictionary, in row order; with force, marks a rendering change regardless.
  void applyOverridesFromDictionary(const pf::Dictionary* attributes, bool force);
  // The override keys whose value equals the style's (by the row's comparison), in row order; empty when none.
  pf::Ref<pf::Array> collectRedundentOverrideKeys(const pf::Dictionary* attributes) const;
  void forceRenderingChanged() { markRenderingChanged(); }

  void setName(const pf::String& name) { setNameValue(name); }
  void setStyleID(const pf::String& styleID) { setStyleIDValue(styleID); }

  bool applyStyle(const LWStyle* style) override;
  bool isEqualToStyle(const LWStyle* style, bool ignoreName, bool ignoreID) const override;
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;

  // "name", "unique-id", then one element per attribute in row order.
  void encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const override;

 protected:
  // values in row order (missing ones take their defaults); name and identifier as given (null reads as empty).
  LWTableDrivenStyle(const pf::String& name, const pf::String& styleID,
                     const std::vector<AttributeRow>& rows, std::vector<pf::Ref<pf::Object>> values);
  // The builder of the pooled form for the rows, making styles with make.
  static LWXMLBuilderTable pooledBuilders(const std::vector<AttributeRow>& rows);
  // The decoded values of the rows, defaults for what is missing or of the wrong class.
  static std::vector<pf::Ref<pf::Object>> decodedValues(LWXMLDecoder& coder, const std::vector<AttributeRow>& rows);
  static pf::String decodedString(LWXMLDecoder& coder, const char* tag);
  // The default values of the rows.
  static std::vector<pf::Ref<pf::Object>> defaultValues(const std::vector<AttributeRow>& rows);
  const std::vector<pf::Ref<pf::Object>>& values() const { return values_; }
  void replaceValueAtIndex(size_t index, pf::Ref<pf::Object> value) { values_[index] = std::move(value); }

 private:
  bool sameValues(const LWTableDrivenStyle& other, bool useSetterTest, bool ignoreStyleIDs) const;

  std::vector<pf::Ref<pf::Object>> values_;
};

// Helpers for rows.
template <class T>
bool LWIsKindOf(const pf::Object* value) {
  return dynamic_cast<const T*>(value) != nullptr;
}
