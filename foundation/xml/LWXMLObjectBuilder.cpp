#include "foundation/xml/LWXMLObjectBuilder.h"

#include "foundation/xml/LWXMLParser.h"
#include "foundation/xml/LWXMLParserContext.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {
// The boolean, integer or float value of a stored child object: numbers by value, strings by their text.
bool boolOf(const pf::Object* o) {
  if (auto n = dynamic_cast<const pf::Number*>(o)) return n->boolValue();
  if (auto s = dynamic_cast<const pf::StringObject*>(o)) return s->value().boolValue();
  return false;
}
int32_t intOf(const pf::Object* o) {
  if (auto n = dynamic_cast<const pf::Number*>(o)) return n->intValue();
  if (auto s = dynamic_cast<const pf::StringObject*>(o)) return s->value().intValue();
  return 0;
}
float floatOf(const pf::Object* o) {
  if (auto n = dynamic_cast<const pf::Number*>(o)) return n->floatValue();
  if (auto s = dynamic_cast<const pf::StringObject*>(o)) return s->value().floatValue();
  return 0;
}
}  // namespace

LWXMLObjectBuilder::LWXMLObjectBuilder(ObjectClass objectClass, LWXMLBuilderTable subObjectsBuilders)
    : objectClass_(std::move(objectClass)), subObjectsBuilders_(std::move(subObjectsBuilders)) {}

void LWXMLObjectBuilder::reset() {
  attributes_ = nullptr;
  objects_.clear();
  contents_.clear();
  hasContents_ = false;
}

namespace {
// A slot of a table of count (a power of two) slots for a value, its bits well mixed so that a few keys rarely meet.
inline size_t slotOf(uint64_t value, size_t count) {
  return static_cast<size_t>((value * 0x9E3779B97F4A7C15ull) >> 40) & (count - 1);
}

// Whether two strings are equal, settled at once when they share their text (as the parser's names of one tag do)
// or differ in length.
inline bool sameText(const pf::String& a, const pf::String& b) {
  if (a.data() == b.data()) return true;
  return a.length() == b.length() && a == b;
}
}  // namespace

const LWXMLObjectBuilder::Recent& LWXMLObjectBuilder::subBuilder(const pf::String& tag) const {
  // The end of a child asks for the tag its start asked for, as the very same string.
  if (last_ && last_->tag.data() == tag.data()) return *last_;
  // Children mostly come in the same order each time: the tag that followed the last one before is tried next.
  if (last_ && last_->next && last_->next->tag.data() == tag.data()) {
    last_ = last_->next;
    return *last_;
  }
  // The parser hands out one string per distinct name, so a remembered tag is usually the very same string and the
  // comparison ends at once; any other string of the same text compares equal too.
  Recent& recent = recent_[slotOf(tag.hash(), kRecentSlots)];
  if (recent.tag.isNull() || !sameText(recent.tag, tag)) {
    auto it = subObjectsBuilders_.find(tag);
    recent.tag = tag;
    recent.key = it == subObjectsBuilders_.end() ? nullptr : &it->first;
    recent.builder = it == subObjectsBuilders_.end() ? nullptr : it->second.get();
  }
  if (last_) last_->next = &recent;
  last_ = &recent;
  return recent;
}

void LWXMLObjectBuilder::attachToParser(LWXMLParser& parser, pf::Dictionary* attributes) {
  reset();
  if (attributes) attributes_ = pf::Ref<pf::Dictionary>(attributes);
  parser.setDelegate(this);
}

bool LWXMLObjectBuilder::parserDidStartElement(LWXMLParser& parser, const pf::String& name,
                                               pf::Dictionary* attributes) {
  if (LWXMLObjectBuilding* sub = subBuilder(name).builder) {
    sub->attachToParser(parser, attributes);
  } else {
    parser.delegateFoundUnknownTag();
  }
  return true;
}

bool LWXMLObjectBuilder::parserDidEndElement(LWXMLParser& parser, const pf::String& name) {
  const Recent& found = subBuilder(name);
  if (LWXMLObjectBuilding* sub = found.builder) {
    const pf::String* key = found.key;
    if (pf::Ref<pf::Object> object = sub->makeObject(parser.context())) {
      for (auto& entry : objects_) {
        if (entry.first == key) {
          entry.second = std::move(object);
          return true;
        }
      }
      objects_.emplace_back(key, std::move(object));
    }
  }
  return true;
}

bool LWXMLObjectBuilder::parserFoundCharacters(LWXMLParser&, const pf::String& characters) {
  contents_.append(characters.view());
  hasContents_ = true;
  return true;
}

pf::Ref<pf::Object> LWXMLObjectBuilder::makeObject(LWXMLParserContext* context) {
  context_ = context;
  pf::Ref<pf::Object> object;
  try {
    object = objectClass_ ? objectClass_(*this, attributes_.get()) : nullptr;
  } catch (...) {
    context_ = nullptr;
    reset();
    throw;
  }
  context_ = nullptr;
  reset();
  return object;
}

bool LWXMLObjectBuilder::containsValueForKey(const pf::String& key) const { return decodeObjectForKey(key) != nullptr; }

pf::Object* LWXMLObjectBuilder::decodeObjectForKey(const pf::String& key) const {
  // Children are kept under the table's own key strings: the key asked for is turned into one (by the address of
  // its text when it was asked for before), and the children are then told apart by address.
  Alias& alias = aliases_[slotOf(reinterpret_cast<uintptr_t>(key.data()), kAliasSlots)];
  if (!alias.known || alias.asked.data() != key.data()) {
    auto it = subObjectsBuilders_.find(key);
    alias.asked = key;
    alias.key = it == subObjectsBuilders_.end() ? nullptr : &it->first;
    alias.known = true;
  }
  if (!alias.key) return nullptr;  // no child of that tag is ever kept
  for (const auto& entry : objects_)
    if (entry.first == alias.key) return entry.second.get();
  return nullptr;
}

pf::Object* LWXMLObjectBuilder::decodeObjectForKey(const char* key) const {
  for (const auto& entry : objects_)
    if (*entry.first == key) return entry.second.get();
  return nullptr;
}

pf::Object* LWXMLObjectBuilder::decodeObjectForKey(const pf::String& key, pf::Object* defaultObject) const {
  pf::Object* o = decodeObjectForKey(key);
  return o ? o : defaultObject;
}

bool LWXMLObjectBuilder::decodeBoolForKey(const pf::String& key) const { return boolOf(decodeObjectForKey(key)); }
int32_t LWXMLObjectBuilder::decodeIntegerForKey(const pf::String& key) const { return intOf(decodeObjectForKey(key)); }
float LWXMLObjectBuilder::decodeFloatForKey(const pf::String& key) const { return floatOf(decodeObjectForKey(key)); }

pf::String LWXMLObjectBuilder::contentsString() const {
  return hasContents_ ? pf::String(std::u16string_view(contents_)) : pf::String();
}

pf::Ref<pf::Object> LWXMLObjectBuilder::contentsAttributedString() const {
  pf::log("LWXMLObjectBuilder: contentsAttributedString returning nil");
  return nullptr;
}

pf::Ref<pf::Object> LWXMLObjectBuilder::decodePooledObjectForReference(const pf::String& identifier) const {
  return context_ ? context_->getPooledObjectForReference(identifier) : nullptr;
}

pf::Ref<pf::Object> LWXMLObjectBuilder::decodeBinaryObjectForReference(const pf::String& identifier) const {
  return context_ ? context_->getBinaryObjectForReference(identifier) : nullptr;
}

int32_t LWXMLObjectBuilder::archiveFormatVersion() const { return context_ ? context_->archiveFormatVersion() : 0; }
