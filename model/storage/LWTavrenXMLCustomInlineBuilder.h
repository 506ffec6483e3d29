#pragma once
// Reads a "custom-inline" element: its one child is named after the class of the object it holds. Only classes
// registered here are made (a name that names none is an unknown tag and yields nothing), and custom inlines nest at
// most MaximumDepth deep (an object's text may hold custom inlines of its own), deeper ones yield nothing.

#include <typeindex>

#include "foundation/xml/LWEXMParserDelegate.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWTavrenXMLCustomInlineBuilder final : public LWXMLObjectBuilding, public LWEXMParserDelegate {
 public:
  static constexpr int MaximumDepth = 8;

  // Registers a class that codes itself under name (its element name inside "custom-inline"); the writer finds the
  // name by the object's dynamic type. Registering a name again replaces it.
  static void registerClass(const pf::String& name, std::type_index type, pf::Ref<LWXMLObjectBuilding> (*builder)());
  template <class T>
  static void registerClass(const pf::String& name) {
    registerClass(name, std::type_index(typeid(T)), &T::xmlBuilder);
  }
  // The registered name of an object's class, or the null string.
  static pf::String classNameForObject(const pf::Object& object);

  ~LWTavrenXMLCustomInlineBuilder() override;
  void attachToParser(LWXMLParser& parser, pf::Dictionary* attributes) override;
  pf::Ref<pf::Object> makeObject(LWXMLParserContext* context) override;
  bool parserDidStartElement(LWXMLParser& parser, const pf::String& name, pf::Dictionary* attributes) override;
  bool parserDidEndElement(LWXMLParser& parser, const pf::String& name) override;

 private:
  void leave();

  pf::String inlineClassName_;
  pf::Ref<LWXMLObjectBuilding> inlineBuilder_;
  pf::Ref<pf::Object> inlineObject_;
  bool isParsingObject_ = false;
  bool entered_ = false;  // counted in the nesting depth
};
