#pragma once
// What a window lends the fields and dialogs inside it: the sheets a rich-text field runs for its insert commands
// (a date, a table, a hyperlink, an image file) and the paragraph ruler, the one way a window of a lower layer gets
// one (a field's host shows it above the field with its tab well; the paragraph and list style editors over their
// samples). They belong to the window layer, above the fields and editors: a window hands them to the widgets
// inside it as one object, a child of the window, which a widget finds among its ancestors (a dialog opened over the
// window finds the window's). Without one the insert commands are disabled and no ruler is shown.
//
// Each sheet runs window-modally and answers through its callback once, only when the person confirmed it; the
// callback is not called when the sheet is cancelled or its parent goes first.

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWHooterView;
class LWParagraphRuler;
class LWParagraphUIOwner;
class LWHyperlink;
class LWTabWell;
class QWidget;

namespace pf {
class Dictionary;
}

class LWFieldSheets : public QObject {
  Q_OBJECT

 public:
  explicit LWFieldSheets(QObject* parent) : QObject(parent) {}

  // dateType: 1 the document's creation date, 2 its opening date, 0 today's date as plain text.
  virtual void askForDate(QWidget* parent, std::function<void(int32_t dateType, const pf::String& format)> done) = 0;
  virtual void askForTable(QWidget* parent, std::function<void(int32_t rows, int32_t columns, bool isRTL)> done) = 0;
  // proposed: the link the selection suggests; surrounding: the attributes a new display text takes.
  virtual void askForHyperlink(QWidget* parent, const LWHyperlink& proposed, const pf::Dictionary* surrounding,
                               std::function<void(pf::Ref<LWHyperlink>)> done) = 0;
  virtual void askForImageFile(QWidget* parent, std::function<void(const QString& path)> done) = 0;

  // A paragraph ruler over the field (it follows the field's selection) and the tab well it takes its tab kinds
  // from, both children of parent.
  struct Ruler {
    QWidget* ruler = nullptr;
    LWTabWell* tabWell = nullptr;
  };
  virtual Ruler makeParagraphRuler(LWHooterView* field, QWidget* parent) = 0;
  // A paragraph ruler for an owner that places it and answers its editors (a style editor), a child of parent;
  // the owner outlives it. Null: none.
  virtual LWParagraphRuler* makeRulerForOwner(LWParagraphUIOwner& owner, QWidget* parent) = 0;

  // The nearest sheets among the widget's ancestors (the widget's window, the window a dialog was opened over).
  static LWFieldSheets* forWidget(const QWidget* widget);
};
