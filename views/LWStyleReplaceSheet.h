#pragma once
// The style replacement sheet: every combination of character style and variation, and of paragraph style and
// direction, that the document's text uses, in two lists; for the rows selected the person picks a replacement
// style with its variation (or direction), or "Don't Replace". OK is enabled while some row of either list has a
// replacement; rows without one are drawn in bold.

#include <QDialog>

#include "editing/styles/LWAttributeReplaceItem.h"
#include "model/styles/LWStyleSet.h"

class QComboBox;
class QLabel;
class QListWidget;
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
  QComboBox* characterStylePopup() const { return characterStyle_; }
  QComboBox* characterStyleVariationPopup() const { return characterVariation_; }
  QComboBox* paragraphStylePopup() const { return paragraphStyle_; }
  QComboBox* paragraphDirectionPopup() const { return paragraphDirection_; }
  QPushButton* okButton() const { return ok_; }
  QLabel* characterCombinationTitle() const { return characterTitle_; }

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
  QLabel* characterDescription_;
  QLabel* characterStyleDescription_;
  QComboBox* characterStyle_;
  QComboBox* characterVariation_;
  QListWidget* paragraphList_;
  QLabel* paragraphTitle_;
  QLabel* paragraphDescription_;
  QLabel* paragraphStyleDescription_;
  QComboBox* paragraphStyle_;
  QComboBox* paragraphDirection_;
  QPushButton* ok_;
  QPushButton* cancel_;
  bool adjusting_ = false;
};
