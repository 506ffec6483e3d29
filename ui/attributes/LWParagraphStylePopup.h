#pragma once
// The popup that chooses a paragraph style of a style set (separators where the set has "-" entries), with an
// optional first item for no style. It follows changes of the paragraph styles in style sets; a style foreign to
// the set is shown after a separator.

#include "platform/foundation/NotificationCenter.h"
#include "ui/attributes/LWValuePopup.h"

class LWParagraphStyle;
class LWStyleSet;

class LWParagraphStylePopup final : public LWValuePopup {
  Q_OBJECT
 public:
  explicit LWParagraphStylePopup(QWidget* parent = nullptr);
  ~LWParagraphStylePopup() override;

  // Null for the no-style item.
  LWParagraphStyle* paragraphStyle() const;
  // Null selects the no-style item (or the first style without one).
  void setParagraphStyle(const LWParagraphStyle* style);
  // A first item standing for no style, with its title.
  void setShowsNoneItem(bool show, const QString& title);
  void setStyleSet(LWStyleSet* styleSet);
  LWStyleSet* styleSet() const { return styleSet_.get(); }

 private:
  void buildMenu(const LWParagraphStyle* extra);
  bool showNoneItem_ = false;
  QString noneItemString_;
  pf::Ref<LWStyleSet> styleSet_;
  pf::NotificationCenter::Token observers_[2] = {};
};
