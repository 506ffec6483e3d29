/*
 * Looks things up in dictionaries that stand for generic elements: one function fetches the child
 * array, the next searches it by name, and the last goes a level further down for the text of the
 * child found.
 */
#include "foundation/xml/LWXMLGenericXML.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

pf::Array* subelements(const pf::Dictionary& element) { return element.objectForKeyOfClass<pf::Array>("sub-elements"); }

pf::Dictionary* subelementNamed(const pf::Dictionary& element, const pf::String& name) {
  pf::Array* items = subelements(element);
  if (!items) return nullptr;
  for (const pf::Ref<pf::Object>& item : *items) {
    auto child = dynamic_cast<pf::Dictionary*>(item.get());
    if (child && child->stringForKey("name") == name) return child;
  }
  return nullptr;
}

pf::String textSubelementNamed(const pf::Dictionary& element, const pf::String& name) {
  if (pf::Dictionary* child = subelementNamed(element, name)) {
    pf::Array* items = subelements(*child);
    // Only the last item counts: text followed by an element is logged as no text, while an
    // element followed by text gives that text.
    if (items && !items->isEmpty()) {
      if (auto text = dynamic_cast<pf::StringObject*>(items->lastObject())) return text->value();
    }
  }
  pf::log("textSubelementNamed - not a text subelement: %@", element.description());
  return pf::String();
}
