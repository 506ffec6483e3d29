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
}  // namespace

inline const LWXMLObjectBuilder::Recent& LWXMLObjectBuilder::subBuilder(const pf::String& tag) const {
  // The end of a child asks for the tag its start asked for, as the very same string.
  if (last_ && last_->tag.data() == tag.data()) return *last_;
  // Children mostly come in the same order each time: the tag that followed the last one before is tried next.
  if (last_ && last_->next && last_->next->tag.data() == tag.data()) {
    last_ = last_->next;
    return *last_;
  }
  return lookUpSubBuilder(tag);
}

const LWXMLObjectBuilder::Recent& LWXMLObjectBuilder::lookUpSubBuilder(const pf::String& tag) const {
  // The parser hands out one string per distinct name, so a remembered tag is usually the very same string; any
  // other string of the same text is found too.
  Recent* found = nullptr;
  for (size_t i = 0; i < recentUsed_ && !found; ++i)
    if (recent_[i].tag.data() == tag.data()) found = &recent_[i];
  // A string of the same text (the parser of another document named it) takes the place of the one kept, so that
  // the next lookups find it by address again.
  for (size_t i = 0; i < recentUsed_ && !found; ++i) {
    if (recent_[i].tag == tag) {
      found = &recent_[i];
      found->tag = tag;
    }
  }
  if (!found) {
    if (recentUsed_ < kRecentSlots) {
      found = &recent_[recentUsed_++];
    } else {
      found = &recent_[recentVictim_];
      recentVictim_ = (recentVictim_ + 1) % kRecentSlots;
    }
    auto it = subObjectsBuilders_.find(tag);
    found->tag = tag;
    found->key = it == subObjectsBuilders_.end() ? nullptr : &it->first;
    found->builder = it == subObjectsBuilders_.end() ? nullptr : it->second.get();
    found->next = nullptr;
  }
  if (last_) last_->next = found;
  last_ = found;
  return *found;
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

bool LWXMLObjectBuilder::parserFoundCharacterUnits(LWXMLParser&, std::u16string_view characters) {
  contents_.append(characters);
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
  // Two slots are tried, so that the few keys of one class rarely push each other out.
  const size_t slot = slotOf(reinterpret_cast<uintptr_t>(key.data()), kAliasSlots);
  Alias* alias = &aliases_[slot];
  if (!alias->known || alias->asked.data() != key.data()) {
    Alias& other = aliases_[(slot + 1) & (kAliasSlots - 1)];
    if (other.known && other.asked.data() == key.data()) {
      alias = &other;
    } else {
      if (alias->known && !other.known) alias = &other;
      auto it = subObjectsBuilders_.find(key);
      alias->asked = key;
      alias->key = it == subObjectsBuilders_.end() ? nullptr : &it->first;
      alias->known = true;
    }
  }
  const pf::String* tableKey = alias->key;
  if (!tableKey) return nullptr;  // no child of that tag is ever kept
  for (const auto& entry : objects_)
    if (entry.first == tableKey) return entry.second.get();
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
