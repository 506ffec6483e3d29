#pragma once
// The print settings as the XML vocabulary stores them: a child element "data" holding, in hexadecimal, the
// settings dictionary in the platform's sequential archive form. That form is kept as read, byte for byte, and
// written back unchanged; settings() reads the dictionary out of it when it holds only values the foundation's
// sequential classes know (the platform's own, and sizes).
//
// The page fields that layout, printing and export read are taken from the settings when the print info is made:
// the paper size ("NSPaperSize", a boxed size), the margins ("NSLeftMargin", "NSRightMargin", "NSTopMargin",
// "NSBottomMargin", numbers) and the orientation ("NSOrientation", 0 portrait, 1 landscape). A missing, zero,
// negative, non-finite or outsized paper size gives the default paper of the user's locale, so that layout never
// sees a paper without area; missing or unusable margins give the platform's defaults (72 left and right, 90 top
// and bottom); any orientation but 1 is portrait.

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Values.h"

class LWXMLDecoder;

class LWXMLPrintInfo final : public pf::Object, public LWXMLCoding {
 public:
  struct Margins {
    float left, right, top, bottom;
    bool operator==(const Margins&) const = default;
  };
  static constexpr int32_t PortraitOrientation = 0;
  static constexpr int32_t LandscapeOrientation = 1;
  // The largest paper side taken from stored settings, in points (200 inches).
  static constexpr float MaximumPaperSide = 14400;
  static constexpr Margins DefaultMargins{72, 72, 90, 90};
  static constexpr pf::Size A4PaperSize{595, 842};
  static constexpr pf::Size LetterPaperSize{612, 792};

  // Print info from an absent dictionary: the defaults.
  LWXMLPrintInfo();
  explicit LWXMLPrintInfo(pf::Ref<pf::Data> archivedSettings);

  // Print info holding a settings dictionary (null: the defaults), archived in the sequential form.
  static pf::Ref<LWXMLPrintInfo> printInfoWithSettings(const pf::Dictionary* settings);

  // The settings in their stored sequential-archive form, or null.
  pf::Data* archivedSettings() const { return archivedSettings_.get(); }
  // The settings dictionary read from that form; null when there is none or it cannot be read.
  pf::Ref<pf::Dictionary> settings() const;

  // The paper size in points, portrait as stored; never zero.
  pf::Size paperSize() const { return paperSize_; }
  Margins margins() const { return margins_; }
  int32_t orientation() const { return orientation_; }

  // A copy whose settings hold these page fields, every other stored setting kept; the receiver itself when they
  // are already what it holds. Settings that cannot be read are replaced by the page fields alone.
  pf::Ref<LWXMLPrintInfo> printInfoBySettingPage(pf::Size paperSize, Margins margins, int32_t orientation) const;

  // US Letter for the regions that use it, A4 everywhere else and when the locale names no region. The locale is
  // the first of LC_ALL, LC_PAPER and LANG that is set.
  static pf::Size defaultPaperSize();
  static pf::Size defaultPaperSizeForLocale(const std::string& locale);

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  // Reading never fails: a missing or unreadable "data" gives the defaults.
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override { return archivedSettings_ ? archivedSettings_->hash() : 0; }

 private:
  void readPageFields();

  pf::Ref<pf::Data> archivedSettings_;
  pf::Size paperSize_;
  Margins margins_ = DefaultMargins;
  int32_t orientation_ = PortraitOrientation;
  bool pageStored_ = false;  // every page field was read from the settings
};
