#include "ui/styles/LWListStyleEditor.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "editors/multipart/LWMultipartEditor.h"
#include "editors/text/LWTextEditor.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWListSymbolFormatType.h"
#include "model/values/LWMeasureUnitFormatter.h"
#include "model/values/LWNumericNotationType.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWCharacterStylePopups.h"
#include "ui/attributes/LWSmallValuePopups.h"
#include "ui/attributes/LWTextControls.h"
#include "ui/styles/LWLockedStyleAlert.h"

namespace {

constexpr const char* kDirectionDefault = "LWListStylePreviewDirection";

int32_t enumValueOf(const pf::Object* object, int32_t fallback) {
  const auto* e = dynamic_cast<const LWEnum*>(object);
  return e ? e->value() : fallback;
}

template <class W>
W* named(W* widget, const char* label) {
  widget->setAccessibleName(localized(label));
  return widget;
}

}  // namespace

LWListStyleEditor::LWListStyleEditor(LWListStyle* style, LWStyleSet* styleSet, QWidget* parent)
    : QDialog(parent),
      originalStyle_(style),
      editedStyle_(LWListStyle::styleWithListStyle(style, false)),
      styleSet_(styleSet) {
  setModal(true);
  isRTL_ = pf::UserDefaults::standardUserDefaults()->boolForKey(kDirectionDefault);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout();
  styleNameField = named(new QLineEdit(this), "Name:");
  top->addRow(localized("Name:"), styleNameField);
  layout->addLayout(top);

  attributesEditor = new LWListAttributesEditorView(this);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(attributesEditor);
  scroll->setWidgetResizable(true);
  scroll->setMinimumHeight(260);
  layout->addWidget(scroll, 1);

  auto* levelRow = new QHBoxLayout();
  levelLabel = new QLabel(this);
  directionButton = new QPushButton(this);
  replicateToAll = named(new QPushButton(localized("Apply to All Levels"), this), "Apply to All Levels");
  levelRow->addWidget(levelLabel, 1);
  levelRow->addWidget(replicateToAll);
  levelRow->addWidget(directionButton);
  layout->addLayout(levelRow);

  auto* fields = new QFormLayout();
  const auto formatter = pf::make<LWMeasureUnitFormatter>();
  marginPosition = named(new LWNumberField(this, formatter), "Margin:");
  indentPosition = named(new LWNumberField(this, formatter), "Indent:");
  symbolPosition = named(new LWNumberField(this, formatter), "Symbol:");
  symbolType = named(new LWNumericNotationTypePopup(this), "Numbers:");
  symbolFormat = named(new LWListSymbolFormatTypePopup(this), "Format:");
  symbolCharacterStyle = named(new LWCharacterStylePopup(this), "Character style:");
  symbolCharacterStyle->setStyleSet(styleSet);
  symbolCharacterVariation = named(new LWCharacterStyleVariationPopup(this), "Variation:");
  fields->addRow(localized("Margin:"), marginPosition);
  fields->addRow(localized("Indent:"), indentPosition);
  fields->addRow(localized("Symbol:"), symbolPosition);
  fields->addRow(localized("Numbers:"), symbolType);
  fields->addRow(localized("Format:"), symbolFormat);
  fields->addRow(localized("Character style:"), symbolCharacterStyle);
  fields->addRow(localized("Variation:"), symbolCharacterVariation);
  layout->addLayout(fields);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  cancelButton = named(new QPushButton(localized("Cancel"), this), "Cancel");
  saveButton = named(new QPushButton(localized("Save"), this), "Save");
  buttons->addWidget(cancelButton);
  buttons->addWidget(saveButton);
  layout->addLayout(buttons);
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

  connect(styleNameField, &QLineEdit::textEdited, this, [this] { renameAction(); });
  connect(styleNameField, &QLineEdit::editingFinished, this, [this] {
    if (styleNameField->text().isEmpty()) adjustToCurrentStyle();
  });
  connect(marginPosition, &LWNumberField::committed, this, [this] { setLevelAttribute(LWListLevelAttributes::kMarginPosition); });
  connect(indentPosition, &LWNumberField::committed, this, [this] { setLevelAttribute(LWListLevelAttributes::kIndentPosition); });
  connect(symbolPosition, &LWNumberField::committed, this, [this] { setLevelAttribute(LWListLevelAttributes::kSymbolPosition); });
  connect(symbolType, &LWValuePopup::chosen, this, [this] { setLevelAttribute(LWListLevelAttributes::kSymbolType); });
  connect(symbolFormat, &LWValuePopup::chosen, this, [this] { setLevelAttribute(LWListLevelAttributes::kSymbolFormat); });
  connect(symbolCharacterStyle, &LWValuePopup::chosen, this,
          [this] { setLevelAttribute(LWListLevelAttributes::kSymbolCharacterStyle); });
  connect(symbolCharacterVariation, &LWValuePopup::chosen, this,
          [this] { setLevelAttribute(LWListLevelAttributes::kSymbolCharacterStyleVariation); });
  connect(replicateToAll, &QPushButton::clicked, this, [this] { replicateToAllAction(); });
  connect(directionButton, &QPushButton::clicked, this, [this] { directionAction(); });
  connect(saveButton, &QPushButton::clicked, this, [this] { saveAction(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancelAction(); });
  attributesEditor->setOwner(this);
  resize(560, 640);
}

LWListStyleEditor::~LWListStyleEditor() {
  if (attributesEditor) attributesEditor->setOwner(nullptr);
}

bool LWListStyleEditor::styleBelongsToLockedSet() const {
  return styleSet_ && styleSet_->isLocked() && styleSet_->containsStyle(originalStyle_.get());
}

int32_t LWListStyleEditor::selectedListLevel() const { return attributesEditor->selectedLevel() + 1; }

LWParagraphDirection* LWListStyleEditor::paragraphDirection() {
  return isRTL_ ? LWParagraphDirection::rightToLeft() : LWParagraphDirection::leftToRight();
}

// ---- Session ------------------------------------------------------------------------------------------------------

void LWListStyleEditor::beginSession(bool creating) {
  inSession_ = true;
  finishedOK_ = false;
  madeChanges_ = creating;
  saveButton->setText(localized(creating ? "Create" : "Save"));
  saveButton->setAccessibleName(saveButton->text());
  if (creating) styleNameField->setFocus();
  adjustToCurrentStyle();
  show();
  raise();
  activateWindow();
}

bool LWListStyleEditor::runEditingSession(bool creating) {
  beginSession(creating);
  exec();
  return finishedOK_;
}

void LWListStyleEditor::endSession(bool saved) {
  finishedOK_ = saved;
  inSession_ = false;
  if (saved) {
    pf::UserDefaults::standardUserDefaults()->setBool(isRTL_, kDirectionDefault);
    accept();
  } else {
    reject();
  }
}

void LWListStyleEditor::saveAction() {
  if (!saveButton->isEnabled()) return;
  // A value being typed is taken first.
  if (QWidget* focus = focusWidget()) focus->clearFocus();
  renameAction();
  endSession(true);
}

void LWListStyleEditor::cancelAction() { endSession(false); }

void LWListStyleEditor::closeEvent(QCloseEvent* event) {
  if (inSession_) endSession(false);
  QDialog::closeEvent(event);
}

void LWListStyleEditor::keyPressEvent(QKeyEvent* event) {
  // Return ends the typing in a field and presses no button; Escape cancels.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    setFocus();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    cancelAction();
    return;
  }
  QDialog::keyPressEvent(event);
}

// ---- Changes ------------------------------------------------------------------------------------------------------

void LWListStyleEditor::setLevelAttribute(uint32_t attribute) {
  if (adjusting_) return;
  if (styleBelongsToLockedSet()) {
    LWShowLockedStyleAlert();
    return adjustToCurrentStyle();
  }
  const int32_t level = selectedListLevel();
  const LWListLevelAttributes* l = editedStyle_->listLevelAttributesForLevel(level);
  if (!l) return;
  float margin = l->marginPosition(), indent = l->indentPosition(), symbol = l->symbolPosition();
  int32_t type = l->symbolType(), format = l->symbolFormat(), variation = l->symbolCharacterStyleVariation();
  LWCharacterStyle* style = l->symbolCharacterStyle();
  switch (attribute) {
    case LWListLevelAttributes::kMarginPosition: margin = marginPosition->floatValue(); break;
    case LWListLevelAttributes::kIndentPosition: indent = indentPosition->floatValue(); break;
    case LWListLevelAttributes::kSymbolPosition: symbol = symbolPosition->floatValue(); break;
    case LWListLevelAttributes::kSymbolType: type = enumValueOf(symbolType->numbericNotationType(), type); break;
    case LWListLevelAttributes::kSymbolFormat: format = enumValueOf(symbolFormat->listSymbolFormatType(), format); break;
    case LWListLevelAttributes::kSymbolCharacterStyle: style = symbolCharacterStyle->characterStyle(); break;
    case LWListLevelAttributes::kSymbolCharacterStyleVariation:
      variation = enumValueOf(symbolCharacterVariation->characterStyleVariation(), variation);
      break;
    default: return;
  }
  editedStyle_->setListLevelAttributes(
      pf::make<LWListLevelAttributes>(margin, indent, symbol, type, format, style, variation).get(), level);
  madeChanges_ = true;
  adjustToCurrentStyle();
}

void LWListStyleEditor::replicateToAllAction() {
  if (QWidget* focus = focusWidget()) focus->clearFocus();
  if (styleBelongsToLockedSet()) {
    LWShowLockedStyleAlert();
    return adjustToCurrentStyle();
  }
  const int32_t selected = selectedListLevel();
  const LWListLevelAttributes* s = editedStyle_->listLevelAttributesForLevel(selected);
  if (!s) return;
  // Each level keeps its own numbering and format and takes the selected level's positions and symbol style.
  const pf::Ref<LWListLevelAttributes> source(const_cast<LWListLevelAttributes*>(s));
  for (int32_t level = 1; level <= LWListStyle::kLevelCount; ++level) {
    if (level == selected) continue;
    const LWListLevelAttributes* n = editedStyle_->listLevelAttributesForLevel(level);
    editedStyle_->setListLevelAttributes(
        pf::make<LWListLevelAttributes>(source->marginPosition(), source->indentPosition(), source->symbolPosition(),
                                        n->symbolType(), n->symbolFormat(), source->symbolCharacterStyle(),
                                        source->symbolCharacterStyleVariation())
            .get(),
        level);
  }
  madeChanges_ = true;
  adjustToCurrentStyle();
}

void LWListStyleEditor::directionAction() {
  isRTL_ = !isRTL_;
  adjustToCurrentStyle();
}

void LWListStyleEditor::renameAction() {
  const pf::String name = fromQString(styleNameField->text());
  if (!name.isEmpty() && name != editedStyle_->styleName()) {
    if (styleBelongsToLockedSet()) {
      LWShowLockedStyleAlert();
    } else {
      editedStyle_->setName(name);
      madeChanges_ = true;
    }
  }
  // An emptied field keeps the style's name; the field shows it again when the person leaves it.
  if (!name.isEmpty()) adjustToCurrentStyle();
}

// ---- Showing the copy ---------------------------------------------------------------------------------------------

void LWListStyleEditor::adjustToCurrentStyle() {
  const QString name = toQString(editedStyle_->styleName());
  setWindowTitle(localized("List style: %1").arg(name));
  if (!styleNameField->text().isEmpty() && styleNameField->text() != name) styleNameField->setText(name);
  if (styleNameField->text().isEmpty() && !styleNameField->hasFocus()) styleNameField->setText(name);
  attributesEditor->refresh();
  adjustToCurrentLevel();
  directionButton->setText(localized(isRTL_ ? "Right to Left" : "Left to Right"));
  directionButton->setAccessibleName(directionButton->text());
  saveButton->setEnabled(madeChanges_ && !styleBelongsToLockedSet());
}

void LWListStyleEditor::adjustToCurrentLevel() {
  adjusting_ = true;
  const int level = attributesEditor->selectedLevel();
  levelLabel->setText(localized("Selected: %1").arg(LWListAttributesEditorView::levelNames()[size_t(level)]));
  if (const LWListLevelAttributes* l = editedStyle_->listLevelAttributesForLevel(level + 1)) {
    marginPosition->setFloatValue(l->marginPosition());
    indentPosition->setFloatValue(l->indentPosition());
    symbolPosition->setFloatValue(l->symbolPosition());
    symbolType->setNumbericNotationType(LWNumericNotationType::numericNotationTypeWithValue(l->symbolType()));
    symbolFormat->setListSymbolFormatType(LWListSymbolFormatType::listSymbolFormatTypeWithValue(l->symbolFormat()));
    symbolCharacterStyle->setCharacterStyle(l->symbolCharacterStyle());
    symbolCharacterVariation->setCharacterStyleVariation(
        LWCharacterStyleVariation::characterStyleVariationWithValue(l->symbolCharacterStyleVariation()));
  }
  adjusting_ = false;
}

// ---- The entry point of a document --------------------------------------------------------------------------------

bool LWEditListStyle(LWTavrenDocument& document, LWListStyle* style, QWidget* parent) {
  LWEditableTextModel* model = document.textModel();
  if (!model || !model->styleSet()) return false;
  if (!style && document.multipartEditor()) {
    if (LWTextEditor* main = document.multipartEditor()->mainFlowEditor(); main && model->text()->length()) {
      const uint32_t at = std::min(main->selectedRange().location, model->text()->length() - 1);
      style = dynamic_cast<LWListStyle*>(model->text()->attributesAtIndex(at)->objectForKey(kListStyleKey));
    }
  }
  if (!style)
    if (pf::MutableArray* styles = model->styleSet()->styles(LWStyleKind::list))
      for (const pf::Ref<pf::Object>& object : *styles)
        if ((style = dynamic_cast<LWListStyle*>(object.get()))) break;
  if (!style) return false;
  LWListStyleEditor editor(style, model->styleSet(), parent);
  if (!editor.runEditingSession(false)) return false;
  document.applyEditedStyle(style, editor.editedStyle());
  return true;
}
