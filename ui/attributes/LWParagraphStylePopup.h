#pragma once
// The popup that chooses a paragraph style of a style set (separators where the set has "-" entries). It follows
// changes of the paragraph styles in style sets; a style foreign to the set is shown after a separator.

#include "platform/foundation/NotificationCenter.h"
#include "ui/attributes/LWValuePopup.h"

class LWParagraphStyle;
class LWStyleSet;

class LWParagraphStylePopup final : public LWValuePopup {
  Q_OBJECT
 public:
  explicit LWParagraphStylePopup(QWidget* parent = nullptr);
  ~LWParagraphStylePopup() override;

  LWParagraphStyle* paragraphStyle() const;
  // Null selects the first style.
  void setParagraphStyle(const LWParagraphStyle* style);
  void setStyleSet(LWStyleSet* styleSet);
  LWStyleSet* styleSet() const { return styleSet_.get(); }

 private:
  void buildMenu(const LWParagraphStyle* extra);
  pf::Ref<LWStyleSet> styleSet_;
  pf::NotificationCenter::Token observers_[2] = {};
};
