#pragma once
// The style replacement sheet: every combination of character style and variation, and of paragraph style and
// direction, that the document's text uses, in two lists; for the rows selected the person picks a replacement
// style with its variation (or direction), or "Don't Replace". OK is enabled while some row of either list has a
// replacement; rows without one are drawn in bold.

#include <QDialog>

#include "editing/styles/LWAttributeReplaceItem.h"
#include "model/styles/LWStyleSet.h"

class LWCharacterStylePopup;
class LWCharacterStyleVariationPopup;
class LWParagraphDirectionPopup;
class LWParagraphStylePopup;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class LWStyleReplaceSheet final : public QDialog {
  Q_OBJECT

 public:
  explicit LWStyleReplaceSheet(QWidget* parent = nullptr);
  // Installs the items and the style set (nulls empty the sheet).
  void setCombinations(pf::Ref<LWAttributeReplaceItemArray> characterItems,
                       pf::Ref<LWAttributeReplaceItemArray> paragraphItems, pf::Ref<LWStyleSet> styleSet);
  LWAttributeReplaceItemArray* characterCombinations() const { return characterItems_.get(); }
  LWAttributeReplaceItemArray* paragraphCombinations() const { return paragraphItems_.get(); }

  QListWidget* characterCombinationsList() const { return characterList_; }
  QListWidget* paragraphCombinationsList() const { return paragraphList_; }
  LWCharacterStylePopup* characterStylePopup() const { return characterStyle_; }
  LWCharacterStyleVariationPopup* characterStyleVariationPopup() const { return characterVariation_; }
  LWParagraphStylePopup* paragraphStylePopup() const { return paragraphStyle_; }
  LWParagraphDirectionPopup* paragraphDirectionPopup() const { return paragraphDirection_; }
  QPushButton* okButton() const { return ok_; }
  QLabel* characterCombinationTitle() const { return characterTitle_; }
  QLabel* paragraphCombinationTitle() const { return paragraphTitle_; }

  void adjustForCharacterAttributes();
  void adjustForParagraphAttributes();
  // The popups' choice given to the selected rows (the none item clears their replacement).
  void characterStylePopupChanged();
  void paragraphStylePopupChanged();

 private:
  void reloadList(QListWidget* list, LWAttributeReplaceItemArray* items);
  void adjustOK();

  pf::Ref<LWAttributeReplaceItemArray> characterItems_, paragraphItems_;
  pf::Ref<LWStyleSet> styleSet_;
  QListWidget* characterList_;
  QLabel* characterTitle_;
  QPlainTextEdit* characterDescription_;
  QPlainTextEdit* characterStyleDescription_;
  LWCharacterStylePopup* characterStyle_;
  LWCharacterStyleVariationPopup* characterVariation_;
  QListWidget* paragraphList_;
  QLabel* paragraphTitle_;
  QPlainTextEdit* paragraphDescription_;
  QPlainTextEdit* paragraphStyleDescription_;
  LWParagraphStylePopup* paragraphStyle_;
  LWParagraphDirectionPopup* paragraphDirection_;
  QPushButton* ok_;
  QPushButton* cancel_;
  bool adjusting_ = false;
};
