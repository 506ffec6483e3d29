#pragma once
// The sample area of the list style editor: the nine levels of the list style being edited as nine sample
// paragraphs ("Level one" to "Level nine"), each laid out by the frame layout with the level's numbering, positions
// and symbol style, level one at the top. The person selects a level with a click or the up and down keys; the
// owner edits the selected level. For the editor's margin ruler the view answers the box its samples are set in
// (10 points in from its left edge, as wide as the samples' frame).

#include <QPointer>

#include <vector>

#include "layout/render/LWSuperContainer.h"
#include "layout/strikes/LWStrike.h"
#include "platform/foundation/Object.h"
#include "ui/attributes/LWGraphicsWidget.h"
#include "ui/styles/LWViewTextBox.h"

class LWCharacterStyle;
class LWListStyle;
class LWParagraphDirection;
class LWParagraphStyle;
class LWStyleSet;

class LWListAttributesEditorViewOwner {
 public:
  virtual ~LWListAttributesEditorViewOwner() = default;
  virtual LWListStyle* listStyle() = 0;
  virtual LWParagraphDirection* paragraphDirection() = 0;
  virtual void selectedLevelChanged() = 0;
  virtual LWStyleSet* styleSet() = 0;
};

class LWListAttributesEditorView final : public LWGraphicsWidget, public LWRenderView {
  Q_OBJECT
 public:
  static constexpr int kLevelCount = 9;

  explicit LWListAttributesEditorView(QWidget* parent = nullptr);
  ~LWListAttributesEditorView() override;

  // The nine localised level names.
  static std::vector<QString> levelNames();

  // The owner outlives the view's use of it (the editor holds the view); the sample styles are the owner's set's
  // default character and paragraph styles.
  void setOwner(LWListAttributesEditorViewOwner* ownerBorrowed);

  // 0 is level one; values out of 0 to 8, or the current one, change nothing and tell the owner nothing.
  int selectedLevel() const { return selectedLevel_; }
  void setSelectedLevel(int level);
  void incrementListLevel() { setSelectedLevel(selectedLevel_ + 1); }
  void decrementListLevel() { setSelectedLevel(selectedLevel_ - 1); }

  // Lays the samples out again (after every change of the style) and redraws.
  void refresh();
  LWCharacterStyle* characterStyle() const { return characterStyle_.get(); }
  void setCharacterStyle(LWCharacterStyle* style);
  LWParagraphStyle* paragraphStyle() const { return paragraphStyle_.get(); }
  void setParagraphStyle(LWParagraphStyle* style);

  // The sample of a level (0 to 8) in the view's y-up space; the empty rectangle before the first layout.
  pf::Rect sampleRect(int level) const;
  // The level whose sample holds the y-up point; -1 for none.
  int levelAtPoint(pf::Point point) const;
  QSize sizeHint() const override { return QSize(420, 300); }
  // The box the samples are set in, in the view's y-up space.
  const LWStrikeBox* textBox() const { return textBox_.get(); }

 signals:
  // The samples' box moved or changed its size (a ruler lined up with it follows).
  void textBoxChanged();

 protected:
  void drawInContext(pf::GraphicsContext& context) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  struct Sample {
    pf::Ref<LWStrike> strike;
    float height = 0;
    float bottom = 0;  // y-up, from the view's bottom
  };
  void layOut();

  LWListAttributesEditorViewOwner* ownerBorrowed_ = nullptr;
  std::vector<Sample> samples_;
  int selectedLevel_ = 0;
  float laidOutWidth_ = 0;
  pf::Ref<LWCharacterStyle> characterStyle_;
  pf::Ref<LWParagraphStyle> paragraphStyle_;
  pf::Ref<LWViewTextBox> textBox_;
};
