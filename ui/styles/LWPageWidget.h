#pragma once
// The page widget: an interactive miniature of one page of a page style. The person edits the page by pointing at
// its parts: the page colour and background image, the text area inside the margins (four border lines with
// handles), the header and footer areas with a miniature of their text, a colour well, and four measures that show
// and edit the margins and the footer, body and header heights. The widget changes nothing by itself: every edit
// leaves it as a page attribute (in the keys of its page type) or a margins change sent to its owner, and the
// miniature changes only when the owner sends the new values back.
//
// The widget and its elements are plain objects drawn into the program's graphics (y grows upwards); a host (the
// Qt view LWPageWidgetView, or a stub in tests) redraws them, runs the file and colour choosers and the header and
// footer editor, and feeds mouse and key events in. The elements are laid out and hit-tested in widget points.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/geometry/LWGeometry.h"
#include "foundation/xml/LWXMLColor.h"
#include "layout/strikes/LWStrike.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/values/LWMeasureUnitFormatter.h"
#include "model/values/LWPageBackgroundImage.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/GraphicsContext.h"

class LWPageWidget;

// A mouse event in widget points.
struct LWPageWidgetMouse {
  pf::Point point;
  int clickCount = 1;
  bool shift = false;
};

// A key: one of the arrows, or a character (Delete 127, Enter 3, Return 13).
struct LWPageWidgetKey {
  enum Arrow { none, up, down, left, right };
  Arrow arrow = none;
  char32_t character = 0;
};

// The cursor a rectangle of the widget asks for: 3 horizontal resize, 4 vertical resize.
struct LWPageWidgetCursorRect {
  pf::Rect rect;
  int type = 0;
};

// One part of the widget. Hit tests answer 0 for a miss, else the area of the target under the point, so that the
// smaller, more specific target wins.
class LWPageWidgetElement {
 public:
  virtual ~LWPageWidgetElement() = default;
  virtual void drawInContext(pf::GraphicsContext& context) = 0;
  virtual float hitTest(pf::Point point) = 0;
  // The press that this element won; the drags and the release of the same press follow.
  virtual void mouseDown(const LWPageWidgetMouse&) {}
  virtual void mouseDragged(const LWPageWidgetMouse&) {}
  virtual void mouseUp(const LWPageWidgetMouse&) {}
  // The pointer moved over the widget without a button (roll-over feedback).
  virtual void mouseMoved(pf::Point) {}
  virtual void resetSelection() {}
  virtual bool keyDown(const LWPageWidgetKey&) { return false; }
  virtual void addCursorRects(std::vector<LWPageWidgetCursorRect>&) {}
};

// ---- Border lines ---------------------------------------------------------------------------------------------------

// A line with a handle in its middle: the text area's edges and the header and footer height lines.
class LWPageWidgetBorder final {
 public:
  explicit LWPageWidgetBorder(bool horizontal) : isHorizontal_(horizontal) {}
  void setStart(float x, float y, float length, float prefixLength, float suffixLength);
  void setEnabled(bool enabled) { enabled_ = enabled; }
  void setSelected(bool selected) { selected_ = selected; }
  void setIsDashed(bool dashed) { isDashed_ = dashed; }
  void setColor(pf::RGBAComponents color) { color_ = color; }
  bool selected() const { return selected_; }
  bool enabled() const { return enabled_; }
  bool isHorizontal() const { return isHorizontal_; }
  pf::Point startPoint() const { return start_; }
  float length() const { return length_; }
  pf::Rect handleFrame() const;
  pf::Point referencePoint() const;
  bool hitTest(pf::Point point) const { return handleFrame().containsPoint(point); }
  void drawInContext(pf::GraphicsContext& context) const;

 private:
  pf::RGBAComponents color_{0, 0, 0, 1};
  bool isHorizontal_;
  bool isDashed_ = false;
  pf::Point start_;
  float length_ = 0;
  bool selected_ = false;
  bool enabled_ = true;
  float prefixLength_ = 0;
  float suffixLength_ = 0;
};

// ---- The text area frame --------------------------------------------------------------------------------------------

class LWPageWidgetContentFrame final : public LWPageWidgetElement {
 public:
  enum Side { top, bottom, left, right };
  explicit LWPageWidgetContentFrame(LWPageWidget& ownerRef);
  void setPageRectInView(const pf::Rect& rect, pf::Size pageSize, bool innerSideOnLeft);
  // Stores the margins as the page model limits them.
  void setMargins(const LWPageMargins& margins);
  const LWPageMargins& margins() const { return margins_; }
  LWPageWidgetBorder& border(Side side) { return *borders_[side]; }
  LWPageWidgetBorder* getHitBorder(pf::Point point);
  void selectBorder(LWPageWidgetBorder* border);
  LWPageWidgetBorder* selectedBorder();
  // The margins a border's handle at the point stands for, sent to the owner.
  void sendValueChangeOfBorder(LWPageWidgetBorder* border, pf::Point referencePoint);

  void drawInContext(pf::GraphicsContext& context) override;
  float hitTest(pf::Point point) override;
  void mouseDown(const LWPageWidgetMouse& event) override;
  void mouseDragged(const LWPageWidgetMouse& event) override;
  void mouseUp(const LWPageWidgetMouse&) override { dragged_ = nullptr; }
  void resetSelection() override { selectBorder(nullptr); }
  bool keyDown(const LWPageWidgetKey& key) override;
  void addCursorRects(std::vector<LWPageWidgetCursorRect>& rects) override;

 private:
  void positionBorders();
  pf::Size scale() const;

  LWPageWidget& owner_;
  LWPageMargins margins_{};
  pf::Rect pageRectInView_;
  pf::Size pageSize_{595, 842};
  bool innerSideOnLeft_ = true;
  std::unique_ptr<LWPageWidgetBorder> borders_[4];
  LWPageWidgetBorder* dragged_ = nullptr;
  pf::Point dragOffset_;
};

// ---- Measures -------------------------------------------------------------------------------------------------------

class LWPageWidgetMeasure;

// Whoever shows a measure: it redraws, hears the measured values typed or dragged, and deselects its other
// elements when the measure takes the selection.
class LWPageWidgetMeasureOwner {
 public:
  virtual ~LWPageWidgetMeasureOwner() = default;
  virtual void setNeedsDisplay() = 0;
  virtual void setFirstMeasureValue(float first, float second, LWPageWidgetMeasure* measure) = 0;
  virtual void deselectAllButMe(LWPageWidgetElement* element) = 0;
  // A typed value that is no number (after the beep).
  virtual void reportUnreadableValue(const pf::String&) {}
};

// One bar of a measure: a T-shaped dimension line or a hatched strip with its value written in the middle.
class LWMeasureBar final {
 public:
  LWMeasureBar(bool isT, bool horizontal, pf::RGBAComponents patternColor, LWPageWidgetMeasure& ownerRef);
  // Drawn as a T-bar or a strip from now on; range, value, selection and typing dropped.
  void reset(bool isT);
  void setFrame(const pf::Rect& frame, float scale);
  void setRange(pf::Point range, float value);  // range: (location, length) in page points
  void setSelected(bool selected);
  void setIsComplement(bool complement) { isComplement_ = complement; }
  bool selected() const { return selected_; }
  bool isT() const { return isT_; }
  bool isComplement() const { return isComplement_; }
  float value() const { return value_; }
  pf::Point range() const { return range_; }
  pf::String valueString() const;
  pf::Rect barRect() const;
  pf::Rect valueRect() const;
  const pf::String& typedString() const { return typed_; }
  void clearTyping() { typed_ = pf::String(); }
  void flushTyping();
  bool keyDown(const LWPageWidgetKey& key);
  void drawInContext(pf::GraphicsContext& context) const;

 private:
  LWPageWidgetMeasure& owner_;
  bool isT_;
  bool horizontal_;
  pf::Rect frame_;
  pf::Point range_;
  float value_ = 0;
  float scale_ = 1;
  pf::RGBAComponents patternColor_;
  bool selected_ = false;
  pf::String typed_;
  pf::Ref<LWMeasureUnitFormatter> formatter_;
  bool isComplement_ = false;
};

// A dimension line beside the page with up to three bars (start, middle, end). Types: 0 start T-bar; 1 start strip;
// 2 start and middle; 3 middle and end; 4 middle alone (cannot change); 5 all three, the middle shared out between
// the other two.
class LWPageWidgetMeasure final : public LWPageWidgetElement {
 public:
  LWPageWidgetMeasure(bool horizontal, bool alignToStart, pf::RGBAComponents patternColor,
                      LWPageWidgetMeasureOwner& ownerRef);
  void setType(int32_t type);
  int32_t type() const { return type_; }
  void setFrame(const pf::Rect& frame, float pageLength);
  void setFirstMeasure(float first, float second, float effectiveLimit);
  void setStartMargin(float start, float end);
  // The bars measure from the start of the page (a footer's from the bottom) or from its end.
  void setAlignToStart(bool alignToStart) {
    alignToStart_ = alignToStart;
    adjustBars();
  }
  pf::Rect frame() const { return frame_; }
  float pageLength() const { return pageLength_; }
  float scale() const;
  std::vector<LWMeasureBar*> visibleBars();
  LWMeasureBar& startBar() { return *startBar_; }
  LWMeasureBar& middleBar() { return *middleBar_; }
  LWMeasureBar& endBar() { return *endBar_; }
  LWMeasureBar* getHitBar(pf::Point point);
  void selectBar(LWMeasureBar* bar);
  // The two measured values that a bar's new value stands for, sent to the owner.
  void sendValueChangeOfBar(LWMeasureBar* bar, float value);
  void refreshRendering();
  void reportUnreadableValue(const pf::String& typed);

  void drawInContext(pf::GraphicsContext& context) override;
  float hitTest(pf::Point point) override;
  void mouseDown(const LWPageWidgetMouse& event) override;
  void mouseDragged(const LWPageWidgetMouse& event) override;
  void mouseUp(const LWPageWidgetMouse&) override { dragged_ = nullptr; }
  bool keyDown(const LWPageWidgetKey& key) override;
  void resetSelection() override;

 private:
  void configureBars();
  void positionBars();
  void adjustBars();

  LWPageWidgetMeasureOwner& owner_;
  int32_t type_ = 0;
  pf::Rect frame_;
  bool horizontal_;
  float pageLength_ = 1;
  float firstMeasure_ = 0, secondMeasure_ = 0;
  float startMargin_ = 0, endMargin_ = 0;
  float effectiveLimit_ = 0;
  bool alignToStart_;
  pf::RGBAComponents patternColor_;
  std::unique_ptr<LWMeasureBar> startBar_, middleBar_, endBar_;
  LWMeasureBar* dragged_ = nullptr;
  float dragValue_ = 0, dragY_ = 0;
};

// ---- Small buttons drawn by an element ------------------------------------------------------------------------------

class LWElementButton final {
 public:
  enum Look { close, inspector, reject };
  LWElementButton(Look look, pf::Rect frame) : look_(look), frame_(frame) {}
  pf::Rect frame() const { return frame_; }
  void setFrame(pf::Rect frame) { frame_ = frame; }
  bool pressed() const { return pressed_; }
  void setPressed(bool pressed) { pressed_ = pressed; }
  void setMouseOver(bool over) { mouseOver_ = over; }
  bool mouseOver() const { return mouseOver_; }
  void drawInContext(pf::GraphicsContext& context) const;

 private:
  Look look_;
  pf::Rect frame_;
  bool pressed_ = false;
  bool mouseOver_ = false;
};

// ---- Background and colour well -------------------------------------------------------------------------------------

class LWPageWidgetBackground final : public LWPageWidgetElement {
 public:
  explicit LWPageWidgetBackground(LWPageWidget& ownerRef);
  ~LWPageWidgetBackground() override;
  void setPageRectInView(const pf::Rect& rect, pf::Size pageSize);
  void setBackgroundColor(LWXMLColor* color, LWPageBackgroundImage* image);
  pf::Rect pageRectInView() const { return pageRectInView_; }
  bool hasImage() const;
  pf::Rect imageWellRect() const;
  pf::Rect getBackgroundImageRect() const;
  void setDropIndicator(bool on);
  bool imageSelected() const { return imageSelected_; }
  bool pressed() const { return pressed_; }
  LWElementButton* closeButton() { return closeButton_.get(); }
  LWElementButton* inspectorButton() { return inspectorButton_.get(); }

  void drawInContext(pf::GraphicsContext& context) override;
  float hitTest(pf::Point point) override;
  void mouseDown(const LWPageWidgetMouse& event) override;
  void mouseDragged(const LWPageWidgetMouse& event) override;
  void mouseUp(const LWPageWidgetMouse& event) override;
  void mouseMoved(pf::Point point) override;
  void resetSelection() override { imageSelected_ = false; }

 private:
  void positionButtons();
  enum class Track { none, well, close, inspector };

  LWPageWidget& owner_;
  pf::Rect pageRectInView_;
  pf::Size pageSize_{595, 842};
  pf::Ref<LWXMLColor> backgroundColor_;
  pf::Ref<LWPageBackgroundImage> backgroundImage_;
  bool mouseOver_ = false, pressed_ = false, dropIndicator_ = false, imageSelected_ = false;
  std::unique_ptr<LWElementButton> closeButton_, inspectorButton_;
  Track tracking_ = Track::none;
};

class LWPageWidgetColorWell final : public LWPageWidgetElement {
 public:
  explicit LWPageWidgetColorWell(LWPageWidget& ownerRef) : owner_(ownerRef) {}
  static constexpr pf::Size kSize{16, 16};
  pf::Rect frame() const { return frame_; }
  void setFrame(pf::Rect frame) { frame_ = frame; }
  bool selected() const { return selected_; }
  void setSelected(bool selected) { selected_ = selected; }
  void setColor(LWXMLColor* color);
  LWXMLColor* color() const { return color_.get(); }

  void drawInContext(pf::GraphicsContext& context) override;
  float hitTest(pf::Point point) override;
  void mouseDown(const LWPageWidgetMouse& event) override;
  void mouseDragged(const LWPageWidgetMouse& event) override;
  void mouseUp(const LWPageWidgetMouse& event) override;
  void resetSelection() override { selected_ = false; }

 private:
  LWPageWidget& owner_;
  pf::Rect frame_{0, 0, kSize.width, kSize.height};
  pf::Ref<LWXMLColor> color_;
  bool selected_ = false;
  bool hilighted_ = false;
  bool dragged_ = false;
};

// ---- Header and footer ----------------------------------------------------------------------------------------------

class LWPageWidgetHooter final : public LWPageWidgetElement {
 public:
  LWPageWidgetHooter(bool isHeader, LWPageWidget& ownerRef);
  bool isHeader() const { return isHeader_; }
  void setPageRectInView(const pf::Rect& rect, pf::Size pageSize, bool innerSideOnLeft);
  void setHooterOn(bool on, pf::AttributedString* text, float height, bool autoHeight, const LWPageMargins& margins);
  bool hooterOn() const { return hooterOn_; }
  float hooterHeight() const { return hooterHeight_; }
  pf::Size scale() const;
  // The header or footer area in the widget.
  pf::Rect effectiveHooterRect() const;
  // The height the text needs, in whole points (0 without text).
  float fittingHooterHeight();
  LWPageWidgetBorder& border() { return border_; }
  LWElementButton& closeButton() { return closeButton_; }
  void sendValueChangeOfBorder(pf::Point referencePoint, bool maySnap);

  void drawInContext(pf::GraphicsContext& context) override;
  float hitTest(pf::Point point) override;
  void mouseDown(const LWPageWidgetMouse& event) override;
  void mouseDragged(const LWPageWidgetMouse& event) override;
  void mouseUp(const LWPageWidgetMouse& event) override;
  void mouseMoved(pf::Point point) override;
  bool keyDown(const LWPageWidgetKey& key) override;
  void resetSelection() override { border_.setSelected(false); }
  void addCursorRects(std::vector<LWPageWidgetCursorRect>& rects) override;

 private:
  void positionElements();
  void layOutText();
  float leftMargin() const;
  enum class Track { none, close, line, area };

  LWPageWidget& owner_;
  bool isHeader_;
  pf::Rect pageRectInView_;
  pf::Size pageSize_{595, 842};
  bool innerSideOnLeft_ = true;
  LWPageMargins margins_{};
  bool hooterOn_ = false;
  pf::Ref<pf::AttributedString> text_;
  float hooterHeight_ = 0;
  bool autoHeight_ = false;
  LWElementButton closeButton_{LWElementButton::reject, pf::Rect(0, 0, 11, 11)};
  LWPageWidgetBorder border_{true};
  pf::Ref<LWStrike> strike_;
  float frameHeight_ = 0;
  bool laidOut_ = false;
  bool mouseOver_ = false, pressed_ = false;
  Track tracking_ = Track::none;
  pf::Point dragOffset_;
};

// ---- The widget -----------------------------------------------------------------------------------------------------

// What the page widget sends its owner (the page style editor).
class LWPageWidgetOwner {
 public:
  virtual ~LWPageWidgetOwner() = default;
  virtual void setPageAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) = 0;
  virtual void deselectAllButMe(LWPageWidget* widget) = 0;
  virtual void setMargins(const LWPageMargins& margins) = 0;
  virtual bool pageWidgetIsForAllPages(LWPageWidget* widget) = 0;
  virtual pf::String styleName() = 0;
};

// What the widget needs of the window that shows it.
class LWPageWidgetHost {
 public:
  virtual ~LWPageWidgetHost() = default;
  virtual void setNeedsDisplay() = 0;
  // The open panel for one image file; null when cancelled or unreadable.
  virtual pf::Ref<LWPageBackgroundImage> chooseBackgroundImage() = 0;
  // Links the colour panel to this widget's page colour (the panel's choices come back through changeColor).
  virtual void showColorPanel(LWXMLColor* color) = 0;
  // The opacity and positioning panel of the background image.
  virtual void showImageInspector(const pf::Rect& imageRect) = 0;
  // Typed text that is no length: the value stayed as it was, and the person is told so.
  virtual void reportUnreadableValue(const pf::String& typed) = 0;
  // The header and footer text editor; true when the person saved (text, height and flag set).
  virtual bool editHooter(bool isHeader, pf::Ref<pf::AttributedString>& text, float& height, bool& autoHeight) = 0;
};

class LWPageWidget final : public pf::Object, public LWPageWidgetMeasureOwner {
 public:
  explicit LWPageWidget(pf::Size bounds);
  ~LWPageWidget() override;

  void setOwner(LWPageWidgetOwner* owner) { owner_ = owner; }
  void setHost(LWPageWidgetHost* host) { host_ = host; }
  LWPageWidgetHost* host() const { return host_; }
  void setPageType(int32_t pageType) { pageType_ = pageType; }
  int32_t pageType() const { return pageType_; }
  void setBounds(pf::Size bounds);
  pf::Size bounds() const { return bounds_; }
  void setPageSize(pf::Size pageSize, bool landscape, bool innerSideOnLeft, bool reduceInnerSide);
  // Re-adjusts only when the part or the margins differ from the ones shown.
  void setSpreadPartAttributes(LWSpreadPartAttributes* attributes, const LWPageMargins& margins);
  LWSpreadPartAttributes* attributes() const { return attributes_.get(); }
  const LWPageMargins& margins() const { return margins_; }
  bool innerSideOnLeft() const { return innerSideOnLeft_; }
  // The page as shown: width and height swapped in landscape.
  pf::Size shownPageSize() const;

  LWPageWidgetBackground& pageBackground() { return *pageBackground_; }
  LWPageWidgetColorWell& colorWell() { return *colorWell_; }
  LWPageWidgetContentFrame& contentFrame() { return *contentFrame_; }
  LWPageWidgetHooter& header() { return *header_; }
  LWPageWidgetHooter& footer() { return *footer_; }
  LWPageWidgetMeasure& leftMarginMeasure() { return *leftMarginMeasure_; }
  LWPageWidgetMeasure& rightMarginMeasure() { return *rightMarginMeasure_; }
  LWPageWidgetMeasure& topBottomMarginMeasure() { return *topBottomMarginMeasure_; }
  LWPageWidgetMeasure& effectiveHeightMeasure() { return *effectiveHeightMeasure_; }
  const std::vector<LWPageWidgetElement*>& allElements() const { return allElements_; }

  void drawInContext(pf::GraphicsContext& context);
  // The element that takes a click at the point: the smallest target; the earlier element on a tie.
  LWPageWidgetElement* elementForClick(pf::Point point);
  void mouseDown(const LWPageWidgetMouse& event);
  void mouseDragged(const LWPageWidgetMouse& event);
  void mouseUp(const LWPageWidgetMouse& event);
  void mouseMoved(pf::Point point);
  // True when an element took the key.
  bool keyDown(const LWPageWidgetKey& key);
  std::vector<LWPageWidgetCursorRect> cursorRects();
  void resetSelection();

  // ---- What the elements ask of the widget ----
  void deselectAllButMe(LWPageWidgetElement* element) override;
  void setMargins(const LWPageMargins& margins);
  void setBackgroundImage(LWPageBackgroundImage* image);
  // A colour from the colour panel: taken only while this widget's colour well is linked to the panel.
  void changeColor(LWXMLColor* color);
  void turnOffHooter(LWPageWidgetHooter* hooter);
  void setHooterHeight(float height, bool autoHeight, LWPageWidgetHooter* hooter);
  void setHooterText(pf::AttributedString* text, float height, bool autoHeight, LWPageWidgetHooter* hooter);
  void setFirstMeasureValue(float first, float second, LWPageWidgetMeasure* measure) override;
  void setNeedsDisplay() override;
  void reportUnreadableValue(const pf::String& typed) override;
  // The page type as a word for the header and footer editor's title.
  pf::String pageTypeString();

 private:
  void positionElements();
  void adjustElements();
  void sendAttribute(const char* oddKey, pf::Ref<pf::Object> value);

  LWPageWidgetOwner* owner_ = nullptr;
  LWPageWidgetHost* host_ = nullptr;
  pf::Size bounds_;
  int32_t pageType_ = 1;
  pf::Size pageSize_{595, 842};
  bool landscapeOrientation_ = false;
  bool innerSideOnLeft_ = true;
  bool reduceInnerSide_ = false;
  pf::Ref<LWSpreadPartAttributes> attributes_;
  LWPageMargins margins_{};
  std::unique_ptr<LWPageWidgetBackground> pageBackground_;
  std::unique_ptr<LWPageWidgetContentFrame> contentFrame_;
  std::unique_ptr<LWPageWidgetHooter> header_, footer_;
  std::unique_ptr<LWPageWidgetColorWell> colorWell_;
  std::unique_ptr<LWPageWidgetMeasure> leftMarginMeasure_, rightMarginMeasure_, topBottomMarginMeasure_,
      effectiveHeightMeasure_;
  std::vector<LWPageWidgetElement*> allElements_;
  LWPageWidgetElement* tracking_ = nullptr;
};
