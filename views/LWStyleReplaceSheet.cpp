/*
 * Lets a person assign replacement styles to lists of character and paragraph style combinations.
 * Selecting rows fills the popups from the matching items; choosing in a popup writes to the
 * selected items, rebuilds that list, refills its side and decides again whether OK is available.
 * Replacements go into the item arrays given to setCombinations() at the moment of choice, not
 * when OK is pressed. Both sides work alike and share the adjusting_ flag, which silences the
 * selection handlers while a list is rebuilt.
 */
#include "views/LWStyleReplaceSheet.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWCharacterStylePopups.h"
#include "ui/attributes/LWParagraphAttributesUIController.h"
#include "ui/attributes/LWParagraphStylePopup.h"

namespace {

// Maps selected rows to items by position, which works because reloadList() adds one row for each
// item in array order. Rows past the end of the array are skipped, and a null array gives an empty
// result.
std::vector<LWAttributeReplaceItem*> selectedItems(QListWidget* list, LWAttributeReplaceItemArray* items) {
  std::vector<LWAttributeReplaceItem*> out;
  if (!items) return out;
  for (QListWidgetItem* row : list->selectedItems()) {
    const int index = list->row(row);
    if (index >= 0 && uint32_t(index) < items->count()) out.push_back(items->objectAtIndex(uint32_t(index)));
  }
  return out;
}

// The current row can be unselected, for instance after a Ctrl-click that takes it out of the
// selection. The result is then null, and the callers fall back to another selected item.
LWAttributeReplaceItem* lastSelected(QListWidget* list, LWAttributeReplaceItemArray* items) {
  const int row = list->currentRow();
  return items && row >= 0 && uint32_t(row) < items->count() && list->item(row)->isSelected()
             ? items->objectAtIndex(uint32_t(row))
             : nullptr;
}

}  // namespace

LWStyleReplaceSheet::LWStyleReplaceSheet(QWidget* parent) : QDialog(parent) {
  setObjectName("LWStyleReplaceSheet");
  setWindowTitle(localized("Replace Styles"));
  auto* column = new QVBoxLayout(this);
  auto* sides = new QHBoxLayout();
  characterStyle_ = new LWCharacterStylePopup(this);
  characterVariation_ = new LWCharacterStyleVariationPopup(this);
  paragraphStyle_ = new LWParagraphStylePopup(this);
  paragraphDirection_ = new LWParagraphDirectionPopup(this);
  // Both style popups begin with the item that takes a replacement back.
  characterStyle_->setShowsNoneItem(true, localized("Don't Replace"));
  paragraphStyle_->setShowsNoneItem(true, localized("Don't Replace"));
  // The descriptions are read-only text of a few lines, scrolled when longer.
  auto descriptionView = [](QWidget* parent) {
    auto* view = new QPlainTextEdit(parent);
    view->setReadOnly(true);
    view->setFrameShape(QFrame::NoFrame);
    // Room for four lines plus 8 pixels: a line spacing of 16 gives 4 * 16 + 8 = 72.
    view->setFixedHeight(view->fontMetrics().lineSpacing() * 4 + 8);
    return view;
  };
  // Builds one half of the sheet. The list, label and description pointers are taken by reference,
  // so this call is what sets those members; it has to run before the object names and connections
  // below use them. The popups already exist and move into the group box along with the form
  // layout.
  auto side = [this, descriptionView](const QString& title, QListWidget*& list, QLabel*& itemTitle,
                                      QPlainTextEdit*& description, QPlainTextEdit*& styleDescription,
                                      QWidget* stylePopup, QWidget* secondPopup, const QString& second) {
    auto* box = new QGroupBox(title, this);
    auto* boxColumn = new QVBoxLayout(box);
    list = new QListWidget(box);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    itemTitle = new QLabel(box);
    description = descriptionView(box);
    styleDescription = descriptionView(box);
    auto* form = new QFormLayout();
    form->addRow(localized("Replace with:"), stylePopup);
    form->addRow(second, secondPopup);
    boxColumn->addWidget(list, 1);
    boxColumn->addWidget(itemTitle);
    boxColumn->addWidget(styleDescription);
    boxColumn->addWidget(description);
    boxColumn->addLayout(form);
    return box;
  };
  sides->addWidget(side(localized("Character styles"), characterList_, characterTitle_, characterDescription_,
                        characterStyleDescription_, characterStyle_, characterVariation_, localized("Variation:")));
  sides->addWidget(side(localized("Paragraph styles"), paragraphList_, paragraphTitle_, paragraphDescription_,
                        paragraphStyleDescription_, paragraphStyle_, paragraphDirection_, localized("Direction:")));
  characterList_->setObjectName("LWCharacterCombinationsList");
  paragraphList_->setObjectName("LWParagraphCombinationsList");
  characterStyle_->setObjectName("LWCharacterStylePopup");
  paragraphStyle_->setObjectName("LWParagraphStylePopup");
  characterVariation_->setObjectName("LWCharacterStyleVariationPopup");
  paragraphDirection_->setObjectName("LWParagraphDirectionPopup");
  column->addLayout(sides, 1);
  auto* buttons = new QHBoxLayout();
  cancel_ = new QPushButton(localized("Cancel"), this);
  ok_ = new QPushButton(localized("OK"), this);
  ok_->setObjectName("LWStyleReplaceOK");
  ok_->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(cancel_);
  buttons->addWidget(ok_);
  column->addLayout(buttons);
  resize(760, 520);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // This signal also fires when code changes the selection, not just on a click, which is why the
  // handlers check adjusting_.
  connect(characterList_, &QListWidget::itemSelectionChanged, this, [this] { adjustForCharacterAttributes(); });
  connect(paragraphList_, &QListWidget::itemSelectionChanged, this, [this] { adjustForParagraphAttributes(); });
  // A replacement is stored as style and variation together, so a choice in either popup runs the
  // same handler and writes both.
  connect(characterStyle_, &LWValuePopup::chosen, this, [this] { characterStylePopupChanged(); });
  connect(characterVariation_, &LWValuePopup::chosen, this, [this] { characterStylePopupChanged(); });
  connect(paragraphStyle_, &LWValuePopup::chosen, this, [this] { paragraphStylePopupChanged(); });
  // QComboBox sends activated only for a person's choice, so setting the direction from the adjust
  // method does not write back into the items.
  connect(paragraphDirection_, &QComboBox::activated, this, [this] { paragraphStylePopupChanged(); });
}

// Takes new arrays and a style set, any of which may be replaced by a later call. The popups get
// the style set before the adjust calls select a style in them. Those calls are explicit because
// reloadList() suppresses the ones the selection signals would make.
void LWStyleReplaceSheet::setCombinations(pf::Ref<LWAttributeReplaceItemArray> characterItems,
                                          pf::Ref<LWAttributeReplaceItemArray> paragraphItems,
                                          pf::Ref<LWStyleSet> styleSet) {
  characterItems_ = std::move(characterItems);
  paragraphItems_ = std::move(paragraphItems);
  styleSet_ = std::move(styleSet);
  characterStyle_->setStyleSet(styleSet_.get());
  paragraphStyle_->setStyleSet(styleSet_.get());
  reloadList(characterList_, characterItems_.get());
  reloadList(paragraphList_, paragraphItems_.get());
  adjustForCharacterAttributes();
  adjustForParagraphAttributes();
  // OK stays off until a popup choice runs adjustOK(), even if the items arrive with replacements.
  ok_->setEnabled(false);
}

// Rebuilds the rows while keeping the selection by row number. With rows 1 and 4 selected and
// three items left, only row 1 is selected again. The caller must run the matching adjust method
// afterwards.
void LWStyleReplaceSheet::reloadList(QListWidget* list, LWAttributeReplaceItemArray* items) {
  // Collected as numbers before clear(), which deletes the row objects themselves.
  const QList<int> selected = [&] {
    QList<int> rows;
    for (QListWidgetItem* row : list->selectedItems()) rows << list->row(row);
    return rows;
  }();
  const int current = list->currentRow();
  // Clearing and reselecting emit selection signals. Without the flag, the handlers would fill the
  // controls from a half-restored selection.
  adjusting_ = true;
  list->clear();
  for (uint32_t i = 0; items && i < items->count(); i++) {
    LWAttributeReplaceItem* item = items->objectAtIndex(i);
    auto* row = new QListWidgetItem(toQString(item->title()), list);
    // A row without a replacement stands out in bold.
    QFont font = list->font();
    font.setBold(!item->isReplaced());
    row->setFont(font);
  }
  // NoUpdate moves the current row without selecting it; otherwise a row the person had deselected
  // would come back selected and receive the next replacement.
  if (current >= 0 && current < list->count()) list->setCurrentRow(current, QItemSelectionModel::NoUpdate);
  for (int row : selected)
    if (row < list->count()) list->item(row)->setSelected(true);
  adjusting_ = false;
}

// The descriptions show the source attributes of a single selected item, while the popups show the
// replacement of the last selected one. With three rows selected and row 2 current, the title
// counts 3 items, the descriptions stay blank and the popups show row 2's replacement.
void LWStyleReplaceSheet::adjustForCharacterAttributes() {
  if (adjusting_) return;
  const std::vector<LWAttributeReplaceItem*> selected = selectedItems(characterList_, characterItems_.get());
  LWAttributeReplaceItem* item = lastSelected(characterList_, characterItems_.get());
  if (!item && !selected.empty()) item = selected.back();
  characterDescription_->clear();
  characterStyleDescription_->clear();
  if (selected.empty() || !item) {
    characterTitle_->setText(localized("nothing selected"));
    characterStyle_->setCharacterStyle(nullptr);
    characterVariation_->setCharacterStyleVariation(LWCharacterStyleVariation::characterStyleVariationWithValue(0));
    characterStyle_->setEnabled(false);
    characterVariation_->setEnabled(false);
    return;
  }
  if (selected.size() == 1) {
    characterTitle_->setText(toQString(item->title()));
    characterDescription_->setPlainText(toQString(item->stringDescription()));
    pf::Dictionary* source = item->sourceAttributes();
    auto* style = source ? source->objectForKeyOfClass<LWCharacterStyle>(kCharacterStyleKey) : nullptr;
    auto* variation =
        source ? source->objectForKeyOfClass<LWCharacterStyleVariation>(kCharacterStyleVariationKey) : nullptr;
    if (style) {
      // A source without a variation is summarised as value 0.
      const int32_t value = variation ? variation->value() : 0;
      characterStyleDescription_->setPlainText(toQString(style->summeryForVariation(value)));
    }
  } else {
    characterTitle_->setText(localized("%1 items selected").arg(selected.size()));
  }
  characterStyle_->setEnabled(true);
  pf::MutableDictionary* replacement = item->replacementAttributes();
  auto* style = replacement ? replacement->objectForKeyOfClass<LWCharacterStyle>(kCharacterStyleKey) : nullptr;
  if (style) {
    characterVariation_->setEnabled(true);
    characterStyle_->setCharacterStyle(style);
    auto* variation = replacement->objectForKeyOfClass<LWCharacterStyleVariation>(kCharacterStyleVariationKey);
    characterVariation_->setCharacterStyleVariation(
        LWCharacterStyleVariation::characterStyleVariationWithValue(variation ? variation->value() : 0));
  } else {
    characterStyle_->setCharacterStyle(nullptr);
    characterVariation_->setCharacterStyleVariation(LWCharacterStyleVariation::characterStyleVariationWithValue(0));
    // A variation is stored only together with a style, so it cannot be chosen until the item has
    // a replacement style.
    characterVariation_->setEnabled(false);
  }
}

// Paragraph counterpart of the method above, with a direction in place of the variation. The
// source description here depends on the style alone.
void LWStyleReplaceSheet::adjustForParagraphAttributes() {
  if (adjusting_) return;
  const std::vector<LWAttributeReplaceItem*> selected = selectedItems(paragraphList_, paragraphItems_.get());
  LWAttributeReplaceItem* item = lastSelected(paragraphList_, paragraphItems_.get());
  if (!item && !selected.empty()) item = selected.back();
  paragraphDescription_->clear();
  paragraphStyleDescription_->clear();
  if (selected.empty() || !item) {
    paragraphTitle_->setText(localized("nothing selected"));
    paragraphStyle_->setParagraphStyle(nullptr);
    paragraphDirection_->setDirection(LWParagraphDirection::leftToRight());
    paragraphStyle_->setEnabled(false);
    paragraphDirection_->setEnabled(false);
    return;
  }
  if (selected.size() == 1) {
    paragraphTitle_->setText(toQString(item->title()));
    paragraphDescription_->setPlainText(toQString(item->stringDescription()));
    pf::Dictionary* source = item->sourceAttributes();
    if (auto* style = source ? source->objectForKeyOfClass<LWParagraphStyle>(kParagraphStyleKey) : nullptr)
      paragraphStyleDescription_->setPlainText(toQString(style->summery()));
  } else {
    paragraphTitle_->setText(localized("%1 items selected").arg(selected.size()));
  }
  paragraphStyle_->setEnabled(true);
  pf::MutableDictionary* replacement = item->replacementAttributes();
  auto* style = replacement ? replacement->objectForKeyOfClass<LWParagraphStyle>(kParagraphStyleKey) : nullptr;
  if (style) {
    paragraphDirection_->setEnabled(true);
    paragraphStyle_->setParagraphStyle(style);
    auto* direction = replacement->objectForKeyOfClass<LWParagraphDirection>(kParagraphDirectionKey);
    // Only the value 1 shows as right to left; a missing direction or any other value shows as
    // left to right.
    paragraphDirection_->setDirection(direction && direction->value() == 1 ? LWParagraphDirection::rightToLeft()
                                                                           : LWParagraphDirection::leftToRight());
  } else {
    paragraphStyle_->setParagraphStyle(nullptr);
    paragraphDirection_->setDirection(LWParagraphDirection::leftToRight());
    paragraphDirection_->setEnabled(false);
  }
}

// Writes what both popups show to every selected item, so differences between them are lost: if
// the popup shows variation 2, an item that had 0 gets 2 as well. A null style removes the
// replacements instead. The list is rebuilt because the bold marking depends on them, and the
// adjust call follows because the rebuild was silent.
void LWStyleReplaceSheet::characterStylePopupChanged() {
  LWCharacterStyle* style = characterStyle_->characterStyle();
  for (LWAttributeReplaceItem* item : selectedItems(characterList_, characterItems_.get())) {
    if (!style) {
      item->clearReplacementAttributes();
      continue;
    }
    // Falls back to variation 0 when the popup gives none, so a replacement written here has both
    // keys.
    auto* variation = dynamic_cast<LWCharacterStyleVariation*>(characterVariation_->characterStyleVariation());
    item->setReplacementAttributes(pf::Dictionary{
        {kCharacterStyleKey, pf::Ref<pf::Object>(style)},
        {kCharacterStyleVariationKey,
         pf::Ref<pf::Object>(variation ? variation : LWCharacterStyleVariation::characterStyleVariationWithValue(0))}});
  }
  reloadList(characterList_, characterItems_.get());
  adjustForCharacterAttributes();
  adjustOK();
}

// Changing only the direction also rewrites the style: two selected rows with different
// replacement styles both end up with the one shown in the popup.
void LWStyleReplaceSheet::paragraphStylePopupChanged() {
  LWParagraphStyle* style = paragraphStyle_->paragraphStyle();
  for (LWAttributeReplaceItem* item : selectedItems(paragraphList_, paragraphItems_.get())) {
    if (!style) {
      item->clearReplacementAttributes();
      continue;
    }
    item->setReplacementAttributes(
        pf::Dictionary{{kParagraphStyleKey, pf::Ref<pf::Object>(style)},
                       {kParagraphDirectionKey, pf::Ref<pf::Object>(paragraphDirection_->direction())}});
  }
  reloadList(paragraphList_, paragraphItems_.get());
  adjustForParagraphAttributes();
  adjustOK();
}

// One replaced item on either side is enough. Taking back the last one turns OK off again, and a
// null array counts as having none.
void LWStyleReplaceSheet::adjustOK() {
  ok_->setEnabled((characterItems_ && characterItems_->hasReplacedItems()) ||
                  (paragraphItems_ && paragraphItems_->hasReplacedItems()));
}
