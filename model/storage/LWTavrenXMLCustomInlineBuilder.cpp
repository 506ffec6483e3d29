/*
 * Reads an element whose child names a registered class, by passing that child to the class's own
 * builder. Registration fills two shared maps, name to builder for reading and dynamic type to
 * name for writing. The child's start picks and attaches the inner builder, its end has that
 * builder make the object, and makeObject hands the object over. A per-thread counter limits the
 * nesting.
 */
#include "model/storage/LWTavrenXMLCustomInlineBuilder.h"

#include <unordered_map>

#include "foundation/xml/LWXMLParser.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

struct Registry {
  std::unordered_map<pf::String, pf::Ref<LWXMLObjectBuilding> (*)()> builders;
  std::unordered_map<std::type_index, pf::String> names;
};

Registry& registry() {
  static Registry r;
  return r;
}

// Custom inlines being read, nested (reading happens on one thread at a time per thread).
thread_local int openCustomInlines = 0;

}  // namespace

void LWTavrenXMLCustomInlineBuilder::registerClass(const pf::String& name, std::type_index type,
                                                   pf::Ref<LWXMLObjectBuilding> (*builder)()) {
  // Registering a type again under a second name changes the name it is written with, but the
  // first name stays in this map and can still be read.
  registry().builders[name] = builder;
  registry().names[type] = name;
}

pf::String LWTavrenXMLCustomInlineBuilder::classNameForObject(const pf::Object& object) {
  auto it = registry().names.find(std::type_index(typeid(object)));
  return it == registry().names.end() ? pf::String() : it->second;
}

LWTavrenXMLCustomInlineBuilder::~LWTavrenXMLCustomInlineBuilder() { leave(); }

void LWTavrenXMLCustomInlineBuilder::leave() {
  // The flag ties one decrement to one increment, so the end of the child, makeObject, a new
  // attachment and the destructor can all call this without counting twice.
  if (entered_) --openCustomInlines;
  entered_ = false;
}

void LWTavrenXMLCustomInlineBuilder::attachToParser(LWXMLParser& parser, pf::Dictionary*) {
  leave();
  inlineClassName_ = pf::String();
  inlineBuilder_ = nullptr;
  inlineObject_ = nullptr;
  isParsingObject_ = false;
  parser.setDelegate(this);
}

bool LWTavrenXMLCustomInlineBuilder::parserDidStartElement(LWXMLParser& parser, const pf::String& name,
                                                           pf::Dictionary* attributes) {
  // Only the first element started after attachment chooses the class; later starts that arrive
  // here are accepted without effect.
  if (isParsingObject_) return true;
  isParsingObject_ = true;
  inlineClassName_ = name;
  auto it = registry().builders.find(name);
  if (it == registry().builders.end()) {
    parser.delegateFoundUnknownTag();
    return true;
  }
  if (openCustomInlines >= MaximumDepth) {
    pf::log("LWTavrenXMLCustomInlineBuilder: custom inlines nested too deeply, %@ skipped", name);
    return true;
  }
  // Counted before the inner builder is attached, so that custom inlines inside the object's own
  // text already see this level.
  ++openCustomInlines;
  entered_ = true;
  inlineBuilder_ = it->second();
  inlineBuilder_->attachToParser(parser, attributes);
  return true;
}

bool LWTavrenXMLCustomInlineBuilder::parserDidEndElement(LWXMLParser& parser, const pf::String& name) {
  if (isParsingObject_ && inlineBuilder_ && !inlineObject_ && name == inlineClassName_) {
    inlineObject_ = inlineBuilder_->makeObject(parser.context());
    inlineBuilder_ = nullptr;
    leave();
  }
  return true;
}

pf::Ref<pf::Object> LWTavrenXMLCustomInlineBuilder::makeObject(LWXMLParserContext*) {
  leave();
  inlineBuilder_ = nullptr;
  isParsingObject_ = false;
  return std::move(inlineObject_);
}
