#pragma once
// The header and footer editor of a page style: the top (or bottom) strip of the page drawn at full size with its
// margins, the header or footer area as a live rich-text field (LWHooterView) with its own undo, a dashed height
// border dragged, double-clicked to fit or selected and stepped with the arrow keys, the height measure beside the
// page, a paragraph ruler and tab well over the field (from the window the dialog opens over), "Insert element"
// (page number, page total, table, date) and "Insert Mention" pull-downs, Save and Cancel. Geometry is in points,
// y up, as in the page.

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "foundation/geometry/LWGeometry.h"
#include "platform/foundation/AttributedString.h"
#include "ui/attributes/LWGraphicsWidget.h"
#include "ui/attributes/LWHooterView.h"
#include "ui/styles/LWPageWidget.h"

#include <memory>

class LWStyleSet;

// Where the strip puts the page, the header or footer area and its frame.
struct LWHooterTextEditorGeometry {
  bool isHeader = true;
  pf::Size pageSize{595, 842};
  LWPageMargins margins{false, 72, 72, 72, 72};
  bool innerSideOnLeft = true;
  float hooterHeight = 0;

  // A third of the body's height, rounded: the most a header or footer may take.
  float maxHooterHeight() const;
  float effectiveHooterHeight() const;
  // The page's part shown: its margin, the largest header or footer and 20 points of body.
  pf::Rect pageRect() const;
  pf::Rect hooterRect() const;
  pf::Rect outerFrame() const;
  // The border's line: start and length (the handle is 3 points either side of it).
  pf::Point borderStart() const;
  pf::Rect borderHandle() const;
  // The height a drag of the border to y asks for, at least 0.
  float heightForBorderY(float y) const;
};

class LWHooterTextEditorView final : public LWGraphicsWidget,
                                     public LWHooterViewOwner,
                                     public LWPageWidgetMeasureOwner {
  Q_OBJECT

 public:
  LWHooterTextEditorView(LWStyleSet* styleSet, QWidget* parent = nullptr);
  // The field goes first: it tells its owner of a last change while it loses the focus.
  ~LWHooterTextEditorView() override;

  void setIsHeader(bool isHeader, pf::Size pageSize, const LWPageMargins& margins, bool innerSideOnLeft);
  void setHooterText(const pf::AttributedString& text, float height, bool autoHeight);
  // The edited text without spelling marks, the height and whether it follows the text.
  pf::Ref<pf::AttributedString> hooterText() const;
  float hooterHeight() const { return geometry_.hooterHeight; }
  bool autoHeight() const { return autoHeight_; }
  float fittingHeight() const { return std::ceil(field_->textHeight()); }
  const LWHooterTextEditorGeometry& geometry() const { return geometry_; }
  LWHooterView* field() const { return field_; }
  void activate();

  // The border dragged to a height; a height within 3 points of the fitting one snaps to it (not with Shift).
  void setHeightFromBorder(float height, bool maySnap);
  // A click on the border selects it; the arrow keys then step the height by the user's unit.
  bool borderSelected() const { return border_.selected(); }
  LWPageWidgetMeasure& measure() const { return *measure_; }

  // ---- LWPageWidgetMeasureOwner: the height measure beside the page ----
  void setNeedsDisplay() override { update(); }
  void setFirstMeasureValue(float first, float second, LWPageWidgetMeasure* measure) override;
  void deselectAllButMe(LWPageWidgetElement* element) override;

  // ---- LWHooterViewOwner ----
  void hooterViewAction(LWHooterView*) override;
  LWStyleSet* styleSet() override { return styleSetBorrowed_; }
  LWTrackingRuler* trackingRuler(LWHooterView*) override;
  // The paragraph ruler over the field, which marks a table line dragged in it.
  void setRuler(QWidget* ruler) { ruler_ = ruler; }

 signals:
  void heightChanged();

 protected:
  void drawInContext(pf::GraphicsContext& context) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void resizeToFitPage();
  void positionElements();
  void stepHeight(int32_t count);

  LWStyleSet* styleSetBorrowed_;
  QPointer<LWHooterView> field_;
  LWHooterTextEditorGeometry geometry_;
  bool autoHeight_ = false;
  bool dragging_ = false;
  bool measureTracking_ = false;
  float grab_ = 0;
  LWPageWidgetBorder border_{true};
  std::unique_ptr<LWPageWidgetMeasure> measure_;
  QPointer<QWidget> ruler_;
};

class LWHooterTextEditorDialog final : public QDialog {
  Q_OBJECT

 public:
  // styleSet: the set of the page style edited (borrowed; may be null); the title names the style and page type.
  LWHooterTextEditorDialog(LWStyleSet* styleSet, const pf::String& styleName, const pf::String& pageTypeString,
                           bool isHeader, QWidget* parent = nullptr);
  ~LWHooterTextEditorDialog() override;

  void setPage(pf::Size pageSize, const LWPageMargins& margins, bool innerSideOnLeft);
  void setHooterText(const pf::AttributedString& text, float height, bool autoHeight);
  // Runs the dialog modally: true when the person saved.
  bool run();
  pf::Ref<pf::AttributedString> hooterText() const { return view_->hooterText(); }
  float hooterHeight() const { return view_->hooterHeight(); }
  bool autoHeight() const { return view_->autoHeight(); }

  LWHooterTextEditorView* editorView() const { return view_; }
  QToolButton* insertElementPopup() const { return insertElement_; }
  QToolButton* insertMentionPopup() const { return insertMention_; }
  // The paragraph ruler and tab well over the field, when the window the dialog opened over offers them.
  QWidget* ruler() const { return ruler_; }
  QWidget* tabWell() const { return tabWell_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  void fillMentionMenu();
  void adjustElementMenu();
  void showHeight();
  void showEvent(QShowEvent* event) override;

  QPointer<LWHooterTextEditorView> view_;
  QPointer<QToolButton> insertElement_, insertMention_;
  QPointer<QLabel> heightLabel_;
  QPointer<QWidget> ruler_, tabWell_;
  QPointer<QAction> insertTable_, insertDate_;
  QPointer<QPushButton> save_, cancel_;
};
