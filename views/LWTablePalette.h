#pragma once
// The table palette: one surface that edits the cells its front client has selected (borders, cell padding,
// vertical alignment, background) and runs the table's commands (select the row, column or table; split, merge,
// delete, make equal, add a row or column; the table's direction). Its front client is the table editor or the
// table cell editor that has the focus; the palette reaches it only through LWTableUIClient and keeps its controls
// in step with the client's answers.
//
// Borders are edited through LWTableEdgeSelector, a small picture of a 2 by 2 block of cells: eight lines (the four
// outer edges, the inner horizontal and vertical lines, the two diagonals), each shown or hidden, chosen or not. The
// border type, thickness and colour apply to the chosen lines.
//
// The surface is a widget of its own; the palette system shows it in a heap of a floating palette group.

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <functional>

#include "editing/LWFrontClientSlot.h"
#include "editors/tables/LWTableUIClient.h"
#include "platform/foundation/Object.h"

class LWTableEdgeSelector final : public QWidget {
  Q_OBJECT

 public:
  // One line of the picture, in the selector's own points (y up from its bottom edge).
  struct Edge {
    bool visible = true;
    bool selected = true;
    QPointF start, end;
    // Hidden lines are never hit; a hit is within 3 points of the line, a little past its ends.
    bool hitTest(QPointF point) const;
  };
  enum EdgeIndex { kTop, kBottom, kLeft, kRight, kHorizontal, kVertical, kDiagonalLTR, kDiagonalRTL, kEdgeCount };

  explicit LWTableEdgeSelector(QWidget* parent = nullptr);
  QSize sizeHint() const override { return QSize(72, 72); }

  const Edge& edge(int index) const { return edges_[size_t(index)]; }
  // Every edge hidden and not chosen.
  void hideAll();
  // The outer edges shown and chosen; the inner ones shown (and chosen) as the selection has them; the diagonals
  // shown, not chosen, only when there is no inner line.
  void setVisbleHorizontal(bool horizontal, bool vertical);
  bool hasSelectedBorders() const;
  // The lines shown and chosen.
  LWBorderSet selectedBorders() const;
  // A click at a point of the widget (y down): without Alt every line hit flips; with Alt the lines hit become the
  // only chosen ones. Answers whether anything changed.
  bool clickAt(QPointF point, bool alt);

 signals:
  void edgesChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void positionEdges();
  void setVisible(Edge& edge, bool visible, bool autoselect);

  std::array<Edge, kEdgeCount> edges_;
};

class LWTablePalette final : public QWidget, public pf::Object, public LWTableUI {
  Q_OBJECT

 public:
  explicit LWTablePalette(QWidget* parent = nullptr);
  ~LWTablePalette() override;

  // The application's palette, made on first use.
  static LWTablePalette* sharedPalette();
  // The palette when it was made (and not destroyed yet), else null.
  static LWTablePalette* existingPalette();

  // LWTableUI
  void registerFrontClient(LWTableUIClient* client) override;
  void resignFrontClient(LWTableUIClient* client) override;
  void adjustForClient(LWTableUIClient* client) override;
  LWTableUIClient* frontClient() const { return clients_.front(); }
  // Blocked during style editing sessions (LWFrontClientSlot).
  void blockFrontClient();
  void unblockFrontClient();
  // The palette may act (no modal panel is up).
  void setPaletteEnabled(bool enabled);
  // Runs each of the palette's changes (the application brackets it as one command of its document).
  void setActionBracket(std::function<void(const std::function<void()>&)> bracket) { bracket_ = std::move(bracket); }
  // The controls' changes, as their signals run them (tests call them with the values a person would choose).
  void chooseBorderColor(const QColor& color);
  void chooseBackgroundColor(const QColor& color);

  LWTableEdgeSelector* edgeSelector() const { return edgeSelector_; }
  QComboBox* borderTypePopup() const { return borderType_; }
  QComboBox* borderThicknessPopup() const { return borderThickness_; }
  QPushButton* borderColorWell() const { return borderColor_; }
  QComboBox* paddingPopup() const { return padding_; }
  QComboBox* alignmentPopup() const { return alignment_; }
  QComboBox* backgroundPopup() const { return background_; }
  QPushButton* backgroundColorWell() const { return backgroundColor_; }
  QComboBox* directionPopup() const { return direction_; }
  // The command buttons by their object names ("selectRow", "merge", ...).
  QPushButton* button(const char* name) const;

 private:
  void adjust(LWTableUIClient* client);
  void act(const std::function<void(LWTableUIClient&)>& change);
  QPushButton* addButton(const char* name, const char* title, const std::function<void(LWTableUIClient&)>& command);

  LWFrontClientSlot<LWTableUIClient> clients_;  // not owned; a client resigns before it goes
  bool paletteEnabled_ = true;
  bool adjusting_ = false;
  std::function<void(const std::function<void()>&)> bracket_;
  LWTableEdgeSelector* edgeSelector_;
  QComboBox* borderType_;
  QComboBox* borderThickness_;
  QPushButton* borderColor_;
  QComboBox* padding_;
  QComboBox* alignment_;
  QComboBox* background_;
  QPushButton* backgroundColor_;
  QComboBox* direction_;
  std::vector<QPushButton*> buttons_;
};
