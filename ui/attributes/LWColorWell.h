#pragma once
// A colour well: a button showing a colour swatch; a click asks for a colour (the platform's colour dialog) and a
// chosen colour is sent as the well's action.

#include <QPushButton>

#include "platform/foundation/Object.h"

class LWXMLColor;

class LWColorWell final : public QPushButton {
  Q_OBJECT
 public:
  explicit LWColorWell(QWidget* parent = nullptr);
  ~LWColorWell() override;
  // The colour shown (null: none).
  LWXMLColor* color() const { return color_.get(); }
  void setColor(pf::Ref<LWXMLColor> color);
  // As if the person chose the colour in the dialog.
  void chooseColor(const QColor& color);

  static QColor toQColor(const LWXMLColor* color);
  static pf::Ref<LWXMLColor> fromQColor(const QColor& color);

 signals:
  void colorChosen();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void askForColor();
  pf::Ref<LWXMLColor> color_;
};
