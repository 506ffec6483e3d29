#pragma once
// The factory quote presets (one or more per language and printing tradition) and the popup that offers them: one
// item per preset, a separator and "Custom", enabled only while the quotes in use match no chosen preset.

#include <QString>
#include <vector>

#include "editing/LWTypographerQuotesOptions.h"
#include "ui/attributes/LWValuePopup.h"

class LWTypographerQuotesTypePopup final : public LWValuePopup {
  Q_OBJECT
 public:
  // The user default naming the preset chosen last.
  static constexpr const char* OptionsIDKey = "typographer quotes options id";

  struct Preset {
    pf::String identifier;
    QString localizedName;
    pf::Ref<LWTypographerQuotesOptions> options;
  };
  // The 36 presets, in menu order, made once per run.
  static const std::vector<Preset>& factoryTypographerQuoteOptions();
  // The first preset with the identifier; null when none.
  static const Preset* optionsDictionaryForOptionsID(const pf::String& identifier);
  static pf::Ref<LWTypographerQuotesOptions> optionsForOptionsID(const pf::String& identifier);

  explicit LWTypographerQuotesTypePopup(QWidget* parent = nullptr);
  // Selects the preset named by the identifier when its quotes are the given ones ("Custom" disabled), else the
  // enabled "Custom" item. Only that preset is compared.
  void setOptions(const LWTypographerQuotesOptions* options, const pf::String& optionsID);
  // The selected preset's identifier; the null string for "Custom".
  pf::String selectedOptionsID() const;
  bool customItemEnabled() const;
  int customItemIndex() const { return count() - 1; }

 private:
  void setCustomItemEnabled(bool enabled);
};
