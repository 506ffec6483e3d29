/*
 * Turns the list style supplied by the owner into nine laid-out samples, paints them, and maps
 * clicks and arrow keys to a selected level. layOut() rebuilds the samples and the text box from
 * the owner's style, direction and style set together with the two sample styles held here;
 * drawing and hit testing only read that result. Without an owner there are no samples, so the
 * view paints just its white ground. Levels count from 0 in this class and from 1 in the list
 * style, so layOut() adds one.
 */
#include "ui/styles/LWListAttributesEditorView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

#include "layout/document/LWFrameTextLayout.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/ui/LWQtStrings.h"

namespace {
// Space below level nine and above level one, and the samples' left inset.
constexpr float kMargin = 2;
constexpr float kInset = 10;
}  // namespace

LWListAttributesEditorView::LWListAttributesEditorView(QWidget* parent) : LWGraphicsWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(localized("List levels"));
}

LWListAttributesEditorView::~LWListAttributesEditorView() = default;

std::vector<QString> LWListAttributesEditorView::levelNames() {
  static const char* const names[kLevelCount] = {"Level one",   "Level two",   "Level three",
                                                 "Level four",  "Level five",  "Level six",
                                                 "Level seven", "Level eight", "Level nine"};
  std::vector<QString> out;
  for (const char* name : names) out.push_back(localized(name));
  return out;
}

// Passing null detaches the view: both sample styles are dropped and the refresh leaves the
// samples empty, so no later paint or resize calls the former owner.
void LWListAttributesEditorView::setOwner(LWListAttributesEditorViewOwner* ownerBorrowed) {
  ownerBorrowed_ = ownerBorrowed;
  LWStyleSet* set = ownerBorrowed_ ? ownerBorrowed_->styleSet() : nullptr;
  characterStyle_ = pf::Ref<LWCharacterStyle>(set ? set->getDefaultCharacterStyle(true) : nullptr);
  paragraphStyle_ = pf::Ref<LWParagraphStyle>(set ? set->getDefaultParagraphStyle(true) : nullptr);
  refresh();
}

// The new level is stored before the owner is told, so an owner that reads selectedLevel() in its
// callback gets the new value.
void LWListAttributesEditorView::setSelectedLevel(int level) {
  if (level == selectedLevel_ || level < 0 || level >= kLevelCount) return;
  selectedLevel_ = level;
  if (ownerBorrowed_) ownerBorrowed_->selectedLevelChanged();
  update();
}

void LWListAttributesEditorView::setCharacterStyle(LWCharacterStyle* style) {
  characterStyle_ = pf::Ref<LWCharacterStyle>(style);
  refresh();
}

void LWListAttributesEditorView::setParagraphStyle(LWParagraphStyle* style) {
  paragraphStyle_ = pf::Ref<LWParagraphStyle>(style);
  refresh();
}

void LWListAttributesEditorView::refresh() {
  layOut();
  update();
}

// The text box is replaced even when there is no style to show, so textBox() answers a current box
// after every layout; a pointer taken from it earlier should not be kept.
void LWListAttributesEditorView::layOut() {
  samples_.clear();
  laidOutWidth_ = float(width());
  LWListStyle* style = ownerBorrowed_ ? ownerBorrowed_->listStyle() : nullptr;
  // The 12 points are the left inset of 10 and 2 more at the right: a view 420 wide sets its
  // samples in 408, from x 10 to x 418.
  const float frameWidth = laidOutWidth_ - 12;
  textBox_ = pf::make<LWViewTextBox>(pf::Rect(kInset, 0, std::max(0.0f, frameWidth), float(height())), this);
  if (!style || frameWidth <= 0) return;
  const std::vector<QString> names = levelNames();
  for (int i = 0; i < kLevelCount; ++i) {
    auto attributes = pf::make<pf::MutableDictionary>();
    attributes->setObject(pf::Ref<pf::Object>(style), kListStyleKey);
    attributes->setObject(pf::Ref<pf::Object>(LWListLevel::listLevelWithValue(i + 1)), kListLevelKey);
    if (characterStyle_) attributes->setObject(characterStyle_, kCharacterStyleKey);
    if (paragraphStyle_) attributes->setObject(paragraphStyle_, kParagraphStyleKey);
    if (LWParagraphDirection* direction = ownerBorrowed_->paragraphDirection())
      attributes->setObject(pf::Ref<pf::Object>(direction), kParagraphDirectionKey);
    const pf::AttributedString text(fromQString(names[size_t(i)]) + pf::String(u"\u0003"), attributes);
    LWFrameTextLayout laid = LWLayOutTextInFrame(text, frameWidth, nullptr, nullptr, nullptr, ownerBorrowed_->styleSet());
    samples_.push_back({laid.strike, laid.strike ? laid.strike->advance().height : 0, 0});
  }
  // Level one at the top: stacked from level nine up, the whole hugging the top of the view.
  float y = kMargin;
  // With nine samples of 20 points, level nine gets bottom 2, level eight 22 and level one 162,
  // which makes total 184. In a view 300 high the lift is 116, so level one ends at 298, kMargin
  // below the top edge.
  for (int i = kLevelCount - 1; i >= 0; --i) {
    samples_[size_t(i)].bottom = y;
    y += samples_[size_t(i)].height;
  }
  const float total = y + kMargin;
  const float lift = float(height()) > total ? float(height()) - total : 0;
  for (Sample& s : samples_) s.bottom += lift;
  setMinimumHeight(int(std::ceil(total)));
}

pf::Rect LWListAttributesEditorView::sampleRect(int level) const {
  if (level < 0 || size_t(level) >= samples_.size()) return pf::Rect();
  const Sample& s = samples_[size_t(level)];
  return pf::Rect(0, s.bottom, float(width()), s.height);
}

// The lower edge belongs to a sample and the upper edge does not, so a point on the border of two
// neighbours finds just the upper one.
int LWListAttributesEditorView::levelAtPoint(pf::Point point) const {
  for (size_t i = 0; i < samples_.size(); ++i)
    if (point.y >= samples_[i].bottom && point.y < samples_[i].bottom + samples_[i].height) return int(i);
  return -1;
}

void LWListAttributesEditorView::drawInContext(pf::GraphicsContext& c) {
  if (laidOutWidth_ != float(width())) layOut();
  c.setFillColor(1, 1, 1, 1);
  c.fillRect(bounds());
  for (size_t i = 0; i < samples_.size(); ++i) {
    const Sample& s = samples_[i];
    if (int(i) == selectedLevel_) {
      if (hasFocus()) {
        const QColor h = palette().color(QPalette::Active, QPalette::Highlight);
        c.setFillColor(float(h.redF()), float(h.greenF()), float(h.blueF()), 1);
      } else {
        c.setFillColor(0.831f, 0.831f, 0.831f, 1);
      }
      c.fillRect(sampleRect(int(i)));
    }
    // A sample without a strike has height 0; it still keeps its place in the vector, because the
    // index is the level.
    if (!s.strike) continue;
    c.saveGState();
    c.translate(kInset, s.bottom);
    LWDrawingOptions options;
    const pf::Rect dirty(-kInset, -s.height, float(width()) + kInset, 3 * s.height);
    s.strike->drawStrikeBackground(c, dirty, options);
    s.strike->drawStrike(c, dirty, options);
    c.restoreGState();
  }
}

void LWListAttributesEditorView::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const int level = levelAtPoint(pointFromQt(event->position()));
  if (level >= 0) setSelectedLevel(level);
}

// At level one Up asks for -1 and at level nine Down asks for 9; setSelectedLevel() ignores both,
// so the selection stops at the ends and does not wrap.
void LWListAttributesEditorView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Down) return incrementListLevel();
  if (event->key() == Qt::Key_Up) return decrementListLevel();
  LWGraphicsWidget::keyPressEvent(event);
}

// The layout is needed for a change of height too, since the lift depends on it and
// drawInContext() compares only the width. It runs before the signal so that listeners find the
// new text box.
void LWListAttributesEditorView::resizeEvent(QResizeEvent* event) {
  LWGraphicsWidget::resizeEvent(event);
  layOut();
  emit textBoxChanged();
}

void LWListAttributesEditorView::moveEvent(QMoveEvent* event) {
  LWGraphicsWidget::moveEvent(event);
  emit textBoxChanged();
}

void LWListAttributesEditorView::focusInEvent(QFocusEvent* event) {
  LWGraphicsWidget::focusInEvent(event);
  update();
}

void LWListAttributesEditorView::focusOutEvent(QFocusEvent* event) {
  LWGraphicsWidget::focusOutEvent(event);
  update();
}
