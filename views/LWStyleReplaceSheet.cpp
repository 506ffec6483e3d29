#include "views/LWStyleReplaceSheet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/ui/LWQtStrings.h"

namespace {

// The styles of a kind as popup items after the none item "Don't Replace"; each item's data is its place in the set.
void fillStylePopup(QComboBox* popup, LWStyleSet* set, LWStyleKind kind) {
  popup->clear();
  popup->addItem(localized("Don't Replace"), -1);
  pf::MutableArray* styles = set ? set->styles(kind) : nullptr;
  for (uint32_t i = 0; styles && i < styles->count(); i++)
    if (auto* style = dynamic_cast<LWStyle*>(styles->objectAtIndex(i))) popup->addItem(toQString(style->styleName()), int(i));
}

LWStyle* styleOfPopup(QComboBox* popup, LWStyleSet* set, LWStyleKind kind) {
  const int at = popup->currentData().isValid() ? popup->currentData().toInt() : -1;
  pf::MutableArray* styles = set ? set->styles(kind) : nullptr;
  if (at < 0 || !styles || uint32_t(at) >= styles->count()) return nullptr;
  return dynamic_cast<LWStyle*>(styles->objectAtIndex(uint32_t(at)));
}

void selectStyle(QComboBox* popup, LWStyleSet* set, LWStyleKind kind, const LWStyle* style) {
  pf::MutableArray* styles = set ? set->styles(kind) : nullptr;
  for (uint32_t i = 0; style && styles && i < styles->count(); i++)
    if (styles->objectAtIndex(i) == style) return popup->setCurrentIndex(popup->findData(int(i)));
  popup->setCurrentIndex(0);
}

std::vector<LWAttributeReplaceItem*> selectedItems(QListWidget* list, LWAttributeReplaceItemArray* items) {
  std::vector<LWAttributeReplaceItem*> out;
  if (!items) return out;
  for (QListWidgetItem* row : list->selectedItems()) {
    const int index = list->row(row);
    if (index >= 0 && uint32_t(index) < items->count()) out.push_back(items->objectAtIndex(uint32_t(index)));
  }
  return out;
}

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
  auto side = [this](const QString& title, QListWidget*& list, QLabel*& itemTitle, QLabel*& description,
                     QLabel*& styleDescription, QComboBox*& stylePopup, QComboBox*& secondPopup, const QString& second) {
    auto* box = new QGroupBox(title, this);
    auto* boxColumn = new QVBoxLayout(box);
    list = new QListWidget(box);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    itemTitle = new QLabel(box);
    description = new QLabel(box);
    description->setWordWrap(true);
    styleDescription = new QLabel(box);
    styleDescription->setWordWrap(true);
    stylePopup = new QComboBox(box);
    secondPopup = new QComboBox(box);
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
  uint32_t count = 0;
  const LWEnumInstances* rows = LWCharacterStyleVariation::getInstances(&count);
  for (uint32_t i = 0; i < count; i++)
    if (auto* variation = static_cast<LWCharacterStyleVariation*>(rows[i].instance))
      characterVariation_->addItem(toQString(variation->variationName()), rows[i].value);
  paragraphDirection_->addItem(localized("Left to Right"), 0);
  paragraphDirection_->addItem(localized("Right to Left"), 1);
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
  connect(characterList_, &QListWidget::itemSelectionChanged, this, [this] { adjustForCharacterAttributes(); });
  connect(paragraphList_, &QListWidget::itemSelectionChanged, this, [this] { adjustForParagraphAttributes(); });
  connect(characterStyle_, &QComboBox::activated, this, [this] { characterStylePopupChanged(); });
  connect(characterVariation_, &QComboBox::activated, this, [this] { characterStylePopupChanged(); });
  connect(paragraphStyle_, &QComboBox::activated, this, [this] { paragraphStylePopupChanged(); });
  connect(paragraphDirection_, &QComboBox::activated, this, [this] { paragraphStylePopupChanged(); });
}

void LWStyleReplaceSheet::setCombinations(pf::Ref<LWAttributeReplaceItemArray> characterItems,
                                          pf::Ref<LWAttributeReplaceItemArray> paragraphItems,
                                          pf::Ref<LWStyleSet> styleSet) {
  characterItems_ = std::move(characterItems);
  paragraphItems_ = std::move(paragraphItems);
  styleSet_ = std::move(styleSet);
  fillStylePopup(characterStyle_, styleSet_.get(), LWStyleKind::character);
  fillStylePopup(paragraphStyle_, styleSet_.get(), LWStyleKind::paragraph);
  reloadList(characterList_, characterItems_.get());
  reloadList(paragraphList_, paragraphItems_.get());
  adjustForCharacterAttributes();
  adjustForParagraphAttributes();
  ok_->setEnabled(false);
}

void LWStyleReplaceSheet::reloadList(QListWidget* list, LWAttributeReplaceItemArray* items) {
  const QList<int> selected = [&] {
    QList<int> rows;
    for (QListWidgetItem* row : list->selectedItems()) rows << list->row(row);
    return rows;
  }();
  const int current = list->currentRow();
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
  if (current >= 0 && current < list->count()) list->setCurrentRow(current, QItemSelectionModel::NoUpdate);
  for (int row : selected)
    if (row < list->count()) list->item(row)->setSelected(true);
  adjusting_ = false;
}

void LWStyleReplaceSheet::adjustForCharacterAttributes() {
  if (adjusting_) return;
  const std::vector<LWAttributeReplaceItem*> selected = selectedItems(characterList_, characterItems_.get());
  LWAttributeReplaceItem* item = lastSelected(characterList_, characterItems_.get());
  if (!item && !selected.empty()) item = selected.back();
  characterDescription_->clear();
  characterStyleDescription_->clear();
  if (selected.empty() || !item) {
    characterTitle_->setText(localized("nothing selected"));
    characterStyle_->setCurrentIndex(0);
    characterVariation_->setCurrentIndex(characterVariation_->findData(0));
    characterStyle_->setEnabled(false);
    characterVariation_->setEnabled(false);
    return;
  }
  if (selected.size() == 1) {
    characterTitle_->setText(toQString(item->title()));
    characterDescription_->setText(toQString(item->stringDescription()));
    pf::Dictionary* source = item->sourceAttributes();
    auto* style = source ? source->objectForKeyOfClass<LWCharacterStyle>(kCharacterStyleKey) : nullptr;
    auto* variation = source ? source->objectForKeyOfClass<LWCharacterStyleVariation>(kCharacterStyleVariationKey) : nullptr;
    if (style) characterStyleDescription_->setText(toQString(style->summeryForVariation(variation ? variation->value() : 0)));
  } else {
    characterTitle_->setText(localized("%1 items selected").arg(selected.size()));
  }
  characterStyle_->setEnabled(true);
  pf::MutableDictionary* replacement = item->replacementAttributes();
  auto* style = replacement ? replacement->objectForKeyOfClass<LWCharacterStyle>(kCharacterStyleKey) : nullptr;
  if (style) {
    characterVariation_->setEnabled(true);
    selectStyle(characterStyle_, styleSet_.get(), LWStyleKind::character, style);
    auto* variation = replacement->objectForKeyOfClass<LWCharacterStyleVariation>(kCharacterStyleVariationKey);
    characterVariation_->setCurrentIndex(characterVariation_->findData(variation ? variation->value() : 0));
  } else {
    characterStyle_->setCurrentIndex(0);
    characterVariation_->setCurrentIndex(characterVariation_->findData(0));
    characterVariation_->setEnabled(false);
  }
}

void LWStyleReplaceSheet::adjustForParagraphAttributes() {
  if (adjusting_) return;
  const std::vector<LWAttributeReplaceItem*> selected = selectedItems(paragraphList_, paragraphItems_.get());
  LWAttributeReplaceItem* item = lastSelected(paragraphList_, paragraphItems_.get());
  if (!item && !selected.empty()) item = selected.back();
  paragraphDescription_->clear();
  paragraphStyleDescription_->clear();
  if (selected.empty() || !item) {
    paragraphTitle_->setText(localized("nothing selected"));
    paragraphStyle_->setCurrentIndex(0);
    paragraphDirection_->setCurrentIndex(0);
    paragraphStyle_->setEnabled(false);
    paragraphDirection_->setEnabled(false);
    return;
  }
  if (selected.size() == 1) {
    paragraphTitle_->setText(toQString(item->title()));
    paragraphDescription_->setText(toQString(item->stringDescription()));
    pf::Dictionary* source = item->sourceAttributes();
    if (auto* style = source ? source->objectForKeyOfClass<LWParagraphStyle>(kParagraphStyleKey) : nullptr)
      paragraphStyleDescription_->setText(toQString(style->summery()));
  } else {
    paragraphTitle_->setText(localized("%1 items selected").arg(selected.size()));
  }
  paragraphStyle_->setEnabled(true);
  pf::MutableDictionary* replacement = item->replacementAttributes();
  auto* style = replacement ? replacement->objectForKeyOfClass<LWParagraphStyle>(kParagraphStyleKey) : nullptr;
  if (style) {
    paragraphDirection_->setEnabled(true);
    selectStyle(paragraphStyle_, styleSet_.get(), LWStyleKind::paragraph, style);
    auto* direction = replacement->objectForKeyOfClass<LWParagraphDirection>(kParagraphDirectionKey);
    paragraphDirection_->setCurrentIndex(direction && direction->value() == 1 ? 1 : 0);
  } else {
    paragraphStyle_->setCurrentIndex(0);
    paragraphDirection_->setCurrentIndex(0);
    paragraphDirection_->setEnabled(false);
  }
}

void LWStyleReplaceSheet::characterStylePopupChanged() {
  LWStyle* style = styleOfPopup(characterStyle_, styleSet_.get(), LWStyleKind::character);
  for (LWAttributeReplaceItem* item : selectedItems(characterList_, characterItems_.get())) {
    if (!style) {
      item->clearReplacementAttributes();
      continue;
    }
    const int value = characterVariation_->currentData().isValid() ? characterVariation_->currentData().toInt() : 0;
    item->setReplacementAttributes(pf::Dictionary{
        {kCharacterStyleKey, pf::Ref<pf::Object>(style)},
        {kCharacterStyleVariationKey,
         pf::Ref<pf::Object>(LWCharacterStyleVariation::characterStyleVariationWithValue(value))}});
  }
  reloadList(characterList_, characterItems_.get());
  adjustForCharacterAttributes();
  adjustOK();
}

void LWStyleReplaceSheet::paragraphStylePopupChanged() {
  LWStyle* style = styleOfPopup(paragraphStyle_, styleSet_.get(), LWStyleKind::paragraph);
  for (LWAttributeReplaceItem* item : selectedItems(paragraphList_, paragraphItems_.get())) {
    if (!style) {
      item->clearReplacementAttributes();
      continue;
    }
    item->setReplacementAttributes(
        pf::Dictionary{{kParagraphStyleKey, pf::Ref<pf::Object>(style)},
                       {kParagraphDirectionKey, pf::Ref<pf::Object>(LWParagraphDirection::paragraphDirectionWithIsRTL(
                                                    paragraphDirection_->currentIndex() == 1))}});
  }
  reloadList(paragraphList_, paragraphItems_.get());
  adjustForParagraphAttributes();
  adjustOK();
}

void LWStyleReplaceSheet::adjustOK() {
  ok_->setEnabled((characterItems_ && characterItems_->hasReplacedItems()) ||
                  (paragraphItems_ && paragraphItems_->hasReplacedItems()));
}
