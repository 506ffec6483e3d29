#pragma once
// The popup that chooses a text language: "<any language>" and a separator first when it allows no value, then the
// application's language list (None, the favourites, the other built-in languages, the user's own; a separator for
// each break), each item titled with the language's name. A language the list does not hold is shown as one extra
// item at the end after its own separator. The menu follows changes of the language list and of the keyboards.

#include "platform/foundation/NotificationCenter.h"
#include "ui/attributes/LWValuePopup.h"

class LWTextLanguage;

class LWTextLanuagePopup final : public LWValuePopup {
  Q_OBJECT
 public:
  explicit LWTextLanuagePopup(QWidget* parent = nullptr);
  ~LWTextLanuagePopup() override;

  // Null selects the None language.
  void setTextLanguage(LWTextLanguage* language);
  // The selected language, or the null object for "<any language>".
  pf::Object* textLanguage() const { return selectedObject(); }

 protected:
  void configureMenu() override;

 private:
  int extraIndex_ = -1;
  pf::NotificationCenter::Token listToken_ = 0;
  pf::NotificationCenter::Token keyboardsToken_ = 0;
};
