/*
 * Implements one shared style palette and its character, paragraph, list, section and page
 * variants. The base class owns the list, the buttons, the commands and a set of caches; the
 * variants mostly forward its questions and commands to the front client of their kind. A refresh
 * runs from adjust through reloadData to the list, which asks back for row texts and check states,
 * and these fill the caches on first use. The caches stand until clearCache, and adjustStyleList
 * compares them with the client's current answers to avoid needless reloads. The forwarding
 * methods use client() unchecked, so hasFrontClient or clientFlag has to be asked first.
 */
#include "ui/palettes/LWStylePalettes.h"

#include <optional>

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "editors/text/LWCharacterAttributesUI.h"
#include "editors/text/LWListAttributesUI.h"
#include "editors/text/LWPageAttributesUI.h"
#include "editors/text/LWParagraphAttributesUI.h"
#include "editors/text/LWSectionAttributesUI.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "features/styles/LWStyleSetManager.h"
#include "foundation/runtime/LWBracket.h"
#include "model/styles/LWStyleSet.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/Alert.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWCharacterStylePopups.h"

namespace {

// The shared null object stands for the "no style" entry, which can be selected and applied. A C++
// null pointer means something else here: a blank row or no row.
bool isNullMarker(const pf::Object* object) { return object == pf::Null::shared(); }

// Element by element, by identity: what a cached list holds is the same objects or the list changed.
bool sameObjects(const pf::Array* a, const pf::Array* b) {
  // A missing array counts as empty, so null and an array of no elements compare equal.
  const uint32_t n = a ? a->count() : 0;
  if (n != (b ? b->count() : 0)) return false;
  for (uint32_t i = 0; i < n; ++i)
    if (a->items()[i].get() != b->items()[i].get()) return false;
  return true;
}

bool containsIdentical(const pf::Array* array, const pf::Object* object) {
  return array && object && array->indexOfObjectIdenticalTo(object) != pf::NotFound;
}

pf::Ref<pf::Array> copyOf(const pf::Array* array) {
  // A new array, so that later changes to the client's or the style set's own array do not alter
  // the cache and hide a difference. Null becomes an empty array, which lets a null cache pointer
  // mean "not read yet".
  return array ? pf::make<pf::Array>(array->items()) : pf::make<pf::Array>();
}

// The surface: when it goes (its window closed with the palette system), its controls send nothing more to the
// palette while they are taken apart.
class StyleSurface final : public QWidget {
 public:
  ~StyleSurface() override {
    // This runs before QWidget's destructor deletes the children, and findChildren also descends
    // into nested widgets, so the spin box and popups of the extra controls are silenced too.
    for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
  }
};

}  // namespace

// ---- The shared palette logic --------------------------------------------------------------------------------------

LWStylePalette::LWStylePalette(LWStyleKind kind, const char* className) : kind_(kind), className_(className) {}

LWStylePalette::~LWStylePalette() {
  // A list that outlives the palette (its surface kept by a palette window) reads no more rows from it.
  if (list_) list_->setDataSource(nullptr);
  // A surface with a parent belongs to that parent; one without would have no other owner here.
  if (surface_ && !surface_->parent()) delete surface_.data();
}

QWidget* LWStylePalette::palette_surface() {
  if (!surface_) loadNib();
  return surface_;
}

void LWStylePalette::loadNib() {
  auto* surface = new StyleSurface;
  surface->setObjectName(QString::fromLatin1(className_));
  auto* column = new QVBoxLayout(surface);
  column->setContentsMargins(6, 6, 6, 6);
  column->setSpacing(4);
  QScrollArea* area = nullptr;
  list_ = LWTableView::inScrollArea(surface, &area);
  list_->setObjectName("style_list");
  list_->setAccessibleName(localized("Styles"));
  list_->setDrawsCheckmarks(true);
  list_->setDataSource(this);
  column->addWidget(area, 1);
  // Goes between the list and the buttons. The overrides cast the surface's layout to QVBoxLayout,
  // so the layout made above must stay of that type.
  addExtraControls(surface);
  auto* buttons = new QGridLayout;
  buttons->setSpacing(4);
  auto button = [&](const char* title, int row, int col) {
    auto* b = new QPushButton(localized(title), surface);
    b->setAutoDefault(false);
    // A click leaves the keyboard focus where it was, so the text being styled does not lose it.
    b->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(b, row, col);
    return b;
  };
  apply_ = button("Apply", 0, 0);
  new_ = button("New", 0, 1);
  edit_ = button("Edit", 0, 2);
  delete_ = button("Delete", 1, 0);
  save_ = button("Save Changes", 1, 1);
  column->addLayout(buttons);
  connect(apply_, &QPushButton::clicked, this, [this] { applyStyleButton(); });
  connect(new_, &QPushButton::clicked, this, [this] { createNewStyleButton(); });
  connect(delete_, &QPushButton::clicked, this, [this] { deleteStyleButton(); });
  connect(save_, &QPushButton::clicked, this, [this] { saveChangesToStyleButton(); });
  connect(edit_, &QPushButton::clicked, this, [this] { editStyleButton(); });
  edit_->setEnabled(false);
  // Set after the buttons exist: adjust and adjustButtons return while it is null, so a call from
  // the list during construction cannot reach buttons that are not made yet.
  surface_ = surface;
  adjust();
}

void LWStylePalette::setActivated(bool activated) {
  if (activated == paletteActivated_) return;
  paletteActivated_ = activated;
  // Both directions start from empty caches. On activation this forces a fresh reading; on
  // deactivation it releases the styles. adjust returns at once on a deactivated palette, which is
  // why the list is reloaded separately below.
  clearCache();
  adjust();
  // A hidden palette lists nothing, so that it holds no styles.
  if (!activated && list_) {
    list_->reloadData();
    ++reloads_;
  }
}

void LWStylePalette::setPaletteEnabled(bool enabled) {
  if (enabled == paletteEnabled_) return;
  paletteEnabled_ = enabled;
  adjust();
}

void LWStylePalette::rebuildStyleList() {
  if (!paletteActivated_) return;
  // The full refresh: everything is read again from the client. adjustStyleList is the cheaper way
  // when perhaps nothing changed.
  clearCache();
  adjust();
}

void LWStylePalette::frontClientChanged() {
  if (paletteActivated_) selectRow(-1);
}

// Does the least work that brings the list up to date. Changed private styles or another style set
// rebuild everything; a changed selection replaces the selection caches and reloads the rows; an
// unchanged one does nothing. Moving the caret within text of one style, for example, gives the
// same objects and leaves the list untouched.
void LWStylePalette::adjustStyleList(bool checkPrivateStyles) {
  if (!paletteActivated_) return;
  if (checkPrivateStyles) {
    if (cache_localStyles_) {
      pf::Ref<pf::Array> now = hasFrontClient() ? clientPrivateStyles() : nullptr;
      // Without a front client the cached set is compared with itself, so the private styles alone
      // decide; a null answer then equals an empty cached list.
      if (!sameObjects(now.get(), cache_localStyles_.get()) ||
          (hasFrontClient() ? clientStyleSet() : cache_styleSet_.get()) != cache_styleSet_.get()) {
        rebuildStyleList();
        return;
      }
    } else {
      // No private styles were read since the last clearCache, so there is nothing to compare
      // with, and adjust reads what it needs.
      adjust();
      return;
    }
  }
  if (cache_selectedStyles_) {
    pf::Ref<pf::Array> overridden, variations, selected;
    pf::Object* language = nullptr;
    if (hasFrontClient()) {
      ++selectionFetches_;
      selected = clientSelectedStyles(&overridden, &variations);
      language = clientSelectionLanguage();
    }
    // The language is part of the comparison because a popup can depend on it even when the styles
    // are the same.
    if (sameObjects(selected.get(), cache_selectedStyles_.get()) &&
        sameObjects(overridden.get(), cache_overridenStyles_.get()) &&
        sameObjects(variations.get(), cache_selectedVariations_.get()) && language == cache_textLanguage_.get())
      return;
    // All four are replaced together from one fetch. The reload in adjust then uses them and does
    // not ask the client a second time.
    cache_selectedStyles_ = copyOf(selected.get());
    cache_overridenStyles_ = copyOf(overridden.get());
    cache_selectedVariations_ = copyOf(variations.get());
    cache_textLanguage_ = pf::Ref<pf::Object>(language);
  }
  adjust();
}

void LWStylePalette::clearCache() {
  // Null means "not read yet", while an empty array is a valid answer that is kept.
  cache_globalStyles_ = nullptr;
  cache_localStyles_ = nullptr;
  cache_selectedStyles_ = nullptr;
  cache_overridenStyles_ = nullptr;
  cache_selectedVariations_ = nullptr;
  cache_textLanguage_ = nullptr;
  cache_styleSet_ = nullptr;
  // Read through canHaveNullStyle, which refills the global list and this flag first, so the reset
  // value is not taken for the client's answer.
  cache_showNullStyle_ = false;
}

LWStyleSet* LWStylePalette::styleSet() {
  // The front client's set, else the manager's default set. With neither the result is null, and
  // since null also means unread, the next call looks again.
  if (!cache_styleSet_) {
    if (hasFrontClient())
      cache_styleSet_ = pf::Ref<LWStyleSet>(clientStyleSet());
    else if (LWStyleSetManager* manager = LWStyleSetManager::sharedManagerIfMade())
      cache_styleSet_ = pf::Ref<LWStyleSet>(manager->getDefaultStyleSet());
  }
  return cache_styleSet_.get();
}

pf::Array* LWStylePalette::globalStyleList() {
  if (!cache_globalStyles_) {
    const bool client = hasFrontClient();
    // The null style's flag and name are read together with the styles, so that the row layout is
    // computed from one state of the client.
    cache_showNullStyle_ = client && clientCanHaveNullStyle();
    cache_nullStyleName_ = client ? clientNullStyleName() : pf::String();
    LWStyleSet* set = styleSet();
    cache_globalStyles_ = copyOf(set ? set->styles(kind_) : nullptr);
  }
  return cache_globalStyles_.get();
}

bool LWStylePalette::canHaveNullStyle() {
  // Called for its side effect: it sets the flag when the cache is empty.
  globalStyleList();
  return cache_showNullStyle_;
}

pf::Array* LWStylePalette::localStyleList() {
  if (!cache_localStyles_) cache_localStyles_ = copyOf(hasFrontClient() ? clientPrivateStyles().get() : nullptr);
  return cache_localStyles_.get();
}

pf::Array* LWStylePalette::selectedStyleList() {
  if (!cache_selectedStyles_) {
    // These lists describe the selected styles and are meaningless without them. Leftovers are
    // logged and dropped before the new reading.
    if (cache_overridenStyles_ || cache_selectedVariations_) {
      pf::log(pf::String::format(pf::String("%@:selectedStyleList overriden styles not relased with selected styles"),
                                 pf::String(className_)));
      cache_overridenStyles_ = nullptr;
      cache_selectedVariations_ = nullptr;
    }
    pf::Ref<pf::Array> overridden, variations, selected;
    if (hasFrontClient()) {
      ++selectionFetches_;
      // One client call delivers the selected styles, the overridden ones and the variations.
      // overridenStyles, selectedVariations and textLanguage therefore go through this method
      // first.
      selected = clientSelectedStyles(&overridden, &variations);
      cache_textLanguage_ = pf::Ref<pf::Object>(clientSelectionLanguage());
    }
    cache_selectedStyles_ = copyOf(selected.get());
    cache_overridenStyles_ = copyOf(overridden.get());
    cache_selectedVariations_ = copyOf(variations.get());
  }
  return cache_selectedStyles_.get();
}

pf::Array* LWStylePalette::overridenStyles() {
  selectedStyleList();
  return cache_overridenStyles_.get();
}

pf::Array* LWStylePalette::selectedVariations() {
  selectedStyleList();
  return cache_selectedVariations_.get();
}

pf::Object* LWStylePalette::textLanguage() {
  selectedStyleList();
  return cache_textLanguage_.get();
}

// ---- Rows -----------------------------------------------------------------------------------------------------------

int LWStylePalette::rowCount() {
  const int g = int(globalStyleList()->count());
  const int l = int(localStyleList()->count());
  // Row layout: the null style and a blank row if the client has a null style, the set's styles,
  // then a blank row and the private styles if there are any. With a null style, three set styles
  // and two private ones that is 2 + 3 + 3 = 8 rows. styleForRow and rowForStyle must follow the
  // same layout.
  return (canHaveNullStyle() ? 2 : 0) + g + (l > 0 ? l + 1 : 0);
}

// Gives the style of a row, the null marker for the null style's row, and a null pointer for blank
// rows and rows outside the list. The two flags are optional and are reset first, so they are
// valid on every return.
pf::Object* LWStylePalette::styleForRow(int row, bool* isPrivate, bool* isOverridden) {
  if (isPrivate) *isPrivate = false;
  if (isOverridden) *isOverridden = false;
  if (canHaveNullStyle()) {
    if (row == 0) return pf::Null::shared();
    if (row == 1) return nullptr;
    row -= 2;
  }
  // Also catches the -1 of an empty selection, with or without the shift above.
  if (row < 0) return nullptr;
  pf::Array* global = globalStyleList();
  pf::Array* local = localStyleList();
  const int g = int(global->count());
  pf::Object* style = nullptr;
  if (row < g) {
    style = global->objectAtIndex(uint32_t(row));
  } else if (row > g && row - g - 1 < int(local->count())) {
    // With a null style and three set styles, row 6 is 4 after the shift, and 4 - 3 - 1 = 0 is the
    // first private style. Row 5 becomes 3, equal to g, matches neither branch and stays blank.
    style = local->objectAtIndex(uint32_t(row - g - 1));
    if (isPrivate) *isPrivate = true;
  }
  // Looked up only on request, because it may have to fetch the selection from the client.
  if (style && isOverridden) *isOverridden = containsIdentical(overridenStyles(), style);
  return style;
}

// The inverse of styleForRow, by identity and not by name. The first private style after a null
// style and three set styles gives 0 + 3 + 1 + 2 = 6. The result is -1 for a style in neither
// list, and for the null marker when the client has no null style.
int LWStylePalette::rowForStyle(const pf::Object* style) {
  if (!style) return -1;
  const int shift = canHaveNullStyle() ? 2 : 0;
  if (isNullMarker(style)) return shift ? 0 : -1;
  const uint32_t i = globalStyleList()->indexOfObjectIdenticalTo(style);
  if (i != pf::NotFound) return int(i) + shift;
  const uint32_t j = localStyleList()->indexOfObjectIdenticalTo(style);
  if (j != pf::NotFound) return int(j) + int(globalStyleList()->count()) + 1 + shift;
  return -1;
}

QString LWStylePalette::stringForRow(int row) {
  if (!paletteActivated_) return {};
  bool isPrivate = false, isOverridden = false;
  pf::Object* object = styleForRow(row, &isPrivate, &isOverridden);
  if (isNullMarker(object)) return canHaveNullStyle() ? toQString(cache_nullStyleName_) : QStringLiteral("null");
  const auto* style = dynamic_cast<const LWStyle*>(object);
  // A style named "-" is a separator: its row is blank here, and canSelectRow refuses it.
  if (!style || style->styleName() == pf::String("-")) return {};
  const QString name = toQString(style->styleName());
  const QString diamond = QString(QChar(0x25C6));
  // The diamond marks a private style and the plus an overridden one, so a private, overridden
  // Body has both around its name.
  if (isPrivate && isOverridden) return diamond + ' ' + name + '+';
  if (isOverridden) return name + '+';
  if (isPrivate) return diamond + ' ' + name;
  return name;
}

int LWStylePalette::cellStateForRow(int row) {
  if (!paletteActivated_) return 0;
  pf::Object* style = styleForRow(row);
  pf::Array* selected = selectedStyleList();
  if (!style || !containsIdentical(selected, style)) return 0;
  // 1 when the selection has this one style, -1 when it mixes several: with two styles selected,
  // both of their rows get -1.
  return selected->count() < 2 ? 1 : -1;
}

bool LWStylePalette::canSelectRow(int row) {
  if (!paletteActivated_) return false;
  pf::Object* object = styleForRow(row);
  if (isNullMarker(object)) return true;
  const auto* style = dynamic_cast<const LWStyle*>(object);
  return style && style->styleName() != pf::String("-");
}

int LWStylePalette::selectedRow() const { return list_ ? list_->selectedRow() : -1; }

void LWStylePalette::selectRow(int row) {
  if (!list_) return;
  // A row outside the list clears the selection instead of failing, so callers can pass the -1 of
  // rowForStyle or selectedRow.
  list_->setSelectedRow(row < 0 || row >= list_->numberOfRows() ? -1 : row);
  adjustButtons(clientFlag());
}

// Zero rows while deactivated is what empties the list when setActivated reloads it.
int LWStylePalette::numberOfRowsForTableView(LWTableView&) { return paletteActivated_ ? rowCount() : 0; }

void LWStylePalette::selectedRowIndex(LWTableView&, int) {
  // During reloadData the list may report selection changes while rows are still being replaced;
  // adjust updates the buttons afterwards.
  if (!reloading_) adjustButtons(clientFlag());
}

void LWStylePalette::doubleClickInRowIndex(LWTableView&, int row, const QMouseEvent& event) {
  doubleClickRow(row, event.modifiers() & Qt::AltModifier);
}

// ---- Refresh --------------------------------------------------------------------------------------------------------

void LWStylePalette::reloadData() {
  if (!list_) return;
  ++reloads_;
  // The selection is read with the rows (also when there are none), so that the next selection change is compared
  // with it instead of reloading the list.
  if (paletteActivated_) selectedStyleList();
  // The list keeps its selected row while the new count holds it; the buttons follow in adjust.
  const QScopedValueRollback<bool> quiet(reloading_, true);
  list_->reloadData();
  // A row that can no longer be selected (a separator now) is not kept.
  if (list_->selectedRow() >= 0 && !canSelectRow(list_->selectedRow())) list_->setSelectedRow(-1);
}

// The order matters: clientAcceptsCommands may use the client without a check, as the character
// palette's does.
bool LWStylePalette::clientFlag() { return hasFrontClient() && clientAcceptsCommands(); }

void LWStylePalette::adjust() {
  if (!paletteActivated_ || !surface_) return;
  const bool client = clientFlag();
  // Comes before the buttons, since the reload can drop the selected row and fills the caches that
  // their states are computed from.
  reloadData();
  list_->setListEnabled(paletteEnabled_ && client);
  adjustButtons(client);
  adjustExtraControls(client);
}

void LWStylePalette::adjustButtons(bool clientFlag) {
  if (!paletteActivated_ || !surface_) return;
  const int row = selectedRow();
  if (!paletteEnabled_ || !clientFlag) {
    for (QPushButton* b : {apply_, delete_, new_, save_, edit_}) b->setEnabled(false);
    return;
  }
  new_->setEnabled(!newNeedsSelectedRow() || row >= 0);
  // The cast turns a blank row or the null marker into a null pointer, which the managerCanEdit
  // overrides below answer with false.
  edit_->setEnabled(row >= 0 && managerCanEdit(dynamic_cast<const LWStyle*>(styleForRow(row))));
  if (row < 0) {
    for (QPushButton* b : {apply_, delete_, save_}) b->setEnabled(false);
    return;
  }
  bool isPrivate = false, isOverridden = false;
  pf::Object* style = styleForRow(row, &isPrivate, &isOverridden);
  // For a client with a null style the palette can apply styles, but not delete them or save
  // changes to them.
  if (canHaveNullStyle()) {
    apply_->setEnabled(style != nullptr);
    delete_->setEnabled(false);
    save_->setEnabled(false);
    return;
  }
  apply_->setEnabled(style != nullptr);
  // A private style is not in the style set, so there is nothing to delete it from.
  delete_->setEnabled(style && !isPrivate);
  pf::Array* selected = selectedStyleList();
  // Saving needs a selection that uses exactly this style and overrides it. With two styles
  // selected it would not be clear whose changes are meant.
  save_->setEnabled(style && isOverridden && selected->count() == 1 && containsIdentical(selected, style));
}

// ---- Commands -------------------------------------------------------------------------------------------------------

void LWStylePalette::applyStyleButton() {
  if (!paletteActivated_ || !clientFlag()) return;
  pf::Object* style = styleForRow(selectedRow());
  if (!style) return;
  // Alt held during the click turns smart off. A double click passes true, because there Alt means
  // edit.
  const bool smart = !(QGuiApplication::keyboardModifiers() & Qt::AltModifier);
  // The reference keeps the style alive if the client's reports clear the caches during the call.
  clientApply(pf::Ref<pf::Object>(style), smart);
}

void LWStylePalette::editStyleButton() {
  if (!paletteActivated_ || !clientFlag()) return;
  const pf::Ref<LWStyle> style(dynamic_cast<LWStyle*>(styleForRow(selectedRow())));
  if (style && managerCanEdit(style.get())) managerEdit(style.get());
}

// Works on the row that was hit and not on the selected row. Without Alt it applies the style;
// with Alt it opens the editor, and does nothing if the style cannot be edited.
void LWStylePalette::doubleClickRow(int row, bool alternate) {
  if (!paletteActivated_ || !clientFlag()) return;
  if (alternate) {
    const pf::Ref<LWStyle> style(dynamic_cast<LWStyle*>(styleForRow(row)));
    if (style && managerCanEdit(style.get())) managerEdit(style.get());
    return;
  }
  pf::Object* style = styleForRow(row);
  if (style) clientApply(pf::Ref<pf::Object>(style), true);
}

void LWStylePalette::createNewStyleButton() {
  if (!paletteActivated_ || !clientFlag()) return;
  pf::Ref<pf::Object> style = clientCreate();
  // Without a new style the list and its selection stay as they are.
  if (!style) return;
  // The client's reports may already have rebuilt the list; make sure it shows the set as it is now.
  rebuildStyleList();
  // Searched after the rebuild, because the new style may have shifted the rows. If it is in
  // neither list, the selection is left alone.
  const int row = rowForStyle(style.get());
  if (row >= 0) {
    selectRow(row);
    list_->scrollToShowSelection();
  }
}

bool LWStylePalette::confirm(const QString& title, const QString& message) {
  // When set, confirmDelete answers in place of the message box, so no dialog opens.
  if (confirmDelete) return confirmDelete(title, message);
  QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::NoButton, surface_ ? surface_->window() : nullptr);
  QPushButton* deleteButton = box.addButton(localized("Delete"), QMessageBox::AcceptRole);
  box.addButton(localized("Cancel"), QMessageBox::RejectRole);
  box.setDefaultButton(deleteButton);
  box.exec();
  // Closing the box in another way counts as a refusal, because only the Delete button gives true.
  return box.clickedButton() == deleteButton;
}

void LWStylePalette::deleteStyleButton() {
  if (!paletteActivated_ || !clientFlag()) return;
  const int row = selectedRow();
  auto* style = dynamic_cast<LWStyle*>(styleForRow(row));
  // Held by reference, since the confirmation runs an event loop in which the caches, and their
  // hold on the set, may be cleared.
  pf::Ref<LWStyleSet> set(styleSet());
  if (!style || !set) return;
  pf::MutableArray* styles = set->styles(kind_);
  const uint32_t at = styles ? styles->indexOfObjectIdenticalTo(style) : pf::NotFound;
  // Private styles end here, as they are not in the set's own array. The null marker already
  // failed the cast above.
  if (at == pf::NotFound) return;
  if (set->isLocked()) {
    pf::runAlert({pf::localizedString("The style set is locked."),
                  pf::localizedString("Unlock the style set before you delete its styles."),
                  pf::localizedString("OK")});
    return;
  }
  if (styles->count() < 2) {
    pf::runAlert({pf::String::format(pf::localizedString("The style \"%@\" is the last of its kind in the style set."),
                                     style->styleName()),
                  pf::localizedString("A style set keeps at least one style of each kind."),
                  pf::localizedString("OK")});
    return;
  }
  // Both names are put in by one arg call, so a style name that itself contains "%2" is not
  // replaced by the set's name.
  const QString title = localized("Are you sure you want to delete the style \"%1\" from the Style set \"%2\"?")
                            .arg(toQString(style->styleName()), toQString(set->name()));
  const QString message = localized(
      "You will not be able to undo this operation. Removing styles from a style set may affect other documents "
      "using this style set.");
  // Keeps the object alive during the question, so the search by identity afterwards cannot match
  // another object at a reused address.
  const pf::Ref<LWStyle> held(style);
  if (!confirm(title, message)) return;
  // The set may have changed while the question was asked: the style is found again and the rules asked again.
  const uint32_t now = styles->indexOfObjectIdenticalTo(held.get());
  if (now == pf::NotFound || set->isLocked() || styles->count() < 2) return pf::beep();
  {
    // A global set is stored once when the bracket closes.
    std::optional<LWStyleSetManager::Modification> stored;
    // Made before the set's own bracket and so destroyed after it: the set finishes its
    // modification first. It is optional because there may be no manager. The enclosing block ends
    // both before the list is rebuilt.
    if (LWStyleSetManager* manager = LWStyleSetManager::sharedManagerIfMade()) stored.emplace(*manager);
    LWBracket<LWStyleSet, &LWStyleSet::startModification, &LWStyleSet::endModification> modification(*set);
    set->deleteStyleAtIndex(kind_, int32_t(now));
  }
  rebuildStyleList();
  // The selection stays at its index; on a blank row it moves up to the nearest row that can be selected.
  int walk = selectedRow();
  while (walk >= 0 && !canSelectRow(walk)) --walk;
  selectRow(walk);
}

void LWStylePalette::saveChangesToStyleButton() {
  if (!paletteActivated_ || !clientFlag()) return;
  bool isOverridden = false;
  pf::Object* style = styleForRow(selectedRow(), nullptr, &isOverridden);
  pf::Array* selected = selectedStyleList();
  // The same conditions as for enabling the button, checked again because the method can be called
  // directly. clientSave takes no style, so the selected row has to be the style that the
  // selection uses.
  if (!style || isNullMarker(style) || !isOverridden || selected->count() != 1 || !containsIdentical(selected, style))
    return;
  clientSave();
}

// ---- The character style palette ----------------------------------------------------------------------------------

LWCharacterStylePalette& LWCharacterStylePalette::sharedPalette() {
  // Made on first use and not deleted here, so no destructor runs during static destruction at
  // exit. The other palettes do the same.
  static LWCharacterStylePalette* palette = new LWCharacterStylePalette;
  return *palette;
}

LWCharacterStylePalette::LWCharacterStylePalette() : LWStylePalette(LWStyleKind::character, "LWCharacterStylePalette") {
  // The popup shows the keyboard's input language for ordinary text: it follows the keyboard while shown.
  inputLanguageToken_ = pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::String("LWTextLanguageManagerCurrentInputLanguageChanged"), nullptr,
      [this](const pf::Notification&) {
        // Refreshes the popup alone; the rows do not depend on the input language, so the list is
        // not reloaded.
        if (activated()) adjustLanguagePopup(client() && clientAcceptsCommands());
      });
}

LWCharacterStylePalette::~LWCharacterStylePalette() {
  pf::NotificationCenter::defaultCenter().removeObserverToken(inputLanguageToken_);
}

// Looked up on each call and not stored, so the palette follows the manager's front client. It is
// null without a manager or a front client.
LWCharacterStyleUIClient* LWCharacterStylePalette::client() const {
  LWCharacterStyleUI* manager = LWCurrentCharacterStyleUI();
  return manager ? manager->frontClient() : nullptr;
}

bool LWCharacterStylePalette::hasFrontClient() { return client() != nullptr; }
// A blocker is still a front client: its styles are listed, but the list and buttons are disabled
// and commands return early.
bool LWCharacterStylePalette::clientAcceptsCommands() { return !client()->isBlocker(); }
LWStyleSet* LWCharacterStylePalette::clientStyleSet() { return client()->styleSet(); }
pf::Ref<pf::Array> LWCharacterStylePalette::clientPrivateStyles() { return client()->getPrivateCharacterStyles(); }
pf::Object* LWCharacterStylePalette::clientSelectionLanguage() { return client()->currentTextLanugage(); }
pf::Ref<pf::Array> LWCharacterStylePalette::clientSelectedStyles(pf::Ref<pf::Array>* overridden,
                                                                 pf::Ref<pf::Array>* variations) {
  return client()->getSelectedCharacterStyles(overridden, variations);
}
bool LWCharacterStylePalette::clientCanHaveNullStyle() { return client()->canHaveNullCharacterStyle(); }
pf::String LWCharacterStylePalette::clientNullStyleName() { return client()->nullCharacterStyleName(); }
void LWCharacterStylePalette::clientApply(const pf::Ref<pf::Object>& style, bool smart) {
  client()->setCurrentCharacterStyle(style, smart);
}
pf::Ref<pf::Object> LWCharacterStylePalette::clientCreate() { return client()->createNewCharacterStyle(); }
void LWCharacterStylePalette::clientSave() { client()->saveCharacterStyleChanges(); }
bool LWCharacterStylePalette::managerCanEdit(const LWStyle* style) {
  LWCharacterStyleUI* manager = LWCurrentCharacterStyleUI();
  return style && manager && manager->canEditStyle(style);
}
void LWCharacterStylePalette::managerEdit(LWStyle* style) {
  if (LWCharacterStyleUI* manager = LWCurrentCharacterStyleUI()) manager->editStyle(style);
}

void LWCharacterStylePalette::addExtraControls(QWidget* surface) {
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(localized("Variation:"), surface);
  variation_ = new LWCharacterStyleVariationPopup(surface);
  variation_->setAccessibleName(localized("Variation:"));
  label->setBuddy(variation_);
  row->addWidget(label);
  row->addWidget(variation_, 1);
  static_cast<QVBoxLayout*>(surface->layout())->addLayout(row);
  connect(variation_, &LWValuePopup::chosen, this, [this] { variationChosen(); });
  auto* languageRow = new QHBoxLayout;
  auto* languageLabel = new QLabel(localized("Language:"), surface);
  language_ = new LWTextLanuagePopup(surface);
  language_->setAccessibleName(localized("Language:"));
  languageLabel->setBuddy(language_);
  languageRow->addWidget(languageLabel);
  languageRow->addWidget(language_, 1);
  static_cast<QVBoxLayout*>(surface->layout())->addLayout(languageRow);
  connect(language_, &LWValuePopup::chosen, this, [this] { languageChosen(); });
}

void LWCharacterStylePalette::languageChosen() {
  if (!activated() || !client() || !language_) return;
  // If the client cannot take a language now, adjust sets the popup back, so it does not go on
  // showing a choice that was not applied.
  if (client()->canEditTextLanguage())
    client()->setCurrentTextLanguage(dynamic_cast<LWTextLanguage*>(language_->textLanguage()));
  else
    adjust();
}

void LWCharacterStylePalette::adjustLanguagePopup(bool clientFlag) {
  if (!language_) return;
  // Without this, setting the value here could come back as a choice by the user and change the
  // document's language.
  const QSignalBlocker blocker(language_);
  if (!paletteEnabled() || !clientFlag || !client()->canEditTextLanguage()) {
    language_->setAllowNilValue(false);
    language_->setTextLanguage(LWTextLanguage::noneLanguage());
    language_->setEnabled(false);
    return;
  }
  LWTextLanguageUI* languages = LWCurrentTextLanguageUI();
  LWTextLanguage* input = languages ? languages->currentInputLanguage(false) : nullptr;
  // For such a client a selected null style leaves no language to choose, so the popup shows none
  // and is disabled. With other styles it offers the input language.
  if (client()->nullStyleMeansNoVariation()) {
    language_->setAllowNilValue(false);
    if (containsIdentical(selectedStyleList(), pf::Null::shared())) {
      language_->setTextLanguage(LWTextLanguage::noneLanguage());
      language_->setEnabled(false);
    } else {
      language_->setEnabled(true);
      language_->setTextLanguage(input);
    }
    return;
  }
  const bool nullStyle = canHaveNullStyle();
  language_->setAllowNilValue(nullStyle);
  language_->setEnabled(true);
  // A client with a null style shows the selection's own language, or the null entry if there is
  // none. Other clients show the input language. The null entry is allowed above before it is
  // selected here.
  if (nullStyle && !textLanguage())
    language_->selectObject(pf::Null::shared());
  else
    language_->setTextLanguage(nullStyle ? dynamic_cast<LWTextLanguage*>(textLanguage()) : input);
}

void LWCharacterStylePalette::variationChosen() {
  if (!activated() || !client() || !variation_) return;
  client()->setCurrentCharacterStyleVariation(pf::Ref<pf::Object>(variation_->characterStyleVariation()));
}

void LWCharacterStylePalette::adjustExtraControls(bool clientFlag) {
  adjustLanguagePopup(clientFlag);
  if (!variation_) return;
  const QSignalBlocker blocker(variation_);
  // The variation of value 0 is what the popup shows when it is disabled or when the selection
  // reports none.
  pf::Object* base = LWCharacterStyleVariation::characterStyleVariationWithValue(0);
  if (!paletteEnabled() || !clientFlag) {
    variation_->setAllowNilValue(false);
    variation_->setCharacterStyleVariation(base);
    variation_->setEnabled(false);
    return;
  }
  const bool nullMeansNoVariation = client()->nullStyleMeansNoVariation();
  // Here the null style means "no variation", so there is nothing to vary and the popup is
  // disabled.
  if (nullMeansNoVariation && containsIdentical(selectedStyleList(), pf::Null::shared())) {
    variation_->setAllowNilValue(false);
    variation_->setCharacterStyleVariation(base);
    variation_->setEnabled(false);
    return;
  }
  variation_->setEnabled(true);
  // An empty choice needs a client with a null style that does not already stand for "no
  // variation".
  variation_->setAllowNilValue(!nullMeansNoVariation && canHaveNullStyle());
  pf::Array* variations = selectedVariations();
  // With several variations in the selection the first one is shown.
  variation_->setCharacterStyleVariation(variations->isEmpty() ? base : variations->firstObject());
}

// ---- The paragraph style palette ----------------------------------------------------------------------------------

LWParagraphStylePalette& LWParagraphStylePalette::sharedPalette() {
  static LWParagraphStylePalette* palette = new LWParagraphStylePalette;
  return *palette;
}

LWParagraphStylePalette::LWParagraphStylePalette() : LWStylePalette(LWStyleKind::paragraph, "LWParagraphStylePalette") {}

LWParagraphStyleUIClient* LWParagraphStylePalette::client() const {
  LWParagraphStyleUI* manager = LWCurrentParagraphStyleUI();
  return manager ? manager->frontClient() : nullptr;
}

bool LWParagraphStylePalette::hasFrontClient() { return client() != nullptr; }
LWStyleSet* LWParagraphStylePalette::clientStyleSet() { return client()->styleSet(); }
pf::Ref<pf::Array> LWParagraphStylePalette::clientPrivateStyles() { return client()->getPrivateParagraphStyles(); }
// The variations argument is left unset, so selectedVariations is an empty list for this palette.
// The list, section and page palettes do the same.
pf::Ref<pf::Array> LWParagraphStylePalette::clientSelectedStyles(pf::Ref<pf::Array>* overridden, pf::Ref<pf::Array>*) {
  return client()->getSelectedParagraphStyles(overridden);
}
bool LWParagraphStylePalette::clientCanHaveNullStyle() { return client()->canHaveNullParagraphStyle(); }
pf::String LWParagraphStylePalette::clientNullStyleName() { return client()->nullParagraphStyleName(); }
void LWParagraphStylePalette::clientApply(const pf::Ref<pf::Object>& style, bool smart) {
  client()->setCurrentParagraphStyle(style, smart);
}
pf::Ref<pf::Object> LWParagraphStylePalette::clientCreate() { return client()->createNewParagraphStyle(); }
void LWParagraphStylePalette::clientSave() { client()->saveParagraphStyleChanges(); }
bool LWParagraphStylePalette::managerCanEdit(const LWStyle* style) {
  LWParagraphStyleUI* manager = LWCurrentParagraphStyleUI();
  // The base passes the result of a cast, so style can be null for a blank row or the null marker.
  return style && manager && manager->canEditStyle(style);
}
void LWParagraphStylePalette::managerEdit(LWStyle* style) {
  if (LWParagraphStyleUI* manager = LWCurrentParagraphStyleUI()) manager->editStyle(style);
}

// ---- The list style palette ---------------------------------------------------------------------------------------

LWListStylePalette& LWListStylePalette::sharedPalette() {
  static LWListStylePalette* palette = new LWListStylePalette;
  return *palette;
}

LWListStylePalette::LWListStylePalette() : LWStylePalette(LWStyleKind::list, "LWListStylePalette") {}

LWListStyleUIClient* LWListStylePalette::client() const {
  LWListStyleUI* manager = LWCurrentListStyleUI();
  return manager ? manager->frontClient() : nullptr;
}

bool LWListStylePalette::hasFrontClient() { return client() != nullptr; }
LWStyleSet* LWListStylePalette::clientStyleSet() { return client()->styleSet(); }
pf::Ref<pf::Array> LWListStylePalette::clientPrivateStyles() { return client()->getPrivateListStyles(); }
pf::Ref<pf::Array> LWListStylePalette::clientSelectedStyles(pf::Ref<pf::Array>* overridden, pf::Ref<pf::Array>*) {
  return client()->getSelectedListStyles(overridden);
}
void LWListStylePalette::clientApply(const pf::Ref<pf::Object>& style, bool) {
  // The null marker and objects of another type are ignored. The smart flag has no meaning here,
  // as the client's call takes none.
  if (auto* list = dynamic_cast<LWListStyle*>(style.get())) client()->setCurrentListStyle(list);
}
pf::Ref<pf::Object> LWListStylePalette::clientCreate() {
  // The selected row's style is the model; the client copies the selection's own list style when it is in a list.
  auto* model = dynamic_cast<LWListStyle*>(styleForRow(selectedRow()));
  // The model is null when no row is selected or the row holds no list style.
  return client()->createNewListStyle(model);
}
void LWListStylePalette::clientSave() { client()->saveListStyleChanges(); }

void LWListStylePalette::addExtraControls(QWidget* surface) {
  auto* row = new QHBoxLayout;
  auto tool = [&](const char* name) {
    auto* b = new QToolButton(surface);
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    row->addWidget(b);
    return b;
  };
  levelLeft_ = tool("levelLeft");
  levelReset_ = tool("levelReset");
  levelRight_ = tool("levelRight");
  row->addStretch(1);
  auto* label = new QLabel(localized("Start at:"), surface);
  startAt_ = new QSpinBox(surface);
  startAt_->setRange(0, 99999);
  startAt_->setAccessibleName(localized("Start at:"));
  label->setBuddy(startAt_);
  row->addWidget(label);
  row->addWidget(startAt_);
  static_cast<QVBoxLayout*>(surface->layout())->addLayout(row);
  connect(levelRight_, &QToolButton::clicked, this, [this] { levelRight(); });
  connect(levelLeft_, &QToolButton::clicked, this, [this] { levelLeft(); });
  connect(levelReset_, &QToolButton::clicked, this, [this] { levelReset(); });
  // editingFinished comes on Enter or when the field loses focus, so typing 12 does not first
  // renumber the list from 1.
  connect(startAt_, &QSpinBox::editingFinished, this, [this] { startAtChanged(); });
  // Left-to-right images at once.
  adjustToDirection(false, true);
}

namespace {

// The level images: an arrow toward the side the level button moves the text, and a bar for the reset button.
QIcon levelIcon(int direction) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 40, 40), 1.6));
  painter.setBrush(QColor(40, 40, 40));
  if (direction == 0) {
    painter.drawLine(QPointF(4, 3), QPointF(4, 13));
    painter.drawLine(QPointF(4, 8), QPointF(13, 8));
  } else {
    // For +1 the arrow runs from x = 3 to its tip at 13 with the base of its head at 9; for -1 it
    // runs from 13 to 3 with the base at 7.
    const double tip = direction > 0 ? 13 : 3, tail = direction > 0 ? 3 : 13;
    painter.drawLine(QPointF(tail, 8), QPointF(tip, 8));
    painter.drawPolygon(QPolygonF({QPointF(tip, 8), QPointF(tip - 4 * direction, 4), QPointF(tip - 4 * direction, 12)}));
  }
  return QIcon(pixmap);
}

}  // namespace

void LWListStylePalette::adjustToDirection(bool rightToLeft, bool force) {
  // addExtraControls forces its first call because the stored direction may already match while
  // the buttons still have no icons.
  if (rightToLeft == isRTL_ && !force) return;
  isRTL_ = rightToLeft;
  if (!levelRight_) return;
  // In either direction the button on the side the text runs toward increases the level.
  levelRight_->setIcon(levelIcon(+1));
  levelLeft_->setIcon(levelIcon(-1));
  levelReset_->setIcon(levelIcon(0));
  levelRight_->setProperty("imageName", rightToLeft ? "list_down_rtl_N" : "list_up_ltr_N");
  levelLeft_->setProperty("imageName", rightToLeft ? "list_up_rtl_N" : "list_down_ltr_N");
  levelReset_->setProperty("imageName", rightToLeft ? "list_reset_rtl_N" : "list_reset_ltr_N");
  // The arrows stay on their sides and the meaning changes: in right-to-left text the right button
  // decreases the level. levelRight and levelLeft choose their command by the same isRTL_.
  levelRight_->setToolTip(localized(rightToLeft ? "Decrease" : "Increase"));
  levelLeft_->setToolTip(localized(rightToLeft ? "Increase" : "Decrease"));
  // These buttons show just an icon, so the tooltip also names them for screen readers, and it has
  // to be updated with the direction.
  levelRight_->setAccessibleName(levelRight_->toolTip());
  levelLeft_->setAccessibleName(levelLeft_->toolTip());
  levelReset_->setToolTip(localized("Remove from List"));
}

void LWListStylePalette::adjustExtraControls(bool) {
  if (!startAt_) return;
  // The level controls follow only whether there is a front client.
  LWListStyleUIClient* front = client();
  const QSignalBlocker blocker(startAt_);
  adjustToDirection(front ? front->getIsRTL() : false, false);
  for (QToolButton* b : {levelRight_.data(), levelLeft_.data(), levelReset_.data()}) b->setEnabled(front != nullptr);
  const int32_t start = front ? front->getStartAtIndex() : -1;
  // A negative start means there is no start number to edit: the field shows 1 and is disabled. A
  // start of 0 is valid, shown as 0 and can be edited.
  startAt_->setValue(start < 0 ? 1 : start);
  startAt_->setEnabled(start >= 0);
}

void LWListStylePalette::levelRight() {
  if (!activated() || !client()) return;
  // Toward the right is deeper in left-to-right text and shallower in right-to-left text.
  isRTL_ ? client()->decrementListLevel() : client()->incrementListLevel();
}

void LWListStylePalette::levelLeft() {
  if (!activated() || !client()) return;
  isRTL_ ? client()->incrementListLevel() : client()->decrementListLevel();
}

void LWListStylePalette::levelReset() {
  if (activated() && client()) client()->resetListLevelToLevelZero();
}

void LWListStylePalette::startAtChanged() {
  // A disabled field shows a filler 1, which must not be sent to the client as a start number.
  if (!activated() || !client() || !startAt_ || !startAt_->isEnabled()) return;
  // editingFinished also comes when focus leaves an unchanged field; the comparison keeps that
  // from becoming a command.
  if (client()->getStartAtIndex() != startAt_->value()) client()->setCurrentListStartAtIndex(startAt_->value());
}

// ---- The section style palette ------------------------------------------------------------------------------------

LWSectionStylePalette& LWSectionStylePalette::sharedPalette() {
  static LWSectionStylePalette* palette = new LWSectionStylePalette;
  return *palette;
}

LWSectionStylePalette::LWSectionStylePalette() : LWStylePalette(LWStyleKind::section, "LWSectionStylePalette") {}

LWSectionStyleUIClient* LWSectionStylePalette::client() const {
  LWSectionStyleUI* manager = LWCurrentSectionStyleUI();
  return manager ? manager->frontClient() : nullptr;
}

bool LWSectionStylePalette::hasFrontClient() { return client() != nullptr; }
LWStyleSet* LWSectionStylePalette::clientStyleSet() { return client()->styleSet(); }
pf::Ref<pf::Array> LWSectionStylePalette::clientPrivateStyles() { return client()->getPrivateSectionStyles(); }
pf::Ref<pf::Array> LWSectionStylePalette::clientSelectedStyles(pf::Ref<pf::Array>* overridden, pf::Ref<pf::Array>*) {
  return client()->getSelectedSectionStyles(overridden);
}
void LWSectionStylePalette::clientApply(const pf::Ref<pf::Object>& style, bool) {
  // A section has no null style to apply, so anything but a section style is ignored.
  if (auto* section = dynamic_cast<LWSectionStyle*>(style.get())) client()->setCurrentSectionStyle(section);
}
pf::Ref<pf::Object> LWSectionStylePalette::clientCreate() { return client()->createNewSectionStyle(); }
void LWSectionStylePalette::clientSave() { client()->saveSectionStyleChanges(); }
bool LWSectionStylePalette::managerCanEdit(const LWStyle* style) {
  // The decision is left to the manager, which may refuse a particular style; without a manager
  // nothing can be edited.
  LWSectionStyleUI* manager = LWCurrentSectionStyleUI();
  return style && manager && manager->canEditStyle(style);
}
void LWSectionStylePalette::managerEdit(LWStyle* style) {
  if (LWSectionStyleUI* manager = LWCurrentSectionStyleUI()) manager->editStyle(style);
}

// ---- The page style palette ---------------------------------------------------------------------------------------

LWPageStylePalette& LWPageStylePalette::sharedPalette() {
  static LWPageStylePalette* palette = new LWPageStylePalette;
  return *palette;
}

LWPageStylePalette::LWPageStylePalette() : LWStylePalette(LWStyleKind::page, "LWPageStylePalette") {}

LWPageStyleUIClient* LWPageStylePalette::client() const {
  LWPageStyleUI* manager = LWCurrentPageStyleUI();
  return manager ? manager->frontClient() : nullptr;
}

bool LWPageStylePalette::hasFrontClient() { return client() != nullptr; }
LWStyleSet* LWPageStylePalette::clientStyleSet() { return client()->styleSet(); }
pf::Ref<pf::Array> LWPageStylePalette::clientPrivateStyles() { return client()->getPrivatePageStyles(); }
pf::Ref<pf::Array> LWPageStylePalette::clientSelectedStyles(pf::Ref<pf::Array>* overridden, pf::Ref<pf::Array>*) {
  return client()->getSelectedPageStyles(overridden);
}
void LWPageStylePalette::clientApply(const pf::Ref<pf::Object>& style, bool) {
  if (auto* page = dynamic_cast<LWPageStyle*>(style.get())) client()->setCurrentPageStyle(page);
}
pf::Ref<pf::Object> LWPageStylePalette::clientCreate() { return client()->createNewPageStyle(); }
void LWPageStylePalette::clientSave() { client()->savePageStyleChanges(); }
bool LWPageStylePalette::managerCanEdit(const LWStyle* style) {
  // Unlike the other kinds, the manager is not asked about the particular style: a page style can
  // be edited whenever there is a manager.
  return dynamic_cast<const LWPageStyle*>(style) && LWCurrentPageStyleUI();
}
void LWPageStylePalette::managerEdit(LWStyle* style) {
  auto* page = dynamic_cast<LWPageStyle*>(style);
  LWPageStyleUI* manager = LWCurrentPageStyleUI();
  // Both are checked again here, because editPageStyle needs the exact type and the manager is
  // looked up anew.
  if (page && manager) manager->editPageStyle(page);
}
