#pragma once
// The compact tab control: a row of square icon buttons centred across the top and, below it, a framed content
// area that shows the view of the selected tab; tabs are hidden and shown without being removed and their icons
// exchanged. The bottom variant has large labelled buttons in a strip along the bottom under a bevelled, rounded
// panel. Owners add tabs in code and learn of the person's choices through the delegate (only a click tells it).
// Geometry is in the view's own y-up space, in points.

#include <QImage>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

#include "platform/foundation/Range.h"
#include "ui/attributes/LWGraphicsWidget.h"

class LWTabView;
class LWTabViewItem;

class LWTabViewItemOwner {
 public:
  virtual ~LWTabViewItemOwner() = default;
  virtual void tabItemChangedVisibility(LWTabViewItem* item, bool visible) = 0;
  virtual void tabItemNeedsDisplay(LWTabViewItem* item) = 0;
};

class LWTabViewDelegate {
 public:
  virtual ~LWTabViewDelegate() = default;
  virtual void tabViewDidSelectTabViewItem(LWTabView* tabView, LWTabViewItem* item) = 0;
};

class LWTabViewItem {
 public:
  LWTabViewItem(QWidget* view, const QString& name, const QString& identifier, const QImage& icon,
                const QImage& altIcon, LWTabViewItemOwner* owner);
  virtual ~LWTabViewItem() = default;
  QWidget* view() const { return view_; }
  const QString& identifier() const { return identifier_; }
  const QString& name() const { return name_; }
  bool visible() const { return visible_; }
  void setVisible(bool visible);
  void setIcon(const QImage& icon, const QImage& altIcon);
  const QImage& icon() const { return icon_; }
  const QImage& altIcon() const { return altIcon_; }
  pf::Rect buttonRect() const { return buttonRect_; }
  bool firstTab() const { return firstTab_; }
  void setButtonRect(const pf::Rect& rect, bool firstTab);
  bool hitTestButton(pf::Point point) const { return buttonRect_.containsPoint(point); }
  virtual void drawButtonInContext(pf::GraphicsContext& context, bool selected, bool enabled);

 protected:
  void drawName(pf::GraphicsContext& context, bool grey);
  void drawIcon(pf::GraphicsContext& context, const QImage& image, float x, float y, float alpha);

 private:
  LWTabViewItemOwner* owner_;
  QPointer<QWidget> view_;
  QString name_;
  QString identifier_;
  QImage icon_, altIcon_;
  pf::Rect buttonRect_{};
  bool firstTab_ = false;
  bool visible_ = true;
};

class LWTabView : public LWGraphicsWidget, public LWTabViewItemOwner {
  Q_OBJECT
 public:
  explicit LWTabView(QWidget* parent = nullptr);
  ~LWTabView() override;

  void setDelegate(LWTabViewDelegate* delegate) { delegate_ = delegate; }
  // The item made of the tab's view (which the tab view then shows while it is selected); the only item is
  // selected.
  LWTabViewItem* addTabWithView(QWidget* view, const QString& identifier, const QString& name, const QImage& icon,
                                const QImage& altIcon);
  void addTabViewItem(std::unique_ptr<LWTabViewItem> item);
  LWTabViewItem* itemWithIdentifier(const QString& identifier) const;
  // Only an existing, visible item.
  void selectItemWithIdentifier(const QString& identifier);
  void selectItem(LWTabViewItem* item);
  LWTabViewItem* selectedItem() const { return selectedItem_; }
  std::vector<LWTabViewItem*> visibleItems() const;
  void setTabViewEnabled(bool enabled);
  bool tabViewEnabled() const { return enabled_; }

  // ---- Geometry (the bottom variant overrides it) ----
  virtual pf::Rect contentRect() const;
  virtual pf::Size buttonSize() const { return {29, 29}; }
  float buttonGap() const { return 2; }
  pf::Rect buttonsRect() const;
  virtual pf::Rect buttonRectForButtonIndex(int index, int total) const;
  void positionItemButtons();
  LWTabViewItem* hitTextItemButton(pf::Point point) const;

  // ---- LWTabViewItemOwner ----
  void tabItemChangedVisibility(LWTabViewItem* item, bool visible) override;
  void tabItemNeedsDisplay(LWTabViewItem*) override { update(); }

 protected:
  virtual std::unique_ptr<LWTabViewItem> makeItem(QWidget* view, const QString& name, const QString& identifier,
                                                  const QImage& icon, const QImage& altIcon);
  virtual void willDrawTabItemsInContext(pf::GraphicsContext& context);
  virtual void didDrawTabItemsInContext(pf::GraphicsContext&) {}
  void drawInContext(pf::GraphicsContext& context) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeSelectedView();
  LWTabViewDelegate* delegate_ = nullptr;
  std::vector<std::unique_ptr<LWTabViewItem>> items_;
  LWTabViewItem* selectedItem_ = nullptr;
  bool enabled_ = false;
  // The button pressed, and whether the pointer is still on it.
  LWTabViewItem* pressed_ = nullptr;
  bool pressedInside_ = false;
};

class LWBottomControlTabViewItem final : public LWTabViewItem {
 public:
  using LWTabViewItem::LWTabViewItem;
  void drawButtonInContext(pf::GraphicsContext& context, bool selected, bool enabled) override;
};

class LWBottomControlTabView final : public LWTabView {
  Q_OBJECT
 public:
  explicit LWBottomControlTabView(QWidget* parent = nullptr) : LWTabView(parent) {}
  pf::Rect contentRect() const override;
  pf::Size buttonSize() const override { return {89, 68}; }
  pf::Rect buttonRectForButtonIndex(int index, int total) const override;
  pf::Rect buttonsBounds() const;

 protected:
  std::unique_ptr<LWTabViewItem> makeItem(QWidget* view, const QString& name, const QString& identifier,
                                          const QImage& icon, const QImage& altIcon) override;
  void willDrawTabItemsInContext(pf::GraphicsContext& context) override;
  void didDrawTabItemsInContext(pf::GraphicsContext& context) override;
};
