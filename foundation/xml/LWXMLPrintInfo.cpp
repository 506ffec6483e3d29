#include "foundation/xml/LWXMLPrintInfo.h"

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSDataBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialUnarchiver.h"

pf::Ref<LWXMLPrintInfo> LWXMLPrintInfo::printInfoWithSettings(const pf::Dictionary* settings) {
  if (!settings) return pf::make<LWXMLPrintInfo>();
  return pf::make<LWXMLPrintInfo>(pf::SequentialArchiver::archivedDataWithRootObject(settings));
}

pf::Ref<pf::Dictionary> LWXMLPrintInfo::settings() const {
  if (!archivedSettings_) return nullptr;
  return pf::cast<pf::Dictionary>(pf::SequentialUnarchiver::unarchiveObjectWithData(*archivedSettings_));
}

void LWXMLPrintInfo::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  const pf::Data* d = archivedSettings_.get();
  coder.encodeHexBytes(d ? d->bytes() : nullptr, d ? static_cast<uint32_t>(d->length()) : 0, "data");
}

pf::Ref<LWXMLObjectBuilding> LWXMLPrintInfo::xmlBuilder() {
  return LWXMLObjectBuilder::forClass<LWXMLPrintInfo>({{"data", pf::make<LWXMLNSDataBuilder>()}});
}

pf::Ref<pf::Object> LWXMLPrintInfo::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  return pf::make<LWXMLPrintInfo>(pf::Ref<pf::Data>(dynamic_cast<pf::Data*>(coder.decodeObjectForKey("data"))));
}

bool LWXMLPrintInfo::isEqual(const pf::Object* other) const {
  auto o = dynamic_cast<const LWXMLPrintInfo*>(other);
  return o && pf::objectsEqual(o->archivedSettings_.get(), archivedSettings_.get());
}
