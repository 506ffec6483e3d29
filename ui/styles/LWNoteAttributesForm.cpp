/*
 * Lets a person set how notes are placed, numbered, separated and styled. Values come in through
 * showValues, which fills the controls and keeps the symbols, note text and separation value it
 * showed. A choice goes out as key and value pairs through send to changeHandler, and the starting
 * number through startingIndexHandler. New values are built from the kept ones, so showValues has
 * to run again once a change is applied. While showing_ is set, nothing is reported. setStyleSet
 * comes before showValues, because it rebuilds the paragraph style menu.
 */
#include "ui/styles/LWNoteAttributesForm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "foundation/geometry/LWGeometry.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWNoteSymbolAttributes.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWMeasureUnitFormatter.h"
#include "model/values/LWNoteIndexingType.h"
#include "model/values/LWNotePosition.h"
#include "model/values/LWNoteSeperatorPlacement.h"
#include "model/values/LWNoteSplittingPermission.h"
#include "model/values/LWNoteSymbolFormat.h"
#include "model/values/LWNoteSymbolType.h"
#include "model/values/LWStrokeType.h"
#include "model/values/LWSupersubType.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWCharacterStylePopups.h"
#include "ui/attributes/LWColorWell.h"
#include "ui/attributes/LWStrokePopups.h"
#include "ui/attributes/LWTextControls.h"
#include "ui/attributes/LWValuePopup.h"

namespace {

using Change = LWNoteAttributesForm::Change;

// A null object or one of another class gives the fallback, so the caller decides what absence
// means: indexingChosen passes -1 to fail its range check, while showValues passes 1 for the
// numbering, the value of "Restart Every Page".
int32_t valueOf(const pf::Object* object, int32_t fallback) {
  const auto* e = dynamic_cast<const LWEnum*>(object);
  return e ? e->value() : fallback;
}
// An absent value counts as false.
bool boolOf(const pf::Object* object) {
  const auto* b = dynamic_cast<const LWBool*>(object);
  return b && b->boolValue();
}
// The fallback is what the field shows when the value is absent: 1 for the line weight, 50 for the
// length, 0 for the spaces.
float floatOf(const pf::Object* object, float fallback) {
  const auto* f = dynamic_cast<const LWFloat*>(object);
  return f ? f->floatValue() : fallback;
}

// Returns the widget with its own type, so that a control can be created, named for assistive
// tools and assigned in one expression.
template <class W>
W* named(W* widget, const char* label) {
  widget->setAccessibleName(localized(label));
  return widget;
}

// The rows appear in the order given. Each row carries its value object, so selectedObject yields
// what is sent and no title or row number has to be translated back.
LWValuePopup* tablePopup(QWidget* parent, const char* name, std::vector<std::pair<const char*, pf::Object*>> rows) {
  auto* popup = named(new LWValuePopup(parent), name);
  for (const auto& [title, value] : rows) popup->addValueItem(localized(title), pf::Ref<pf::Object>(value));
  return popup;
}

// A symbol type's item shows its first three symbols.
QString symbolTypeTitle(LWNoteSymbolType* type) {
  // No character attributes and no format, so the title shows the bare numbering: the strings for
  // 1, 2 and 3.
  const auto symbol = pf::make<LWNoteSymbolAttributes>(nullptr, type, LWNoteSymbolFormat::none());
  QStringList shown;
  for (int32_t i = 1; i <= 3; ++i) shown << toQString(symbol->generateNoteSymbolStringWithIndex(i, nullptr, false)->string());
  return shown.join(", ");
}
QString symbolFormatTitle(LWNoteSymbolFormat* format) {
  // The type is fixed to arabic and the number to 1, so the titles differ by the format alone.
  const auto symbol = pf::make<LWNoteSymbolAttributes>(nullptr, LWNoteSymbolType::arabic(), format);
  return toQString(symbol->generateNoteSymbolStringWithIndex(1, nullptr, true)->string());
}

// A null dictionary gives an empty one, so the caller can write into the result without a check,
// and the dictionary being shown stays as it is.
pf::Ref<pf::MutableDictionary> copyOf(const pf::Dictionary* dictionary) {
  return dictionary ? dictionary->mutableCopy() : pf::make<pf::MutableDictionary>();
}

}  // namespace

// mode_ has to be set before build runs, which reads it to decide about the starting number's row.
// The paragraph style menu stays empty until setStyleSet.
LWNoteAttributesForm::LWNoteAttributesForm(Mode mode, QWidget* parent) : QWidget(parent), mode_(mode) { build(); }

LWNoteAttributesForm::~LWNoteAttributesForm() = default;

// Runs once, from the constructor. The controls are made first and connected at the end, since the
// connections use the pointers set here. Each control is a child of its group box and each group
// box a child of the form, which is what setFormEnabled counts on.
void LWNoteAttributesForm::build() {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout();
  auto* right = new QVBoxLayout();
  layout->addLayout(left);
  layout->addLayout(right);

  // Placement and numbering.
  auto* placing = new QGroupBox(localized("Placement"), this);
  auto* placingForm = new QFormLayout(placing);
  positionPopup = tablePopup(placing, "Position:",
                             {{"Bottom of Column", LWNotePosition::bottomOfPage()},
                              {"Below Text", LWNotePosition::afterText()},
                              {"End of Document", LWNotePosition::endOfText()}});
  // The values 0 to 3 are the ones indexingChosen and showValues compare with: 0 lets the starting
  // number be edited, and 1 ties a note to its reference in both modes.
  numberingPopup = tablePopup(placing, "Numbering:",
                              {{"Serial", LWNoteIndexingType::noteIndexingTypeWithValue(0)},
                               {"Restart Every Page", LWNoteIndexingType::noteIndexingTypeWithValue(1)},
                               {"Restart Every Section", LWNoteIndexingType::noteIndexingTypeWithValue(2)},
                               {"Restart Every Page Range", LWNoteIndexingType::noteIndexingTypeWithValue(3)}});
  maySplitPopup = tablePopup(placing, "Split notes:",
                             {{"Nowhere", LWNoteSplittingPermission::noteSplittingPermissionWithValue(0)},
                              {"Between Paragraphs", LWNoteSplittingPermission::noteSplittingPermissionWithValue(1)},
                              {"Anywhere", LWNoteSplittingPermission::noteSplittingPermissionWithValue(2)}});
  maySeparateCheckbox = named(new QCheckBox(localized("A note may be separated from its reference"), placing),
                              "A note may be separated from its reference");
  placingForm->addRow(localized("Position:"), positionPopup);
  placingForm->addRow(localized("Numbering:"), numberingPopup);
  startAtIndex = named(new LWNumberField(placing), "Start at:");
  startAtIndex->setAllowsNegative(false);
  // The field exists in both modes because showValues writes to it without asking for the mode;
  // outside a stream it is merely hidden and gets no row.
  if (mode_ == Mode::stream)
    placingForm->addRow(localized("Start at:"), startAtIndex);
  else
    startAtIndex->hide();
  placingForm->addRow(localized("Split notes:"), maySplitPopup);
  placingForm->addRow(QString(), maySeparateCheckbox);
  left->addWidget(placing);

  // The separator line.
  auto* separator = new QGroupBox(localized("Separator"), this);
  auto* separatorForm = new QFormLayout(separator);
  // Value 0, "None", is what showValues tests to turn the line's controls off.
  separatorAlignment = tablePopup(separator, "Separator:",
                                  {{"None", LWNoteSeperatorPlacement::noteSeperatorPlacementWithValue(0)},
                                   {"Left", LWNoteSeperatorPlacement::noteSeperatorPlacementWithValue(1)},
                                   {"Right", LWNoteSeperatorPlacement::noteSeperatorPlacementWithValue(2)},
                                   {"Center", LWNoteSeperatorPlacement::noteSeperatorPlacementWithValue(3)}});
  separatorLineType = named(new LWStrokeTypePopup(separator), "Line:");
  // Having no line at all is chosen as "None" in the separator popup, so the line types need no
  // such item.
  separatorLineType->setShowsNoneItem(false);
  separatorWeight = named(new LWLineThicknessPopup(separator), "Weight:");
  separatorWidth = named(new LWNumberField(separator), "Length (%):");
  separatorWidth->setAllowsNegative(false);
  separatorColor = named(new LWColorWell(separator), "Colour:");
  // One formatter serves both space fields. The length field has none, because it holds a
  // percentage and not a measure.
  const auto formatter = pf::make<LWMeasureUnitFormatter>();
  separatorSpaceAbove = named(new LWNumberField(separator, formatter), "Space above:");
  separatorSpaceBelow = named(new LWNumberField(separator, formatter), "Space below:");
  separatorForm->addRow(localized("Separator:"), separatorAlignment);
  separatorForm->addRow(localized("Line:"), separatorLineType);
  separatorForm->addRow(localized("Weight:"), separatorWeight);
  separatorForm->addRow(localized("Length (%):"), separatorWidth);
  separatorForm->addRow(localized("Colour:"), separatorColor);
  separatorForm->addRow(localized("Space above:"), separatorSpaceAbove);
  separatorForm->addRow(localized("Space below:"), separatorSpaceBelow);
  left->addWidget(separator);
  left->addStretch(1);

  // The symbols and the note text.
  auto typePopup = [](QWidget* parent, const char* name) {
    auto* popup = named(new LWValuePopup(parent), name);
    // The rows come from the type's own list of instances, so the reference and symbol popups
    // offer the same types in the same order.
    const pf::Ref<pf::Array> types = LWNoteSymbolType::allInstances();
    for (const pf::Ref<pf::Object>& type : *types)
      popup->addValueItem(symbolTypeTitle(static_cast<LWNoteSymbolType*>(type.get())), type);
    return popup;
  };
  auto* reference = new QGroupBox(localized("Reference in the text"), this);
  auto* referenceForm = new QFormLayout(reference);
  referenceNumberingType = typePopup(reference, "Numbers:");
  referenceNumberingFormat = named(new LWValuePopup(reference), "Format:");
  // Fetched once and used for both format popups; the symbol popup below lists each entry twice.
  const pf::Ref<pf::Array> formats = LWNoteSymbolFormat::allInstances();
  for (const pf::Ref<pf::Object>& format : *formats)
    referenceNumberingFormat->addValueItem(symbolFormatTitle(static_cast<LWNoteSymbolFormat*>(format.get())), format);
  referenceCharacterStyle = named(new LWCharacterStylePopup(reference), "Character style:");
  // With no style chosen, referenceChanged leaves kCharacterStyleKey out of the attributes.
  referenceCharacterStyle->setShowsNoneItem(true, localized("Surrounding Text"));
  referenceSuperScript = named(new QCheckBox(localized("Superscript"), reference), "Superscript");
  referenceForm->addRow(localized("Numbers:"), referenceNumberingType);
  referenceForm->addRow(localized("Format:"), referenceNumberingFormat);
  referenceForm->addRow(localized("Character style:"), referenceCharacterStyle);
  referenceForm->addRow(QString(), referenceSuperScript);
  right->addWidget(reference);

  auto* symbol = new QGroupBox(localized("Symbol before the note"), this);
  auto* symbolForm = new QFormLayout(symbol);
  symbolNumberingType = typePopup(symbol, "Numbers:");
  symbolNumberingFormat = named(new LWValuePopup(symbol), "Format:");
  // Each format fills two neighbouring rows, plain and then with a tab: the format at position k
  // has rows 2k and 2k + 1, so the third one has rows 4 and 5. symbolFormatAddsTab and showValues
  // work out the tab from this layout, so another row put in between or ahead would break both.
  for (const pf::Ref<pf::Object>& format : *formats) {
    const QString title = symbolFormatTitle(static_cast<LWNoteSymbolFormat*>(format.get()));
    symbolNumberingFormat->addValueItem(title, format);
    // This row carries the same format object as the plain one, so selectedObject cannot tell the
    // two apart; only the row's index can.
    symbolNumberingFormat->addValueItem(localized("%1 and Tab").arg(title), format);
  }
  symbolCharacterStyle = named(new LWCharacterStylePopup(symbol), "Character style:");
  symbolSuperScript = named(new QCheckBox(localized("Superscript"), symbol), "Superscript");
  symbolForm->addRow(localized("Numbers:"), symbolNumberingType);
  symbolForm->addRow(localized("Format:"), symbolNumberingFormat);
  symbolForm->addRow(localized("Character style:"), symbolCharacterStyle);
  symbolForm->addRow(QString(), symbolSuperScript);
  right->addWidget(symbol);

  auto* text = new QGroupBox(localized("Note text"), this);
  auto* textForm = new QFormLayout(text);
  noteTextCharacterStyle = named(new LWCharacterStylePopup(text), "Character style:");
  noteTextParagraphStyle = named(new LWValuePopup(text), "Paragraph style:");
  textForm->addRow(localized("Character style:"), noteTextCharacterStyle);
  textForm->addRow(localized("Paragraph style:"), noteTextParagraphStyle);
  right->addWidget(text);
  right->addStretch(1);

  // Each choice becomes the values to set.
  auto onChoice = [this](LWValuePopup* popup, const pf::String& key) {
    // The inner function holds its own copies of popup and key, because it is called long after
    // build has returned. An empty selection sends nothing.
    connect(popup, &LWValuePopup::chosen, this, [this, popup, key] {
      if (pf::Object* value = popup->selectedObject()) send({{key, pf::Ref<pf::Object>(value)}});
    });
  };
  onChoice(positionPopup, kNotePositionOverride);
  onChoice(maySplitPopup, kNoteSplittingPermissionKey);
  onChoice(separatorAlignment, kSeperatorPlacmentOverride);
  onChoice(separatorLineType, kSeperatorLineTypeOverride);
  // Numbering has its own handler because one choice may have to send two changes.
  connect(numberingPopup, &LWValuePopup::chosen, this, [this] { indexingChosen(); });
  // Qt emits clicked for the person's click but not for setChecked, so filling the form does not
  // come through here.
  connect(maySeparateCheckbox, &QCheckBox::clicked, this, [this](bool on) {
    send({{kMaySeperateOverride, pf::Ref<pf::Object>(LWBool::boolWithValue(on))}});
  });
  // This popup is read as a thickness, which has to be wrapped in an LWFloat before it can be sent
  // as a value.
  connect(separatorWeight, &LWValuePopup::chosen, this, [this] {
    send({{kSeperatorLineWidthOverride, LWFloat::floatWithNumber(separatorWeight->lineThickness())}});
  });
  auto onNumber = [this](LWNumberField* field, const pf::String& key) {
    // The field is read when a number is committed, not when the connection is made, so the value
    // sent is the current one.
    connect(field, &LWNumberField::committed, this, [this, field, key] {
      send({{key, LWFloat::floatWithNumber(field->floatValue())}});
    });
  };
  onNumber(separatorWidth, kSeperatorCoverageOverride);
  onNumber(separatorSpaceAbove, kSpaceAboveSeperatorOverride);
  onNumber(separatorSpaceBelow, kSpaceBelowSeperatorOverride);
  connect(separatorColor, &LWColorWell::colorChosen, this, [this] {
    if (LWXMLColor* color = separatorColor->color()) send({{kSeperatorColorOverride, pf::Ref<pf::Object>(color)}});
  });
  // The starting number is handed to its own handler instead of going out under a key. It
  // therefore bypasses send and has to test showing_ and the handler itself.
  connect(startAtIndex, &LWNumberField::committed, this, [this] {
    // Any number may be typed: it is held within the numbers a note can start at before it becomes an integer.
    if (!showing_ && startingIndexHandler)
      startingIndexHandler(int32_t(LWLimitFloat(startAtIndex->floatValue(), 0, 99999, false)));
  });
  // The argument names the part that changed: 0 the numbering type, 1 the format, 2 the character
  // attributes. Style and superscript share 2 because they are stored in one dictionary and have
  // to be rebuilt together. The symbol's controls below use the same numbers.
  connect(referenceNumberingType, &LWValuePopup::chosen, this, [this] { referenceChanged(0); });
  connect(referenceNumberingFormat, &LWValuePopup::chosen, this, [this] { referenceChanged(1); });
  connect(referenceCharacterStyle, &LWValuePopup::chosen, this, [this] { referenceChanged(2); });
  connect(referenceSuperScript, &QCheckBox::clicked, this, [this] { referenceChanged(2); });
  connect(symbolNumberingType, &LWValuePopup::chosen, this, [this] { symbolChanged(0); });
  connect(symbolNumberingFormat, &LWValuePopup::chosen, this, [this] { symbolChanged(1); });
  connect(symbolCharacterStyle, &LWValuePopup::chosen, this, [this] { symbolChanged(2); });
  connect(symbolSuperScript, &QCheckBox::clicked, this, [this] { symbolChanged(2); });
  connect(noteTextCharacterStyle, &LWValuePopup::chosen, this, [this] { noteTextChanged(false); });
  connect(noteTextParagraphStyle, &LWValuePopup::chosen, this, [this] { noteTextChanged(true); });
}

// Rebuilding the menu loses the paragraph style selected in it, so showValues has to follow to
// select it again. A null set leaves that menu empty.
void LWNoteAttributesForm::setStyleSet(LWStyleSet* styleSet) {
  styleSet_ = pf::Ref<LWStyleSet>(styleSet);
  for (LWCharacterStylePopup* popup : {referenceCharacterStyle.data(), symbolCharacterStyle.data(),
                                       noteTextCharacterStyle.data()})
    popup->setStyleSet(styleSet);
  buildParagraphMenu();
}

void LWNoteAttributesForm::buildParagraphMenu() {
  // showing_ is not set here, so signals are blocked instead; otherwise clearing and refilling the
  // menu could pass for a choice of the person. The block ends with the method, on the early
  // return too.
  const QSignalBlocker block(noteTextParagraphStyle.data());
  noteTextParagraphStyle->removeAllItems();
  if (!styleSet_) return;
  // The set may have no list for this kind, and an entry that is not a paragraph style is passed
  // over.
  if (pf::MutableArray* styles = styleSet_->styles(LWStyleKind::paragraph))
    for (const pf::Ref<pf::Object>& object : *styles)
      if (auto* style = dynamic_cast<LWParagraphStyle*>(object.get()))
        noteTextParagraphStyle->addValueItem(toQString(style->uiName(styleSet_.get())), object);
}

// Odd rows are the ones with a tab: row 5 gives 5 % 2 = 1, the third format with its tab. With
// nothing selected the index is -1, and -1 % 2 is -1 in C++, so the answer is no.
bool LWNoteAttributesForm::symbolFormatAddsTab() const { return symbolNumberingFormat->currentIndex() % 2 == 1; }

// The one way out for keyed changes. Changes that belong together travel in one vector, so the
// handler gets them in a single call and can apply them as one.
void LWNoteAttributesForm::send(std::vector<Change> changes) {
  if (showing_ || !changeHandler || changes.empty()) return;
  changeHandler(changes);
}

// In a stream, choosing "Restart Every Page" while notes may be separated sends two changes,
// separation off and then numbering 1. If separation is already off, or in the other mode, only
// the numbering goes out.
void LWNoteAttributesForm::indexingChosen() {
  // With nothing selected this is -1, which the next line turns away. The test further down uses
  // shownMaySeparate_ and not the checkbox, because showValues may show the box in a state that
  // differs from the value.
  const int32_t type = valueOf(numberingPopup->selectedObject(), -1);
  if (type < 0 || type > 3) return;
  std::vector<Change> changes;
  // A stream whose numbers restart on every page keeps each note with its reference.
  if (mode_ == Mode::stream && type == 1 && shownMaySeparate_)
    changes.push_back({kMaySeperateOverride, pf::Ref<pf::Object>(LWBool::no())});
  changes.push_back({kIndexingTypeOverride, pf::Ref<pf::Object>(numberingPopup->selectedObject())});
  send(std::move(changes));
}

// Type, format and character attributes are stored as one object under one key, so changing one
// part means sending a whole new object. The other parts are taken from the reference last shown;
// if none was shown, they are arabic, no format and no character attributes.
void LWNoteAttributesForm::referenceChanged(int which) {
  const LWNoteSymbolAttributes* current = shownReference_.get();
  // The cast only lets a Ref hold the dictionary; this method passes it on and does not write to
  // it.
  pf::Ref<pf::Dictionary> characters(current ? const_cast<pf::Dictionary*>(current->characterAttributes()) : nullptr);
  auto* type = current ? current->symbolType() : LWNoteSymbolType::arabic();
  auto* format = current ? current->symbolFormat() : LWNoteSymbolFormat::none();
  // An empty selection gives null here, and the check before send then drops the change.
  if (which == 0) type = dynamic_cast<LWNoteSymbolType*>(referenceNumberingType->selectedObject());
  if (which == 1) format = dynamic_cast<LWNoteSymbolFormat*>(referenceNumberingFormat->selectedObject());
  if (which == 2) {
    // The surrounding text's attributes, or the chosen character style; superscript on top.
    auto made = pf::make<pf::MutableDictionary>();
    if (LWCharacterStyle* style = referenceCharacterStyle->characterStyle())
      made->setObject(pf::Ref<pf::Object>(style), kCharacterStyleKey);
    // showValues checks the box on the mere presence of this key, so an unchecked box has to leave
    // the key out; any value stored under it would show as superscript.
    if (referenceSuperScript->isChecked())
      made->setObject(pf::Ref<pf::Object>(LWSupersubType::superscript()), kCharacterSupersubKey);
    // The new dictionary replaces the old one whole, so style and superscript are both read from
    // their controls whichever of them was used.
    characters = made;
  }
  if (!type || !format) return;
  send({{kNoteReferenceSymbolAttributesOverride, pf::make<LWNoteSymbolAttributes>(characters.get(), type, format)}});
}

// Works as referenceChanged does, from the symbol last shown, but a choice of format also settles
// whether a tab follows the symbol. Choosing row 3 sends the second format and, as 3 is odd, a tab
// value of yes.
void LWNoteAttributesForm::symbolChanged(int which) {
  const LWNoteSymbolAttributes* current = shownSymbol_.get();
  pf::Ref<pf::Dictionary> characters(current ? const_cast<pf::Dictionary*>(current->characterAttributes()) : nullptr);
  auto* type = current ? current->symbolType() : LWNoteSymbolType::arabic();
  auto* format = current ? current->symbolFormat() : LWNoteSymbolFormat::none();
  std::vector<Change> changes;
  if (which == 0) type = dynamic_cast<LWNoteSymbolType*>(symbolNumberingType->selectedObject());
  if (which == 1) format = dynamic_cast<LWNoteSymbolFormat*>(symbolNumberingFormat->selectedObject());
  if (which == 2) {
    // The symbol's own attributes are the character style alone, with superscript on top.
    auto made = pf::make<pf::MutableDictionary>();
    if (LWCharacterStyle* style = symbolCharacterStyle->characterStyle())
      made->setObject(pf::Ref<pf::Object>(style), kCharacterStyleKey);
    if (symbolSuperScript->isChecked())
      made->setObject(pf::Ref<pf::Object>(LWSupersubType::superscript()), kCharacterSupersubKey);
    characters = made;
  }
  if (!type || !format) return;
  changes.push_back({kNoteSymbolAttributesOverride, pf::make<LWNoteSymbolAttributes>(characters.get(), type, format)});
  // The tab is no part of the symbol's attributes and has its own key. It is sent only with a
  // choice of format, so changing the type, style or superscript leaves the stored tab alone.
  if (which == 1)
    changes.push_back({kNoteSymbolTabOverride, pf::Ref<pf::Object>(LWBool::boolWithValue(symbolFormatAddsTab()))});
  send(std::move(changes));
}

// Unlike the symbol methods, this one starts from a copy of the attributes last shown and replaces
// single keys, so choosing a character style keeps the paragraph style and any other attribute.
void LWNoteAttributesForm::noteTextChanged(bool paragraph) {
  pf::Ref<pf::MutableDictionary> attributes = copyOf(shownText_.get());
  if (paragraph) {
    auto* style = dynamic_cast<LWParagraphStyle*>(noteTextParagraphStyle->selectedObject());
    // With nothing selected there is no change to send.
    if (!style) return;
    attributes->setObject(pf::Ref<pf::Object>(style), kParagraphStyleKey);
    // A stream's note text takes the paragraph style's own character style with it.
    if (mode_ == Mode::stream && style->characterStyle())
      attributes->setObject(pf::Ref<pf::Object>(style->characterStyle()), kCharacterStyleKey);
  } else {
    attributes->setObject(pf::Ref<pf::Object>(noteTextCharacterStyle->characterStyle()), kCharacterStyleKey);
  }
  send({{kNoteTextAttributesOverride, attributes}});
}

// The direct children are the group boxes. Qt disables everything inside a disabled box, and
// enabling the box again leaves alone the controls that were turned off one by one.
void LWNoteAttributesForm::setFormEnabled(bool enabled) {
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setEnabled(enabled);
}

// valueFor may return null for a key; the fallbacks then apply. showing_ is cleared only on the
// last line, so a return added in between would leave the form unable to report any change.
void LWNoteAttributesForm::showValues(const ValueSource& valueFor, int32_t startingIndex) {
  showing_ = true;
  // Comes first, because the steps below turn single controls off again.
  setFormEnabled(true);
  const int32_t position = valueOf(valueFor(kNotePositionOverride), 0);
  const int32_t indexing = valueOf(valueFor(kIndexingTypeOverride), 1);
  // Kept apart from the checkbox, which may be forced on or off below.
  shownMaySeparate_ = boolOf(valueFor(kMaySeperateOverride));
  positionPopup->selectObject(valueFor(kNotePositionOverride));
  numberingPopup->selectObject(valueFor(kIndexingTypeOverride));

  // Separation, splitting and the starting number follow the position and the numbering.
  const bool stream = mode_ == Mode::stream;
  // Decides whether separation is ruled out. With numbering 2, restarting every section, a stream
  // shows the box unchecked and disabled, while the other mode leaves it to the person; with
  // numbering 1 both modes turn it off.
  const bool restarts = stream ? indexing != 0 : indexing == 1;
  // At position 2 separation and splitting are not read from the values: the box shows checked and
  // cannot be changed, and splitting shows "Anywhere", which only the mode other than stream lets
  // the person change.
  if (position == 2) {
    maySeparateCheckbox->setChecked(true);
    maySeparateCheckbox->setEnabled(false);
    maySplitPopup->selectObject(LWNoteSplittingPermission::noteSplittingPermissionWithValue(2));
    maySplitPopup->setEnabled(!stream);
    startAtIndex->setEnabled(indexing == 0);
    // Only serial numbering, value 0, uses the given starting number. Numbering that restarts
    // shows 1 in a disabled field.
    startAtIndex->setFloatValue(indexing == 0 ? float(startingIndex) : 1);
  } else if (position == 0 || position == 1) {
    // This changes only what the box shows; the value itself stays in shownMaySeparate_ and is not
    // sent.
    maySeparateCheckbox->setChecked(restarts ? false : shownMaySeparate_);
    maySeparateCheckbox->setEnabled(!restarts);
    maySplitPopup->selectObject(valueFor(kNoteSplittingPermissionKey));
    maySplitPopup->setEnabled(true);
    const bool serial = indexing == 0;
    startAtIndex->setEnabled(serial);
    startAtIndex->setFloatValue(serial ? float(startingIndex) : 1);
  }

  // The separator's line is shown only while the separator is placed.
  separatorAlignment->selectObject(valueFor(kSeperatorPlacmentOverride));
  // A missing placement counts as 0, so the separator then shows as not placed.
  const bool placed = valueOf(valueFor(kSeperatorPlacmentOverride), 0) != 0;
  // The list's type is written out because the four controls are of different classes and C++
  // could not deduce a common one.
  for (QWidget* w : std::initializer_list<QWidget*>{separatorLineType, separatorWeight, separatorWidth, separatorColor})
    w->setEnabled(placed);
  if (placed) {
    separatorLineType->setStrokeType(valueFor(kSeperatorLineTypeOverride));
    separatorWeight->setLineThickness(floatOf(valueFor(kSeperatorLineWidthOverride), 1));
    separatorWidth->setFloatValue(floatOf(valueFor(kSeperatorCoverageOverride), 50));
    separatorColor->setColor(pf::Ref<LWXMLColor>(dynamic_cast<LWXMLColor*>(valueFor(kSeperatorColorOverride))));
  } else {
    // A plain black line of weight 1 and length 50 is shown in the disabled controls whatever the
    // stored values are; these are not sent, so the stored ones come back once a separator is
    // placed.
    separatorLineType->setStrokeType(LWStrokeType::strokeTypeWithValue(1));
    separatorWeight->setLineThickness(1);
    separatorWidth->setFloatValue(50);
    separatorColor->setColor(LWXMLColor::blackColor());
  }
  // The two spaces are shown and stay editable without a separator too.
  separatorSpaceAbove->setFloatValue(floatOf(valueFor(kSpaceAboveSeperatorOverride), 0));
  separatorSpaceBelow->setFloatValue(floatOf(valueFor(kSpaceBelowSeperatorOverride), 0));

  // The symbols.
  shownReference_ = pf::Ref<LWNoteSymbolAttributes>(
      dynamic_cast<LWNoteSymbolAttributes*>(valueFor(kNoteReferenceSymbolAttributesOverride)));
  // Both symbols are kept because referenceChanged and symbolChanged take the parts that were not
  // touched from them.
  shownSymbol_ =
      pf::Ref<LWNoteSymbolAttributes>(dynamic_cast<LWNoteSymbolAttributes*>(valueFor(kNoteSymbolAttributesOverride)));
  auto showSymbol = [](const LWNoteSymbolAttributes* symbol, LWValuePopup* type, LWValuePopup* format,
                       LWCharacterStylePopup* style, QCheckBox* superscript, int formatIndexStep, bool tab) {
    const pf::Dictionary* characters = symbol ? symbol->characterAttributes() : nullptr;
    type->selectObject(symbol ? symbol->symbolType() : LWNoteSymbolType::arabic());
    // For the symbol popup this relies on getting the first, plain row of the format's pair.
    const int at = format->indexOfObject(symbol ? symbol->symbolFormat() : LWNoteSymbolFormat::none());
    // An unknown format shows row 0. A step above 1 marks a popup with paired rows, where a tab
    // moves one row on: the third format is found at row 4 and shown at row 5 with a tab. With a
    // step of 1 the tab is ignored.
    format->setCurrentIndex(at < 0 ? 0 : at + (formatIndexStep > 1 && tab ? 1 : 0));
    style->setCharacterStyle(characters ? characters->objectForKey(kCharacterStyleKey) : nullptr);
    superscript->setChecked(characters && characters->containsKey(kCharacterSupersubKey));
  };
  showSymbol(shownReference_.get(), referenceNumberingType, referenceNumberingFormat, referenceCharacterStyle,
             referenceSuperScript, 1, false);
  showSymbol(shownSymbol_.get(), symbolNumberingType, symbolNumberingFormat, symbolCharacterStyle, symbolSuperScript,
             2, boolOf(valueFor(kNoteSymbolTabOverride)));

  // The note text.
  shownText_ = pf::Ref<pf::Dictionary>(dynamic_cast<pf::Dictionary*>(valueFor(kNoteTextAttributesOverride)));
  // Missing note text attributes, or attributes without the key, show no character style.
  noteTextCharacterStyle->setCharacterStyle(shownText_ ? shownText_->objectForKey(kCharacterStyleKey) : nullptr);
  pf::Object* paragraph = shownText_ ? shownText_->objectForKey(kParagraphStyleKey) : nullptr;
  noteTextParagraphStyle->selectObject(paragraph);
  if (paragraph && noteTextParagraphStyle->currentIndex() < 0) {
    // A style the set lacks is listed after the set's.
    if (auto* style = dynamic_cast<LWParagraphStyle*>(paragraph)) {
      // The added row stays until buildParagraphMenu clears the menu, so showing the same style
      // again finds it and adds no second one. Its title is the style's plain name, since uiName
      // is asked with the set the style is not in.
      noteTextParagraphStyle->addSeparatorItem();
      noteTextParagraphStyle->addValueItem(toQString(style->styleName()), pf::Ref<pf::Object>(paragraph));
      noteTextParagraphStyle->selectObject(paragraph);
    }
  }
  // From here on the person's choices are reported again.
  showing_ = false;
}
