#pragma once
// A document window's sheets for the rich-text fields inside it and the dialogs opened over it: the date, table
// and hyperlink sheets the window's own Insert menu uses, the image file panel, and a paragraph ruler with its
// tab well over a field or a ruler for a style editor over the window. The window makes one as its child; fields find it among their widget ancestors.

#include "ui/attributes/LWFieldSheets.h"

class LWWindowFieldSheets final : public LWFieldSheets {
  Q_OBJECT

 public:
  explicit LWWindowFieldSheets(QWidget* window);

  void askForDate(QWidget* parent, std::function<void(int32_t, const pf::String&)> done) override;
  void askForTable(QWidget* parent, std::function<void(int32_t, int32_t, bool)> done) override;
  void askForHyperlink(QWidget* parent, const LWHyperlink& proposed, const pf::Dictionary* surrounding,
                       std::function<void(pf::Ref<LWHyperlink>)> done) override;
  void askForImageFile(QWidget* parent, std::function<void(const QString&)> done) override;
  Ruler makeParagraphRuler(LWHooterView* field, QWidget* parent) override;
  LWParagraphRuler* makeRulerForOwner(LWParagraphUIOwner& owner, QWidget* parent) override;
};

class QFileDialog;
// The panel that asks for an image file to insert (image formats and PDF), not yet shown; the caller opens it.
QFileDialog* LWMakeInsertImagePanel(QWidget* parent);
