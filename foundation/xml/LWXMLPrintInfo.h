#pragma once
// The print settings as the XML vocabulary stores them: a child element "data" holding, in hexadecimal, the
// settings dictionary in the platform's sequential archive form. That form is kept as read, byte for byte, and
// written back unchanged; settings() reads the dictionary out of it when it holds only the platform's own values.

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/Foundation.h"

class LWXMLDecoder;

class LWXMLPrintInfo final : public pf::Object, public LWXMLCoding {
 public:
  // Print info from an absent dictionary: the defaults.
  LWXMLPrintInfo() = default;
  explicit LWXMLPrintInfo(pf::Ref<pf::Data> archivedSettings) : archivedSettings_(std::move(archivedSettings)) {}

  // Print info holding a settings dictionary (null: the defaults), archived in the sequential form.
  static pf::Ref<LWXMLPrintInfo> printInfoWithSettings(const pf::Dictionary* settings);

  // The settings in their stored sequential-archive form, or null.
  pf::Data* archivedSettings() const { return archivedSettings_.get(); }
  // The settings dictionary read from that form; null when there is none or it cannot be read.
  pf::Ref<pf::Dictionary> settings() const;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  // Reading never fails: a missing or unreadable "data" gives the defaults.
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override { return archivedSettings_ ? archivedSettings_->hash() : 0; }

 private:
  pf::Ref<pf::Data> archivedSettings_;
};
